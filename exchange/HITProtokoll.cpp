/*
 * Writes commands and queries as lines of the HIT protocol and turns reply lines back into
 * structures. A line consists of sections parted by ":", with ";" between the items in a section,
 * which is why command values are escaped on the way out and decoded after splitting on the way
 * in. BefehlsZaehler supplies the number written into each line, and AntwortLeser compares it with
 * the number in the reply. AntwortLeser collects the replies and turns a line it cannot read into
 * an error reply that ends the reading. The masking functions take PIN values out of text before
 * it is shown or logged.
 */
#include "HITProtokoll.h"

#include "HITPin.h"

#include <common/Latin1Text.h>

#include <algorithm>
#include <limits>

// Escapes the separators and line ends so that a value cannot break up the line, and "%" itself so
// that decoding is unambiguous: "10:30;5%" becomes "10%3A30%3B5%25".
std::string HITKodieren(std::string_view wert)
{
    std::string aus;
    aus.reserve(wert.size());
    for (const char c : wert) {
        switch (c) {
        case '%':
            aus += "%25";
            break;
        case ';':
            aus += "%3B";
            break;
        case ':':
            aus += "%3A";
            break;
        case '\n':
            aus += "%0A";
            break;
        case '\r':
            aus += "%0D";
            break;
        default:
            aus += c;
        }
    }
    return aus;
}

namespace {

// Replaces every occurrence of muster (letter case ignored) by ersatz, left to right.
std::string ersetzeAlle(const std::string &text, std::string_view muster, std::string_view ersatz)
{
    // The search runs on an upper-case copy of equal length, so a position found there holds for
    // the original too. The pattern must be given in upper case; "%3b" is then found as well.
    const std::string gross = latin1::upperAscii(text);
    std::string aus;
    std::size_t pos = 0;
    while (true) {
        const std::size_t fund = gross.find(muster, pos);
        if (fund == std::string::npos)
            break;
        aus.append(text, pos, fund - pos);
        aus += ersatz;
        // Goes on behind the match, so inserted text is not searched again in the same pass.
        pos = fund + muster.size();
    }
    aus.append(text, pos, std::string::npos);
    return aus;
}

} // namespace

std::string HITDekodieren(std::string_view wert)
{
    // In this order, so "%253B" reads back as "%3B" and not as ";".
    std::string s(wert);
    s = ersetzeAlle(s, "%0A", "\n");
    s = ersetzeAlle(s, "%0D", "\r");
    s = ersetzeAlle(s, "%3B", ";");
    s = ersetzeAlle(s, "%3A", ":");
    s = ersetzeAlle(s, "%25", "%");
    return s;
}

namespace hit {

std::string alsAscii(std::string_view latin1)
{
    // Replaces byte for byte, so length and positions stay the same: Latin-1 "Mü" becomes "M?".
    std::string aus(latin1);
    for (char &c : aus) {
        if (static_cast<unsigned char>(c) > 0x7f)
            c = '?';
    }
    return aus;
}

bool aendertSichBeimSenden(std::string_view latin1)
{
    return std::any_of(
        latin1.begin(), latin1.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7f; });
}

bool istGeheimFeld(int feld)
{
    // Looked up once, at the first call.
    static const int pin = feldIndex("PIN");
    static const int pin2 = feldIndex("PIN2");
    return feld == pin || feld == pin2;
}

std::vector<std::string> geheimeWerte(const THITPBefehl &befehl)
{
    std::vector<std::string> werte;
    for (std::size_t i = 0; i < befehl.Feld.size() && i < befehl.Daten.size(); ++i)
        if (istGeheimFeld(befehl.Feld[i]) && !befehl.Daten[i].empty())
            werte.push_back(befehl.Daten[i]);
    return werte;
}

// Each secret may stand in a text as typed, escaped, or escaped and reduced to ASCII as it goes
// over the line. For "a;ü" these are "a;ü", "a%3Bü" and "a%3B?", and all three are replaced.
void maskiereGeheimeWerte(std::string &text, const std::vector<std::string> &geheim)
{
    constexpr std::string_view kMaske = HITPin::kMaske;
    for (const std::string &wert : geheim) {
        // An empty string is found at every position, so the loop below would insert masks without
        // end.
        if (wert.empty())
            continue;
        for (const std::string &form : {wert, HITKodieren(wert), alsAscii(HITKodieren(wert))}) {
            // Continues behind the inserted mask; a secret such as "*" would otherwise be found in
            // the mask again and again.
            for (std::size_t p = text.find(form); p != std::string::npos;
                 p = text.find(form, p + kMaske.size()))
                text.replace(p, form.size(), kMaske);
        }
    }
}

