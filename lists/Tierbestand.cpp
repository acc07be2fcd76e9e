/*
 * Paints daily herd counts as stacked bars with two curves, axes and a legend. The setters only
 * store a value and call Update. Zeichnen does the work in a fixed order: rectangle, counts from
 * m_werte, then axis, scale and column width, and last the drawing from back to front. The axes,
 * the blocks and GetDaten rely on what that run left in the members. Screen and paper take the
 * same path and differ in sizes, pens and fill patterns.
 */
#include "Tierbestand.h"

#include <controls/ProgrammDatum.h>
#include <core/data/Grundeinstellungen.h>
#include <db/GermanFormat.h>
#include <print/MyCanvas.h>

#include <QPolygon>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor Aqua(0, 255, 255);
const QColor Grau(0x5A, 0x5A, 0x5A);

// A TColor value ($00BBGGRR) as a colour.
QColor tc(quint32 bgr)
{
    // The lowest byte is red: 0x007FFF becomes red 255, green 127, blue 0, an orange.
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

using W = TTierbestandSerie::Wert;

// Builds one row of the tables below. The dark colour stays white for rows that name none, such as
// "Lakt. Kühe" and the whole tbaKuehe table.
TTierbestandSerie s(const char16_t *text, QList<TAlterBereich> klassen, quint32 fuellung,
    quint32 schrift, quint32 dunkel = 0xFFFFFF, W wert = W::Klassen)
{
    return {
        QString::fromUtf16(text), std::move(klassen), wert, tc(fuellung), tc(schrift), tc(dunkel)};
}

} // namespace

QString TierbestandArtName(TTierbestandArt art)
{
    switch (art) {
    case TTierbestandArt::tbaKomplett:
        return u"Komplettbestand normal"_s;
    case TTierbestandArt::tbaAntrag:
        return u"Komplettbestand Antrag"_s;
    case TTierbestandArt::tbaKuehe:
        return u"nur Kühe"_s;
    }
    return {};
}

