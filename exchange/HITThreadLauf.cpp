/*
 * Carries one session with the HIT server in a worker thread. After connecting, it takes turns:
 * read a reply, send the next queue entry, read again, until the queue is empty, the run is
 * interrupted or the connection fails. Setting m_disconnect ends the loop, while abbruch stores
 * the reason and whether a box was already shown. Log lines, status changes and boxes pass through
 * imHauptthread, which blocks the worker until the main thread has handled them. Secrets collected
 * while sending are used while reading to mask what the server quotes back.
 */
#include "HITThreadLauf.h"

#include "HITBefehle.h"
#include "Protokoll.h"

#include <common/HVDebug.h>
#include <controls/Meldungen.h>

#include <QStringList>

#include <algorithm>
#include <exception>

using namespace Qt::StringLiterals;

namespace hittext {

// Only the bytes 0x80 to 0x9F differ between cp1252 and Latin-1, so the table holds just these 32
// and every other byte becomes the code point of the same value. Byte 0x85 gives index 5 and thus
// U+2026; byte 0xE4 stays U+00E4. Bytes that the code page leaves undefined become U+FFFD.
QString ansi(const std::string &text)
{
    static const char16_t kCp1252[32]
        = {0x20ac, 0xfffd, 0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021, 0x02c6, 0x2030, 0x0160,
            0x2039, 0x0152, 0xfffd, 0x017d, 0xfffd, 0xfffd, 0x2018, 0x2019, 0x201c, 0x201d, 0x2022,
            0x2013, 0x2014, 0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0xfffd, 0x017e, 0x0178};
    QString aus;
    aus.reserve(qsizetype(text.size()));
    for (const char c : text) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative and miss the
        // range test.
        const auto b = static_cast<unsigned char>(c);
        aus += b >= 0x80 && b < 0xa0 ? QChar(kCp1252[b - 0x80]) : QChar(b);
    }
    return aus;
}

QString latin1(std::string_view text)
{
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString anzeige(int meldung)
{
    return latin1(hit::entitaet(meldung).anzeige);
}

bool istMeldung(int meldung)
{
    // The indices are looked up by name once, on the first call, and kept for all later ones.
    static const int kMeldungen[] = {
        hit::entitaetIndex("ABGANG"),
        hit::entitaetIndex("AUSFUHR"),
        hit::entitaetIndex("GEBURT"),
        hit::entitaetIndex("IMPMARK"),
        hit::entitaetIndex("LOMNACHB"),
        hit::entitaetIndex("TOD"),
        hit::entitaetIndex("ZUGANG"),
    };
    return std::find(std::begin(kMeldungen), std::end(kMeldungen), meldung) != std::end(kMeldungen);
}

} // namespace hittext

using namespace hittext;

namespace {

// LOMNACHB counts as a report but is left out here, so schluessel gives no LOM value for it.
bool istTierMeldungMitLom(int meldung)
{
    return istMeldung(meldung) && meldung != hit::entitaetIndex("LOMNACHB");
}

// A line's values joined with ", ", secret fields masked.
QString werte(const THITPAntwort &zeile)
{
    QStringList teile;
    for (std::size_t i = 0; i < zeile.TextListe.size(); ++i) {
        // The two lists may differ in length, so the bound is tested before Feld is read.
        const bool geheim = i < zeile.Feld.size() && hit::istGeheimFeld(zeile.Feld[i]);
        teile << (geheim ? latin1(HITPin::kMaske) : ansi(zeile.TextListe[i]));
    }
    return teile.join(u", "_s);
}

} // namespace

// Copies the connection settings out of the thread object and hooks up m_com. The callbacks
// capture this, so the object must stay at its address for as long as m_com can call them.
THITThread::Lauf::Lauf(THITThread &thread)
    : m_thread(thread)
{
    const THITVerbindung &v = thread.m_verbindung;
    m_com.PrimAdr = v.primAdr;
    m_com.PrimIP = v.primIP;
    m_com.BackAdr = v.backAdr;
    m_com.BackIP = v.backIP;
    m_com.NormPort = v.normPort;
    m_com.TestPort = v.testPort;
    m_com.NormServer = v.normServer;
    m_com.TimeOut = v.timeOut;
    m_com.AntwortFrist = v.antwortFrist;
    m_com.AbfrageFrist = v.abfrageFrist;
    m_com.OnStatus = [this](THITServer server, THITStatus status, const std::string &text) {
        statusUebersetzen(server, status, text);
    };
    m_com.OnTestTerminated = [this](bool &terminate) {
        // The flag is only ever raised here, so a true value that m_com passes in is kept.
        if (m_thread.isInterruptionRequested())
            terminate = true;
    };
    m_com.OnGetrennt = [this] { protokoll(u"Getrennt vom HIT - Server"_s, paVerbindung); };
}