void maskiereGeheimeWerte(std::string &text, const THITPBefehl &befehl)
{
    maskiereGeheimeWerte(text, geheimeWerte(befehl));
}

// Returns the value of the first matching field. An absent field, a missing value and an empty
// value all give an empty string, so the caller cannot tell them apart.
std::string wertVon(const THITPBefehl &befehl, int feld)
{
    const auto it = std::find(befehl.Feld.begin(), befehl.Feld.end(), feld);
    if (it == befehl.Feld.end())
        return {};
    const auto pos = static_cast<std::size_t>(it - befehl.Feld.begin());
    return pos < befehl.Daten.size() ? befehl.Daten[pos] : std::string();
}

void BefehlsZaehler::zuruecksetzen()
{
    m_nummer = {};
    m_letzterKenner = 0;
}

// A command with a non-zero BefehlsKenner announces that another one follows in the same block. If
// the main number is 1 and no block is open, the Kenner 1, 1, 0, 0 give 2+1, 2+2, 2+3 and 3: the
// first 0 still belongs to the block and closes it.
void BefehlsZaehler::weiter(bool folgt)
{
    if (m_letzterKenner != 0) {
        ++m_nummer.UnterNummer;
    } else {
        ++m_nummer.HauptNummer;
        m_nummer.UnterNummer = folgt ? 1 : 0;
    }
}

TBefehlNummer BefehlsZaehler::naechsterBefehl(std::uint8_t befehlsKenner)
{
    weiter(befehlsKenner != 0);
    // Stored after counting, because weiter() must still see the Kenner of the previous command.
    m_letzterKenner = befehlsKenner;
    return m_nummer;
}

// A query never announces a successor. If a block is open, the query takes its next sub-number and
// closes it.
TBefehlNummer BefehlsZaehler::naechsteAnfrage()
{
    weiter(false);
    m_letzterKenner = 0;
    return m_nummer;
}

namespace {

void nummer(std::string &zeile, TBefehlNummer n)
{
    zeile += std::to_string(n.HauptNummer);
    // Sub-number 0 means no block and is left out: "3", but "2+1" inside a block.
    if (n.UnterNummer > 0) {
        zeile += '+';
        zeile += std::to_string(n.UnterNummer);
    }
}

template <typename Liste, typename Text>
void verbinde(std::string &zeile, const Liste &liste, Text text)
{
    // Separators stand between items alone. An empty item keeps its place, "a", "", "b" giving
    // "a;;b", and the assignment of values to fields by position depends on that.
    bool erstes = true;
    for (const auto &e : liste) {
        if (!erstes)
            zeile += ';';
        erstes = false;
        zeile += text(e);
    }
}

// A function is written with its inputs and, after "/", its outputs, as in F(a;b/c); without
// outputs the "/" is left out too. If both a field and a function are set, the field name comes
// directly before the function.
std::string queryFeld(const TQueryFeld &f)
{
    std::string s;
    if (f.Name > 0)
        s += feld(f.Name).name;
    if (f.Fkt.Name > 0) {
        s += funktion(f.Fkt.Name);
        s += '(';
        verbinde(s, f.Fkt.Input, [](const std::string &t) { return t; });
        if (!f.Fkt.Output.empty()) {
            s += '/';
            verbinde(s, f.Fkt.Output, [](const std::string &t) { return t; });
        }
        s += ')';
    }
    return s;
}

} // namespace

// Builds Kenner and number, action codes, entity with field names, and values, parted by ":". The
// values must be in the order of the fields, since nothing else links them. PIN values are in the
// line in clear, so it has to pass through maskiereGeheimeWerte before it is logged.
std::string befehlsZeile(const THITPBefehl &befehl, TBefehlNummer n)
{
    std::string z(zeilenKenner(befehl.BefehlsKenner));
    nummer(z, n);
    z += ':';
    z += aktionsCode(befehl.AktionsCode);
    z += stueckelung(befehl.Stueckelung);
    z += subCode(befehl.SubCode);
    z += ':';
    z += entitaet(befehl.Meldung).name;
    if (!befehl.Feld.empty()) {
        z += '/';
        verbinde(z, befehl.Feld, [](int f) { return std::string(feld(f).name); });
    }
    z += ':';
    verbinde(z, befehl.Daten, [](const std::string &w) { return HITKodieren(w); });
    return z;
}