// The tables are built on the first call and returned by reference, so callers may keep that
// reference. Their order is binding: the first TierbestandBalken(art) rows are the bars. A new bar
// row therefore goes before "Gesamt", and the number in TierbestandBalken has to rise with it.
const QList<TTierbestandSerie> &TierbestandSerien(TTierbestandArt art)
{
    static const QList<TTierbestandSerie> normal = {
        s(u"Kälber bis 3 M m.", {abM03}, 0x800000, 0xFFFFFF, 0x400000),
        s(u"Kälber bis 3 M w.", {abW03}, 0xFF0000, 0xFFFFFF, 0xAA0000),
        s(u"Kälber 3 bis 6 M", {abM36, abW36}, 0x008000, 0xFFFFFF, 0x006A00),
        s(u"Rind 6 M bis 1 J", {abM61, abW61}, 0x00FF00, 0x000000, 0x00AA00),
        s(u"Pension 6 M bis 1 J", {abP61}, 0x00FFB0, 0x000000, 0x00C487),
        s(u"Rind 1 bis 2 J", {abM12, abW12}, 0x00FFFF, 0x000000, 0x00AAAA),
        s(u"Pension 1 bis 2 J", {abP12}, 0x20BFFF, 0x000000, 0x1893C4),
        s(u"Rind über 2 J", {abMu2, abWu2}, 0x007FFF, 0x000000, 0x0062C4),
        s(u"Pension über 2 J", {abPu2}, 0x4060FF, 0x000000, 0x3149C4),
        s(u"Kühe", {abBovaro}, 0x0000FF, 0x000000, 0x0000AA),
        s(u"Mutterkühe", {abMutterkuh}, 0x000080, 0xFFFFFF, 0x000062),
        s(u"Gesamt", {}, 0x000080, 0xFFFFFF, 0xFFFFFF, W::Gesamt),
        s(u"GVE", {}, 0xFFFFFF, 0x000000, 0xFFFFFF, W::GVE),
        s(u"Lakt. Kühe", {abLaktierend}, 0x0000FF, 0x000000),
    };
    static const QList<TTierbestandSerie> antrag = {
        s(u"Kälber bis 6 M", {abM03, abM36, abW03, abW36}, 0x008000, 0xFFFFFF, 0x006A00),
        s(u"m. Kälber 6 M bis 1 J", {abM61}, 0xFF0000, 0xFFFFFF, 0xCC0000),
        s(u"m. Rinder 1 bis 2 J", {abM12}, 0xFF8000, 0xFFFFFF, 0xCC6600),
        s(u"m. Rinder über 2 J", {abMu2}, 0xFFFF80, 0x000000, 0xCCCC66),
        s(u"w. Kälber 6 M bis 1 J", {abW61}, 0x00B800, 0x000000, 0x00AA00),
        s(u"Pension 6 M bis 1 J", {abP61}, 0x00FF00, 0x000000, 0x00CC00),
        s(u"Kalbinnen 1 bis 2 J", {abW12}, 0x00C0FF, 0x000000, 0x00AAAA),
        s(u"Pension 1 bis 2 J", {abP12}, 0xA0FFFF, 0x000000, 0x80CCCC),
        s(u"Kalbinnen über 2 J", {abWu2}, 0x007FFF, 0x000000, 0x0062C4),
        s(u"Pension über 2 J", {abPu2}, 0x00D8DF, 0x000000, 0x00ACB2),
        s(u"Kühe", {abBovaro}, 0x0000FF, 0x000000, 0x0000AA),
        s(u"Mutterkühe", {abMutterkuh}, 0x8080FF, 0x000000, 0x6666CC),
        s(u"Gesamt", {}, 0x000080, 0xFFFFFF, 0xFFFFFF, W::Gesamt),
        s(u"GVE", {}, 0xFFFFFF, 0x000000, 0xFFFFFF, W::GVE),
        s(u"Lakt. Kühe", {abLaktierend}, 0x0000FF, 0x000000),
    };
    // "Gesamt" uses the ordinary class rule here and adds the lactation classes, whereas W::Gesamt
    // in the other tables adds the classes below kAnzahlGVBereiche.
    static const QList<TTierbestandSerie> kuehe = {
        s(u"mehr als 6 Lakt.", {abLak7}, 0x800000, 0xFFFFFF),
        s(u"6 Laktationen", {abLak6}, 0xFF0000, 0xFFFFFF),
        s(u"5 Laktationen", {abLak5}, 0x008000, 0xFFFFFF),
        s(u"4 Laktationen", {abLak4}, 0x00FF00, 0x000000),
        s(u"3 Laktationen", {abLak3}, 0x00FFFF, 0x000000),
        s(u"2 Laktationen", {abLak2}, 0x007FFF, 0x000000),
        s(u"1 Laktation", {abLak1}, 0x0000FF, 0x000000),
        s(u"Gesamt", {abLak7, abLak6, abLak5, abLak4, abLak3, abLak2, abLak1}, 0x000080, 0xFFFFFF),
        s(u"Lakt. Kühe", {abLaktierend}, 0x0000FF, 0x000000),
    };
    switch (art) {
    case TTierbestandArt::tbaAntrag:
        return antrag;
    case TTierbestandArt::tbaKuehe:
        return kuehe;
    case TTierbestandArt::tbaKomplett:
        break;
    }
    return normal;
}

int TierbestandBalken(TTierbestandArt art)
{
    switch (art) {
    case TTierbestandArt::tbaAntrag:
        return 12;
    case TTierbestandArt::tbaKuehe:
        return 7;
    case TTierbestandArt::tbaKomplett:
        break;
    }
    return 11;
}

