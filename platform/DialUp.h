#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <functional>

// Dial-up connections of the system: the phone-book entries, the active connections, dialling
// and hanging up. Results are the system's codes (0 = success). Events arrive in the main thread,
// one at a time and in order. Where the system has no dial-up service (Linux), nothing is listed,
// and the caller goes online over the network.
class DialUp
{
public:
    // Connection states and codes as the remote-access service numbers them.
    static constexpr int kVerbunden = 8192;
    static constexpr int kGetrennt = 8193;
    static constexpr int kUngueltigesHandle = 6;
    static constexpr int kEintragFehlt = 623;

    struct AktiveVerbindung
    {
        quintptr handle = 0;
        int zustand = 0;
        QString eintrag;
        QString geraeteTyp;
        QString geraeteName;
    };

    virtual ~DialUp();

    // False when the system has no dial-up service at all.
    [[nodiscard]] virtual bool verfuegbar() const = 0;
    // Why the system has no dial-up service, as the settings and connection groups tell the
    // user; empty where it has one.
    [[nodiscard]] virtual QString nichtVerfuegbar() const { return {}; }
    virtual int GetEntries(QStringList &eintraege) = 0;
    virtual int GetConnections(QList<AktiveVerbindung> &verbindungen) = 0;
    virtual int GetEntryUserName(const QString &eintrag, QString &wert) = 0;
    virtual int GetEntryPassword(const QString &eintrag, QString &wert) = 0;
    // Dials the entry asynchronously; a user name or password stored with the entry wins over
    // the ones given. Progress through OnDialing, OnAsyncEvent and OnError.
    virtual int Dial(const QString &eintrag, const QString &benutzer, const QString &passwort) = 0;
    // The system's error text of a code.
    [[nodiscard]] virtual QString fehlerText(int code) const = 0;

    // Hangs up the connection dialled last (handle 0 before any dial).
    int HangUp();
    // Hangs up and waits until the connection is gone: until its status call fails with any
    // code, at most frist long (the design waited for one code only, and forever).
    int HangUpConn(quintptr handle, std::chrono::milliseconds frist = std::chrono::seconds(5));

    // The German text of a connection state; the system's error text when fehler is not 0.
    [[nodiscard]] QString StatusStringDE(int zustand, int fehler) const;

    std::function<void()> OnDialing;
    std::function<void()> OnConnect;
    std::function<void(int code, const QString &text)> OnNotConnected;
    std::function<void(int zustand, int fehler, const QString &text)> OnAsyncEvent;
    std::function<void(int code, const QString &text)> OnError;

    // The installed backend, else the one of this system.
    static DialUp &current();
    // Installs a backend (borrowed; tests) and returns the previous one; nullptr goes back to
    // the system's backend.
    static DialUp *install(DialUp *dialUp);

protected:
    // The system's calls behind HangUpConn: hang up, and ask whether the connection still is
    // there (0) or not (an error code).
    virtual int auflegen(quintptr handle) = 0;
    virtual int verbindungsStatus(quintptr handle) = 0;

    quintptr m_handle = 0; // the connection dialled last
};