// A blocking queued call to the caller's own thread would deadlock, so f runs directly when this
// already is the main thread. Otherwise the worker sleeps until the main thread's event loop has
// run f, which is why callers may capture locals by reference. The main thread must keep
// processing events while the worker runs, or both wait for each other.
void THITThread::Lauf::imHauptthread(const std::function<void()> &f)
{
    // An exception must not travel through Qt's event loop, so it ends here as a debug message.
    // Callers learn nothing of it: a variable that f should have set keeps its earlier value.
    const auto sicher = [&f] {
        try {
            f();
        } catch (const std::exception &e) {
            DebugMsgAlways(std::string("HIT-Thread, Hauptthread: ") + e.what());
        } catch (...) {
            DebugMsgAlways("HIT-Thread, Hauptthread: unbekannter Fehler");
        }
    };
    if (QThread::currentThread() == m_thread.thread())
        sicher();
    else
        QMetaObject::invokeMethod(&m_thread, sicher, Qt::BlockingQueuedConnection);
}

void THITThread::Lauf::protokoll(const QString &text, TProtokollArt art)
{
    if (text.isEmpty())
        return;
    const QString zeile = ProtokollKuerzen(text);
    imHauptthread([&] {
        if (m_thread.m_ereignisse.OnProtokoll)
            m_thread.m_ereignisse.OnProtokoll(zeile, art);
    });
}

// An empty m_laufFehler means that no reason is known yet, so grund must not be empty. The call
// does not stop the loop; lesen and senden set m_disconnect themselves.
void THITThread::Lauf::abbruch(const QString &grund, bool gemeldet)
{
    // The first reason counts; what follows from it adds nothing.
    if (!m_thread.m_laufFehler.isEmpty())
        return;
    m_thread.m_laufFehler = grund;
    m_thread.m_laufFehlerGemeldet = gemeldet;
}

// The status goes to the entry that senden took last, because m_actualFileID is set there and
// stays until the next one is taken.
void THITThread::Lauf::meldungStatus(int status)
{
    imHauptthread([&] {
        if (m_thread.m_ereignisse.OnMeldungStatus)
            m_thread.m_ereignisse.OnMeldungStatus(m_actualFileID, status);
    });
}

void THITThread::Lauf::info(const QString &text)
{
    imHauptthread([&] { ZeigeInfo(text); });
}

void THITThread::Lauf::statusUebersetzen(
    THITServer server, THITStatus status, const std::string &text)
{
    // Anything other than hsBackup gets the wording of the main server; hsNotConn is sorted out at
    // the end, where no fixed line is logged for it.
    const bool backup = server == hsBackup;
    const bool bekannt = server != hsNotConn;
    QString zeile;
    TProtokollArt art = paVerbindung;
    switch (status) {
    case hsConnecting:
        zeile = backup ? u"Verbinde zum HIT - Backup - Server..."_s
                       : u"Verbinde zum HIT - Server..."_s;
        break;
    case hsConnectErr:
        zeile = backup ? u"Verbindung zum HIT - Backup - Server gescheitert"_s
                       : u"Verbindung zum HIT - Server gescheitert"_s;
        art = paFehler;
        break;
    case hsConnected:
        zeile = backup ? u"Verbinden mit dem HIT - Backup - Server"_s
                       : u"Verbunden mit dem HIT - Server"_s;
        break;
    case hsDisconnected:
        zeile = backup ? u"Getrennt vom HIT - Backup - Server"_s : u"Getrennt vom HIT - Server"_s;
        break;
    case hsError:
        // Kept beyond the log line because ausfuehren appends it to the reason when no connection
        // comes about.
        m_verbindungsFehler = latin1(text);
        protokoll(m_verbindungsFehler, paFehler);
        return;
    case hsProgress:
        protokoll(latin1(text), paServer);
        return;
    }
    if (bekannt)
        protokoll(zeile, art);
}