TTierbestandAchse TierbestandAchse(int maxTiere)
{
    // Integer division rounds up twice: 123 becomes 130, which selects step 20, and the top then
    // becomes 140. The step depends on the first rounding, so 95 becomes 100 and already gets step
    // 20, not 10.
    int m = (maxTiere + 9) / 10 * 10;
    if (m <= 0)
        m = 10;
    const int schritt = m < 100 ? 10 : (m < 500 ? 20 : 50);
    return {(m + schritt - 1) / schritt * schritt, schritt};
}

int TierbestandDatumsSchritt(int tage)
{
    return tage < 35 ? 1 : (tage <= 180 ? 14 : 28);
}

TTierbestand::TTierbestand(QPainter &painter, db::Transaction *transaction, QSize mdiGroesse)
    : TSpaltenStatistik(painter, transaction, mdiGroesse)
{
    // Without a transaction m_werte stays null until SetDaten supplies a source; Zeichnen and
    // GetDaten check for that.
    if (transaction)
        m_werte = std::make_unique<TPrognoseTierbestand>(*transaction);
    // Gives the plot edges values before the first drawing. The class is final, so the virtual
    // call reaches the method of this class even inside the constructor.
    BerechneDiagrammPos();
}

TTierbestand::TTierbestand(db::Transaction *transaction, bool farbe)
    : TSpaltenStatistik(transaction, farbe)
{
    if (transaction)
        m_werte = std::make_unique<TPrognoseTierbestand>(*transaction);
    BerechneDiagrammPos();
}

TTierbestand::~TTierbestand() = default;

void TTierbestand::SetDaten(IPrognoseDaten &daten)
{
    // Destroys the former counter with its results, so a reference obtained earlier from Werte()
    // ends here.
    m_werte = std::make_unique<TPrognoseTierbestand>(daten);
    Update();
}

QString TTierbestand::GetTitel() const
{
    return u"Tierbestand"_s;
}

// The comparisons with today in this class go through here, so the cut of the period and the
// forecast colours agree on the same day.
QDate TTierbestand::heute() const
{
    return ProgrammDatum();
}

void TTierbestand::Setvon(const QDate &wert)
{
    m_von = wert;
    Update();
}

void TTierbestand::Setbis(const QDate &wert)
{
    m_bis = wert;
    // A date ten days ahead survives only with the forecast on and a kind other than tbaKuehe.
    // Both are read as they stand now, so set them before the end date.
    if (m_bis > heute() && !(m_prognose && m_art != TTierbestandArt::tbaKuehe))
        m_bis = heute();
    Update();
}

void TTierbestand::SetPrognose(bool wert)
{
    m_prognose = wert;
    // Turning the forecast off pulls a future end back to today; turning it on again does not
    // bring the earlier date back.
    if (!wert && m_bis > heute())
        m_bis = heute();
    Update();
}

void TTierbestand::SetArt(TTierbestandArt wert)
{
    m_art = wert;
    Update();
}

void TTierbestand::SetStall(int wert)
{
    m_stall = wert;
    Update();
}

void TTierbestand::SetGVLinie(bool wert)
{
    m_gvLinie = wert;
    Update();
}

void TTierbestand::Copy(const TTierbestand &quelle)
{
    BeginUpdate();
    // The forecast and kind first: they decide whether bis may lie after today.
    SetPrognose(quelle.m_prognose);
    SetArt(quelle.m_art);
    Setvon(quelle.m_von);
    Setbis(quelle.m_bis);
    SetStall(quelle.m_stall);
    SetGVLinie(quelle.m_gvLinie);
    EndUpdate();
}

QString TTierbestand::Titel() const
{
    return u"Tierbestand von %1 bis %2, %3, %4 Prognose"_s.arg(m_von.toString(u"dd.MM.yyyy"_s),
        m_bis.toString(u"dd.MM.yyyy"_s), TierbestandArtName(m_art),
        m_prognose ? u"mit"_s : u"ohne"_s);
}

