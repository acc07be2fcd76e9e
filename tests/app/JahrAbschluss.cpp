/*
 * Walks the program's windows through the end of a farm year and checks what they show, print and
 * save against figures read from the tables by separate SQL. A step queues a handler for the
 * dialog, triggers the menu entry that opens it, and reads the printed PDF back as text. The
 * handlers write into local strings by reference, so these must live until the menu call returns.
 * The backup step ends by running this same test program a second time to restore the archive,
 * then compares both database states.
 */
#include "JahrAbschluss.h"

#include "Hof.h"

#include <controls/HVDateEdit.h>
#include <core/backup/FBackup.h>
#include <core/mainwindow/FHaupt.h>
#include <core/backup/FRestore.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <lists/FBestandsbuch.h>
#include <lists/FTierbestandStatistik.h>
#include <lists/FViehverzeichnis.h>
#include <lists/StatistikDaten.h>
#include <lists/Tierbestand.h>
#include <print/PreviewForm.h>
#include <print/SharedPrinter.h>
#include <support/ScriptedResponder.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>

using namespace Qt::StringLiterals;

namespace {

// The text must match exactly, including case and any "&" of a shortcut. The first match wins;
// without one the test fails and the caller gets null, which it has to check.
QPushButton *knopfGenau(QWidget &fenster, const QString &text)
{
    for (QPushButton *b : fenster.findChildren<QPushButton *>())
        if (b->text() == text)
            return b;
    ADD_FAILURE() << "no button " << text.toStdString() << " in "
                  << fenster.metaObject()->className();
    return nullptr;
}

// A menu entry of the main window, enabled as the farmer finds it.
void menue(Hof &hof, const QString &name)
{
    // The assertions leave only this helper. After a failure the caller runs on with nothing
    // triggered, so its own checks must cope with a window that never opened.
    QAction *aktion = hof.haupt().aktion(name);
    ASSERT_TRUE(aktion) << name.toStdString();
    ASSERT_TRUE(aktion->isEnabled()) << name.toStdString();
    aktion->trigger();
}

// A missing button is already reported by knopfGenau, so nothing more happens then. The check for
// enabled matters because click() on a disabled button silently does nothing.
void klicke(QWidget &fenster, const QString &text)
{
    if (QPushButton *b = knopfGenau(fenster, text)) {
        EXPECT_TRUE(b->isEnabled()) << text.toStdString();
        b->click();
    }
}

// The print dialog as the farmer confirms it: printing into the PDF file it offers (in the
// folder of the file printed before). Keeps the file's name.
void druckdialogBestaetigen(QString &pdf)
{
    // The file name is read after accept(), so it is the one the printer holds once the dialog is
    // confirmed. Both this and the preview handler must be queued before the call that opens the
    // dialog, since that call returns only when the dialog has closed.
    ImDialog<QPrintDialog>([&pdf](QPrintDialog &d) {
        EXPECT_EQ(d.printer()->outputFormat(), QPrinter::PdfFormat);
        d.accept();
        pdf = d.printer()->outputFileName();
    });
}

// The preview that the next call opens: looked at, printed through the print dialog, closed.
void vorschauDrucken(QString &pdf, const QString &bild)
{
    // Handlers nest here: this one runs in the preview's event loop and queues the next, which
    // runs in the print dialog's loop while trigger() is still waiting. By the time close() is
    // reached, pdf is filled.
    ImDialog<TfmPreview>([&pdf, bild](TfmPreview &v) {
        Hof::bildschirmfoto(v, bild);
        druckdialogBestaetigen(pdf);
        v.actDrucken().trigger();
        v.close();
    });
}

// The printer writes PDF files into the folder (as when the farmer printed into it before).
void druckeInOrdner(const QString &ordner)
{
    // The printer is shared by the process, so the setting lasts beyond this call. Only the folder
    // of "vorher.pdf" counts: the callers check that the file printed later lies in it.
    QPrinter &p = SharedPrinter();
    p.setOutputFormat(QPrinter::PdfFormat);
    p.setOutputFileName(QDir(ordner).filePath(u"vorher.pdf"_s));
}

// The PDF's text as pdftotext reads it (layout kept), line by line. With
// HV_BOVARO_BILDSCHIRMFOTO set, a copy of the file goes into that folder.
QStringList pdfZeilen(const QString &pdf)
{
    EXPECT_TRUE(QFileInfo::exists(pdf)) << pdf.toStdString();
    if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
        !ordner.isEmpty()) {
        QDir().mkpath(ordner);
        const QString kopie = QDir(ordner).filePath(QFileInfo(pdf).fileName());
        // QFile::copy does not overwrite, so a copy left by an earlier run has to go first.
        QFile::remove(kopie);
        QFile::copy(pdf, kopie);
    }
    QProcess p;
    // "-" sends the text to standard output. With -layout, things printed side by side stay on one
    // line, which the searches for a medicine with its date and for the "Summe" row depend on.
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
}