// With two queue entries the turns are: read the greeting, send the first, read its reply, send
// the second, read its reply. That last lesen finds the queue empty and ends the loop.
void THITThread::Lauf::ausfuehren()
{
    m_disconnect = false;
    m_com.Verbinden();
    m_aktBNR.clear();
    // An interruption while connecting is the user's wish and not a failure, so no reason is
    // recorded for it.
    if (m_com.ServerConn() == hsNotConn && !m_thread.isInterruptionRequested())
        abbruch(u"Keine Verbindung zum HIT-Server. "_s + m_verbindungsFehler, false);
    bool leseZug = true; // the service greets first
    // Runs while the connection made at the start stands: a line the server has closed in
    // between shows up as a failed write or a lost reply, and the user is told.
    while (!m_thread.isInterruptionRequested() && m_com.ServerConn() != hsNotConn
        && !m_disconnect) {
        if (leseZug)
            lesen();
        else
            senden();
        leseZug = !leseZug;
    }
    // After a lost connection there is no peer left to notify, so the farewell depends on the
    // state after the loop.
    if (m_com.ServerConn() != hsNotConn)
        m_com.DisconnectNotifyPeer();
}

// Takes in one reply, masks secrets in it before anything can be shown or logged, and then decides
// by the way the reading ended whether the run goes on. The masking must stay ahead of behandle
// and of the text added to the reason below.
void THITThread::Lauf::lesen()
{
    THITPAntworten antworten;
    m_com.GetData(antworten, 0);
    // An unreadable line is shown raw and may quote any line sent before; the answer to a
    // log-on or PIN change may quote its PIN in free text: no secret sent on this connection
    // goes further than this. Values of other parsed lines stay as sent (an ear tag may hold
    // the PIN's digits); their secret fields are masked where they are shown.
    const int meldung = m_com.LetzterBefehl().Meldung;
    const bool pinBefehl = m_com.LetztesWarBefehl()
        && (meldung == hit::entitaetIndex("LOGON") || meldung == hit::entitaetIndex("BTR_H"));
    for (THITPAntwort &zeile : antworten) {
        if (zeile.Ergebnis.Schwere != swUebertragung && !pinBefehl)
            continue;
        for (std::string &wert : zeile.TextListe)
            hit::maskiereGeheimeWerte(wert, m_geheim);
    }
    // A reply counts as complete both at its end mark and at the line count; the other three ways
    // of ending close the connection.
    switch (m_com.letztesLeseEnde()) {
    case THITCom2::LeseEnde::Ende:
    case THITCom2::LeseEnde::Zeilenzahl:
        // The queue is tested only after the reply has been handled, so a command that vorne puts
        // in front during the handling still gets its turn.
        behandle(antworten);
        if (m_com.unlesbar()) {
            // The rest of that reply would be taken for the next one: stop here.
            protokoll(
                u"Die Antwort des HIT-Servers ist nicht lesbar, die Verbindung wird getrennt"_s,
                paFehler);
            // A reply to a command was shown in a box; one to a query went to the owner.
            QString grund = u"Die Antwort des HIT-Servers ist nicht lesbar."_s;
            // Both tests are needed, since back and front on an empty vector are undefined.
            if (!antworten.empty() && !antworten.back().TextListe.empty())
                grund += u'\n' + ansi(antworten.back().TextListe.front());
            abbruch(grund, m_com.LetztesWarBefehl());
            m_disconnect = true;
        } else if (m_thread.m_befehle.empty()) {
            m_disconnect = true;
        }
        break;
    case THITCom2::LeseEnde::Zeitueberschreitung:
        protokoll(u"Fehler: Zeitüberschreitung,"_s, paFehler);
        if (m_com.zuLangsam()) {
            protokoll(u"           der Server antwortet zu langsam"_s, paFehler);
            // No box has been shown at this point, hence false: the owner still has to tell the
            // user.
            abbruch(u"Der HIT-Server antwortet zu langsam (Zeitüberschreitung)."_s, false);
        } else {
            protokoll(u"           der Server antwortet nicht"_s, paFehler);
            abbruch(u"Der HIT-Server antwortet nicht (Zeitüberschreitung)."_s, false);
        }
        m_disconnect = true;
        break;
    case THITCom2::LeseEnde::Abgebrochen:
        // An aborted read ends the run without a log line and without a reason.
        m_disconnect = true;
        break;
    case THITCom2::LeseEnde::Getrennt:
        verbindungVerloren();
        // verbindungVerloren has already shown a box, hence true.
        abbruch(u"Der HIT-Server hat die Verbindung getrennt."_s, true);
        m_disconnect = true;
        break;
    }
}

