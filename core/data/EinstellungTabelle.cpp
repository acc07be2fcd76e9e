/*
 * Holds one constant row per setting id, saying where the value is stored, which type it has and
 * which default applies, and answers lookups on these rows. The small builder functions fill a
 * TSettingsInfo at compile time: the ini builders take two texts for the place, the db builders a
 * single key. rows() hands out the whole table, find() picks the row of one id, and defaultDate()
 * turns the date marker of a row into a real date. Nothing here changes at run time, so the calls
 * need no order. A new setting id needs a row of its own, because the build compares the number of
 * rows with kSettingsValueCount.
 */
#include "EinstellungTabelle.h"

#include <controls/ProgrammDatum.h>

#include <algorithm>
#include <stdexcept>

namespace {

// Named value for the last argument of iniS, dbS and dbX, which goes into r. It is readable in a
// row where a bare true would not be; iniS and dbS rows that leave it out get false.
constexpr bool kTrim = true;
// The two date defaults are markers, not dates or day counts. defaultDate tests only for kHeute,
// so 0 gives an invalid date, meaning no default date.
constexpr int kNullDatum = 0;
// Today cannot be written into a constexpr table, since it is known only at run time. The row
// therefore keeps this marker and defaultDate resolves it when asked. Among the rows, only
// sBestandslisteParameterAm uses it.
constexpr int kHeute = 1;

// One builder per accessor family and storage, so each row reads as its type, place, default.
constexpr TSettingsInfo iniS(
    TSettingsValue v, const char16_t *s, const char16_t *i, const char16_t *d, bool r = false)
{
    // Designated initializers must follow the order in which TSettingsInfo declares its members,
    // so reordering that struct breaks these builders. Members not named here keep the struct's
    // own defaults.
    return {.v = v, .t = stIni, .k = TSettingsKind::Text, .s = s, .i = i, .ds = d, .r = r};
}
// The default lands in di, while ds, db, dd and de are not set. A reader therefore has to look at
// k before it takes a default from the row.
constexpr TSettingsInfo iniI(TSettingsValue v, const char16_t *s, const char16_t *i, int d)
{
    // For example, the row for sAutoSicherungAnzahl becomes stIni, Integer, "AutoSicherung",
    // "Anzahl" and di = 5. Negative defaults are allowed too: both GV-Schluessel rows start at -1.
    return {.v = v, .t = stIni, .k = TSettingsKind::Integer, .s = s, .i = i, .di = d};
}
// Choose the builder by the type of the setting, not by what compiles: C++ converts between int
// and bool without an error, so a 5 passed here would be stored as true.
constexpr TSettingsInfo iniB(TSettingsValue v, const char16_t *s, const char16_t *i, bool d)
{
    // The two texts name the place only together. sAutoSicherungDo uses "AutoSicherung" for both,
    // and this does not clash with "Letzte" or "Anzahl" beside it.
    return {.v = v, .t = stIni, .k = TSettingsKind::Boolean, .s = s, .i = i, .db = d};
}
// The argument d is one of the markers kNullDatum or kHeute, never a calendar date. Short keys
// such as "Von" and "Bis" return in many rows and are told apart by the first text.
constexpr TSettingsInfo iniD(TSettingsValue v, const char16_t *s, const char16_t *i, int d)
{
    // For sBestandslisteParameterAm dd becomes 1, which defaultDate answers with the program date;
    // for sViehverzeichnisAm it becomes 0, which gives an invalid date.
    return {.v = v, .t = stIni, .k = TSettingsKind::Date, .s = s, .i = i, .dd = d};
}
// Database rows have no group text, so the key alone must be unique among them. That is why keys
// carry their topic themselves, as in "Betrieb-Name" and "Betrieb-Ort".
constexpr TSettingsInfo dbS(TSettingsValue v, const char16_t *i, const char16_t *d, bool r = false)
{
    return {.v = v, .t = stDB, .k = TSettingsKind::Text, .s = u"", .i = i, .ds = d, .r = r};
}
// One row stands for a whole series of numbered values. With index 3, "Melken-Platz-%d" stands for
// "Melken-Platz-3" and its default "MP %d" for "MP 3". The default of sMelkenPlatzLR has no %d, so
// it is the same for each index. Unlike in dbS, r has no preset and must be given.
constexpr TSettingsInfo dbX(TSettingsValue v, const char16_t *i, const char16_t *d, bool r)
{
    // The %d stays in the row as written; nothing in this table fills it in. Code that uses an
    // IndexedText row has to supply the index for the key and, where it has a %d, for the default.
    return {.v = v, .t = stDB, .k = TSettingsKind::IndexedText, .s = u"", .i = i, .ds = d, .r = r};
}
// Keys are stored names, so spelling counts: "Termin-Deckfähig-Vorher" has an umlaut, while
// "GV-Schluessel" in the ini rows is written without one. Changing a key would separate the
// setting from the values already stored under it.
constexpr TSettingsInfo dbI(TSettingsValue v, const char16_t *i, int d)
{
    // The row for sTerminKalbenVorher becomes stDB, Integer and di = 14. The row records no unit
    // and no permitted range, only the number.
    return {.v = v, .t = stDB, .k = TSettingsKind::Integer, .s = u"", .i = i, .di = d};
}
// The member db set here holds the Boolean default and has nothing to do with the storage kind
// stDB; iniB fills the same member for ini rows.
constexpr TSettingsInfo dbB(TSettingsValue v, const char16_t *i, bool d)
{
    return {.v = v, .t = stDB, .k = TSettingsKind::Boolean, .s = u"", .i = i, .db = d};
}
// For defaults with a fraction. The 4.5 of sKraftfutterlisteFettgrenzwert passed to dbI would be
// cut to 4, so such settings need this builder even when the default is a whole number, like the
// 10.0 of sBetriebFlaeche. There is no ini counterpart.
constexpr TSettingsInfo dbE(TSettingsValue v, const char16_t *i, double d)
{
    // The default goes into de, separate from the integer di, so code reading a Number row must
    // not take di.
    return {.v = v, .t = stDB, .k = TSettingsKind::Number, .s = u"", .i = i, .de = d};
}

// sDBAdminPasswort: the engine's shipped administrator password as the default (change it in the
// settings file, never in code). The animal-tracing servers: the production service's host
// names; no fixed IP addresses.
// clang-format off
constexpr TSettingsInfo kRows[] = {
    dbB(sVersteckeSymbolHintergrund, u"VersteckeSymbolHintergrund", false),
    iniI(sLetzteMaske, u"Zustand", u"LetzteMaske", 0),
    iniI(sAktBetriebEinzeltier, u"Zustand", u"AktBetriebEinzeltier", 0),
    dbB(sMeldungAuto, u"MeldungAuto", true),
    iniS(sSicherungsverzeichnis, u"Sicherung", u"Verzeichnis", u"A:\\", kTrim),
    dbS(sStandardlisten, u"StandardListen", u"", kTrim),
    iniB(sLetzteMehrereListen, u"Zustand", u"LetzteMehrereListen", true),
    iniS(sDBAdminPasswort, u"Datenbank", u"AdminPasswort", u"masterkey"),
    iniB(sStatusIconSW, u"Farbe", u"StatusIconSW", true),
    iniS(sPalmUser, u"Palm", u"User", u""),
    iniI(sHotsyncAction, u"Palm", u"HotsyncAction", 3),
    iniD(sAutoSicherungLetzte, u"AutoSicherung", u"Letzte", kNullDatum),
    iniB(sAutoSicherungDo, u"AutoSicherung", u"AutoSicherung", true),
    iniI(sAutoSicherungAnzahl, u"AutoSicherung", u"Anzahl", 5),
    dbB(sTerminProgStartAnzeigen, u"Termin-Prog-Start-Anzeigen", true),
    dbI(sHarnstoffAnzeige, u"Harnstoff-Anzeige", 0),
    dbI(sHarnstoffAnzeigen, u"Harnstoff-Anzeigen", 10),
    dbI(sHarnstoffMinimal, u"Harnstoff-Minimal", 150),
    dbI(sHarnstoffMaximal, u"Harnstoff-Maximal", 300),
    dbI(sZellzahlAnzeigen, u"Zellzahl-Anzeigen", 10),
    dbI(sZellzahlMaximal, u"Zellzahl-Maximal", 300),
    dbI(sTerminDeckfaehigVorher, u"Termin-Deckfähig-Vorher", 7),
    dbI(sTerminKalbenVorher, u"Termin-Kalben-Vorher", 14),
    dbI(sTerminRindernVorher, u"Termin-Rindern-Vorher", 7),
    dbI(sTerminRindernNachher, u"Termin-Rindern-Nachher", 3),
    dbI(sTerminTraechtigUntersuchenVorher, u"Termin-Trächtig-Untersuchen-Vorher", 7),
    dbI(sTerminTrockenVorher, u"Termin-Trocken-Vorher", 7),
    dbI(sTerminListe, u"Termin-Liste", 0),
    dbB(sTerminRindernWeitersetzen, u"Termin-Rindern-Weitersetzen", true),
    dbB(sStatusTrockenSetzen, u"Status-Trocken-Setzen", true),
    dbI(sTerminAnfuettern, u"Termin-Anfüttern", 14),
    dbI(sTerminAnfuetternVorher, u"Termin-Anfüttern-Vorher", 7),
    dbB(sTerminAnfuetternAnzeigen, u"Termin-Anfüttern-Anzeigen", true),
    dbB(sTerminDeckfaehigRindernAnzeigen, u"Termin-Deckfähig-Rindern-Anzeigen", true),
    iniI(sEigenbesamungMeldungsart, u"Eigenbesamung", u"Meldungsart", 0),
    dbS(sBetriebName, u"Betrieb-Name", u""),
    dbS(sBetriebAdresse, u"Betrieb-Adresse", u""),
    dbS(sBetriebPLZ, u"Betrieb-PLZ", u""),
    dbS(sBetriebOrt, u"Betrieb-Ort", u""),
    dbE(sBetriebFlaeche, u"Betrieb-Fläche", 10.0),
    dbI(sPrognoseMKalbVerkaufen, u"Prognose-M-Kalb-Verkaufen", 42),
    dbI(sPrognoseKalbBesamen, u"Prognose-Kalb-Besamen", 600),
    dbI(sPrognoseMastVerkaufen, u"Prognose-Mast-Verkaufen", 500),
    dbI(sPrognoseKuhBesamen, u"Prognose-Kuh-Besamen", 42),
    dbI(sPrognoseMaxKuhzahl, u"Prognose-Max-Kuhzahl", 10),
    iniI(sAktBetriebKraftfutterliste, u"Kraftfutterliste", u"AktBetrieb", 0),
    dbE(sKraftfutterlisteFettgrenzwert, u"Kraftfutterliste-Fettgrenzwert", 4.5),
    dbE(sKraftfutterlisteGrundfutterleistung, u"Kraftfutterliste-Grundfutterleistung", 15.0),
    dbS(sKraftfutterlisteStandardDesigns, u"Kraftfutterliste-Standarddesigns", u""),
    iniB(sDFUNetzwerk, u"DFÜ", u"verwenden", true),
    iniB(sDFUAutoTrennen, u"DFÜ", u"AutoTrennen", true),
    iniB(sDFUAutoVerbinden, u"DFÜ", u"AutoVerbinden", true),
    iniS(sDFUVerbindung, u"DFÜ", u"Verbindung", u""),
    dbB(sHITFrageProgEnde, u"HIT-Frage-Programm-Ende", true),
    dbB(sHITGeburtET, u"HIT-Geburt-ET", true),
    dbB(sHITGeburtTiername, u"HIT-Geburt-Tiername", false),
    dbB(sHITGeburtVerbleib, u"HIT-Geburt-Verbleib", true),
    dbB(sHITGeburtVerlauf, u"HIT-Geburt-Verlauf", true),
    dbI(sHITMeldefrist, u"HIT-Meldefrist", 7),
    dbB(sHITMeldungAutomatisch, u"HIT-Meldung-automatisch", true),
    dbI(sHITNormPort, u"HIT-Port-Normal", 2222),
    dbI(sHITTestPort, u"HIT-Port-Test", 2223),
    dbS(sHITPrimAddr, u"HIT-Primär-Addr", u"hitserver.hi-tier.de"),
    dbS(sHITPrimIP, u"HIT-Primär-IP", u""),
    dbS(sHITSekAddr, u"HIT-Sekundär-Addr", u"hitbackup.hi-tier.de"),
    dbS(sHITSekIP, u"HIT-Sekundär-IP", u""),
    dbB(sHITNormServer, u"HIT-Normal-Server", true),
    iniD(sErledigteTermineVon, u"ErledigteTermine", u"Von", kNullDatum),
    iniD(sErledigteTermineBis, u"ErledigteTermine", u"Bis", kNullDatum),
    iniB(sErledigteTermineTierbezogene, u"ErledigteTermine", u"Tierbezogen", true),
    iniB(sErledigteTermineFeste, u"ErledigteTermine", u"Feste", true),
    iniS(sErledigteTermineStandardDesigns, u"ErledigteTermine", u"Standard-Designs", u""),
    iniD(sEreignislisteVon, u"Ereignisliste", u"Ereignisliste-Von", kNullDatum),
    iniD(sEreignislisteBis, u"Ereignisliste", u"Ereignisliste-Bis", kNullDatum),
    iniB(sEreignislisteZugang, u"Ereignisliste", u"Ereignisliste-Zugang", true),
    iniB(sEreignislisteAbgang, u"Ereignisliste", u"Ereignisliste-Abgang", true),
    iniB(sEreignislisteBesamung, u"Ereignisliste", u"Ereignisliste-Besamung", true),
    iniB(sEreignislisteTrockenstellen, u"Ereignisliste", u"Ereignisliste-Trockenstellen", true),
    iniB(sEreignislisteKalbung, u"Ereignisliste", u"Ereignisliste-Kalbung", true),
    iniB(sEreignislisteBehandlung, u"Ereignisliste", u"Ereignisliste-Behandlung", true),
    iniS(sEreignislisteStandardDesigns, u"Ereignisliste", u"Ereignisliste-StandardDesigns", u""),
    iniD(sViehverzeichnisAm, u"Viehverzeichnis", u"Am", kNullDatum),
    iniD(sViehverzeichnisVon, u"Viehverzeichnis", u"Von", kNullDatum),
    iniD(sViehverzeichnisBis, u"Viehverzeichnis", u"Bis", kNullDatum),
    iniI(sViehverzeichnisGVSchluessel, u"Viehverzeichnis", u"GV-Schluessel", -1),
    iniB(sViehverzeichnisPrognose, u"Viehverzeichnis", u"Prognose", true),
    iniD(sMilchanlieferungStatVon, u"Milchanlieferung-Statistik", u"Von", kNullDatum),
    iniD(sMilchanlieferungStatBis, u"Milchanlieferung-Statistik", u"Bis", kNullDatum),
    iniB(sMilchanlieferungStatMenge, u"Milchanlieferung-Statistik", u"Menge", true),
    iniB(sMilchanlieferungStatMilchgeld, u"Milchanlieferung-Statistik", u"Milchgeld", true),
    iniB(sMilchanlieferungStatInhaltsstoffe,
          u"Milchanlieferung-Statistik", u"Inhaltsstoffe", true),
    iniB(sMilchanlieferungStat37Preis, u"Milchanlieferung-Statistik", u"37Preis", true),
    iniB(sMilchanlieferungStatEigenpreis, u"Milchanlieferung-Statistik", u"Eigenpreis", true),
    iniB(sGesendeteHITMeldungenAbgang,
          u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-Abgang", true),
    iniB(sGesendeteHITMeldungenZugang,
          u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-Zugang", true),
    iniB(sGesendeteHITMeldungenGeburt,
          u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-Geburt", true),
    iniD(sGesendeteHITMeldungenVon,
          u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-Von", kNullDatum),
    iniD(sGesendeteHITMeldungenBis,
          u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-Bis", kNullDatum),
    iniB(sGesendeteHITMeldungenAusfuhr,
          u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-Ausfuhr", true),
    iniB(sGesendeteHITMeldungenImportmarkierung,
          u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-Importmarkierung", true),
    iniB(sGesendeteHITMeldungenOhrmarkenNachbestellung,
          u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-OhrmarkenNachbestellung", true),
    iniB(sGesendeteHITMeldungenTod, u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-Tod", true),
    iniS(sGesendeteHITMeldungenStandardDesigns,
          u"GesendeteHITMeldungen", u"GesendeteHITMeldungen-StandardDesigns", u""),
    iniD(sGesendeteBesamungsmeldungenVon,
          u"GesendeteBesamungsmeldungen", u"GesendeteBesamungsmeldungen-Von", kNullDatum),
    iniD(sGesendeteBesamungsmeldungenBis,
          u"GesendeteBesamungsmeldungen", u"GesendeteBesamungsmeldungen-Bis", kNullDatum),
    iniS(sGesendeteBesamungsmeldungenStandardDesigns,
          u"GesendeteBesamungsmeldungen", u"GesendeteBesamungsmeldungen-StandardDesigns", u""),
    iniD(sTierbestandStatVon, u"Tierbestand-Statistik", u"Von", kNullDatum),
    iniD(sTierbestandStatBis, u"Tierbestand-Statistik", u"Bis", kNullDatum),
    iniB(sTierbestandStatPrognose, u"Tierbestand-Statistik", u"Prognose", true),
    iniI(sTierbestandStatArt, u"Tierbestand-Statistik", u"Art", 0),
    iniB(sTierbestandStatGVLinie, u"Tierbestand-Statistik", u"GV-Linie", true),
    iniI(sTierbestandStatGVSchluessel, u"Tierbestand-Statistik", u"GV-Schluessel", -1),
    iniD(sBesamungsindexStatVon, u"Besamungsindex-Statistik", u"Von", kNullDatum),
    iniD(sBesamungsindexStatBis, u"Besamungsindex-Statistik", u"Bis", kNullDatum),
    iniB(sBestandslisteParameterAlterVon, u"BestandslisteParameter", u"Alter-Von", true),
    iniB(sBestandslisteParameterAlterBis, u"BestandslisteParameter", u"Alter-Bis", true),
    iniI(sBestandslisteParameterWertVon, u"BestandslisteParameter", u"Wert-Von", 0),
    iniI(sBestandslisteParameterWertBis, u"BestandslisteParameter", u"Wert-Bis", 1000),
    iniI(sBestandslisteParameterEinheitVon, u"BestandslisteParameter", u"Einheit-Von", 1),
    iniI(sBestandslisteParameterEinheitBis, u"BestandslisteParameter", u"Einheit-Bis", 1),
    iniS(sBestandslisteParameterStandardDesigns,
          u"BestandslisteParameter", u"Standard-Designs", u""),
    iniI(sBestandslisteParameterTierklasse, u"BestandslisteParameter", u"Tierklasse", 0),
    iniD(sBestandslisteParameterAm, u"BestandslisteParameter", u"Am", kHeute),
    iniS(sAlproProg, u"Alpro", u"Prog", u"C:\\alpro\\iso32.exe", kTrim),
    iniS(sAlproSync, u"Alpro", u"Sync", u"C:\\alpro\\AlproSync.exe", kTrim),
    iniB(sAlproPowerOff, u"Alpro", u"PowerOff", false),
    iniB(sAlproSicherung, u"Alpro", u"Sicherung", false),
    dbI(sMelkenNTankKalbung, u"Melken-NTank-Kalbung", 6),
    dbI(sMelkenMindermenge, u"Melken-Mindermenge", 90),
    dbX(sMelkenPlatz, u"Melken-Platz-%d", u"MP %d", kTrim),
    dbX(sMelkenPlatzLR, u"Melken-Platz-LR-%d", u"L", kTrim),
    dbX(sMelkenErinnerung, u"Melken-Erinnerung-%d", u"Erinnerung %d", kTrim),
    dbI(sFutterMinMenge, u"Futter-Min-Menge", 50),
    dbI(sFutterMinMengeStart, u"Futter-Min-Menge-Start", 200),
    dbI(sFutterMinDiff, u"Futter-Min-Diff", 10),
    dbI(sFutterMaxMenge, u"Futter-Max-Menge", 1000),
    dbI(sFutterKalbTage, u"Futter-Kalb-Tage", 7),
    dbI(sFutterKalbTageEx, u"Futter-Kalb-Tage-Ex", 14),
    dbI(sFutterKalbZiel, u"Futter-Kalb-Ziel", 400),
    dbI(sFutterTrockenTage, u"Futter-Trocken-Tage", 14),
    dbI(sFutterWarnung, u"Futter-Warnung", 75),
    iniD(sMelkenMilchanlieferungVon, u"MelkenMilchanlieferung", u"Von", kNullDatum),
    iniD(sMelkenMilchanlieferungBis, u"MelkenMilchanlieferung", u"Bis", kNullDatum),
    iniI(sMelkenMilchanlieferungAbholung, u"MelkenMilchanlieferung", u"Abholung", 0),
    iniI(sMelkenMilchanlieferungIntervall, u"MelkenMilchanlieferung", u"Intervall", 0),
    iniD(sKalbeJournalVon, u"KalbeJournal", u"KalbeJournal-Von", kNullDatum),
    iniD(sKalbeJournalBis, u"KalbeJournal", u"KalbeJournal-Bis", kNullDatum),
    iniS(sKalbeJournalStandardDesigns, u"KalbeJournal", u"KalbeJournal-StandardDesigns", u""),
    iniD(sBestandsbuchVon, u"Bestandsbuch", u"Bestandsbuch-Von", kNullDatum),
    iniD(sBestandsbuchBis, u"Bestandsbuch", u"Bestandsbuch-Bis", kNullDatum),
};
// clang-format on

static_assert(std::size(kRows) == kSettingsValueCount, "one row per setting id");

} // namespace

namespace EinstellungTabelle {

// The view points into the static table and stays valid for the whole run. Rows come in the order
// written above, which callers must not take for the order of the ids.
std::span<const TSettingsInfo> rows()
{
    return kRows;
}

// Searches from the top and returns the first match. The build checks only the number of rows, so
// when editing the table keep each id exactly once: a doubled id would hide its second row, and
// the id it displaced would end in the exception below.
const TSettingsInfo &find(TSettingsValue id)
{
    // By id, not by position: the table need not be in id order.
    const auto it = std::find_if(
        std::begin(kRows), std::end(kRows), [id](const TSettingsInfo &row) { return row.v == id; });
    // The end iterator must not be dereferenced, so an id without a row throws. Callers get a
    // valid row or an exception and need no check of their own.
    if (it == std::end(kRows))
        throw std::runtime_error("Einstellungswert nicht gefunden.");
    // This is a reference into the constant table, not a copy, so callers may keep it or its
    // address.
    return *it;
}

// Meant for rows built with iniD, the only builder that sets dd. The kind of the row is not
// checked here, so the caller has to make sure it is a Date row.
QDate defaultDate(const TSettingsInfo &info)
{
    // The program date is asked for anew on each call and not kept, so the result follows
    // ProgrammDatum at that moment. For any marker other than kHeute the caller gets an invalid
    // QDate and should test isValid() before calculating with it.
    return info.dd == kHeute ? ProgrammDatum() : QDate();
}

} // namespace EinstellungTabelle