// Makes comparisons independent of how the print spaces or wraps a text: "DE 09 111 00001" becomes
// "DE0911100001". Both sides of a comparison have to go through it.
QString ohneLeerraum(QString text)
{
    static const QRegularExpression leer(u"\\s+"_s);
    return text.remove(leer);
}

// Rows of a select with bound values through a connection of the administrator's, next to the
// program's own.
using Zeile = QList<db::Value>;
QList<Zeile> abfrage(const QString &datenbank, const QString &sql,
    const QList<std::pair<QString, db::Value>> &parameter = {})
{
    // A fresh connection per call, read committed: it checks what the windows have really
    // committed, not what they merely show. Parameter names are given without the colon, and one
    // binding serves each place the name occurs in, as with :TAG in BestandAm.
    db::Database verbindung;
    verbindung.attach(datenbank, {u"SYSDBA"_s, {}, {}});
    db::Transaction ta(verbindung, {.isolation = db::Isolation::ReadCommitted});
    db::Query q(ta, sql);
    for (const auto &[name, wert] : parameter)
        q.setParam(name, wert);
    q.execute();
    QList<Zeile> zeilen;
    while (q.next()) {
        Zeile z;
        for (int i = 0; i < q.columnCount(); ++i)
            z.append(q.field(i).value());
        zeilen.append(z);
    }
    return zeilen;
}

// Trimmed, so that the blanks padding a CHAR column do not spoil comparisons and searches.
QString text(const db::Value &v)
{
    return db::Field({}, v).asString().trimmed();
}

int ganz(const db::Value &v)
{
    return db::Field({}, v).asInt(0);
}

// Both numbers come from the same base query, so kuehe can't exceed tiere.
struct Bestand
{
    int tiere = 0; // on a site that counts for livestock units
    int kuehe = 0; // among them: dairy cows that have calved
};

// The herd of a day from the stays as entered (a stay ends the day before its "bis").
Bestand BestandAm(Hof &hof, const QDate &tag)
{
    // The day of "bis" no longer counts: a stay from 1 to 5 March is found on the 4th but not on
    // the 5th. An animal that changes its place on the 5th is found through its new stay, and
    // DISTINCT keeps one with several matching stays from being counted twice.
    const QString anwesend = u"SELECT COUNT(DISTINCT P.TIER) FROM T_STAELLE P "
                             "JOIN T_BETRIEBSSTAETTEN B ON B.ID = P.STALL "
                             "JOIN T_BETRIEBSGRUPPEN G ON G.ID = B.GRUPPE WHERE G.GV = 'T' AND "
                             "P.VON <= :TAG AND (P.BIS IS NULL OR P.BIS > :TAG)"_s;
    // The extra condition is appended to the WHERE clause, so it must begin with AND. It may refer
    // to P and use :TAG again.
    const auto anzahl = [&](const QString &bedingung) {
        return ganz(
            abfrage(hof.datenbank(), anwesend + bedingung, {{u"TAG"_s, tag}}).value(0).value(0));
    };
    return {anzahl({}),
        anzahl(u" AND EXISTS (SELECT 1 FROM T_KALBUNGEN K JOIN T_STAMMDATEN S ON S.ID = K.TIER "
               "WHERE K.TIER = P.TIER AND K.DATUM <= :TAG AND S.STATUSEXT <> 'M')"_s)};
}

