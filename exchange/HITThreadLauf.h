#pragma once

#include "HITCom2.h"
#include "HITThread.h"

// Texts of the run: reply values come in the Windows ANSI code page (cp1252), the protocol's
// own names and the command values are Latin-1.
namespace hittext {
[[nodiscard]] QString ansi(const std::string &text);
[[nodiscard]] QString latin1(std::string_view text);
[[nodiscard]] QString anzeige(int meldung); // German name of an entity
// A report of an animal or of ear tags: accepted lines of these are recorded as sent.
[[nodiscard]] bool istMeldung(int meldung);
} // namespace hittext

// One run of the client thread: the connection, the read and send turns and the handling of
// the replies. Lives on the thread's stack; its events and dialogs go to the main thread.
class THITThread::Lauf final
{
public:
    explicit Lauf(THITThread &thread);
    void ausfuehren();

private:
    // Runs f in the main thread and waits; no exception leaves f.
    void imHauptthread(const std::function<void()> &f);
    void protokoll(const QString &text, TProtokollArt art);
    // The run ends before its queue is worked off; gemeldet: the user has seen a box about it.
    void abbruch(const QString &grund, bool gemeldet);
    void meldungStatus(int status);
    void info(const QString &text);
    void statusUebersetzen(THITServer server, THITStatus status, const std::string &text);

    void lesen();
    void senden();
    void behandle(const THITPAntworten &antworten);
    void behandleOk(const THITPAntworten &antworten);
    void behandleHinweis(const THITPAntworten &antworten);
    void behandleNachfrage(const THITPAntworten &antworten);
    void behandleFehler(const THITPAntworten &antworten);
    void behandleAbbruch(const THITPAntworten &antworten);
    void behandleUebertragung(const THITPAntworten &antworten);
    void behandleUnbekannt(const THITPAntworten &antworten, int schwere);
    void verbindungVerloren();
    void annehmen(const THITPAntwort &zeile);
    void wahlAusfuehren(HITWahl wahl);
    void pinAendern(const QString &frage);
    void vorne(THITPBefehl befehl, int datNr);

    // Texts about the command written last and the reply lines.
    [[nodiscard]] static QString schluessel(const THITPBefehl &befehl);
    [[nodiscard]] static QString feldBlock(const THITPBefehl &befehl);
    [[nodiscard]] QString zeilenText(const THITPAntwort &zeile);
    [[nodiscard]] QString kopf(const QString &titel, int meldung) const;
    [[nodiscard]] QString zeilenListe(const THITPAntworten &antworten);

    THITThread &m_thread;
    THITCom2 m_com;
    QString m_aktBNR;
    bool m_pinChangeForce = false;
    int m_actualFileID = -1;
    bool m_disconnect = false;
    std::vector<std::string> m_geheim; // secret values sent on this connection
    QString m_verbindungsFehler; // the last connect error, for the end of the run
};