void TTierbestand::BerechneDiagrammPos()
{
    // The base call comes first, because SetzeRechteck and LegendenBloecke both read the area it
    // computes. On screen three legend blocks give a top margin of 50 + 80 = 130; on paper the
    // legend is one block and the margin is fixed.
    TBestandstatistik::BerechneDiagrammPos();
    // Room below and left of the plot for the full dates turned by 45 degrees, above it for
    // every block of the legend.
    SetzeRechteck(QMargins(60, 50 + 40 * (LegendenBloecke() - 1), 20, 72),
        QMargins(140, 170, 40, 180));
}

// Number of animals, or livestock units for GVE, of one series on one day. It uses m_werte
// unchecked, so callers make sure that it is set and computed.
double TTierbestand::Wert(const TTierbestandSerie &serie, const QDate &tag) const
{
    if (serie.wert == W::GVE)
        return m_werte->GetGVTag(tag);
    const TTierbestandTag werte = m_werte->GetWerteTag(tag);
    double summe = 0;
    if (serie.wert == W::Gesamt) {
        // Relies on the order of the enumeration: the classes that count towards the total have
        // the indexes below kAnzahlGVBereiche.
        for (int k = 0; k < kAnzahlGVBereiche; ++k)
            summe += werte[size_t(k)];
        return summe;
    }
    for (TAlterBereich k : serie.klassen)
        summe += werte[size_t(k)];
    return summe;
}

void TTierbestand::Fuellung(int serie, const QColor &farbe)
{
    IMyCanvas *c = Canvas();
    // On paper the hatching alternates with odd and even index, so neighbouring segments can be
    // told apart even when all are black.
    if (!Druck())
        c->SetzeBrush(farbe, Qt::SolidPattern);
    else
        c->SetzeBrush(Farbe() ? farbe : QColor(Qt::black),
            serie % 2 == 1 ? Qt::FDiagPattern : Qt::BDiagPattern);
}

// Draws one stack for a run of days with equal counts, so the first day's values stand for the
// whole run. The first day also decides between normal and forecast colours, which works because
// Zeichnen starts a new run at tomorrow.
void TTierbestand::ZeichneBlock(const QDate &erster, const QDate &letzter)
{
    IMyCanvas *c = Canvas();
    const QList<TTierbestandSerie> &serien = TierbestandSerien(m_art);
    const bool prognose = erster > heute();
    const double x1 = Links() + m_von.daysTo(erster) * BreiteSpalte();
    // The added 1 includes the last day: with columns 10 wide, a run from day offset 3 to 5 spans
    // 30 to 60 from the left edge.
    const double x2 = Links() + (m_von.daysTo(letzter) + 1) * BreiteSpalte();
    double y = Unten();
    // The last series at the bottom, series 0 on top.
    for (int i = TierbestandBalken(m_art) - 1; i >= 0; --i) {
        const double hoehe = Wert(serien.at(i), erster) * m_scale;
        // An empty class would otherwise leave a flat outline in the stack.
        if (hoehe <= 0)
            continue;
        const QColor farbe = prognose ? serien.at(i).dunkel : serien.at(i).fuellung;
        c->SetzePen(Druck() && !Farbe() ? QColor(Qt::black) : (prognose ? farbe : Grau),
            Druck() ? MMZuPixel(0.2) : 1, Qt::SolidLine);
        Fuellung(i, farbe);
        // Both edges are rounded from the running double, so adjoining segments share one edge and
        // rounding errors do not add up over the stack.
        c->Rectangle(RundeX(x1), RundeY(y - hoehe), RundeX(x2), RundeY(y));
        y -= hoehe;
    }
}