// A value's exact text, its type told apart: two values are equal when their texts are.
QString genau(const db::Value &wert)
{
    // The prefix keeps equal-looking values of different types apart: the number 1 gives "i:1",
    // true gives "b:1" and the text "1" gives "s:1". The two integer widths share "i:" on purpose
    // of comparing by value. Seventeen significant digits are enough to tell any two doubles
    // apart. The last branch takes whatever type remains and needs it to have a data member with
    // toHex().
    return std::visit(
        [](const auto &v) -> QString {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, std::monostate>)
                return u"NULL"_s;
            else if constexpr (std::is_same_v<T, bool>)
                return v ? u"b:1"_s : u"b:0"_s;
            else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, qint64>)
                return u"i:"_s + QString::number(v);
            else if constexpr (std::is_same_v<T, double>)
                return u"f:"_s + QString::number(v, 'g', 17);
            else if constexpr (std::is_same_v<T, db::Decimal>)
                return u"n:"_s + v.toString();
            else if constexpr (std::is_same_v<T, QString>)
                return u"s:"_s + v;
            else if constexpr (std::is_same_v<T, QDate>)
                return u"d:"_s + v.toString(Qt::ISODate);
            else if constexpr (std::is_same_v<T, QTime>)
                return u"t:"_s + v.toString(Qt::ISODateWithMs);
            else if constexpr (std::is_same_v<T, QDateTime>)
                return u"z:"_s + v.toString(Qt::ISODateWithMs);
            else
                return u"x:"_s + QString::fromLatin1(v.data.toHex());
        },
        wert);
}

// The walk's own check of what the restore gives back: the tables of both states side by side.
void vergleiche(const Datenstand &vorher, const Datenstand &nachher)
{
    EXPECT_EQ(nachher.tabellen, vorher.tabellen);
    // Rows are looked up by table name, not by position, so one missing table doesn't shift the
    // comparison of those after it. A table that was not restored yields an empty list, and its
    // old rows are reported as missing.
    std::map<QString, QStringList> neu;
    for (qsizetype i = 0; i < nachher.tabellen.size(); ++i)
        neu[nachher.tabellen.at(i)] = nachher.zeilen.value(i);
    qsizetype zeilen = 0;
    for (qsizetype i = 0; i < vorher.tabellen.size(); ++i) {
        const QString &tabelle = vorher.tabellen.at(i);
        const QStringList &alt = vorher.zeilen.at(i);
        zeilen += alt.size();
        const QStringList &zurueck = neu[tabelle];
        if (zurueck == alt)
            continue;
        // The sets only serve the message; the lists above decide. Sets drop duplicates, so three
        // equal rows against two leave both differences empty, and only the counts "3 rows, 2
        // restored" show what is wrong.
        const QSet<QString> a(alt.begin(), alt.end()), b(zurueck.begin(), zurueck.end());
        QStringList fehlt = (a - b).values(), dazu = (b - a).values();
        fehlt.sort();
        dazu.sort();
        // The unit separator between the fields is unprintable, so it is replaced for reading.
        for (QStringList *l : {&fehlt, &dazu})
            l->replaceInStrings(QString(QChar(0x1f)), u" | "_s);
        ADD_FAILURE() << tabelle.toStdString() << ": " << alt.size() << " rows, " << zurueck.size()
                      << " restored\nmissing:\n  " << fehlt.mid(0, 10).join(u"\n  "_s).toStdString()
                      << "\nnew:\n  " << dazu.mid(0, 10).join(u"\n  "_s).toStdString();
    }
    // Two empty states would compare equal; this keeps such a run from passing.
    EXPECT_GT(zeilen, 0);
}

// The restore on "the new computer" runs in a program of its own (a second run of this test
// program); these carry the archive there and the restored state back.
constexpr const char *kSicherungsdatei = "HV_BOVARO_JAHR_SICHERUNG";
constexpr const char *kDatenstandDatei = "HV_BOVARO_JAHR_DATENSTAND";

// The order of the two lists is the file format: lies() must read them in the same order.
void schreibe(const Datenstand &stand, const QString &datei)
{
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << datei.toStdString();
    QDataStream s(&f);
    s << stand.tabellen << stand.zeilen;
}

// A file that can't be opened gives an empty state, not a failure here. The comparison then fails
// on the table names.
Datenstand lies(const QString &datei)
{
    Datenstand stand;
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly))
        return stand;
    QDataStream s(&f);
    s >> stand.tabellen >> stand.zeilen;
    return stand;
}

} // namespace

