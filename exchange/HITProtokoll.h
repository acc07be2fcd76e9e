#pragma once

#include <common/HITConst.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The animal-tracing service's line protocol without the connection: escaping, command
// numbering, the command and query lines, and the reply lines. Qt-free, so the parser can be
// fuzzed alone. Texts are Latin-1 bytes.

// Values of commands: "%" first, then ";", ":", line feed and carriage return as %XX.
[[nodiscard]] std::string HITKodieren(std::string_view wert);
// Values of replies, letter case ignored: %0A, %0D, %3B, %3A, and %25 last.
[[nodiscard]] std::string HITDekodieren(std::string_view wert);

namespace hit {

// A line goes out as 7-bit ASCII: every other byte becomes "?". The service knows no more.
[[nodiscard]] std::string alsAscii(std::string_view latin1);
// True when alsAscii would change the value; the caller warns before it sends one.
[[nodiscard]] bool aendertSichBeimSenden(std::string_view latin1);

// Fields whose values are secret (PIN, PIN2): masked wherever a command or reply is shown.
[[nodiscard]] bool istGeheimFeld(int feld);
// Replaces every occurrence of the command's secret values (as typed and as escaped on the
// line) in text by the mask, so a reply that quotes the command never carries the PIN on.
void maskiereGeheimeWerte(std::string &text, const THITPBefehl &befehl);
// The same for values sent on the connection earlier (a server may quote any of them later).
void maskiereGeheimeWerte(std::string &text, const std::vector<std::string> &geheim);
// The secret values of a command, as typed.
[[nodiscard]] std::vector<std::string> geheimeWerte(const THITPBefehl &befehl);
// The value of a field in a command, empty when the field is absent.
[[nodiscard]] std::string wertVon(const THITPBefehl &befehl, int feld);

// Numbering of commands and queries on one connection.
class BefehlsZaehler
{
public:
    // Connecting and a log-on through the client start again at 0.
    void zuruecksetzen();
    // The number of the command about to be written with this line mark.
    TBefehlNummer naechsterBefehl(std::uint8_t befehlsKenner);
    TBefehlNummer naechsteAnfrage();
    [[nodiscard]] TBefehlNummer aktuell() const { return m_nummer; }

private:
    void weiter(bool folgt);

    TBefehlNummer m_nummer;
    std::uint8_t m_letzterKenner = 0;
};

// One line without the line end.
[[nodiscard]] std::string befehlsZeile(const THITPBefehl &befehl, TBefehlNummer nummer);
[[nodiscard]] std::string anfrageZeile(const THITPQuery &anfrage, TBefehlNummer nummer);

// Parses one reply line that begins with "%" or "="; nullopt-free: a number that is no decimal
// integer throws AntwortFormatFehler.
struct AntwortFormatFehler
{
    std::string text; // German, for the user and the log
};
[[nodiscard]] THITPAntwort antwortZeile(std::string_view zeile);

// Collects the lines of one reply. A line that is neither "%" nor "=" nor parseable, or that
// answers another command, ends the reply with a record of severity -3 holding the reason and
// the line; unlesbar() then tells that the dialogue is out of step.
class AntwortLeser
{
public:
    // letzteMeldung: entity of the command written last, taken by lines without a known one.
    // hauptNummer: the main number of the line this reply answers; a line that carries another
    // one belongs to another command, and the reply ends as unreadable. -1 takes any number.
    explicit AntwortLeser(int letzteMeldung = 0, int hauptNummer = -1)
        : m_letzteMeldung(letzteMeldung)
        , m_hauptNummer(hauptNummer)
    {
    }

    // One line (without line end); true when it was the reply's last line.
    bool zeile(std::string_view text);
    [[nodiscard]] const THITPAntworten &antworten() const { return m_antworten; }
    [[nodiscard]] THITPAntworten &antworten() { return m_antworten; }
    [[nodiscard]] int zeilen() const { return m_zeilen; }
    [[nodiscard]] bool ende() const { return m_ende; }
    [[nodiscard]] bool unlesbar() const { return m_unlesbar; }

private:
    void fehlerZeile(std::string_view grund, std::string_view text);

    THITPAntworten m_antworten;
    int m_letzteMeldung;
    int m_hauptNummer;
    int m_zeilen = 0;
    bool m_ende = false;
    bool m_unlesbar = false;
};

} // namespace hit
