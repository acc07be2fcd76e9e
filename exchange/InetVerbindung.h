#pragma once

#include "ProtokollArt.h"

#include <QString>
#include <QStringList>

#include <functional>

class DialUp;
class QWidget;

// Makes sure the computer is online before a transfer: over the network (no dialling), over a
// dial-up connection the user made by hand, or over one it dials from the phone book. When the
// connection is there it calls OnStart once; the owner then starts its worker. On a system
// without dial-up (Linux) the network is the connection.
class TInetVerbindung final
{
public:
    // The settings of section "DFÜ" that Start reads (the owner stores the user's choice first).
    struct Wahl
    {
        bool netzwerk = true; // sDFUNetzwerk: online over dial-up connections
        bool autoVerbinden = true; // sDFUAutoVerbinden
        QString verbindung; // sDFUVerbindung: the entry to dial
    };

    // fenster: parent of the login dialog. The dial-up backend (borrowed) and the settings
    // source default to the system's and the settings object.
    explicit TInetVerbindung(QWidget *fenster);
    TInetVerbindung(QWidget *fenster, DialUp &dialUp, std::function<Wahl()> einstellungen);
    ~TInetVerbindung();

    // Names of the phone-book entries, sorted, each once (empty without dial-up).
    [[nodiscard]] const QStringList &Verbindungen() const { return m_verbindungen; }

    std::function<void(const QString &text, TProtokollArt art)> OnProtokoll;
    std::function<void()> OnStart;
    // Asked before dialling; dialling goes on only when weiter is set.
    std::function<void(bool &weiter)> OnPrepare;
    // The login dialog in its user-name form, titled with the entry; false when cancelled.
    std::function<bool(const QString &titel, QString &benutzer, QString &passwort)> OnAnmeldung;
    void Start();
    // Hangs up what this object dialled; a connection that was already up is left alone.
    void Trennen();

private:
    void verbinde(QWidget *fenster);
    void protokoll(const QString &text, TProtokollArt art);
    void starte();
    bool aktiveVerbindungStarten();
    void einwaehlen(const Wahl &wahl);

    DialUp &m_dialUp;
    std::function<Wahl()> m_einstellungen;
    QStringList m_verbindungen;
    bool m_verbinde = false;
    bool m_gewaehlt = false;
};