// Turns the database into plain text that can be compared: tabellen and zeilen run in parallel,
// one list of row texts per table. The catalog query leaves out system tables and views and takes
// only relations of type 0, where a missing type counts as 0. Rows of temporary tables therefore
// play no part.
Datenstand LiesDatenstand(const QString &datenbank)
{
    Datenstand stand;
    // Identifiers come from the catalog (quoted), never from outside.
    for (const Zeile &t : abfrage(datenbank,
             u"SELECT TRIM(RDB$RELATION_NAME) FROM RDB$RELATIONS WHERE RDB$SYSTEM_FLAG = 0 "
             "AND RDB$VIEW_BLR IS NULL AND COALESCE(RDB$RELATION_TYPE, 0) = 0 ORDER BY 1"_s)) {
        const QString tabelle = text(t.value(0));
        QStringList zeilen;
        // SELECT * makes the column order part of the comparison as well: the same values in a
        // different order give a different row text.
        for (const Zeile &z : abfrage(datenbank, u"SELECT * FROM \"%1\""_s.arg(tabelle))) {
            QStringList felder;
            for (const db::Value &v : z)
                felder.append(genau(v));
            // A control character as separator keeps field borders clear where a comma or bar
            // could also be part of a text.
            zeilen.append(felder.join(QChar(0x1f)));
        }
        // Without ORDER BY the database may return rows in any order, and a restored one may well
        // store them differently. Sorting removes that difference but keeps duplicates.
        zeilen.sort();
        stand.tabellen.append(tabelle);
        stand.zeilen.append(zeilen);
    }
    // The generators matter too: one that came back too low would hand out numbers already in use.
    // GEN_ID with step 0 reads the value without advancing it, so taking the state does not change
    // it.
    QStringList generatoren;
    for (const Zeile &g : abfrage(datenbank,
             u"SELECT TRIM(RDB$GENERATOR_NAME) FROM RDB$GENERATORS "
             "WHERE COALESCE(RDB$SYSTEM_FLAG, 0) = 0 ORDER BY 1"_s)) {
        const QString name = text(g.value(0));
        const QList<Zeile> wert
            = abfrage(datenbank, u"SELECT GEN_ID(\"%1\", 0) FROM RDB$DATABASE"_s.arg(name));
        generatoren.append(name + u'=' + genau(wert.value(0).value(0)));
    }
    // Entered as if it were one more table, so vergleiche needs no special case. The parentheses
    // set the name apart from real tables.
    stand.tabellen.append(u"(Generatoren)"_s);
    stand.zeilen.append(generatoren);
    return stand;
}

