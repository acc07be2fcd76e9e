// How the client thread judges a reply to a command by its severity.
#include "HITThreadLauf.h"

#include "HITBefehle.h"

#include <controls/Meldungen.h>

#include <QStringList>

#include <algorithm>

using namespace Qt::StringLiterals;

using namespace hittext;

namespace {

bool enthaelt(std::initializer_list<int> codes, int code)
{
    return std::find(codes.begin(), codes.end(), code) != codes.end();
}

} // namespace

// Judges a whole reply by one severity and hands it to one handler. A reply to a query skips this:
// its lines go to OnRetrieve in order, whatever their severity.
void THITThread::Lauf::behandle(const THITPAntworten &antworten)
{
    if (!m_com.LetztesWarBefehl()) {
        imHauptthread([&] {
            if (!m_thread.m_ereignisse.OnRetrieve)
                return;
            for (const THITPAntwort &zeile : antworten)
                m_thread.m_ereignisse.OnRetrieve(zeile);
        });
        return;
    }
    // The worst line decides: severities 0, 1, 3 give 3 and the reply counts as refused. An empty
    // reply stays at 0 and reaches behandleOk, the one handler that does not call front().
    int schwere = 0;
    for (const THITPAntwort &zeile : antworten)
        schwere = std::max(schwere, int(zeile.Ergebnis.Schwere));
    if (!antworten.empty() && antworten.back().Ergebnis.Schwere == swUebertragung)
        schwere = swUebertragung;

    switch (schwere) {
    case swOK:
        behandleOk(antworten);
        break;
    case swHinweis:
        behandleHinweis(antworten);
        break;
    case swNachfrage:
        behandleNachfrage(antworten);
        break;
    case swFehler:
        behandleFehler(antworten);
        break;
    case swAbbruch:
        behandleAbbruch(antworten);
        break;
    case swUebertragung:
        behandleUebertragung(antworten);
        break;
    default:
        behandleUnbekannt(antworten, schwere);
    }
}

// Books one accepted line with the owner. Only behandleOk and behandleHinweis call it; the other
// handlers leave the report in the owner's table by not doing so.
void THITThread::Lauf::annehmen(const THITPAntwort &zeile)
{
    const THITPBefehl &befehl = m_com.LetzterBefehl();
    imHauptthread([&] {
        const auto &e = m_thread.m_ereignisse;
        // Numbering starts again at 0 on connecting and log-on, so a main number above 0 keeps
        // those replies out of the record of sent reports. OnMeldungLoschen has no such condition
        // and may get -1.
        if (e.OnMeldungProtokoll && m_com.LetzteBefehlsnummer().HauptNummer > 0
            && istMeldung(befehl.Meldung))
            e.OnMeldungProtokoll(m_actualFileID, befehl, zeile);
        if (e.OnMeldungLoschen)
            e.OnMeldungLoschen(m_actualFileID);
    });
}

void THITThread::Lauf::behandleOk(const THITPAntworten &antworten)
{
    for (const THITPAntwort &zeile : antworten) {
        // A line with no entity from 1 upwards has nothing to name, so the log shows plain
        // readiness instead.
        if (zeile.Meldung < 1)
            protokoll(u"< OK: Bereit"_s, paServer);
        else
            protokoll(
                u"< OK: %1 %2"_s.arg(anzeige(zeile.Meldung), schluessel(m_com.LetzterBefehl())),
                paServer);
        annehmen(zeile);
    }
    meldungStatus(swOK);
}

// Accepted with notes: each line is booked before its box opens, so the user's delay does not hold
// back the booking of that line. PIN notes get no box of their own but are gathered into a single
// question at the end.
void THITThread::Lauf::behandleHinweis(const THITPAntworten &antworten)
{
    meldungStatus(swHinweis);
    protokoll(u"< Hinweis: %1 %2"_s.arg(
                  anzeige(antworten.front().Meldung), schluessel(m_com.LetzterBefehl())),
        paServer);
    bool pinAntwort = false;
    std::vector<QString> texte;
    for (const THITPAntwort &zeile : antworten) {
        annehmen(zeile);
        const QString text = zeilenText(zeile);
        texte.push_back(text);
        const int code = zeile.Ergebnis.AntwortCode;
        // These codes are about the PIN. Code 200 is booked like the others but opens no box, and
        // neither does a plain swOK line in the same reply.
        if (enthaelt({173, 175, 177, 178}, code))
            pinAntwort = true;
        else if (code != 200 && zeile.Ergebnis.Schwere == swHinweis)
            info(kopf(u"Hinweis des HIT-Servers:"_s, zeile.Meldung) + u"\n>> "_s + text.trimmed()
                + u" <<"_s);
    }
    if (!pinAntwort)
        return;
    QString frage;
    // Cleared only when a reply carries PIN codes, so the value outlasts this call. If the service
    // then refuses the new PIN, behandleFehler asks again through pinAendern, which still finds
    // it.
    m_pinChangeForce = false;
    // Indexes run in step with texte, which got one entry per line above. Code 175 alone leaves
    // the change optional; 175 together with 177 lists both texts and makes it compulsory.
    for (std::size_t i = 0; i < antworten.size(); ++i) {
        const int code = antworten[i].Ergebnis.AntwortCode;
        if (enthaelt({173, 177, 178}, code)) {
            frage += u'\n' + texte[i].trimmed();
            m_pinChangeForce = true;
        } else if (code == 175) {
            frage += u'\n' + texte[i].trimmed();
        }
    }
    pinAendern(frage.trimmed() + u"\n\nWollen Sie die PIN jetzt ändern?"_s);
}

