#pragma once

#include "HITProtokoll.h"

#include <common/HITConst.h>

#include <QString>

#include <functional>
#include <memory>

class QDeadlineTimer;
class QTcpSocket;

// The client end of the line protocol over one TCP connection: connects to the primary or the
// backup server, writes command and query lines, reads the reply lines. Blocking; created, used
// and destroyed by one thread (the client thread).
class THITCom2 final
{
public:
    // How the last GetData ended.
    enum class LeseEnde {
        Ende, // the reply's last line was read (also an unreadable one, see unlesbar())
        Zeitueberschreitung, // a line did not come within TimeOut
        Abgebrochen, // the abort test said stop
        Getrennt, // the server closed the connection before the reply was complete
        Zeilenzahl, // MaxZeilen lines were read
    };

    // Bounds of one reply: past them the reply ends as a transmission error (a record of
    // severity -3 with the German reason, unlesbar() true) and the caller ends the connection.
    static constexpr qsizetype kMaxZeilenLaenge = 1024 * 1024;

    THITCom2();
    ~THITCom2();

    QString PrimAdr, PrimIP, BackAdr, BackIP;
    quint16 NormPort = 2222;
    quint16 TestPort = 2223;
    bool NormServer = false;
    int TimeOut = 60000; // ms: connect, and each reply line
    int MaxAntwortZeilen = 100000; // lines of one reply, see kMaxZeilenLaenge
    // Bytes of one reply: a register of 100000 animals is about 20 MB.
    qint64 MaxAntwortBytes = qint64(32) * 1024 * 1024;
    // ms for a whole reply, however steadily its bytes come: to a command (and the greeting),
    // and to a query (a register is long).
    int AntwortFrist = 2 * 60 * 1000;
    int AbfrageFrist = 10 * 60 * 1000;

    THITStatusEvent OnStatus;
    THITTerminateEvent OnTestTerminated;
    // The server closed the connection (not this client).
    std::function<void()> OnGetrennt;

    THITServer Verbinden();
    [[nodiscard]] bool Befehl_senden(const THITPBefehl &befehl);
    [[nodiscard]] bool Abfrage_senden(const THITPQuery &anfrage);
    // Reads the reply to the last write; true unless a read ran into the time-out, was aborted
    // or lost the connection. maxZeilen above 0 limits the lines read.
    bool GetData(THITPAntworten &data, int maxZeilen = 0);
    [[nodiscard]] bool LogOn(const std::string &betriebsNr, const std::string &pin);
    [[nodiscard]] bool LogOff();
    // Closes the connection and reports hsDisconnected.
    void DisconnectNotifyPeer();

    [[nodiscard]] bool verbunden() const;
    [[nodiscard]] THITServer ServerConn() const { return m_serverConn; }
    [[nodiscard]] const THITPBefehl &LetzterBefehl() const { return m_letzterBefehl; }
    [[nodiscard]] const THITPQuery &LetzteAnfrage() const { return m_letzteAnfrage; }
    [[nodiscard]] const THITPAntworten &LetzteAntwort() const { return m_letzteAntwort; }
    [[nodiscard]] TBefehlNummer LetzteBefehlsnummer() const { return m_zaehler.aktuell(); }
    [[nodiscard]] bool LetztesWarBefehl() const { return m_letztesWarBefehl; }
    [[nodiscard]] bool Disconnecting() const { return m_disconnecting; }
    [[nodiscard]] LeseEnde letztesLeseEnde() const { return m_leseEnde; }
    // The last reply held a line that could not be read: the dialogue is out of step.
    [[nodiscard]] bool unlesbar() const { return m_unlesbar; }
    // The last time-out came while bytes of the reply were still arriving.
    [[nodiscard]] bool zuLangsam() const { return m_zuLangsam; }
    // Why the last write failed (German, for the log).
    [[nodiscard]] const QString &schreibFehler() const { return m_schreibFehler; }

private:
    bool abgebrochen();
    void status(THITServer server, THITStatus s, const std::string &text = {});
    bool schreibe(const std::string &zeile);
    // One line from the socket, without its line end; false on time-out (of the line or of
    // the whole reply), abort or lost line. bytes counts what the reply has taken so far.
    bool leseZeile(std::string &zeile, const QDeadlineTimer &ganz, qint64 &bytes);
    // German text of a socket failure, naming the address and the port.
    [[nodiscard]] QString socketFehler(const QString &adresse, quint16 port) const;

    std::unique_ptr<QTcpSocket> m_socket;
    hit::BefehlsZaehler m_zaehler;
    THITPBefehl m_letzterBefehl;
    THITPQuery m_letzteAnfrage;
    THITPAntworten m_letzteAntwort;
    THITServer m_serverConn = hsNotConn;
    LeseEnde m_leseEnde = LeseEnde::Ende;
    QString m_schreibFehler;
    bool m_letztesWarBefehl = true;
    bool m_disconnecting = false;
    bool m_terminated = false;
    bool m_unlesbar = false;
    bool m_zuLangsam = false;
    bool m_zuLang = false; // the last leseZeile stopped at kMaxZeilenLaenge
    bool m_zuGross = false; // the last leseZeile stopped at MaxAntwortBytes
    QString m_adresse; // where the socket is connected
    quint16 m_port = 0;
};