// Works out the expected entries before the window is opened, then books everything, prints, and
// looks for each expected entry in the PDF. Booking changes the database, so the steps after this
// one see the booked state.
void BestandsbuchDrucken(Hof &hof, const QDate &von, const QDate &bis, const QString &ordner)
{
    // What the stock book must show, from the treatments as entered: entries in it (not "N")
    // whose first administration lies in the period.
    struct Eintrag
    {
        QString mittel;
        QStringList daten;
        QStringList ohrmarken;
    };
    std::map<int, Eintrag> erwartet;
    // One row per administration, gathered into one entry per treatment: three administrations
    // give one entry with three dates, the earliest first thanks to the ORDER BY. The period is
    // tested against the first date only, so a treatment begun on 30 December and continued on 2
    // January belongs to the old year with both dates.
    for (const Zeile &z : abfrage(hof.datenbank(),
             u"SELECT L.ID, L.ARZNEIMITTEL, A.DATUM FROM T_TIERARZTLEISTUNG L "
             "JOIN T_TIERARZTANWENDUNG A ON A.LEISTUNG = L.ID WHERE L.BESTANDSBUCH <> 'N' AND "
             "(SELECT MIN(E.DATUM) FROM T_TIERARZTANWENDUNG E WHERE E.LEISTUNG = L.ID) "
             "BETWEEN :VON AND :BIS ORDER BY L.ID, A.DATUM"_s,
             {{u"VON"_s, von}, {u"BIS"_s, bis}})) {
        Eintrag &e = erwartet[ganz(z.value(0))];
        e.mittel = text(z.value(1));
        e.daten.append(text(z.value(2)));
    }
    for (const Zeile &z : abfrage(hof.datenbank(),
             u"SELECT G.LEISTUNG, S.NUMMER FROM T_TIERARZTGRUPPE G "
             "JOIN T_STAMMDATEN S ON S.ID = G.TIER ORDER BY G.LEISTUNG, S.NUMMER"_s)) {
        // The query returns the animals of all treatments. find() skips those not expected, where
        // operator[] would add empty entries to the map.
        const auto it = erwartet.find(ganz(z.value(0)));
        if (it != erwartet.end())
            it->second.ohrmarken.append(text(z.value(1)));
    }
    // With nothing expected, the loop over the entries at the end would check nothing and pass.
    ASSERT_FALSE(erwartet.empty()) << "the year has treatments in the stock book";

    druckeInOrdner(ordner);
    QString pdf;
    QStringList fragen;
    ImDialog<TfrmBestandsbuch>([&](TfrmBestandsbuch &f) {
        Hof::bildschirmfoto(f, u"bestandsbuch"_s);
        f.VonEdit().setDate(von);
        f.BisEdit().setDate(bis);
        // The answer must be waiting before the click that asks the question. The responder lives
        // only as long as this handler, so its texts are copied out to be checked after the menu
        // call.
        ScriptedResponder antworten;
        antworten.press(MsgDlgBtn::Yes);
        klicke(f, u"Alle buchen"_s);
        fragen = antworten.texts();
        EXPECT_FALSE(f.AlleBuchenKnopf().isEnabled()) << "nothing left to book";
        druckdialogBestaetigen(pdf);
        klicke(f, u"Drucken"_s);
    });
    menue(hof, u"actBestandsbuch"_s);
    EXPECT_EQ(fragen.size(), 1);
    EXPECT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_TIERARZTLEISTUNG WHERE BESTANDSBUCH = 'J'"_s),
        QStringList{u"0"_s})
        << "every entry booked";
    // Also catches a print that never took place, because pdf is then still empty.
    ASSERT_TRUE(pdf.startsWith(ordner)) << pdf.toStdString();

    const QStringList zeilen = pdfZeilen(pdf);
    const QString alles = zeilen.join(u'\n');
    EXPECT_TRUE(alles.contains(u"Bestandsbuch über die Anwendung von Arzneimitteln"_s))
        << alles.toStdString();
    EXPECT_FALSE(alles.contains(u"Eintrag nicht gebucht"_s)) << "booked before printing";
    const QString ohne = ohneLeerraum(alles);
    for (const auto &[id, e] : erwartet) {
        SCOPED_TRACE(e.mittel.toStdString() + " " + e.daten.join(u',').toStdString());
        // The entry's first line: medicine and its first administration side by side, its
        // animals' ear tags below it.
        qsizetype zeile = -1;
        // Stops at the first line holding both the medicine and its first date; -1 means there is
        // none.
        for (qsizetype i = 0; i < zeilen.size() && zeile < 0; ++i)
            if (zeilen.at(i).contains(e.mittel) && zeilen.at(i).contains(e.daten.value(0)))
                zeile = i;
        ASSERT_GE(zeile, 0) << alles.toStdString();
        // One animal: its ear tag on the entry's second line; a group's may wrap further.
        if (e.ohrmarken.size() == 1) {
            // value() gives an empty text when the entry stands on the last line, so the check
            // fails cleanly instead of reading past the end.
            EXPECT_TRUE(ohneLeerraum(zeilen.value(zeile + 1))
                            .contains(ohneLeerraum(e.ohrmarken.constFirst())))
                << zeilen.value(zeile + 1).toStdString();
        }
        for (const QString &ohrmarke : e.ohrmarken)
            EXPECT_TRUE(ohne.contains(ohneLeerraum(ohrmarke))) << ohrmarke.toStdString();
        for (const QString &datum : e.daten.mid(0, 5))
            EXPECT_TRUE(ohne.contains(datum)) << datum.toStdString();
    }
}

