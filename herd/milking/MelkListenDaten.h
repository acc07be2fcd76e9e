#pragma once

#include <db/Value.h>

#include <QDate>
#include <QString>
#include <QTime>

#include <functional>
#include <optional>
#include <span>

class THVDBcxGrid;
struct ExportTabelle;
struct GridCellStyle;
namespace db {
class DataSet;
}

// What the herd's daily milking, feeding and milking-work lists compute, apart from their
// windows: the cows listed on a day, the span of a milking, and the shared grid pieces of the
// milking columns.

// A number of a row (NUMERIC arrives as db::Decimal); nullopt for NULL or no number.
[[nodiscard]] std::optional<double> MelkZahl(const db::Value &wert);
[[nodiscard]] std::optional<QTime> MelkZeit(const db::Value &wert);
[[nodiscard]] std::optional<QDate> MelkDatum(const db::Value &wert);

// The label of a milking stall from the settings; empty for none, the number itself for a
// stall outside the settings' 0 to 255.
[[nodiscard]] QString MelkplatzText(const db::Value &platz);

// The cows in milk on a day: females born before it, on the farm on it (bought on or before,
// left on or after it) and calved on or before it. datum is the SQL of the day (a bound
// parameter or a DATE literal), alias the table alias of V_STAMMDATEN_EX ("" for none).
[[nodiscard]] QString MelkKuhBedingung(const QString &alias, const QString &datum);
// The animal selection handed to the animal window: the same cows on that day.
[[nodiscard]] QString MelkKuhTierQuery(const QDate &tag);

// The span of one milking (morning or evening) of the herd on a day, in seconds after the
// day's midnight. An end may pass midnight (23:50 plus 0:20 ends at 24:10, not at 00:10).
struct MelkZeitraum
{
    std::optional<int> start; // the earliest start
    std::optional<int> ende; // the latest end; empty while no row has a duration

    [[nodiscard]] std::optional<int> dauer() const; // ende - start, never below 0
    [[nodiscard]] std::optional<QTime> startZeit() const;
    [[nodiscard]] std::optional<QTime> endeZeit() const; // as the clock shows it
};

// The one rule of a milking's span, from the aggregates of its rows: the earliest and the
// latest start, and the latest start + duration of the rows that have both. Without any
// duration the end is unknown (the span is empty, not 0); an end before the latest start is
// raised to it (a cow whose milking began later was surely milked later).
[[nodiscard]] MelkZeitraum MelkZeitraumAus(std::optional<qint64> ersterStart,
    std::optional<qint64> letzterStart, std::optional<qint64> spaetestesEnde);

// The aggregates of a milking's rows: earliest and latest start, latest start + duration.
struct MelkZeitraumWerte
{
    std::optional<qint64> erster, letzter, ende;
};

// A milking whose starts spread over more than 12 hours went past midnight: its span comes
// from the aggregates with the starts before noon counted as after midnight (nachMitternacht),
// else from the plain ones.
[[nodiscard]] MelkZeitraum MelkZeitraumAus(
    const MelkZeitraumWerte &tag, const MelkZeitraumWerte &nachMitternacht);

// Collects the rows of one milking and gives their span by the rules above.
class MelkZeitraumSammler
{
public:
    void add(const std::optional<QTime> &start, const std::optional<QTime> &dauer);
    [[nodiscard]] MelkZeitraum ergebnis() const;

private:
    MelkZeitraumWerte m_tag, m_nachMitternacht;
};

// A duration as hours and minutes: "2:30", with zweistellig "02:30". Seconds are dropped.
[[nodiscard]] QString MelkDauerText(int sekunden, bool zweistellig);

// Cows per hour of a milking; empty unless the duration is above 0.
[[nodiscard]] std::optional<double> KueheProStunde(
    std::optional<int> kuehe, std::optional<int> dauer);

// The SQL of a milking's span aggregates over T_MELKEN rows (alias), milking n (1 or 2):
// ERSTER_STARTn, LETZTER_STARTn, ENDE_SEKn in seconds after midnight, and the same with the
// starts before noon counted as after midnight (ERSTER_START_Mn, LETZTER_START_Mn, ENDE_SEK_Mn).
[[nodiscard]] QString MelkZeitraumSql(const QString &alias, int n);

// The first columns of the band "Tier": status picture, "KNR", "Name", "Nummer".
void MelkTierSpalten(THVDBcxGrid &grid);
// A day column of the milking and feeding grids. The herd's window (every cow on one day) and
// the animal's page (one cow, day by day) read the same table, each with its own name and
// width; a width of 0 leaves the column out of that grid. Numbers are right-aligned.
struct TagSpalte
{
    const char *caption;
    int band;
    const char *displayFormat; // "" for the default text
    bool berechnet; // computed from the row by the window (else the row's field)
    const char *herdeName;
    int herdeBreite;
    bool herdeSumme; // summed under the herd's window
    const char *tierName;
    int tierBreite;
};
enum class TagGrid { Herde, Tier };

// The day's columns of the milking grids (band "Tier", before the two milkings) and of the
// feeding grids (bands "Tier" and "Futter").
extern const std::span<const TagSpalte> kMelkTagSpalten;
extern const std::span<const TagSpalte> kFutterTagSpalten;

// Adds the table's columns of this grid in their order; wert gives the value of a computed
// column by its name in this grid.
void TagSpalten(THVDBcxGrid &grid, std::span<const TagSpalte> spalten, TagGrid welches,
    const std::function<std::function<QVariant(int row)>(const QString &name)> &wert);
// The five columns of milking n (1 morning, 2 evening) in band n: amount, stall, flow, start,
// duration; platzText gives the stall label of a row.
void MelkungSpalten(
    THVDBcxGrid &grid, int n, std::function<QVariant(int row)> platzText, bool summeUnterMenge);
// The look of a cell of a milking block: a bucket milking (ART1/ART2 'E', milk not into the
// tank) in italics on light red.
void MelkEimerStil(const db::DataSet &daten, const QString &spalte, int row, GridCellStyle &stil);

// The visible columns of a grid with their texts as shown, for the export of a list window.
[[nodiscard]] ExportTabelle GridExportTabelle(const THVDBcxGrid &grid, const QString &titel);