// When the reply is lost, nobody here knows whether the server stored the report. The text
// therefore asks the user to check by hand, unlike the one in senden, where the data did not get
// out.
void THITThread::Lauf::verbindungVerloren()
{
    protokoll(
        u"Fehler: Der HIT-Server hat die Verbindung getrennt, bevor seine Antwort vollständig war"_s,
        paFehler);
    QString text = u"Die Verbindung zum HIT-Server wurde unterbrochen, bevor seine Antwort "
                   u"vollständig war."_s;
    const THITPBefehl &letzter = m_com.LetzterBefehl();
    // Only a numbered command that is a report gets a status and its fields listed; after a query
    // or a log-on the general sentence is enough.
    if (m_com.LetztesWarBefehl() && m_com.LetzteBefehlsnummer().HauptNummer > 0
        && istMeldung(letzter.Meldung)) {
        meldungStatus(swUebertragung);
        text += u"\n\nMeldung: "_s + anzeige(letzter.Meldung) + u"\n\n"_s + feldBlock(letzter)
            + u"\nDie Meldung wurde nicht als gesendet vermerkt. Bitte überprüfen Sie manuell, "
              u"ob die Meldung abgespeichert wurde."_s;
    }
    info(text);
}

// Drops reports that are no longer wanted, then sends exactly one entry. The reply is left to the
// next lesen. If the write fails, the user is told and the run ends, because there will be no
// reply to read.
void THITThread::Lauf::senden()
{
    auto &schlange = m_thread.m_befehle;
    // A report another seat has deleted meanwhile is not sent.
    while (!schlange.empty() && schlange.front().IstBefehl && schlange.front().DatNr >= 0) {
        // Only a reference into the queue: the entry may be popped only after the log line below
        // has used it.
        const TMeldungen &naechste = schlange.front();
        // Stays true when no handler is set or when the handler throws, so in doubt the report is
        // sent.
        bool vorgemerkt = true;
        imHauptthread([&] {
            if (m_thread.m_ereignisse.NochVorgemerkt)
                vorgemerkt = m_thread.m_ereignisse.NochVorgemerkt(naechste.DatNr);
        });
        if (vorgemerkt)
            break;
        protokoll(
            u"Meldung %1 %2 ist nicht mehr zum Senden vorgemerkt und wird nicht gesendet"_s.arg(
                anzeige(naechste.Befehl.Meldung), schluessel(naechste.Befehl)),
            paClient);
        schlange.pop_front();
    }
    // Everything left may have been dropped above; with nothing sent, waiting for a reply would
    // run into the timeout.
    if (schlange.empty()) {
        m_disconnect = true;
        return;
    }
    // The entry leaves the queue before it is sent, so a failed write is not repeated within this
    // run.
    const TMeldungen eintrag = std::move(schlange.front());
    schlange.pop_front();
    m_actualFileID = eintrag.DatNr;
    bool ok = false;
    if (eintrag.IstBefehl) {
        const THITPBefehl &b = eintrag.Befehl;
        // The secrets are noted before the write, so that lesen can mask them in whatever comes
        // back.
        for (std::string &wert : hit::geheimeWerte(b))
            m_geheim.push_back(std::move(wert));
        ok = m_com.Befehl_senden(b);
        // Written in the main thread while the worker waits, so code running there can read it
        // without a lock.
        if (ok)
            imHauptthread([&] { m_thread.m_letzterBefehl = b; });
        protokoll(u"> %1 %2"_s.arg(anzeige(b.Meldung), schluessel(b)), paClient);
        // m_aktBNR follows what was sent, not what the server confirmed: LOGON sets it from the
        // first value and LOGOFF clears it, even if the write failed.
        if (b.Meldung == hit::entitaetIndex("LOGOFF"))
            m_aktBNR.clear();
        else if (b.Meldung == hit::entitaetIndex("LOGON"))
            m_aktBNR = b.Daten.empty() ? QString() : latin1(b.Daten.front());
    } else {
        ok = m_com.Abfrage_senden(eintrag.Query);
        protokoll(u"> Abfrage "_s + eintrag.QueryText, paClient);
    }
    if (ok)
        return;

    // Nothing reached the service; say so now rather than wait for the read to time out.
    protokoll(u"Fehler: Die Daten konnten nicht an den HIT-Server gesendet werden (%1)"_s.arg(
                  m_com.schreibFehler()),
        paFehler);
    QString text
        = u"Die Daten konnten nicht an den HIT-Server gesendet werden:\n"_s + m_com.schreibFehler();
    if (eintrag.IstBefehl && istMeldung(eintrag.Befehl.Meldung)) {
        meldungStatus(swUebertragung);
        text += u"\n\nMeldung: "_s + anzeige(eintrag.Befehl.Meldung) + u"\n\n"_s
            + feldBlock(eintrag.Befehl) + u"\nDie Meldung bleibt zum Senden vorgemerkt."_s;
    }
    info(text);
    abbruch(u"Die Daten konnten nicht an den HIT-Server gesendet werden."_s, true);
    m_disconnect = true;
}