void ViehverzeichnisDrucken(Hof &hof, const QDate &von, const QDate &bis, const QString &ordner)
{
    const QDate am = hof.heute();
    // Counted from the stays themselves, independently of the window whose results are checked
    // below.
    const auto [tiere, kuehe] = BestandAm(hof, am);
    ASSERT_GT(tiere, 0);
    const QString betrieb = Einstellungen->GetValueString(sBetriebName);

    druckeInOrdner(ordner);
    QString pdf;
    QString summeAm;
    QString kueheAm;
    ImDialog<TfrmViehverzeichnis>([&](TfrmViehverzeichnis &f) {
        f.AmEdit().setDate(am);
        f.VonEdit().setDate(von);
        f.BisEdit().setDate(bis);
        klicke(f, u"Berechnen"_s);
        Hof::bildschirmfoto(f, u"viehverzeichnis"_s);
        // Column 0 belongs to the day set in AmEdit. Row 0 is compared with the cows counted
        // above, the sum row with the whole herd.
        summeAm = f.WertText(kViehverzeichnisSumme, 0);
        kueheAm = f.WertText(0, 0);
        vorschauDrucken(pdf, u"viehverzeichnis-vorschau"_s);
        klicke(f, u"Drucken"_s);
        klicke(f, u"Schließen"_s);
    });
    menue(hof, u"actViehverzeichnis"_s);
    // The form shows two decimals with a German comma: 12 animals read "12,00".
    const auto zahl = [](int n) -> QString { return QString::number(n) + u",00"_s; };
    EXPECT_EQ(summeAm, zahl(tiere));
    // Without cows the cell is expected to be empty, not "0,00".
    EXPECT_EQ(kueheAm, kuehe ? zahl(kuehe) : QString());
    ASSERT_TRUE(pdf.startsWith(ordner)) << pdf.toStdString();

    const QStringList zeilen = pdfZeilen(pdf);
    const QString alles = zeilen.join(u'\n');
    EXPECT_TRUE(alles.contains(u"Viehverzeichnis"_s)) << alles.toStdString();
    EXPECT_TRUE(alles.contains(u"am "_s + am.toString(u"dd.MM.yyyy"_s))) << alles.toStdString();
    if (!betrieb.isEmpty()) {
        EXPECT_TRUE(alles.contains(betrieb)) << betrieb.toStdString();
    }
    QString summe;
    // The last line with "Summe" is kept. simplified() reduces the layout's runs of blanks to
    // single ones, so "Summe     12,00    3,00" becomes "Summe 12,00 3,00"; the blank in the check
    // below makes sure the number ends there.
    for (const QString &z : zeilen)
        if (z.contains(u"Summe"_s))
            summe = z.simplified();
    EXPECT_TRUE(summe.startsWith(u"Summe "_s + zahl(tiere) + u' ')) << summe.toStdString();
}