void THITThread::Lauf::behandleNachfrage(const THITPAntworten &antworten)
{
    meldungStatus(swNachfrage);
    QString text = kopf(u"Nachfrage des HIT-Servers:"_s, antworten.front().Meldung);
    protokoll(u"< Nachfrage: %1 %2"_s.arg(
                  anzeige(antworten.front().Meldung), schluessel(m_com.LetzterBefehl())),
        paServer);
    text += zeilenListe(antworten) + u"\n\nIst die Meldung richtig?"_s;
    // Stays in force when no handler is set, so a questioned report is never confirmed without the
    // user.
    HITWahl wahl = HITWahl::Verwerfen;
    imHauptthread([&] {
        if (m_thread.m_ereignisse.Nachfrage)
            wahl = m_thread.m_ereignisse.Nachfrage(text, true);
    });
    wahlAusfuehren(wahl);
}

// A refusal takes one of three ways, tested in this order: a refused log-on asks for a new PIN, a
// refused PIN change offers another try, anything else goes to the form without "Richtig".
void THITThread::Lauf::behandleFehler(const THITPAntworten &antworten)
{
    const THITPAntwort &erste = antworten.front();
    meldungStatus(swFehler);
    protokoll(u"< Fehler: %1 %2"_s.arg(anzeige(erste.Meldung), schluessel(m_com.LetzterBefehl())),
        paServer);

    if (erste.Meldung == hit::entitaetIndex("LOGON")) {
        QStringList texte;
        for (const THITPAntwort &zeile : antworten)
            texte << zeilenText(zeile).trimmed();
        const QString fehler = texte.join(u'\n');
        std::optional<HITPin> pin;
        imHauptthread([&] {
            if (m_thread.m_ereignisse.Anmeldung)
                pin = m_thread.m_ereignisse.Anmeldung(m_aktBNR, fehler);
        });
        if (pin) {
            // The new log-on has to go out before the waiting reports, hence vorne and not the end
            // of the queue.
            vorne(BefehlAnAbmelden(2, m_aktBNR.toLatin1().toStdString(), *pin), -1);
        } else {
            protokoll(u"Verbindung wird getrennt"_s, paClient);
            // Without a log-on nothing that waits can be sent, so the whole queue goes, a waiting
            // log-off included. The owner's table is not touched, so the reports stay there.
            m_thread.m_befehle.clear();
        }
        return;
    }
    // Only the first line's code chooses this way, but the question quotes the text of every line.
    if (enthaelt({176, 4607, 4608, 4610, 4612}, erste.Ergebnis.AntwortCode)) {
        QString frage;
        for (const THITPAntwort &zeile : antworten)
            frage += u'\n' + zeilenText(zeile);
        pinAendern(frage.trimmed() + u"\n\nWollen Sie die PIN nocheinmal ändern?"_s);
        return;
    }
    const QString text = kopf(u"Fehler:"_s, erste.Meldung) + zeilenListe(antworten);
    HITWahl wahl = HITWahl::Verwerfen;
    imHauptthread([&] {
        if (m_thread.m_ereignisse.Nachfrage)
            wahl = m_thread.m_ereignisse.Nachfrage(text, false);
    });
    // Letting it through would make wahlAusfuehren send the refused command again with SubCode 1,
    // as if confirmed.
    if (wahl == HITWahl::Richtig) // not offered for a refusal
        wahl = HITWahl::Verwerfen;
    wahlAusfuehren(wahl);
}

// Leaves the user no choice: the report is neither booked nor sent again, and the queue stays as
// it is.
void THITThread::Lauf::behandleAbbruch(const THITPAntworten &antworten)
{
    const THITPAntwort &erste = antworten.front();
    meldungStatus(swAbbruch);
    protokoll(u"< sofortiger Abbruch: %1 %2"_s.arg(
                  anzeige(erste.Meldung), schluessel(m_com.LetzterBefehl())),
        paServer);
    info(kopf(u"sofortiger Abbruch:"_s, erste.Meldung) + zeilenListe(antworten));
}

