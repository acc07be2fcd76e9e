#pragma once

#include <QDate>
#include <QString>

#include <span>

// The ids of all settings, in their fixed order (the order is stored nowhere, but other units
// index tables by it). Unscoped, so that callers write the ids as the farm's programmers
// always have: Einstellungen->GetValueBool(sMeldungAuto).
enum TSettingsValue : int {
    sVersteckeSymbolHintergrund,
    sLetzteMaske,
    sAktBetriebEinzeltier,
    sMeldungAuto,
    sSicherungsverzeichnis,
    sStandardlisten,
    sLetzteMehrereListen,
    sDBAdminPasswort,
    sStatusIconSW,
    sPalmUser,
    sHotsyncAction,
    sAutoSicherungLetzte,
    sAutoSicherungDo,
    sAutoSicherungAnzahl,
    sTerminProgStartAnzeigen,
    sHarnstoffAnzeige,
    sHarnstoffAnzeigen,
    sHarnstoffMinimal,
    sHarnstoffMaximal,
    sZellzahlAnzeigen,
    sZellzahlMaximal,
    sTerminDeckfaehigVorher,
    sTerminKalbenVorher,
    sTerminRindernVorher,
    sTerminRindernNachher,
    sTerminTraechtigUntersuchenVorher,
    sTerminTrockenVorher,
    sTerminListe,
    sTerminRindernWeitersetzen,
    sStatusTrockenSetzen,
    sTerminAnfuettern,
    sTerminAnfuetternVorher,
    sTerminAnfuetternAnzeigen,
    sTerminDeckfaehigRindernAnzeigen,
    sEigenbesamungMeldungsart,
    sBetriebName,
    sBetriebAdresse,
    sBetriebPLZ,
    sBetriebOrt,
    sBetriebFlaeche,
    sPrognoseMKalbVerkaufen,
    sPrognoseKalbBesamen,
    sPrognoseMastVerkaufen,
    sPrognoseKuhBesamen,
    sPrognoseMaxKuhzahl,
    sAktBetriebKraftfutterliste,
    sKraftfutterlisteFettgrenzwert,
    sKraftfutterlisteGrundfutterleistung,
    sKraftfutterlisteStandardDesigns,
    sDFUNetzwerk,
    sDFUAutoTrennen,
    sDFUAutoVerbinden,
    sDFUVerbindung,
    sHITFrageProgEnde,
    sHITGeburtET,
    sHITGeburtTiername,
    sHITGeburtVerbleib,
    sHITGeburtVerlauf,
    sHITMeldefrist,
    sHITMeldungAutomatisch,
    sHITNormPort,
    sHITTestPort,
    sHITPrimAddr,
    sHITPrimIP,
    sHITSekAddr,
    sHITSekIP,
    sHITNormServer,
    sErledigteTermineVon,
    sErledigteTermineBis,
    sErledigteTermineTierbezogene,
    sErledigteTermineFeste,
    sErledigteTermineStandardDesigns,
    sEreignislisteVon,
    sEreignislisteBis,
    sEreignislisteZugang,
    sEreignislisteAbgang,
    sEreignislisteBesamung,
    sEreignislisteTrockenstellen,
    sEreignislisteKalbung,
    sEreignislisteBehandlung,
    sEreignislisteStandardDesigns,
    sViehverzeichnisAm,
    sViehverzeichnisVon,
    sViehverzeichnisBis,
    sViehverzeichnisGVSchluessel,
    sViehverzeichnisPrognose,
    sMilchanlieferungStatVon,
    sMilchanlieferungStatBis,
    sMilchanlieferungStatMenge,
    sMilchanlieferungStatMilchgeld,
    sMilchanlieferungStatInhaltsstoffe,
    sMilchanlieferungStat37Preis,
    sMilchanlieferungStatEigenpreis,
    sGesendeteHITMeldungenAbgang,
    sGesendeteHITMeldungenZugang,
    sGesendeteHITMeldungenGeburt,
    sGesendeteHITMeldungenVon,
    sGesendeteHITMeldungenBis,
    sGesendeteHITMeldungenAusfuhr,
    sGesendeteHITMeldungenImportmarkierung,
    sGesendeteHITMeldungenOhrmarkenNachbestellung,
    sGesendeteHITMeldungenTod,
    sGesendeteHITMeldungenStandardDesigns,
    sGesendeteBesamungsmeldungenVon,
    sGesendeteBesamungsmeldungenBis,
    sGesendeteBesamungsmeldungenStandardDesigns,
    sTierbestandStatVon,
    sTierbestandStatBis,
    sTierbestandStatPrognose,
    sTierbestandStatArt,
    sTierbestandStatGVLinie,
    sTierbestandStatGVSchluessel,
    sBesamungsindexStatVon,
    sBesamungsindexStatBis,
    sBestandslisteParameterAlterVon,
    sBestandslisteParameterAlterBis,
    sBestandslisteParameterWertVon,
    sBestandslisteParameterWertBis,
    sBestandslisteParameterEinheitVon,
    sBestandslisteParameterEinheitBis,
    sBestandslisteParameterStandardDesigns,
    sBestandslisteParameterTierklasse,
    sBestandslisteParameterAm,
    sAlproProg,
    sAlproSync,
    sAlproPowerOff,
    sAlproSicherung,
    sMelkenNTankKalbung,
    sMelkenMindermenge,
    sMelkenPlatz,
    sMelkenPlatzLR,
    sMelkenErinnerung,
    sFutterMinMenge,
    sFutterMinMengeStart,
    sFutterMinDiff,
    sFutterMaxMenge,
    sFutterKalbTage,
    sFutterKalbTageEx,
    sFutterKalbZiel,
    sFutterTrockenTage,
    sFutterWarnung,
    sMelkenMilchanlieferungVon,
    sMelkenMilchanlieferungBis,
    sMelkenMilchanlieferungAbholung,
    sMelkenMilchanlieferungIntervall,
    sKalbeJournalVon,
    sKalbeJournalBis,
    sKalbeJournalStandardDesigns,
    sBestandsbuchVon,
    sBestandsbuchBis,
};
inline constexpr int kSettingsValueCount = sBestandsbuchBis + 1;

enum TSettingsType : int { stIni, stDB };

// The accessor family of a setting (GetValueString, GetValueInt, ..., GetValueIndexedString).
enum class TSettingsKind { Text, Integer, Boolean, Date, Number, IndexedText };

// One row of the settings table: where a setting lives and its default. For the indexed rows
// the name and the text default are formats with one %d.
struct TSettingsInfo
{
    TSettingsValue v;
    TSettingsType t;
    TSettingsKind k;
    const char16_t *s;  // ini section (empty for database rows)
    const char16_t *i;  // ini key or name in T_EINSTELLUNGEN
    const char16_t *ds = u""; // text default
    int di = 0;         // integer default
    bool db = false;    // Boolean default
    int dd = 0;         // date default: 0 the zero date, 1 the program date
    double de = 0.0;    // number default
    bool r = false;     // trim a text before it is written to the database
};

namespace EinstellungTabelle {

// The fixed table, one row per id (not in id order).
[[nodiscard]] std::span<const TSettingsInfo> rows();
// The row of an id; throws std::runtime_error "Einstellungswert nicht gefunden." when none.
[[nodiscard]] const TSettingsInfo &find(TSettingsValue id);
// The date a row's default stands for (the zero date is an invalid QDate).
[[nodiscard]] QDate defaultDate(const TSettingsInfo &info);

} // namespace EinstellungTabelle