void TierbestandPrognoseDrucken(Hof &hof, const QDate &von, const QDate &bis, const QString &ordner)
{
    druckeInOrdner(ordner);
    QString pdf;
    TfrmTierbestandStatistik *fenster = nullptr;
    ImDialog<TfrmTierbestandAuswahl>([&](TfrmTierbestandAuswahl &f) {
        f.von()->setDate(von);
        f.bis()->setDate(bis);
        f.Komplettnormal()->setChecked(true);
        f.Prognose()->setChecked(true);
        Hof::bildschirmfoto(f, u"tierbestand-auswahl"_s);
        klicke(f, u"OK"_s);
    });
    menue(hof, u"actTierbestandStatistik"_s);
    // The chart is a child window of the main window, not a modal dialog. It exists only after the
    // selection dialog was confirmed, so it is looked up once the menu call has returned.
    for (QMdiSubWindow *s : hof.haupt().mdiArea()->subWindowList())
        if (auto *f = qobject_cast<TfrmTierbestandStatistik *>(s->widget()))
            fenster = f;
    ASSERT_TRUE(fenster) << "the chart opens in the main window";
    const QString titel = u"Tierbestand von %1 bis %2, Komplettbestand normal, mit Prognose"_s.arg(
        von.toString(u"dd.MM.yyyy"_s), bis.toString(u"dd.MM.yyyy"_s));
    EXPECT_EQ(fenster->windowTitle(), titel);
    // A double click on today's column shows the herd of today.
    const TTierbestand &grafik = *fenster->Grafik();
    // Each day has one column, and the half aims at its middle so that rounding can't hit a
    // neighbour. From 1 January to 3 March 2025 are 61 days, so the click lands 61.5 column widths
    // right of Links().
    const double heute = grafik.Links() + (von.daysTo(hof.heute()) + 0.5) * grafik.BreiteSpalte();
    fenster->StatistikDblClick(QPoint(qRound(heute), int(grafik.Unten()) - 5));
    ASSERT_TRUE(fenster->Daten()->isVisible());
    EXPECT_EQ(
        fenster->Daten()->Ueberschrift(), u"Daten am "_s + hof.heute().toString(u"dd.MM.yyyy"_s));
    const Bestand bestand = BestandAm(hof, hof.heute());
    const QStringList namen = fenster->Daten()->Namen();
    const QStringList werte = fenster->Daten()->Werte();
    // A name that isn't listed gives index -1, for which value() returns an empty text: the check
    // fails instead of crashing.
    EXPECT_EQ(werte.value(namen.indexOf(u"Gesamt"_s)), QString::number(bestand.tiere))
        << namen.join(u',').toStdString() << "\n"
        << werte.join(u',').toStdString();
    EXPECT_EQ(werte.value(namen.indexOf(u"Kühe"_s)), QString::number(bestand.kuehe));
    Hof::bildschirmfoto(hof.haupt(), u"tierbestand"_s);
    fenster->StatistikClick();
    // The print action works on the window in front, so the chart is made the active one before
    // actDrucken is triggered.
    hof.haupt().mdiArea()->setActiveSubWindow(
        qobject_cast<QMdiSubWindow *>(fenster->parentWidget()));
    vorschauDrucken(pdf, u"tierbestand-vorschau"_s);
    menue(hof, u"actDrucken"_s);
    ASSERT_TRUE(pdf.startsWith(ordner)) << pdf.toStdString();
    const QString alles = pdfZeilen(pdf).join(u'\n');
    EXPECT_TRUE(alles.contains(titel)) << alles.toStdString();
    for (const QString &serie : {u"Kälber bis 3 M w."_s, u"Rind 1 bis 2 J"_s, u"Kühe"_s})
        EXPECT_TRUE(alles.contains(serie)) << serie.toStdString() << "\n" << alles.toStdString();
    fenster->parentWidget()->close();
}

// Backs up through the window, then has a second process restore the archive into a new farm and
// return its state in a file. A separate process gives the restore its own program start and its
// own data folder.
void SicherungUndRuecksicherung(Hof &hof, const QString &ordner)
{
    const QString archiv = QDir(ordner).filePath(u"Jahresende %1.zip"_s.arg(hof.heute().year()));
    QStringList meldungen;
    ImDialog<TfrmBackup>([&](TfrmBackup &f) {
        EXPECT_TRUE(f.Sicherungsdatei()->text().startsWith(hof.datenOrdner()))
            << f.Sicherungsdatei()->text().toStdString();
        f.Sicherungsdatei()->setText(archiv);
        Hof::bildschirmfoto(f, u"datensicherung"_s);
        ScriptedResponder antworten;
        f.Start()->click();
        meldungen = antworten.texts();
        f.Schliesen()->click();
    });
    menue(hof, u"actDatensicherung"_s);
    EXPECT_EQ(meldungen, QStringList{u"Das Backup ist erfolgreich durchgeführt worden."_s});
    ASSERT_TRUE(QFileInfo::exists(archiv));
    // Read after the backup, so nothing may change the database in between, or the comparison
    // would report it as a difference.
    const Datenstand vorher = LiesDatenstand(hof.datenbank());

    const QString zurueck = QDir(ordner).filePath(u"zurueck.dat"_s);
    QProcess neuerRechner;
    QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
    umgebung.insert(QString::fromLatin1(kSicherungsdatei), archiv);
    umgebung.insert(QString::fromLatin1(kDatenstandDatei), zurueck);
    // The second process works on the same program date as this farm.
    umgebung.insert(u"HV_BOVARO_HEUTE"_s, hof.heute().toString(Qt::ISODate));
    neuerRechner.setProcessEnvironment(umgebung);
    neuerRechner.setProcessChannelMode(QProcess::MergedChannels);
    // The test carries DISABLED_ so that a normal run passes it over. It needs the extra switch to
    // run at all, and the filter keeps the other tests out.
    neuerRechner.start(QCoreApplication::applicationFilePath(),
        {u"--gtest_also_run_disabled_tests"_s,
            u"--gtest_filter=Jahresabschluss.DISABLED_RuecksicherungAufNeuemRechner"_s});
    const bool fertig = neuerRechner.waitForFinished(240000);
    const QString ausgabe = QString::fromLocal8Bit(neuerRechner.readAll());
    ASSERT_TRUE(fertig) << ausgabe.toStdString();
    ASSERT_EQ(neuerRechner.exitCode(), 0) << ausgabe.toStdString();
    // An exit code of 0 is not enough: Google Test also returns it when the filter matches no
    // test, for instance after a renaming.
    ASSERT_TRUE(ausgabe.contains(u"[  PASSED  ] 1 test"_s)) << ausgabe.toStdString();
    vergleiche(vorher, lies(zurueck));
}

