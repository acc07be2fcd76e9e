/*
 * Supplies the milking lists with their shared values, SQL pieces, grid columns and export table.
 * The central part is the milking period of a day, which has to survive midnight: start times are
 * gathered twice, once as they are and once with the morning hours moved behind the evening, and
 * MelkZeitraumAus picks the set that fits. MelkZeitraumSammler does the gathering in memory and
 * MelkZeitraumSql the same in the database, so the two must be changed together. The column
 * builders and MelkEimerStil are tied together by the column names.
 */
#include "MelkListenDaten.h"

#include <controls/HVcxGrid.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Grundeinstellungen.h>
#include <core/lists/ListenExportFormate.h>
#include <core/lists/ListenGridStatus.h>
#include <core/lists/ListenTools.h>
#include <db/DataSet.h>

#include <algorithm>

namespace {

// Seconds of a day, 86400. Half of it, 43200, serves below as noon and as the limit for a
// plausible milking period.
constexpr int kTag = 24 * 3600;

const QColor kEimerFarbe(255, 160, 160);

// Seconds since midnight. Durations are held as a time too, so 00:07:30 gives 450 here.
qint64 sekunden(const QTime &zeit)
{
    return QTime(0, 0).secsTo(zeit);
}

} // namespace

// Nothing for NULL and for a value that cannot be read as a number, so that callers can tell a
// missing value from a true 0.
std::optional<double> MelkZahl(const db::Value &wert)
{
    if (std::holds_alternative<std::monostate>(wert))
        return std::nullopt;
    if (const auto *dec = std::get_if<db::Decimal>(&wert))
        return dec->toDouble();
    bool ok = false;
    const double z = db::toVariant(wert).toDouble(&ok);
    return ok ? std::optional<double>(z) : std::nullopt;
}

std::optional<QTime> MelkZeit(const db::Value &wert)
{
    if (const auto *zeit = std::get_if<QTime>(&wert); zeit && zeit->isValid())
        return *zeit;
    return std::nullopt;
}

std::optional<QDate> MelkDatum(const db::Value &wert)
{
    if (const auto *datum = std::get_if<QDate>(&wert); datum && datum->isValid())
        return *datum;
    return std::nullopt;
}

QString MelkplatzText(const db::Value &platz)
{
    if (std::holds_alternative<std::monostate>(platz))
        return {};
    const int nr = db::toVariant(platz).toInt();
    // Only numbers from 0 to 255 are looked up in the settings; others, or all of them while no
    // settings are loaded, appear as the plain number. NULL has already given an empty text.
    if (Einstellungen && nr >= 0 && nr <= 255)
        return Einstellungen->GetMelkplatzText(nr);
    return QString::number(nr);
}

// datum is inserted as SQL text, so it may be a parameter name or a finished literal, but must be
// valid SQL by itself. The limits: born before the day, bought and first calved on it at the
// latest, sold on it at the earliest. A cow thus still counts on the day of her sale and of her
// first calving.
QString MelkKuhBedingung(const QString &alias, const QString &datum)
{
    const QString a = alias.isEmpty() ? QString() : alias + u'.';
    return QStringLiteral("%1GESCHLECHT = 'W' AND %1GEBDAT < %2 "
                          "AND (%1GEKAUFT IS NULL OR %1GEKAUFT <= %2) "
                          "AND (%1VERKAUFT IS NULL OR %1VERKAUFT >= %2) "
                          "AND %1ERSTE_KALBUNG IS NOT NULL AND %1ERSTE_KALBUNG <= %2")
        .arg(a, datum);
}

QString MelkKuhTierQuery(const QDate &tag)
{
    // Handed on as text: the day goes in as an ISO date literal, never as the locale's text.
    return QStringLiteral("SELECT ID, NAME, NUMMER FROM V_STAMMDATEN_EX WHERE ")
        + MelkKuhBedingung(QString(), SqlDatumLiteral(tag))
        + QStringLiteral(" ORDER BY KNR NULLS LAST");
}

std::optional<int> MelkZeitraum::dauer() const
{
    // An open period has no duration, which is different from one of 0 seconds.
    if (!start || !ende)
        return std::nullopt;
    return std::max(0, *ende - *start);
}

std::optional<QTime> MelkZeitraum::startZeit() const
{
    if (!start)
        return std::nullopt;
    // Values may run past midnight: 87300 - 86400 = 900 seconds, shown as 00:15.
    return QTime(0, 0).addSecs(*start % kTag);
}

