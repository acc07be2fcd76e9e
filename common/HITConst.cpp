/*
 * Translates between the numbers kept in the HITP records and the words of the line protocol, in
 * both directions for entities and fields and from number to word for the small letter tables. The
 * numbers are plain positions in constant tables, so the order of the rows is part of the contract
 * with whoever stores them. Lookups check the range first and return views or references into
 * static data, which stay valid for the whole run. The Init functions put a record back to its
 * default state before it is filled anew.
 */
#include "HITConst.h"

#include <array>

namespace hit {
namespace {

// kMeldungAbgang, kMeldungGeburt and kMeldungZugang name rows 3, 8 and 14 by number. A row
// inserted before one of them would silently shift its meaning, so new entities belong at the end,
// with kEntitaeten raised to match.
constexpr std::array<Entitaet, kEntitaeten> kEntitaetenTabelle{{
    {"", ""},
    {"LOGOFF", "Abmeldung"},
    {"LOGON", "Anmeldung"},
    {"ABGANG", "Abgang"},
    {"AUSFUHR", "Ausfuhr"},
    {"BETRD", "Betriebsdaten"},
    {"ERSTERF", "Ersterfassung"},
    {"EUEIN", "EU Einfuhr"},
    {"GEBURT", "Geburt"},
    {"HOTLINE", "Hotline"},
    {"IMPMARK", "Importmarkierung"},
    {"LOMNACHB", "Ohrmarken-Nachbestellung"},
    {"LOMS", "Ohrmarken-Serien"},
    {"TOD", "Tod"},
    {"ZUGANG", "Zugang"},
    {"VORGANG", "bearbeitende Vorg\344nge"},
    {"BTR_H", "PIN \304nderung"},
}};

// Sorted by name only as far as ZUGA_DAT; the rows after it are not, so a binary search would miss
// some. An empty second text means that no kind of value is given. As with the entities, the
// position is the field's number, and new rows go last.
constexpr std::array<Feld, kFelder> kFelderTabelle{{
    {"", "", ""},
    {"*", "", ""},
    {"ABGA_DAT", "DATUM", "Abgangsdatum"},
    {"AUSF_DAT", "DATUM", "Ausfuhrdatum"},
    {"BESTGRND", "cBESTGRND", "Bestellgrund"},
    {"BESTZAHL", "cBESTZAHL", "Bestellzahl"},
    {"BEW_DAT", "DATUM", "Bewegungsdatum"},
    {"BEW_MELD", "", "Bewegungsmeldung"},
    {"BEW_ORD", "", "Bewegungs-Ordnung"},
    {"BEW_ZU", "cBOOL", "Bewegungs-Zu/Abgang"},
    {"BLAND", "cBLAND", "Bundesland"},
    {"BNR15", "BNR", "Betriebsnummer"},
    {"BNR15_EU", "BNR", "EU-Geburt/Markierbetrieb"},
    {"BNR15_GEB", "BNR", "Geburtsbetrieb"},
    {"BNR15_ZB", "BNR", "Betriebszust\344ndigkeit bis"},
    {"BNR15_ZV", "BNR", "Betriebszust\344ndigkeit von"},
    {"DBET_BIS", "", "Betrieb g\374ltig bis"},
    {"DBET_VON", "", "Betrieb g\374ltig von"},
    {"EINF_DAT", "DATUM", "Einfuhrdatum"},
    {"ET_KALB", "cBOOL", "Embryotransfer"},
    {"GEB_DATR", "DATUM", "Geburtsdatum"},
    {"GEB_VERL", "cGEB_VERL", "Geburtsverlauf"},
    {"GESCHL_R", "cGESCHL_R", "Geschlecht"},
    {"HOTL_NR", "", "Hotlinenummer"},
    {"HOTL_OK", "cBOOL", "Hotline bereit"},
    {"KENZ_ART", "cKENZ_ART", "Kennzeichnungsart"},
    {"LAND_GEB", "cILAND", "Geburtsstaat"},
    {"LAND_URS", "cILAND", "Ursprungsstaat"},
    {"LAND_ZIE", "cILAND", "Zielstaat"},
    {"LNACHBIVR", "cBOOL", "OM-Nachbestellung \374ber IVR m\366glich"},
    {"LOM", "LOM", "Ohrmarke"},
    {"LOM_A", "", "alte Ohrmarke"},
    {"LOM_MUT", "LOM", "Ohrmarke Mutter"},
    {"LOM_MUTA", "", "alte Ohrmarke der Mutter"},
    {"LOMS_DAT", "DATUM", "Ausgabe-Datum der Ohrmarkenserie"},
    {"LOMS_IMP", "cBOOL", "Ohrmarkenserie ist f\374r Importmarkierungen"},
    {"LOMS_OG", "LOM", "Ohrmarkenserie Obergrenze"},
    {"LOMS_UG", "LOM", "Ohrmarkenserie Untergrenze"},
    {"LOMS_UN", "cBOOL", "Ohrmarkenserien f\374r ganzes Unternehmen verwendbar"},
    {"MARK_DAT", "DATUM", "Markierdatum"},
    {"MEHRLING", "cBOOL", "Mehrling"},
    {"MELD_BNR", "BNR", "Meldebetrieb"},
    {"MELD_DAT", "DATUM", "Meldungsdatum"},
    {"MELD_MBN", "", "Meldemitbenutzer"},
    {"MELD_WG", "cMELD_WG", "Meldeweg"},
    {"NACH_DAT", "DATUM", "Nachbestellungsdatum"},
    {"NACHNAME", "", "Nachname"},
    {"NAME", "", "Name"},
    {"NAME2", "", "Name 2"},
    {"ORT", "", "Ort"},
    {"ORTSTEIL", "", "Ortsteil"},
    {"PIN", "", "PIN"},
    {"PLZ", "", "PLZ"},
    {"RASSE", "cRASSE", "Rasse"},
    {"STR_NR", "", "Stra\337e und Hausnummer"},
    {"SYS_BIS", "", "Timestamp g\374ltig bis"},
    {"SYS_CLUST", "", "Cluster-Spalte"},
    {"SYS_STAT", "cSYS_STAT", "Satzstatus"},
    {"SYS_VON", "", "Timestamp g\374ltig ab"},
    {"TOD_ART", "cTOD_ART", "Todesart"},
    {"TOD_DAT", "DATUM", "Todesdatum"},
    {"VERBLEIB", "cVERBLEIB", "Verbleib"},
    {"VORNAME", "", "Vorname"},
    {"ZUGA_DAT", "DATUM", "Zugangsdatum"},
    {"MEHRLADR", "cMEHRLADR", "Mehrling"},
    {"LOM_X", "", ""},
    {"GESCHL_X", "", ""},
    {"LOM_MUTX", "", ""},
    {"TIER_EINX", "", ""},
    {"DAT_EIN", "DATUM", ""},
    {"BNR15_VB", "BNR", ""},
    {"TIER_AUSX", "", ""},
    {"DAT_AUS", "DATUM", ""},
    {"BNR15_NB", "BNR", ""},
    {"TIERNAME", "", "Tiername"},
    {"MBN", "", "Mitbenutzer-Nummer"},
    {"PIN2", "", "PIN 2"},
    {"TIMEOUT", "", "Timeout"},
}};

constexpr std::array<std::string_view, 2> kZeilenKenner{"*", "+"};
// Index 1, the value THITPBefehl::AktionsCode starts with, is "I".
constexpr std::array<std::string_view, 5> kAktionsCodes{"X", "I", "U", "D", "R"};
constexpr std::array<std::string_view, 3> kStueckelungen{"F", "S", "B"};
constexpr std::array<std::string_view, 13> kSubCodes{
    "", "/T", "/E", "/S", "/A", "/P", "/O", "/I", "/D", "/H", "/M", "/N", "/Z"};
// Entry 0 is empty, so a TBedingung left at its default Verkn has no connective in front.
constexpr std::array<std::string_view, 5> kVerknuepfungen{"", "AND", "OR", "AND NOT", "OR NOT"};
// Unlike the connectives, entry 0 is a real operator: a default TBedingung compares with "=".
constexpr std::array<std::string_view, 10> kOperatoren{
    "=", "^=", "<", "<=", ">", ">=", "IN", "NOT IN", "BETWEEN", "NOT BETWEEN"};
constexpr std::array<std::string_view, 19> kFunktionen{"", "$COUNT", "$MIN", "$MAX", "$AVG",
    "$SUM", "$ALPHALOM", "$ALPHABNR", "#TIEREIN", "#TIERAUS", "#TIERSTAM", "#TIERENDE", "#BESTREG",
    "#VORHALT", "#ADDRPOST", "#ADDRHOF", "#ETIKETT", "!ORGDATEN", "!BEWMELD"};
// A negative TSortierung::Reihenfolge falls outside the table and so yields the empty text, which
// stands for no direction.
constexpr std::array<std::string_view, 2> kSortierRichtungen{"+", "-"};

// The bound n is deduced from the table, so a longer table needs no change here. An index outside
// gives an empty text rather than entry 0, which for the operators would turn a bad index into
// "=". For tables that begin with "", the result alone cannot tell index 0 from a bad one.
template <size_t n>
std::string_view eintrag(const std::array<std::string_view, n> &tabelle, int index)
{
    return index >= 0 && index < static_cast<int>(n) ? tabelle[index] : std::string_view();
}

} // namespace

const Entitaet &entitaet(int index)
{
    // Row 0 has empty texts, so callers get a usable reference for a bad index too, but must check
    // for an empty name to notice it.
    return kEntitaetenTabelle[index >= 0 && index < kEntitaeten ? index : 0];
}

const Feld &feld(int index)
{
    return kFelderTabelle[index >= 0 && index < kFelder ? index : 0];
}

int entitaetIndex(std::string_view name)
{
    // An empty name matches row 0 and returns 0, not -1, so a caller testing only for -1 takes it
    // as found.
    for (int i = 0; i < kEntitaeten; ++i) {
        if (kEntitaetenTabelle[i].name == name)
            return i;
    }
    return -1;
}

int feldIndex(std::string_view name)
{
    for (int i = 0; i < kFelder; ++i) {
        // Exact comparison, case included: "LOM" gives 30, while "lom" gives -1. As with the
        // entities, "" gives 0.
        if (kFelderTabelle[i].name == name)
            return i;
    }
    return -1;
}

std::string_view zeilenKenner(int index)
{
    return eintrag(kZeilenKenner, index);
}

std::string_view aktionsCode(int index)
{
    return eintrag(kAktionsCodes, index);
}

std::string_view stueckelung(int index)
{
    return eintrag(kStueckelungen, index);
}

std::string_view subCode(int index)
{
    return eintrag(kSubCodes, index);
}

std::string_view verknuepfung(int index)
{
    return eintrag(kVerknuepfungen, index);
}

std::string_view vergleichsOperator(int index)
{
    return eintrag(kOperatoren, index);
}

std::string_view funktion(int index)
{
    return eintrag(kFunktionen, index);
}

std::string_view sortierRichtung(int index)
{
    return eintrag(kSortierRichtungen, index);
}

} // namespace hit

void InitHITPBefehl(THITPBefehl &befehl)
{
    // Assigning a fresh value applies the initialisers in the struct: AktionsCode and Stueckelung
    // become 1, the other numbers 0, and both lists are emptied. Zeroing the bytes instead would
    // lose the ones and corrupt the vectors.
    befehl = THITPBefehl{};
}

void InitHITPQuery(THITPQuery &query)
{
    query = THITPQuery{};
}

void InitHITPAntwort(THITPAntwort &antwort)
{
    // BefehlNummer goes back to -1 and 0, so a fresh answer differs from one to command 0, and
    // AntwortKenner to akEnde.
    antwort = THITPAntwort{};
}