void TTierbestand::Zeichnen()
{
    BerechneDiagrammPos();
    // A reversed period is swapped in the members themselves, so von() and bis() report the new
    // order afterwards.
    if (m_von > m_bis)
        std::swap(m_von, m_bis);
    if (!m_werte)
        return;
    m_werte->SetStart(m_von);
    m_werte->SetEnde(m_bis);
    if (m_art == TTierbestandArt::tbaKuehe)
        m_werte->BerechnenKuehe(m_stall);
    else
        m_werte->Berechnen(m_stall);
    const QDate start = m_werte->Start(), ende = m_werte->Ende();
    m_achse = TierbestandAchse(m_werte->GetMaxTiere());
    // Pixels per animal: a plot 500 high with a top of 200 gives 2.5. The top is at least 10, so
    // this does not divide by zero.
    m_scale = (Unten() - Oben()) / m_achse.maximum;
    // First and last day both get a column, hence the added 1.
    SetzeSpalten(int(start.daysTo(ende) + 1));

    IMyCanvas *c = Canvas();
    if (!Druck()) {
        c->SetzeBrush(Aqua, Qt::SolidPattern);
        c->FillRect(QRect(Position(), Groesse()));
    }
    const QList<TTierbestandSerie> &serien = TierbestandSerien(m_art);
    const int balken = TierbestandBalken(m_art);
    const QDate morgen = heute().addDays(1);
    QPolygon gv, laktierend;
    QDate lauf = start;
    // Joins days with equal bars into one block and runs one day past the end to close the last
    // one. Counts of 5, 5, 6, 6 draw days 1 to 2 when day 3 is reached, and days 3 to 4 on the
    // extra fifth day.
    for (QDate tag = start; tag <= ende.addDays(1); tag = tag.addDays(1)) {
        if (tag > start) {
            // Tomorrow starts a new block even when the counts are equal, since forecast days have
            // their own colour.
            bool ende_ = tag > ende || tag == morgen;
            // Only the bar series are compared, each with the first day of the run, and the first
            // difference ends the search.
            for (int i = 0; i < balken && !ende_; ++i)
                ende_ = Wert(serien.at(i), tag) != Wert(serien.at(i), lauf);
            if (ende_) {
                ZeichneBlock(lauf, tag.addDays(-1));
                lauf = tag;
            }
        }
        // The extra day has no column, so it must not add a point to the curves.
        if (tag > ende)
            break;
        const double mitte = Spaltenmitte(int(start.daysTo(tag)));
        gv << QPoint(RundeX(mitte), RundeY(Unten() - m_werte->GetGVTag(tag) * m_scale));
        laktierend << QPoint(
            RundeX(mitte), RundeY(Unten() - m_werte->GetWerteTag(tag)[abLaktierend] * m_scale));
    }
    // The curves follow the blocks, as the bars would otherwise paint over them.
    if (m_art != TTierbestandArt::tbaKuehe && m_gvLinie)
        ZeichneKurve(gv, Qt::white);
    ZeichneKurve(laktierend, Qt::red);
    ZeichneAchsen();
    ZeichneLegende();
    UpdateErledigt();
}

void TTierbestand::ZeichneAchsen()
{
    IMyCanvas *c = Canvas();
    SetzeStandardPen();
    c->SetzeBrushClear();
    ZeichneLinie(Links(), Oben(), Links(), Unten());
    ZeichneLinie(Links(), Unten(), Rechts(), Unten());

    c->SetzeSchrift(u"Arial"_s, 9, FontStyle::Bold, Qt::black, false);
    // The top is a multiple of the step, so the last label sits exactly at the upper end: 140 with
    // step 20 gives 8 labels, 0 included.
    for (int v = 0; v <= m_achse.maximum; v += m_achse.schritt) {
        ZeichneAchsenTick(Links(), Unten() - v * m_scale, QString::number(v), true);
    }
    c->SetzeSchrift(u"Arial"_s, 8, FontStyle::Bold, Qt::black, false);
    const QDate start = m_werte->Start(), ende = m_werte->Ende();
    const int schritt = TierbestandDatumsSchritt(int(start.daysTo(ende) + 1));
    // Labels are counted from the first day, and the last day may get none: 40 days are marked at
    // the offsets 0, 14 and 28.
    for (QDate tag = start; tag <= ende; tag = tag.addDays(schritt)) {
        ZeichneDatumsTick(
            int(start.daysTo(tag)), GermanFormat::date(tag), 75, Druck() ? Tick() : 2 * Tick());
    }
}