std::optional<QTime> MelkZeitraum::endeZeit() const
{
    if (!ende)
        return std::nullopt;
    return QTime(0, 0).addSecs(*ende % kTag);
}

MelkZeitraum MelkZeitraumAus(std::optional<qint64> ersterStart, std::optional<qint64> letzterStart,
    std::optional<qint64> spaetestesEnde)
{
    MelkZeitraum z;
    if (!ersterStart)
        return z;
    z.start = int(*ersterStart);
    // The end is never before the last start. If the last cow began at 25200 without a duration
    // and the latest known end is 24900, the period ends at 25200. Without a single duration the
    // end stays empty, even if there are starts.
    if (spaetestesEnde)
        z.ende = int(std::max(*spaetestesEnde, letzterStart.value_or(*ersterStart)));
    return z;
}

MelkZeitraum MelkZeitraumAus(const MelkZeitraumWerte &tag, const MelkZeitraumWerte &nachMitternacht)
{
    // More than twelve hours between first and last start means that the milking crossed midnight.
    // Starts at 23:30 (84600) and 00:15 (900) lie 83700 apart, so the shifted values are taken:
    // 84600 to 87300. If the later milking lasts 10 minutes, the end is 87900, which gives a
    // duration of 3300 seconds and an end time of 00:25.
    const bool ueberMitternacht
        = tag.erster && tag.letzter && *tag.letzter - *tag.erster > kTag / 2;
    const MelkZeitraumWerte &w = ueberMitternacht ? nachMitternacht : tag;
    return MelkZeitraumAus(w.erster, w.letzter, w.ende);
}

namespace {

// Extends the range by one milking. The first one sets the limits, as there is no neutral start
// value; one without a duration moves only the starts, not the end.
void sammle(MelkZeitraumWerte &w, qint64 s, const std::optional<QTime> &dauer)
{
    w.erster = w.erster ? std::min(*w.erster, s) : s;
    w.letzter = w.letzter ? std::max(*w.letzter, s) : s;
    if (dauer) {
        const qint64 e = s + sekunden(*dauer);
        w.ende = w.ende ? std::max(*w.ende, e) : e;
    }
}

} // namespace

void MelkZeitraumSammler::add(const std::optional<QTime> &start, const std::optional<QTime> &dauer)
{
    if (!start)
        return;
    const qint64 s = sekunden(*start);
    sammle(m_tag, s, dauer);
    // Both versions are kept because only the complete day shows which one applies. Times before
    // noon move to the next day; 12:00 itself stays.
    sammle(m_nachMitternacht, s < kTag / 2 ? s + kTag : s, dauer);
}

MelkZeitraum MelkZeitraumSammler::ergebnis() const
{
    return MelkZeitraumAus(m_tag, m_nachMitternacht);
}

// Hours and minutes; remaining seconds are cut off, not rounded. 5459 seconds are 90 full minutes
// and give "1:30", or "01:30" with two digits. Negative values show as zero.
QString MelkDauerText(int sekunden, bool zweistellig)
{
    const int minuten = std::max(0, sekunden) / 60;
    return QStringLiteral("%1:%2")
        .arg(minuten / 60, zweistellig ? 2 : 1, 10, QLatin1Char('0'))
        .arg(minuten % 60, 2, 10, QLatin1Char('0'));
}

std::optional<double> KueheProStunde(std::optional<int> kuehe, std::optional<int> dauer)
{
    // Without a positive duration there is no rate; this also keeps the division from meeting
    // zero. Example: 60 cows in 5400 seconds are 40 an hour.
    if (!kuehe || !dauer || *dauer <= 0)
        return std::nullopt;
    return *kuehe * 3600.0 / *dauer;
}

// Gives the select columns for milking n, whose number ends each column name: three values as they
// are and three with the suffix _M for the shifted times. They correspond to the two sets of
// MelkZeitraumSammler. The aggregates skip NULL, so a row without a duration counts for the starts
// but not for the end, just as in sammle().
QString MelkZeitraumSql(const QString &alias, int n)
{
    // TIME arithmetic wraps at midnight; seconds do not.
    const QString start
        = QStringLiteral("DATEDIFF(SECOND FROM TIME '00:00' TO %1.START%2)").arg(alias).arg(n);
    const QString dauer
        = QStringLiteral("DATEDIFF(SECOND FROM TIME '00:00' TO %1.DAUER%2)").arg(alias).arg(n);
    // The counterpart of the shift in add(): times before noon get a whole day added.
    const QString spaet
        = QStringLiteral("(%1 + IIF(%1 < %2, %3, 0))").arg(start).arg(kTag / 2).arg(kTag);
    return QStringLiteral("MIN(%1) ERSTER_START%3, MAX(%1) LETZTER_START%3, "
                          "MAX(%1 + %2) ENDE_SEK%3, ")
               .arg(start, dauer)
               .arg(n)
        + QStringLiteral("MIN(%1) ERSTER_START_M%3, MAX(%1) LETZTER_START_M%3, "
                         "MAX(%1 + %2) ENDE_SEK_M%3")
              .arg(spaet, dauer)
              .arg(n);
}

