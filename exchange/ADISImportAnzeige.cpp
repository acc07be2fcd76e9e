/*
 * Builds the German texts shown around an ADIS import: the protocol as TAB-separated lines, the
 * closing message with its dialog kind, and the question asked before master data is read.
 * ADISImportMeldung picks the message from the result code; ADISImportHinweiseAnfuegen then
 * extends that same message from the protocol, so it has to run second. The two are tied together
 * by the exact wording of the post-processing sentence, which the second looks for at the end of
 * the text and moves behind its own additions. Nothing is kept between calls.
 */
#include "ADISImportAnzeige.h"

#include "MLPImport.h"

#include <QStringList>

QString ADISProtokollText(const std::vector<exchange::ProtokollEintrag> &protokoll)
{
    QStringList zeilen;
    // An entry is compared only with the one just before it, so kinds that are not adjacent get
    // their heading again: entries of kinds A, A, B, A give three headings.
    const exchange::ProtokollEintrag *vorher = nullptr;
    for (const exchange::ProtokollEintrag &e : protokoll) {
        if (!vorher || vorher->art != e.art) {
            if (vorher)
                zeilen.append(QString());
            QString ueberschrift = exchange::protokollUeberschrift(e.art);
            // CR LF has to go first; replacing the single CR first would turn each CR LF into two
            // line breaks.
            ueberschrift.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
            ueberschrift.replace(u'\r', u'\n');
            zeilen.append(ueberschrift);
        }
        QString zeile;
        // Without an ear tag its TAB is dropped too, so the first value takes the column the tag
        // would have had.
        if (!e.lom.isEmpty())
            zeile += u'\t' + e.lom;
        for (const QString &wert : e.werte)
            zeile += u'\t' + wert;
        zeilen.append(zeile);
        vorher = &e;
    }
    return zeilen.join(u'\n');
}

TImportMeldung ADISImportMeldung(
    int ergebnis, int zeilen, bool nachbearbeitung, const QString &datei)
{
    // Must stay identical to the sentence in ADISImportHinweiseAnfuegen, leading line break
    // included; otherwise it is not recognised there and the hints land behind it.
    const QString nach
        = nachbearbeitung ? QStringLiteral("\nEine Nachbearbeitung ist notwendig.") : QString();
    const QString anzahl = QString::number(zeilen);
    switch (ergebnis) {
    case exchange::kImportFertig:
        return {MsgDlgType::Information,
            QStringLiteral("Fertig\nEs wurden %1 Zeilen eingelesen.").arg(anzahl) + nach};
    // Gives neither the row count nor the post-processing sentence, even when nachbearbeitung is
    // set.
    case exchange::kImportKeineDaten:
        return {MsgDlgType::Error,
            QStringLiteral("Es wurden keine Daten eingelesen.\n"
                           "Entweder ist die Datei beschädigt, oder das "
                           "Datenformat wurde nicht "
                           "erkannt.\n"
                           "Wenden Sie sich an den Lieferanten der Daten oder "
                           "an den Hersteller.")};
    case exchange::kImportSchwererFehler:
        return {MsgDlgType::Error,
            QStringLiteral("Es ist mindestens ein schwerer Fehler beim "
                           "einlesen der ADIS-Datei "
                           "aufgetreten.\nDie genauen Fehler können Sie im "
                           "Protokoll einsehen.\n"
                           "Es wurden %1 Zeilen eingelesen.")
                    .arg(anzahl)
                + nach};
    case exchange::kImportLesefehler:
        return {MsgDlgType::Error,
            QStringLiteral("Es ist mindestens ein Fehler beim einlesen der ADIS-Datei "
                           "aufgetreten.\nDie genauen Fehler können Sie im Protokoll "
                           "einsehen.\n"
                           "Es wurden %1 Zeilen eingelesen.")
                    .arg(anzahl)
                + nach};
    case exchange::kImportDateiFehlt:
        return {MsgDlgType::Error,
            QStringLiteral("Die Datei\n\n> %1 <\n\nexistiert nicht.").arg(datei)};
    default:
        return {MsgDlgType::Information, QStringLiteral("Unbekannter Fehler")};
    }
}

void ADISImportHinweiseAnfuegen(TImportMeldung &meldung, int ergebnis,
    const std::vector<exchange::ProtokollEintrag> &protokoll, bool endezeileFehlt)
{
    if (ergebnis != exchange::kImportFertig && ergebnis != exchange::kImportLesefehler)
        return;
    qsizetype zeilen = 0;
    qsizetype werte = 0;
    qsizetype andere = 0;
    for (const exchange::ProtokollEintrag &e : protokoll) {
        if (e.art == exchange::ProtokollArt::ZeileNichtGelesen)
            ++zeilen;
        else if (e.art == exchange::ProtokollArt::ZeichenGeaendert)
            ++werte;
        else
            ++andere;
    }
    QStringList zusatz;
    if (endezeileFehlt)
        zusatz << QStringLiteral(
            "Die Endezeile fehlt: ob die Datei vollständig ist, kann nicht geprüft werden.");
    if (zeilen > 0)
        zusatz << QStringLiteral("%1 Zeilen wurden nicht eingelesen, da sie nicht zu ihrer "
                                 "Definition passen.")
                      .arg(zeilen);
    if (werte > 0)
        zusatz << QStringLiteral("%1 Werte enthielten Zeichen, die nicht gespeichert werden "
                                 "können, und wurden geändert gelesen.")
                      .arg(werte);
    // Counted only for a finished import: the text for kImportLesefehler already speaks of errors
    // and points to the protocol, which is also why the closing reference below is limited to
    // kImportFertig.
    if (andere > 0 && ergebnis == exchange::kImportFertig)
        zusatz << QStringLiteral("Das Protokoll enthält %1 weitere Einträge.").arg(andere);
    // Nothing to add leaves both the text and the kind of the message as they were.
    if (zusatz.isEmpty())
        return;
    if (ergebnis == exchange::kImportFertig)
        zusatz << QStringLiteral("Die genauen Angaben können Sie im Protokoll einsehen.");
    // The post-processing stays the last sentence: it is what the farmer does next.
    const QString nach = QStringLiteral("\nEine Nachbearbeitung ist notwendig.");
    // With 2 rows not read, "... 5 Zeilen eingelesen." plus the post-processing sentence becomes
    // the count, the hint on the 2 rows, the reference to the protocol, and then the
    // post-processing sentence again.
    const bool mitNach = meldung.text.endsWith(nach);
    if (mitNach)
        meldung.text.chop(nach.size());
    meldung.text += u'\n' + zusatz.join(u'\n');
    if (mitNach)
        meldung.text += nach;
    // Only Information is raised; an Error keeps its kind, as Warning would weaken it.
    if (meldung.art == MsgDlgType::Information)
        meldung.art = MsgDlgType::Warning;
}

// The text ends by asking whether to go on, so it needs a dialog that takes an answer.
QString ADISStammdatenWarnung()
{
    return QStringLiteral("Warnung:\n\nWenn Sie \"Stammdaten\" ausgewählt haben, werden ggfs.\n"
                          "bestehende Daten der Tiere geändert oder neue Tiere eingefügt!\n"
                          "Dieser Import sollte nur bei einer Ersterfassung gemacht werden,\n"
                          "wenn noch keine Daten im Programm sind!\n\n"
                          "Entfernen Sie das Häckchen bei \"Stammdaten\", wenn Sie nur\n"
                          "PM Ergebnisse einlesen wollen\n\nWollen Sie dennoch fortsetzen?");
}