int TTierbestand::LegendenSpaltenJeBlock() const
{
    // Two series share a column, rounded up: 11 bars need 6 columns and 7 need 4. On screen an
    // area 710 wide leaves 600 and so room for 4. The lower limit of 1 also keeps LegendenBloecke
    // from dividing by zero.
    const int spalten = (TierbestandBalken(m_art) + 1) / 2;
    if (Druck())
        return spalten;
    // The plot's width on the screen less the legend's indent, 150 pixels a column.
    return std::clamp((DiagrammPos().width() - 60 - 20 - 30) / 150, 1, spalten);
}

int TTierbestand::LegendenBloecke() const
{
    const int spalten = (TierbestandBalken(m_art) + 1) / 2;
    const int jeBlock = LegendenSpaltenJeBlock();
    // Rounds up: 6 columns at 4 per block make 2 blocks. The top margin and the start of the
    // legend both use this number, so they must keep the same 40 pixels per extra block.
    return (spalten + jeBlock - 1) / jeBlock;
}

void TTierbestand::ZeichneLegende()
{
    IMyCanvas *c = Canvas();
    const bool druck = Druck();
    const int jeBlock = LegendenSpaltenJeBlock();
    // Each extra block moves the start up by 40, which is two screen rows of 20. On paper there is
    // one block, so that term is 0.
    const double x0 = Links() + (druck ? 50 : 30),
                 y0 = Oben() - (druck ? 90 : 40) - 40 * (LegendenBloecke() - 1);
    const int spalte = druck ? 425 : 150, bw = druck ? 75 : 25, bh = druck ? 25 : 10;
    const int ecke = druck ? 5 : 7, zeile = druck ? 40 : 20;
    if (druck) {
        c->SetzeSchrift(u"Arial"_s, 14, FontStyle::Bold, Qt::black, false);
        TextAusgabe(Titel(), Qt::AlignLeft, x0, Position().y(), TVAlignment::tvaTop, 0);
    }
    const QList<TTierbestandSerie> &serien = TierbestandSerien(m_art);
    for (int i = 0; i < TierbestandBalken(m_art); ++i) {
        // Series fill a column of two before moving right. With 3 columns per block, series 9 is
        // in pair 4, so block 1, column 1 and row 3: x0 + 150 and y0 + 60 on screen.
        const int block = (i / 2) / jeBlock;
        const double x = x0 + ((i / 2) % jeBlock) * spalte,
                     y = y0 + (2 * block + i % 2) * zeile;
        SetzeStandardPen();
        Fuellung(i, serien.at(i).fuellung);
        c->RoundRect(RundeX(x), RundeY(y), RundeX(x + bw), RundeY(y + bh), ecke, ecke);
        c->SetzeSchrift(u"Arial"_s, 9, {}, Qt::black, false);
        c->SetzeBrushClear();
        TextAusgabe(u"  "_s + serien.at(i).text, Qt::AlignLeft, x + bw, y + bh / 2.0,
            TVAlignment::tvaCenter, 0);
    }
}

void TTierbestand::GetDaten(double x, QString &datum, QStringList &werte) const
{
    // Uses the column width of the last drawing. Column 0 is m_von, so a point in column 3 reads
    // the day three days later.
    const int spalte = Spalte(x);
    const QDate tag = m_von.addDays(spalte);
    datum = u"Daten am "_s + GermanFormat::date(tag);
    werte.clear();
    // Takes every series of the kind, not just the bars, so the value at index i belongs to row i
    // of TierbestandSerien. Without a counter the values are 0.
    for (const TTierbestandSerie &serie : TierbestandSerien(m_art)) {
        const double w = m_werte ? Wert(serie, tag) : 0;
        // Livestock units keep two decimals; the other sums are rounded to whole animals, so 12.6
        // reads as 13.
        werte << (serie.wert == W::GVE ? GermanFormat::number(w, 2)
                                       : QString::number(qint64(std::llround(w))));
    }
}