void Jahresabschluss(Hof &hof)
{
    // The folder and its files are deleted when this function returns, so each step has to read
    // its results before then.
    QTemporaryDir ordner;
    ASSERT_TRUE(ordner.isValid());
    const int jahr = hof.heute().year();
    const QDate neujahr(jahr, 1, 1), silvester(jahr, 12, 31);
    BestandsbuchDrucken(hof, neujahr, silvester, ordner.path());
    ViehverzeichnisDrucken(hof, neujahr, silvester, ordner.path());
    // The forecast reaches to the end of the following year: in 2025 the chart runs from 1 January
    // 2025 to 31 December 2026.
    TierbestandPrognoseDrucken(hof, neujahr, QDate(jahr + 1, 12, 31), ordner.path());
    SicherungUndRuecksicherung(hof, ordner.path());
}

// The second half of the backup's check, in a program of its own: a new farm's data folder
// (the program makes its database as for any new user), the year's archive restored into it
// through "Datenrücksicherung", and the restored state handed back. Only run by
// SicherungUndRuecksicherung.
TEST(Jahresabschluss, DISABLED_RuecksicherungAufNeuemRechner)
{
    const QString archiv = qEnvironmentVariable(kSicherungsdatei);
    const QString datei = qEnvironmentVariable(kDatenstandDatei);
    ASSERT_FALSE(archiv.isEmpty() || datei.isEmpty()) << "started by the year's walk only";
    Hof hof;
    // The new farm must start without animals; otherwise the count after the restore would prove
    // nothing.
    ASSERT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"0"_s});
    // What the new program shows at its start (the appointments of the day) is closed first,
    // as it asks.
    ScriptedResponder antworten;
    // The question about open lists only comes when there are some. An answer queued without it
    // would be left over for a later question.
    const bool listenOffen = !hof.haupt().mdiArea()->subWindowList().isEmpty();
    if (listenOffen)
        antworten.press(MsgDlgBtn::Yes);
    ImDialog<TfrmRestore>([&](TfrmRestore &f) {
        f.Sicherungsdatei()->setText(archiv);
        EXPECT_FALSE(f.RechnerEinstellungen()->isChecked());
        Hof::bildschirmfoto(f, u"datenruecksicherung"_s);
        // Queued behind the answer for the open lists, if there is one: the answers are used in
        // the order of the questions.
        antworten.press(MsgDlgBtn::Yes);
        f.Start()->click();
        f.Schliesen()->click();
    });
    menue(hof, u"actDatenruecksicherung"_s);
    QStringList meldungen = antworten.texts();
    if (listenOffen) {
        EXPECT_TRUE(meldungen.takeFirst().startsWith(u"Schließen Sie alle angezeigten Listen"_s));
    }
    // Has to stop the test here, as at(0) and at(1) below need both messages.
    ASSERT_EQ(meldungen.size(), 2) << meldungen.join(u'\n').toStdString();
    EXPECT_TRUE(meldungen.at(0).startsWith(u"Soll die Rücksicherung gestartet werden?"_s));
    EXPECT_EQ(meldungen.at(1), u"Die Rücksicherung ist erfolgreich durchgeführt worden."_s);
    // The program goes on with the restored herd.
    EXPECT_TRUE(hof.haupt().aktion(u"actBestandsbuch"_s)->isEnabled());
    EXPECT_NE(hof.zeilen(u"SELECT COUNT(*) FROM T_STAMMDATEN"_s), QStringList{u"0"_s});
    schreibe(LiesDatenstand(hof.datenbank()), datei);
}