void MelkTierSpalten(THVDBcxGrid &g)
{
    const Qt::Alignment rechts = Qt::AlignRight | Qt::AlignVCenter;
    g.addColumn({.name = "STATUSIDX",
        .caption = "",
        .width = 24,
        .resizable = false,
        .band = 0,
        .kind = GridColumn::Kind::Image,
        .images = &StatusBilder(StatusBildArt::Klein)});
    g.addColumn(
        {.name = "KNRDISPLAY", .caption = "KNR", .width = 50, .alignment = rechts, .band = 0});
    g.addColumn({.name = "NAME", .caption = "Name", .width = 90, .band = 0});
    g.addColumn({.name = "NUMMER", .caption = "Nummer", .width = 120, .band = 0});
}

namespace {

constexpr TagSpalte melkTag[] = {
    // caption, band, format, computed, herd: name, width, sum, animal: name, width
    {"Tagesmenge", 0, "0.00", true, "GESAMTMENGE", 80, true, "GESAMTMENGE", 85},
    {"Tag/7-Tage", 0, "0 %", true, "PROZENT", 75, false, "PROZENT", 80},
    {"7-Tage Schnitt", 0, "0.00", false, "SCHNITT", 90, true, "SCHNITT", 100},
    {"Laktationstage", 0, "", true, "L_TAGE", 100, false, "L_TAGE", 100},
};

// The same column may have different names in the two grids. PROZENT is "Abruf/Ration" in the herd
// grid but "Tag/7-Tage" in the animal grid, where "Abruf/Ration" is called PROZENT1. The function
// that supplies computed values has to allow for that. Width 0 leaves "Tag/7-Tage" out of the herd
// grid.
constexpr TagSpalte futterTag[] = {
    {"Tagesmenge", 0, "0.00", false, "MENGE", 80, true, "MENGE", 80},
    {"Tag/7-Tage", 0, "0 %", true, "", 0, false, "PROZENT", 75},
    {"7-Tage Schnitt", 0, "0.00", false, "SCHNITT", 90, true, "SCHNITT", 95},
    {"Laktationstage", 0, "", true, "L_TAGE", 100, false, "L_TAGE", 95},
    {"Abruf", 1, "0.00", false, "SORTE1", 70, true, "SORTE1", 60},
    {"Abruf/Ration", 1, "0 %", true, "PROZENT", 80, false, "PROZENT1", 85},
    {"Ration", 1, "0.00", false, "RATION1", 70, true, "RATION1", 60},
};

} // namespace

const std::span<const TagSpalte> kMelkTagSpalten{melkTag};
const std::span<const TagSpalte> kFutterTagSpalten{futterTag};

// wert is called once for each computed column while the grid is built, and returns the function
// that later supplies the value of a row. For the other columns the function stays empty. Sums
// appear only in the herd grid.
void TagSpalten(THVDBcxGrid &g, std::span<const TagSpalte> spalten, TagGrid welches,
    const std::function<std::function<QVariant(int row)>(const QString &name)> &wert)
{
    const bool herde = welches == TagGrid::Herde;
    for (const TagSpalte &s : spalten) {
        const int breite = herde ? s.herdeBreite : s.tierBreite;
        if (breite <= 0)
            continue;
        const QString name = QString::fromLatin1(herde ? s.herdeName : s.tierName);
        g.addColumn({.name = name,
            .caption = QString::fromUtf8(s.caption),
            .width = breite,
            .alignment = Qt::AlignRight | Qt::AlignVCenter,
            .band = s.band,
            .displayFormat = *s.displayFormat ? QString::fromLatin1(s.displayFormat) : QString(),
            .footer = herde && s.herdeSumme ? GridColumn::Footer::Sum : GridColumn::Footer::None,
            .value = s.berechnet ? wert(name) : std::function<QVariant(int)>{}});
    }
}

