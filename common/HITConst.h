#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Records and name tables of the animal-tracing service's line protocol (Latin-1 texts). The
// protocol itself lives with the animal-tracing client; this is what both deliverables share.

enum TAntwortKenner : int { akEnde, akWeitere };
enum THITServer : int { hsNormal, hsBackup, hsNotConn };
enum THITStatus : int {
    hsConnecting,
    hsConnectErr,
    hsConnected,
    hsDisconnected,
    hsError,
    hsProgress
};

struct TErgebnis
{
    std::int8_t Schwere = 0;
    int AntwortCode = 0;
};

struct TBefehlNummer
{
    int HauptNummer = 0;
    int UnterNummer = 0;
};

struct TSubCode
{
    std::uint8_t Code = 0;
    std::string Wert;
};

struct TFunktion
{
    int Name = 0; // index into the function table
    std::vector<std::string> Input;
    std::vector<std::string> Output;
};

struct TQueryFeld
{
    int Name = 0; // index into the field table
    TFunktion Fkt;
};

struct TBedingung
{
    int Verkn = 0; // index into the connective table
    int Feld = 0; // index into the field table
    int Operator = 0; // index into the operator table
    std::string Vergleich;
};

struct TSortierung
{
    int Feld = 0;
    std::int8_t Reihenfolge = 0; // index into the sort directions; negative: none written
};

struct THITPBefehl
{
    std::uint8_t BefehlsKenner = 0;
    std::uint8_t AktionsCode = 1;
    std::uint8_t Stueckelung = 1;
    std::uint8_t SubCode = 0;
    int Meldung = 0; // index into the entity table
    std::vector<int> Feld;
    std::vector<std::string> Daten;
};

struct THITPQuery
{
    std::vector<TSubCode> SubCode;
    int Meldung = 0;
    std::vector<TQueryFeld> Feld;
    std::vector<TBedingung> Bedingung;
    std::vector<TSortierung> Sortierung;
    std::vector<int> Gruppierung;
};

struct THITPAntwort
{
    TAntwortKenner AntwortKenner = akEnde;
    TBefehlNummer BefehlNummer{-1, 0};
    int AntwortTeilNr = 0;
    TErgebnis Ergebnis;
    int Meldung = 0;
    std::string MeldungText;
    std::vector<int> Feld;
    std::vector<std::string> TextListe;
};

using THITPAntworten = std::vector<THITPAntwort>;

// Notifications of the client: status of a server with a text; a question whether to stop.
using THITStatusEvent
    = std::function<void(THITServer server, THITStatus status, const std::string &text)>;
using THITTerminateEvent = std::function<void(bool &terminate)>;

void InitHITPBefehl(THITPBefehl &befehl);
void InitHITPQuery(THITPQuery &query);
void InitHITPAntwort(THITPAntwort &antwort);

namespace hit {

struct Entitaet
{
    std::string_view name; // protocol name
    std::string_view anzeige; // German name
};
struct Feld
{
    std::string_view name; // protocol field name
    std::string_view art; // kind of value ("DATUM", "BNR", "LOM", a code set "c...", or empty)
    std::string_view label; // German label
};

inline constexpr int kEntitaeten = 17;
inline constexpr int kFelder = 78;

// Entries by index; an index outside the table gives the empty entry 0.
const Entitaet &entitaet(int index);
const Feld &feld(int index);
// Index of the first entry with exactly this protocol name; -1 when there is none.
int entitaetIndex(std::string_view name);
int feldIndex(std::string_view name);

// Letter tables by index; empty outside.
std::string_view zeilenKenner(int index); // "*", "+"
std::string_view aktionsCode(int index); // "X", "I", "U", "D", "R"
std::string_view stueckelung(int index); // "F", "S", "B"
std::string_view subCode(int index); // "", "/T", ... "/Z" (13 entries)
std::string_view verknuepfung(int index); // "", "AND", "OR", "AND NOT", "OR NOT"
std::string_view vergleichsOperator(int index); // "=", "^=", ... "NOT BETWEEN"
std::string_view funktion(int index); // "", "$COUNT", ... "!BEWMELD"
std::string_view sortierRichtung(int index); // "+", "-"

// Report kinds the data module queues.
inline constexpr int kMeldungAbgang = 3;
inline constexpr int kMeldungGeburt = 8;
inline constexpr int kMeldungZugang = 14;

} // namespace hit