std::string anfrageZeile(const THITPQuery &anfrage, TBefehlNummer n)
{
    std::string z("*");
    nummer(z, n);
    z += ':';
    z += aktionsCode(4);
    z += stueckelung(1);
    if (!anfrage.SubCode.empty()) {
        z += '/';
        // One "/" for all of them, as the service's own client writes: "RS/I;R100".
        verbinde(z, anfrage.SubCode, [](const TSubCode &s) {
            std::string_view code = subCode(s.Code);
            // The code may bring its own "/", which would double the one written above or land
            // between the items.
            if (!code.empty() && code.front() == '/')
                code.remove_prefix(1);
            return std::string(code) + s.Wert;
        });
    }
    z += ':';
    z += entitaet(anfrage.Meldung).name;
    if (!anfrage.Feld.empty()) {
        z += '/';
        verbinde(z, anfrage.Feld, queryFeld);
    }
    z += ':';
    // Conditions are written flat, as field, operator and value with the link between two of them:
    // F1;op;v1;link;F2;op;v2. The link belongs to the later condition, so that of the first one is
    // ignored.
    for (std::size_t i = 0; i < anfrage.Bedingung.size(); ++i) {
        const TBedingung &b = anfrage.Bedingung[i];
        if (i > 0) {
            z += ';';
            z += verknuepfung(b.Verkn);
            z += ';';
        }
        z += feld(b.Feld).name;
        z += ';';
        z += vergleichsOperator(b.Operator);
        z += ';';
        z += b.Vergleich; // as the design has it: comparison values go out unescaped
    }
    if (!anfrage.Sortierung.empty()) {
        z += ";ORDER";
        for (const TSortierung &s : anfrage.Sortierung) {
            z += ';';
            z += feld(s.Feld).name;
            // A negative Reihenfolge means that no direction is written after the field.
            if (s.Reihenfolge >= 0) {
                z += ';';
                z += sortierRichtung(s.Reihenfolge);
            }
        }
    }
    if (!anfrage.Gruppierung.empty()) {
        z += ";GROUP";
        for (const int g : anfrage.Gruppierung) {
            z += ';';
            z += feld(g).name;
        }
    }
    return z;
}

namespace {

// Parses in 64 bits and checks the range before narrowing, so 3000000000 is reported as an error
// instead of wrapping round. The exception ends up in AntwortLeser::zeile, which makes an error
// reply of it.
int zahl(std::string_view text, std::string_view was, int min, int max)
{
    const auto wert = latin1::parseInt64(text);
    if (!wert || *wert < min || *wert > max) {
        // The octal escape is "ü" in Latin-1, whatever the encoding of the source, in line with
        // the other protocol texts.
        throw AntwortFormatFehler{"Fehler: Ung\374ltige Zahl (" + std::string(was) + " \""
            + std::string(text) + "\") in der Antwort des HIT-Servers"};
    }
    return static_cast<int>(*wert);
}

// For the optional parts of the number: nothing there counts as 0, while a malformed or negative
// number is still an error.
int zahlOderNull(std::string_view text, std::string_view was)
{
    return text.empty() ? 0 : zahl(text, was, 0, std::numeric_limits<int>::max());
}

// The text up to the next ":" (all of it without one); rest keeps what follows.
std::string_view abschnitt(std::string_view &rest)
{
    const std::size_t p = rest.find(':');
    const std::string_view teil = rest.substr(0, p);
    rest = p == std::string_view::npos ? std::string_view() : rest.substr(p + 1);
    return teil;
}

// An empty text gives one empty part, so the result always has at least one element. The parts are
// views and are valid only as long as the text they were cut from.
std::vector<std::string_view> teile(std::string_view text, char trenner)
{
    std::vector<std::string_view> aus;
    while (true) {
        const std::size_t p = text.find(trenner);
        aus.push_back(text.substr(0, p));
        if (p == std::string_view::npos)
            return aus;
        text.remove_prefix(p + 1);
    }
}

} // namespace