// Short mark that names a command in the log: BNR15 for a log-on, LOM for an animal report,
// nothing for the rest. The other values of a log-on do not get into the log this way.
QString THITThread::Lauf::schluessel(const THITPBefehl &befehl)
{
    if (befehl.Meldung == hit::entitaetIndex("LOGON"))
        return latin1(hit::wertVon(befehl, hit::feldIndex("BNR15")));
    if (istTierMeldungMitLom(befehl.Meldung))
        return latin1(hit::wertVon(befehl, hit::feldIndex("LOM")));
    return {};
}

// Gives one line per field, label and value. Secret fields show the mask, and a field without a
// matching value shows an empty text, so Daten may be shorter than Feld.
QString THITThread::Lauf::feldBlock(const THITPBefehl &befehl)
{
    QString block;
    for (std::size_t i = 0; i < befehl.Feld.size(); ++i) {
        const int f = befehl.Feld[i];
        const QString wert = hit::istGeheimFeld(f)
            ? latin1(HITPin::kMaske)
            : (i < befehl.Daten.size() ? latin1(befehl.Daten[i]) : QString());
        block += latin1(hit::feld(f).label) + u":  "_s + wert + u'\n';
    }
    return block;
}

// Besides returning the values, this writes the line to the log, so a second call for the same
// line logs it twice.
QString THITThread::Lauf::zeilenText(const THITPAntwort &zeile)
{
    const QString text = werte(zeile);
    QStringList labels;
    for (const int f : zeile.Feld)
        labels << latin1(hit::feld(f).label);
    // The colon after the labels depends on the first field's index: 0 and 1 go without, 2 and
    // above get one.
    const bool doppelpunkt = !zeile.Feld.empty() && zeile.Feld.front() > 1;
    protokoll(
        u"<      "_s + labels.join(u", "_s) + (doppelpunkt ? u": "_s : QString()) + text, paServer);
    return text;
}

// The entity name comes from meldung but the fields come from the command written last, so the two
// match only while no other command has been sent.
QString THITThread::Lauf::kopf(const QString &titel, int meldung) const
{
    return titel + u"\n\nMeldung: "_s + anzeige(meldung) + u"\n\n"_s
        + feldBlock(m_com.LetzterBefehl());
}

// Each line also goes to the log, because zeilenText does that on the way.
QString THITThread::Lauf::zeilenListe(const THITPAntworten &antworten)
{
    QString liste;
    for (const THITPAntwort &zeile : antworten)
        liste += u"\n>> "_s + zeilenText(zeile).trimmed() + u" <<"_s;
    return liste;
}

// The command is sent at the next send turn, ahead of everything waiting. Of two commands added in
// a row the second goes first, so a sequence has to be added back to front. With a negative datNr,
// senden skips the question whether the report is still wanted.
void THITThread::Lauf::vorne(THITPBefehl befehl, int datNr)
{
    TMeldungen e;
    e.IstBefehl = true;
    e.Befehl = std::move(befehl);
    e.DatNr = datNr;
    m_thread.m_befehle.push_front(std::move(e));
}