// Lines accepted before the break are not booked either, since the reply is incomplete. The box
// therefore shows the command's fields for a check by hand.
void THITThread::Lauf::behandleUebertragung(const THITPAntworten &antworten)
{
    const THITPAntwort &erste = antworten.front();
    meldungStatus(swUebertragung);
    protokoll(u"< Fehler bei der Datenübertragung:"_s, paServer);
    for (const THITPAntwort &zeile : antworten) {
        for (const std::string &wert : zeile.TextListe)
            protokoll(u"<      "_s + ansi(wert), paServer);
    }
    // A record may come without any text, and front() on an empty list would be undefined.
    const QString erster = erste.TextListe.empty() ? QString() : ansi(erste.TextListe.front());
    info(erster + u"\n\nMeldung: "_s + anzeige(erste.Meldung) + u"\n\n"_s
        + feldBlock(m_com.LetzterBefehl())
        + u"\nBitte überprüfen Sie manuell, ob die Meldung abgespeichert wurde"_s);
}

void THITThread::Lauf::behandleUnbekannt(const THITPAntworten &antworten, int schwere)
{
    // The design ignored these silently; the user has to know the report was not taken.
    const THITPAntwort &erste = antworten.front();
    // Passes the raw number on: a severity of 7 reaches OnMeldungStatus as 7.
    meldungStatus(schwere);
    // The number fills %1 first; the call with two strings then takes the lowest places left, %2
    // and %3.
    protokoll(u"< unbekannte Antwort (Schwere %1): %2 %3"_s.arg(schwere).arg(
                  anzeige(erste.Meldung), schluessel(m_com.LetzterBefehl())),
        paServer);
    info(kopf(u"Unbekannte Antwort des HIT-Servers (Schwere %1):"_s.arg(schwere), erste.Meldung)
        + zeilenListe(antworten)
        + u"\n\nDie Meldung wurde nicht als gesendet vermerkt und bleibt zum Senden vorgemerkt."_s);
}

void THITThread::Lauf::wahlAusfuehren(HITWahl wahl)
{
    // Works on a copy, so that SubCode and the correction dialog change only what is sent next,
    // not the record of the command written last.
    THITPBefehl befehl = m_com.LetzterBefehl();
    switch (wahl) {
    case HITWahl::Richtig:
        befehl.SubCode = 1;
        vorne(std::move(befehl), m_actualFileID);
        return;
    case HITWahl::Aendern: {
        bool senden = false;
        imHauptthread([&] {
            if (m_thread.m_ereignisse.Korrektur)
                senden = m_thread.m_ereignisse.Korrektur(befehl);
        });
        if (senden)
            vorne(std::move(befehl), m_actualFileID);
        else
            protokoll(u"Meldung wurde verworfen"_s, paClient);
        return;
    }
    case HITWahl::VerbindungTrennen: {
        int antwort = ModalResult::No;
        imHauptthread([&] {
            antwort
                = ZeigeFrage(u"Wollen Sie wirklich die Verbindung\nzum HIT - Server trennen?"_s, 0);
        });
        // Re-sent without the report's id: the service may not have stored it, so even an
        // accepted reply leaves the report queued (sent again, it only gets a note).
        if (antwort == ModalResult::Yes) {
            befehl.SubCode = 5;
            vorne(std::move(befehl), -1);
        }
        // On "No" the command is not sent again and no log line is written.
        return;
    }
    case HITWahl::Verwerfen:
        protokoll(u"Meldung wurde verworfen"_s, paClient);
        return;
    }
}

// Ends in one of three ways: a new PIN is sent, a declined optional change lets the queue go on,
// or a declined compulsory one ends the exchange.
void THITThread::Lauf::pinAendern(const QString &frage)
{
    int antwort = ModalResult::No;
    imHauptthread([&] { antwort = ZeigeFrage(frage, 0); });
    std::optional<HITPinAenderung> neu;
    if (antwort == ModalResult::Yes) {
        imHauptthread([&] {
            if (m_thread.m_ereignisse.PinAenderung)
                neu = m_thread.m_ereignisse.PinAenderung(m_aktBNR);
        });
    }
    // Empty after "No", after a cancelled dialog and when no handler is set; all three count as
    // declined.
    if (neu) {
        vorne(
            BefehlPINAenderung(m_aktBNR.toLatin1().toStdString(), neu->pin, neu->wiederholung), -1);
        return;
    }
    if (m_pinChangeForce) {
        // Clearing comes before adding, or the log-off would be dropped too. With no farm number
        // known, the queue just stays empty.
        m_thread.m_befehle.clear();
        if (!m_aktBNR.isEmpty())
            m_thread.AddBefehl(BefehlAnAbmelden(1, {}, {}), -1);
    }
}
