#pragma once

#include "HITPin.h"
#include "ProtokollArt.h"

#include <common/HITConst.h>

#include <QString>
#include <QThread>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

class THITCom2;

// One exchange with the animal-tracing service: connect, work off a queue of log-on, reports,
// queries and log-off, judge every reply by its severity, ask the user where the service asks
// back or refuses, and tell the owner window what happened.
//
// How a window uses it (the thread runs once; a new exchange needs a new object):
//     auto *t = new THITThread(this);            // owned by the window, lives in the main thread
//     t->setVerbindung(HITVerbindungAusEinstellungen());
//     t->AddBefehl(BefehlAnAbmelden(2, bnr, pin), -1);     // HITBefehle.h; PIN from the dialog
//     for (each queued report) t->AddBefehl(report, reportId);   // DatNr = T_HITMELDUNGEN id
//     t->AddBefehl(BefehlAnAbmelden(1, bnr, {}), -1);
//     auto &e = t->ereignisse();
//     e.OnProtokoll = [log](const QString &text, TProtokollArt art) { log->Add(text, art); };
//     e.OnMeldungProtokoll = [](int datNr, const THITPBefehl &b, const THITPAntwort &a) {
//         // one transaction: insert into T_HIT_GESENDET, delete T_HITMELDUNGEN row datNr
//     };
//     e.Nachfrage = ...; e.Korrektur = ...; e.Anmeldung = ...; e.PinAenderung = ...;
//     connect(t, &QThread::finished, this, ...);  // the platform's OnTerminate
//     t->start();
// Closing while it runs: t->Terminate(), then wait for finished with a local event loop (the
// thread's events block on the main thread, so a bare wait() there would deadlock).
//
// Every event and dialog below runs in the main thread while the thread waits; inside them the
// owner may read LetzterBefehl() and change the queue. Outside them the queue belongs to the
// thread once it runs. Information boxes and yes/no questions go through the program's message
// interface (controls/Meldungen.h).
//
// A report leaves the queue only when accepted: every accepted reply line of a report command
// reaches OnMeldungProtokoll with the report's id, also after "Richtig"; after "Verbindung
// trennen" it is re-sent with the id -1, so even an accepted reply leaves it queued; a report
// that was refused, questioned and not corrected, aborted, cut off by a lost connection or not
// written at all never reaches it.

// One entry of the queue.
struct TMeldungen
{
    bool IstBefehl = true; // true: Befehl is sent; false: Query
    THITPBefehl Befehl;
    THITPQuery Query;
    QString QueryText; // the query as the transfer log shows it
    int DatNr = -1; // id of the queued report in T_HITMELDUNGEN; -1 for anything else
};

// Severity of a reply as OnMeldungStatus reports it; any other value is a severity the service
// sent that the system does not know (the user is told, the report stays queued).
enum THITSchwere : int {
    swOK = 0, // accepted
    swHinweis = 1, // accepted with a note
    swNachfrage = 2, // the service asks back
    swFehler = 3, // refused
    swAbbruch = 4, // immediate abort of this report
    swUebertragung = -3, // transmission error, unreadable reply, lost connection, failed write
};

// The user's choice on the four-button form. A form closed otherwise counts as Verwerfen.
enum class HITWahl { Richtig, Aendern, Verwerfen, VerbindungTrennen };

struct HITPinAenderung
{
    HITPin pin;
    HITPin wiederholung;
};

// Where the service is: host names, IP addresses, ports and the read and connect time-out.
struct THITVerbindung
{
    QString primAdr;
    QString primIP;
    QString backAdr;
    QString backIP;
    quint16 normPort = 2222;
    quint16 testPort = 2223;
    bool normServer = true; // production port; false: test port
    int timeOut = 60000; // ms, connect and each reply line
    int antwortFrist = 2 * 60 * 1000; // ms, a whole reply to a command
    int abfrageFrist = 10 * 60 * 1000; // ms, a whole reply to a query
};

// From the settings (sHITPrimAddr, sHITPrimIP, sHITSekAddr, sHITSekIP, sHITNormPort, sHITTestPort,
// sHITNormServer).
[[nodiscard]] THITVerbindung HITVerbindungAusEinstellungen();