// Example: "%2+1%3:0/17:X/LOM;BNR15:a;b%3Bc" is a reply with more to follow, for command 2+1, part
// 3, with severity 0, code 17, entity X, the fields LOM and BNR15 and the values "a" and "b;c".
THITPAntwort antwortZeile(std::string_view zeile)
{
    THITPAntwort a;
    InitHITPAntwort(a);
    a.AntwortKenner = !zeile.empty() && zeile.front() == '%' ? akWeitere : akEnde;
    // The first character is dropped whatever it is; AntwortLeser::zeile lets just "%" and "="
    // through to here.
    std::string_view rest = zeile.empty() ? zeile : zeile.substr(1);

    const std::string_view nummerTeil = abschnitt(rest);
    const std::size_t plus = nummerTeil.find('+');
    const std::size_t prozent = nummerTeil.find('%', plus == std::string_view::npos ? 0 : plus);
    constexpr int kMax = std::numeric_limits<int>::max();
    if (plus != std::string_view::npos) {
        a.BefehlNummer.HauptNummer = zahl(nummerTeil.substr(0, plus), "Befehlsnummer", 0, kMax);
        // Without "%" the length computed here is huge, and substr cuts it at the end of the
        // section, so "2+1" gives sub-number 1.
        a.BefehlNummer.UnterNummer
            = zahlOderNull(nummerTeil.substr(plus + 1, prozent - plus - 1), "Unternummer");
    } else {
        a.BefehlNummer.HauptNummer = zahl(nummerTeil.substr(0, prozent), "Befehlsnummer", 0, kMax);
        a.BefehlNummer.UnterNummer = 0;
    }
    a.AntwortTeilNr = prozent == std::string_view::npos
        ? 0
        : zahlOderNull(nummerTeil.substr(prozent + 1), "Antwortteil");

    const std::string_view ergebnis = abschnitt(rest);
    const std::size_t strich = ergebnis.find('/');
    // The limits are those of the target type, so the cast cannot change the value.
    a.Ergebnis.Schwere = static_cast<std::int8_t>(zahl(ergebnis.substr(0, strich), "Schwere",
        std::numeric_limits<std::int8_t>::min(), std::numeric_limits<std::int8_t>::max()));
    a.Ergebnis.AntwortCode
        = zahl(strich == std::string_view::npos ? std::string_view() : ergebnis.substr(strich + 1),
            "Antwortcode", std::numeric_limits<int>::min(), kMax);

    const std::string_view meldung = abschnitt(rest);
    const std::size_t feldStrich = meldung.find('/');
    const std::string_view name = meldung.substr(0, feldStrich);
    if (feldStrich != std::string_view::npos) {
        // A name without a valid index is entered as 0 and not dropped, so that the fields stay
        // aligned with the values in TextListe.
        for (const std::string_view f : teile(meldung.substr(feldStrich + 1), ';'))
            a.Feld.push_back(std::max(0, feldIndex(latin1::upperAscii(f))));
    }
    // The name is kept as received, because an unknown entity is reduced to index 0 below.
    a.MeldungText = std::string(name);
    a.Meldung = std::max(0, entitaetIndex(latin1::upperAscii(name)));

    // Everything behind the third ":" is values, further colons included. Splitting comes before
    // decoding, so an escaped ";" stays inside its value.
    for (const std::string_view w : teile(rest, ';'))
        a.TextListe.push_back(HITDekodieren(w));
    return a;
}

// Puts an error reply with severity -3 in place of the unreadable line, holding the reason and the
// raw line as its two texts. It also sets the end, since the lines after it can no longer be
// relied on.
void AntwortLeser::fehlerZeile(std::string_view grund, std::string_view text)
{
    THITPAntwort a;
    InitHITPAntwort(a);
    a.Ergebnis.Schwere = -3;
    a.Meldung = m_letzteMeldung;
    a.TextListe = {std::string(grund), std::string(text)};
    m_antworten.push_back(std::move(a));
    m_unlesbar = true;
    m_ende = true;
}

// Takes one line of the reply and returns true once no further line is to be read. Empty lines are
// counted but otherwise skipped.
bool AntwortLeser::zeile(std::string_view text)
{
    ++m_zeilen;
    if (text.empty())
        return false;
    if (text.front() != '%' && text.front() != '=') {
        fehlerZeile("Fehler: Unbekannter Antwortkenner", text);
        return true;
    }
    try {
        THITPAntwort a = antwortZeile(text);
        // A negative m_hauptNummer switches the comparison off. Otherwise a reply to another
        // command is entered as an error, so it cannot pass for the result of the one sent.
        if (m_hauptNummer >= 0 && a.BefehlNummer.HauptNummer != m_hauptNummer) {
            fehlerZeile("Fehler: Die Antwort des HIT-Servers geh\366rt zu Befehl "
                    + std::to_string(a.BefehlNummer.HauptNummer) + ", gesendet war Befehl "
                    + std::to_string(m_hauptNummer),
                text);
            return true;
        }
        // A reply without a known entity takes over the remembered one, so callers can still tell
        // what it refers to.
        if (a.Meldung == 0)
            a.Meldung = m_letzteMeldung;
        m_ende = a.AntwortKenner == akEnde;
        m_antworten.push_back(std::move(a));
    } catch (const AntwortFormatFehler &f) {
        // The exception comes before the push_back above, so the error reply is the single entry
        // for this line.
        fehlerZeile(f.text, text);
    }
    return m_ende;
}

} // namespace hit