// n is both the number at the end of the field names and the band the columns go into, so the grid
// needs its bands set up to match. MelkEimerStil recognizes these columns by the same names.
void MelkungSpalten(
    THVDBcxGrid &g, int n, std::function<QVariant(int row)> platzText, bool summeUnterMenge)
{
    const QString nr = QString::number(n);
    const Qt::Alignment rechts = Qt::AlignRight | Qt::AlignVCenter;
    g.addColumn({.name = "MENGE" + nr,
        .caption = "Menge",
        .width = 60,
        .alignment = rechts,
        .band = n,
        .displayFormat = "0.00",
        .footer = summeUnterMenge ? GridColumn::Footer::Sum : GridColumn::Footer::None});
    g.addColumn({.name = "PLATZ" + nr + "TEXT",
        .caption = "MP",
        .width = 40,
        .alignment = rechts,
        .band = n,
        .value = std::move(platzText)});
    g.addColumn({.name = "FLUSS" + nr,
        .caption = "HMF",
        .width = 45,
        .alignment = rechts,
        .band = n,
        .displayFormat = "0.0"});
    g.addColumn({.name = "START" + nr,
        .caption = "Start",
        .width = 50,
        .alignment = rechts,
        .band = n,
        .displayFormat = "hh:nn"});
    g.addColumn({.name = "DAUER" + nr,
        .caption = "Dauer",
        .width = 50,
        .alignment = rechts,
        .band = n,
        .displayFormat = "n:ss",
        .footer = summeUnterMenge ? GridColumn::Footer::Text : GridColumn::Footer::None});
}

void MelkEimerStil(const db::DataSet &daten, const QString &spalte, int row, GridCellStyle &stil)
{
    static const QStringList block = {"MENGE", "PLATZ", "FLUSS", "START", "DAUER"};
    // Leads from the column to the field that decides: PLATZ1TEXT becomes PLATZ1, the part before
    // the digit is in the block, and the digit 1 selects ART1. The whole block of that milking is
    // thus marked, while columns such as NAME or MENGE3 keep their style.
    const QString name = spalte.endsWith(QStringLiteral("TEXT")) ? spalte.chopped(4) : spalte;
    if (name.isEmpty() || !block.contains(name.chopped(1)))
        return;
    const QChar melkung = name.back();
    if (melkung != u'1' && melkung != u'2')
        return;
    const int art = daten.fieldIndex(QStringLiteral("ART") + melkung);
    // A query without the ART field gives -1 here, and the cell simply stays unmarked.
    if (art >= 0 && row >= 0 && row < daten.rowCount()
        && db::toVariant(daten.value(row, art)).toString() == u"E") {
        stil.italic = true;
        stil.background = kEimerFarbe;
    }
}

ExportTabelle GridExportTabelle(const THVDBcxGrid &grid, const QString &titel)
{
    ExportTabelle t;
    t.titel = titel;
    t.erstellt = ProgrammDatum();
    QList<int> spalten;
    for (int c = 0; c < grid.gridColumnCount(); ++c) {
        const GridColumn &s = grid.gridColumn(c);
        // Picture columns have no text to export, and hidden ones are left out because the table
        // is to match what the grid shows.
        if (!s.visible || s.kind != GridColumn::Kind::Text)
            continue;
        // Remembers the grid's column numbers, so that the cells below follow the same selection
        // and order as the headings.
        spalten << c;
        QString kopf = QString(s.caption).replace(u'\n', u' ');
        // The bands after the first repeat their captions ("Menge" of morning and evening).
        if (s.band > 0 && s.band < grid.bands().size())
            kopf = grid.bands().at(s.band).caption + u' ' + kopf;
        t.spalten << kopf;
        // The export knows only left and right; centred columns become left-aligned.
        t.ausrichtung << (s.alignment & Qt::AlignRight ? Qt::AlignRight : Qt::AlignLeft);
    }
    for (int r = 0; r < grid.rowCount(); ++r) {
        // r counts the rows as displayed, while cellText expects the row of the data. The
        // conversion makes the export follow the order on screen, with the cells as formatted
        // text.
        const int quelle = grid.sourceRow(grid.model()->index(r, 0));
        QList<QVariant> zeile;
        for (const int c : std::as_const(spalten))
            zeile << QVariant(grid.cellText(quelle, c));
        t.zeilen << zeile;
    }
    return t;
}