// The characters of a value that the line would turn into "?" (each once, in order of
// appearance); empty when the value goes out unchanged. The window warns before it sends one.
[[nodiscard]] QString HITNichtSendbareZeichen(const QString &wert);

class THITThread final : public QThread
{
    Q_OBJECT
public:
    struct Ereignisse
    {
        // Every transfer-log line (the PIN never appears in one).
        std::function<void(const QString &text, TProtokollArt art)> OnProtokoll;
        // Once per reply to a command, and when a report could not be sent or its reply was
        // lost (swUebertragung). datNr is the entry's DatNr.
        std::function<void(int datNr, int status)> OnMeldungStatus;
        // Each accepted line of a reply to a report command (entities ABGANG, AUSFUHR, GEBURT,
        // IMPMARK, LOMNACHB, TOD, ZUGANG): the owner records the command and the line as sent
        // and removes report datNr from the queue table, in one transaction.
        std::function<void(int datNr, const THITPBefehl &befehl, const THITPAntwort &antwort)>
            OnMeldungProtokoll;
        // Each accepted reply line of any command (also greeting and login, datNr -1), after
        // OnMeldungProtokoll: the owner deletes that queued report when it is still there.
        std::function<void(int datNr)> OnMeldungLoschen;
        // Each line of a reply to a query, in order.
        std::function<void(const THITPAntwort &antwort)> OnRetrieve;
        // Right before a report (datNr >= 0) goes out: false when it is no longer queued (another
        // seat deleted it); it is then skipped. Unset: sent.
        std::function<bool(int datNr)> NochVorgemerkt;

        // The four-button form: Nachfrage (mitRichtig) or refusal (Ändern, Verwerfen,
        // Verbindung trennen). Unset: Verwerfen.
        std::function<HITWahl(const QString &text, bool mitRichtig)> Nachfrage;
        // The correction dialog on a copy of the last command; true sends the changed command.
        // Unset: discarded.
        std::function<bool(THITPBefehl &befehl)> Korrektur;
        // The refused login: farm number (not editable), the service's text; the new PIN, or
        // nullopt when the user cancels. Unset: cancelled.
        std::function<std::optional<HITPin>(const QString &betriebsNr, const QString &fehler)>
            Anmeldung;
        // The PIN change dialog for the farm number; nullopt when cancelled. Unset: cancelled.
        std::function<std::optional<HITPinAenderung>(const QString &betriebsNr)> PinAenderung;
    };

    explicit THITThread(QObject *parent = nullptr);
    ~THITThread() override;

    void setVerbindung(const THITVerbindung &verbindung);
    [[nodiscard]] const THITVerbindung &verbindung() const { return m_verbindung; }
    // Set before start.
    [[nodiscard]] Ereignisse &ereignisse() { return m_ereignisse; }

    // The queue: before start, or inside an event or dialog.
    void AddBefehl(const THITPBefehl &befehl, int datNr, bool vorne = false);
    void AddAnfrage(const THITPQuery &anfrage, const QString &text);
    void ResetBefehle();
    [[nodiscard]] const std::deque<TMeldungen> &Befehle() const { return m_befehle; }

    // The command written last (inside an event or dialog, or after the run).
    [[nodiscard]] const THITPBefehl &LetzterBefehl() const;

    // Asks the run to end; it stops between connect tries and while waiting for a reply line.
    void Terminate();

    // After the run: why it ended before its queue was worked off (German; empty when it was
    // not cut short), and whether the user has been shown that already.
    [[nodiscard]] const QString &LaufFehler() const { return m_laufFehler; }
    [[nodiscard]] bool LaufFehlerGemeldet() const { return m_laufFehlerGemeldet; }

protected:
    void run() override;

private:
    class Lauf;
    friend class Lauf;

    THITVerbindung m_verbindung;
    Ereignisse m_ereignisse;
    std::deque<TMeldungen> m_befehle;
    THITPBefehl m_letzterBefehl;
    QString m_laufFehler;
    bool m_laufFehlerGemeldet = false;
};
