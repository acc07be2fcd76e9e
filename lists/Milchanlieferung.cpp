/*
 * Draws milk deliveries as a chart with one column per month: quantity and money as bars against
 * the right axis, contents and prices as lines against a left axis from 0 to 10. The setters store
 * the period, the visible series and the currency, then ask for a redraw through Update. Zeichnen
 * reloads the rows, derives the first month, the column count and the scales from them, and then
 * calls the drawing methods, which depend on those values. GetDaten uses the same rows and first
 * month to turn an x position into text, so it reflects the last drawing.
 */
#include "Milchanlieferung.h"

#include <db/GermanFormat.h>
#include <db/Query.h>
#include <print/MyCanvas.h>

#include <QColor>
#include <QPolygon>

#include <cmath>

using namespace Qt::StringLiterals;

namespace {

const QColor Aqua(0, 255, 255);
const QColor MengeFarbe(0, 128, 0);
const QColor GeldFarbe(255, 127, 0);

// The line series in legend order, with the column and row of their legend entry.
enum class Linie { Fett, Eiweis, Keimzahl, Zellzahl, Preis37, Eigenpreis };
struct LinienArt
{
    Linie linie;
    const char16_t *name;
    QColor farbe;
};
// The order matters in two places: ZeichneLegende picks entries by index 0 to 5, and ZeichneLinien
// treats everything up to Zellzahl as contents. A new series has to fit both, in the enum as well
// as here.
const LinienArt Linien[] = {
    {Linie::Fett, u"Fett", QColor(255, 255, 0)},
    {Linie::Eiweis, u"Eiweis", QColor(255, 255, 255)},
    {Linie::Keimzahl, u"Keimzahl", QColor(0, 0, 255)},
    {Linie::Zellzahl, u"Zellzahl", QColor(0, 0, 0)},
    {Linie::Preis37, u"Preis bei 3,7%", QColor(255, 0, 255)},
    {Linie::Eigenpreis, u"Eigenpreis", QColor(0, 255, 0)},
};

QString MonatText(const QDate &d, bool langesJahr)
{
    return d.toString(langesJahr ? u"MM.yyyy"_s : u"MM.yy"_s);
}

// Whole months from a to b.
int MonateZwischen(const QDate &a, const QDate &b)
{
    // Days are ignored and the result is negative if b lies before a. November 2023 to February
    // 2024 gives 12 + 2 - 11 = 3.
    return (b.year() - a.year()) * 12 + b.month() - a.month();
}

} // namespace

// Picks the upper end and tick step of the right axis for a largest value p of 0 or more. The
// maximum is a multiple of the step, so the top tick lands exactly on the upper end.
TMilchAchse MilchAchse(qint64 p)
{
    TMilchAchse achse;
    const qint64 rundung = p >= 30000 ? 10000 : (p < 15000 ? 1000 : 5000);
    // Adding 1 after the integer division puts the maximum strictly above p and keeps it from
    // being 0, which matters because Zeichnen divides by it. 12001 gives 13000 with step 1000,
    // 15000 gives 20000 with step 5000, and 0 gives 1000.
    achse.maximum = (p / rundung + 1) * rundung;
    achse.schritt = achse.maximum > 30000 ? 10000 : (achse.maximum > 15000 ? 5000 : 1000);
    return achse;
}

// Thins out the month labels as the period grows: 11 columns get a label each, 12 get every second
// one (six labels), 24 every third one (eight labels).
int MilchMonatsSchritt(int monate)
{
    return monate <= 11 ? 1 : (monate <= 23 ? 2 : 3);
}

TMilchanlieferung::TMilchanlieferung(
    QPainter &painter, db::Transaction *transaction, QSize mdiGroesse)
    : TSpaltenStatistik(painter, transaction, mdiGroesse)
{
    // A call inside a constructor resolves to this class's own version, not to one in a derived
    // class. Zeichnen repeats the calculation before each drawing.
    BerechneDiagrammPos();
}

TMilchanlieferung::TMilchanlieferung(db::Transaction *transaction, bool farbe)
    : TSpaltenStatistik(transaction, farbe)
{
    BerechneDiagrammPos();
}

TMilchanlieferung::~TMilchanlieferung() = default;

QString TMilchanlieferung::GetTitel() const
{
    return u"Milchanlieferung"_s;
}

// Shared by the switches for the series; setting the value already held causes no redraw. The date
// and currency setters call Update even when nothing changes.
void TMilchanlieferung::Setze(bool &feld, bool wert)
{
    if (feld == wert)
        return;
    feld = wert;
    Update();
}

void TMilchanlieferung::Setvon(const QDate &wert)
{
    m_von = wert;
    Update();
}

void TMilchanlieferung::Setbis(const QDate &wert)
{
    m_bis = wert;
    Update();
}

void TMilchanlieferung::SetMenge(bool wert)
{
    Setze(m_menge, wert);
}

void TMilchanlieferung::SetMilchgeld(bool wert)
{
    Setze(m_milchgeld, wert);
}

void TMilchanlieferung::SetInhaltsstoffe(bool wert)
{
    Setze(m_inhaltsstoffe, wert);
}

void TMilchanlieferung::SetPreis37(bool wert)
{
    Setze(m_preis37, wert);
}

void TMilchanlieferung::SetEigenpreis(bool wert)
{
    Setze(m_eigenpreis, wert);
}

// Nothing is converted here. Each loaded row keeps its own currency and Geld converts at the time
// of use.
void TMilchanlieferung::SetWaehrung(Waehrung wert)
{
    m_waehrung = wert;
    Update();
}

// Goes through the setters so that the changes pass through Update, bracketed as one block. Rows,
// first month and scales are not taken over; the next Zeichnen works them out again.
void TMilchanlieferung::Copy(const TMilchanlieferung &quelle)
{
    BeginUpdate();
    Setvon(quelle.m_von);
    Setbis(quelle.m_bis);
    SetMenge(quelle.m_menge);
    SetMilchgeld(quelle.m_milchgeld);
    SetInhaltsstoffe(quelle.m_inhaltsstoffe);
    SetPreis37(quelle.m_preis37);
    SetEigenpreis(quelle.m_eigenpreis);
    SetWaehrung(quelle.m_waehrung);
    EndUpdate();
}

void TMilchanlieferung::BerechneDiagrammPos()
{
    TBestandstatistik::BerechneDiagrammPos();
    // Room below the plot for the months turned by 45 degrees.
    SetzeRechteck(QMargins(50, 50, 70, 62), QMargins(120, 170, 200, 160));
}

// Converts from the row's currency to the displayed one. A missing amount becomes 0, so callers
// that must tell missing from zero check the optional first, as ZeichneBalken and GetDaten do.
double TMilchanlieferung::Geld(const TMilchMonat &m, const std::optional<double> &betrag) const
{
    return betrag ? WaehrungUmrechnen(m.waehrung, m_waehrung, *betrag) : 0.0;
}

// Replaces the rows with those of the period, both ends included. Without a query the list stays
// empty, and Zeichnen then draws an empty chart with one column.
void TMilchanlieferung::Lade()
{
    m_zeilen.clear();
    db::Query *q = Query();
    if (!q)
        return;
    // The text is set and prepared once; later calls only close the previous result, bind the new
    // dates and execute again.
    if (q->sql().isEmpty()) {
        // The sort order is required: Zeichnen takes the first and last row as the ends of the
        // time axis, and ZeichneLinien detects gaps by comparing neighbouring rows. The field
        // numbers below follow this column list.
        q->setSql(u"SELECT MONAT, MENGE, FETT, EIWEIS, KEIMZAHL, ZELLZAHL, PREIS37, PREISEIGEN, "
                  "MILCHGELD, WAEHRUNG FROM T_MILCHANLIEFERUNG WHERE MONAT BETWEEN :VON AND :BIS "
                  "ORDER BY MONAT NULLS LAST"_s);
        q->prepare();
    }
    q->close();
    q->setParam(u"VON"_s, m_von);
    q->setParam(u"BIS"_s, m_bis);
    q->execute();
    while (q->next()) {
        TMilchMonat m;
        m.monat = q->field(0).asDate().value_or(QDate());
        m.menge = q->field(1).toInt64();
        m.fett = q->field(2).toDouble();
        m.eiweis = q->field(3).toDouble();
        m.keimzahl = q->field(4).toInt();
        m.zellzahl = q->field(5).toInt();
        m.preis37 = q->field(6).toDouble();
        m.preisEigen = q->field(7).toDouble();
        m.milchgeld = q->field(8).toDouble();
        m.waehrung = WaehrungIndex(q->field(9).asString().trimmed());
        // A row without a valid month has no column to stand in.
        if (m.monat.isValid())
            m_zeilen.append(m);
    }
    q->close();
}

int TMilchanlieferung::Spalte(const QDate &monat) const
{
    return MonateZwischen(m_erster, monat);
}

// Returns null for a month without a row, and the first match if a month occurs twice. The pointer
// leads into m_zeilen and must not be kept beyond the next Lade.
const TMilchMonat *TMilchanlieferung::MonatZuSpalte(int spalte) const
{
    for (const TMilchMonat &m : m_zeilen) {
        if (Spalte(m.monat) == spalte)
            return &m;
    }
    return nullptr;
}

void TMilchanlieferung::Zeichnen()
{
    BerechneDiagrammPos();
    Lade();
    const bool ats = m_waehrung == Waehrung::ATS;
    qint64 p = 0;
    // Finds the largest value for the right axis. Hidden series count too, so switching quantity
    // or money off does not change the scale.
    for (const TMilchMonat &m : m_zeilen) {
        p = std::max(p, m.menge.value_or(0));
        double geld = std::round(Geld(m, m.milchgeld));
        // Schilling amounts share the axis at a tenth of their size. 120000 becomes 12000, p
        // becomes 12001 and the axis ends at 13000; m_scaleGeld below applies the same factor to
        // the bars.
        if (ats)
            geld /= 10;
        // The added 1 makes up for the fraction lost in the conversion to an integer.
        if (geld > double(p))
            p = qint64(geld) + 1;
    }
    m_erster = m_zeilen.isEmpty() ? m_von : m_zeilen.first().monat;
    // Both ends count: January to December are twelve columns.
    m_monate
        = m_zeilen.isEmpty() ? 1 : std::max(1, MonateZwischen(m_erster, m_zeilen.last().monat) + 1);
    m_achse = MilchAchse(p);
    const double hoehe = Unten() - Oben();
    m_scaleAllgemein = hoehe / 10;
    m_scaleMilch = hoehe / double(m_achse.maximum);
    m_scaleGeld = ats ? m_scaleMilch / 10 : m_scaleMilch;
    SetzeSpalten(m_monate);

    IMyCanvas *c = Canvas();
    if (!Druck()) {
        c->SetzeBrush(Aqua, Qt::SolidPattern);
        c->FillRect(QRect(Position(), Groesse()));
    }
    // Bars come first so that axes and lines are drawn over them.
    ZeichneBalken();
    ZeichneAchsen();
    ZeichneLinien();
    ZeichneLegende();
    UpdateErledigt();
}

void TMilchanlieferung::ZeichneAchsen()
{
    IMyCanvas *c = Canvas();
    const bool ats = m_waehrung == Waehrung::ATS;
    SetzeStandardPen();
    c->SetzeBrushClear();
    ZeichneLinie(Links(), Oben(), Links(), Unten());
    ZeichneLinie(Links(), Unten(), Rechts(), Unten());
    ZeichneLinie(Rechts(), Unten(), Rechts(), Oben());

    c->SetzeSchrift(u"Arial"_s, 9, FontStyle::Bold, Qt::black, false);
    for (int i = 0; i <= 10; ++i) {
        // The bare number: a trailing "..." reads as a label cut short.
        ZeichneAchsenTick(Links(), Unten() - i * m_scaleAllgemein, QString::number(i), true);
    }
    for (qint64 v = 0; v <= m_achse.maximum; v += m_achse.schritt) {
        // In Schilling the label gets "(0)" appended: "5.000(0)" reads as 5000 for the quantity
        // and 50000 for the money.
        ZeichneAchsenTick(Rechts(), Unten() - double(v) * m_scaleMilch,

            u" "_s + GermanFormat::numberGrouped(double(v), 0) + (ats ? u"(0)"_s : QString()),
            false);
    }

    c->SetzeSchrift(u"Arial"_s, 8, FontStyle::Bold, Qt::black, false);
    const int schritt = MilchMonatsSchritt(m_monate);
    for (int s = 0; s < m_monate; s += schritt) {
        ZeichneDatumsTick(s, MonatText(m_erster.addMonths(s), true), 70, Tick());
    }

    c->SetzeSchrift(u"Arial"_s, 9, {}, Qt::black, false);
    const double titelY = Oben() - 2 * Tick();
    // The right title is built upwards from the plot: "-menge" sits just above the axis and
    // "Milchgeld &" one text height higher, so together they read as one title.
    TextAusgabe(u"Werte"_s, Qt::AlignHCenter, Links(), titelY, TVAlignment::tvaBottom, 0);
    TextAusgabe(u"-menge"_s, Qt::AlignHCenter, Rechts(), titelY, TVAlignment::tvaBottom, 0);
    TextAusgabe(u"Milchgeld &"_s, Qt::AlignHCenter, Rechts(),
        titelY - c->TextExtent(u"-menge"_s).height(), TVAlignment::tvaBottom, 0);
}

void TMilchanlieferung::ZeichneBalken()
{
    IMyCanvas *c = Canvas();
    // On screen the bars are filled solid. In print they are hatched in opposite directions, so
    // quantity and money can be told apart even in black.
    const auto fuellen = [&](const QColor &farbe, Qt::BrushStyle muster) {
        if (!Druck())
            c->SetzeBrush(farbe, Qt::SolidPattern);
        else
            c->SetzeBrush(Farbe() ? farbe : QColor(Qt::black), muster);
    };
    SetzeStandardPen();
    for (const TMilchMonat &m : m_zeilen) {
        const int s = Spalte(m.monat);
        const double x1 = Links() + s * BreiteSpalte(), x2 = x1 + BreiteSpalte();
        if (m_menge && m.menge) {
            fuellen(MengeFarbe, Qt::FDiagPattern);
            Canvas()->Rectangle(RundeX(x1), RundeY(Unten() - double(*m.menge) * m_scaleMilch),
                RundeX(x2), RundeY(Unten()));
        }
        // Both bars take the full column width, and money is drawn second, in front of the
        // quantity. A missing amount draws no bar.
        if (m_milchgeld && m.milchgeld) {
            fuellen(GeldFarbe, Qt::BDiagPattern);
            Canvas()->Rectangle(RundeX(x1), RundeY(Unten() - Geld(m, m.milchgeld) * m_scaleGeld),
                RundeX(x2), RundeY(Unten()));
        }
    }
}

// Draws each visible series as one or more curves, split wherever a month is missing. The divisors
// bring the values onto the left axis: a Keimzahl of 25 and a Zellzahl of 250 both land at 2.5, a
// price of 35 at 3.5, or 350 in Schilling also at 3.5.
void TMilchanlieferung::ZeichneLinien()
{
    const bool ats = m_waehrung == Waehrung::ATS;
    const double preisTeiler = ats ? 100 : 10;
    for (const LinienArt &art : Linien) {
        const bool an = (art.linie == Linie::Preis37 && m_preis37)
            || (art.linie == Linie::Eigenpreis && m_eigenpreis)
            || (art.linie <= Linie::Zellzahl && m_inhaltsstoffe);
        if (!an)
            continue;
        QPolygon punkte;
        // Column 0 must not count as a continuation, so the start value is -2 rather than -1.
        int vorige = -2;
        for (const TMilchMonat &m : m_zeilen) {
            double wert = 0;
            switch (art.linie) {
            case Linie::Fett:
                wert = m.fett.value_or(0);
                break;
            case Linie::Eiweis:
                wert = m.eiweis.value_or(0);
                break;
            case Linie::Keimzahl:
                wert = m.keimzahl.value_or(0) / 10.0;
                break;
            case Linie::Zellzahl:
                wert = m.zellzahl.value_or(0) / 100.0;
                break;
            case Linie::Preis37:
                wert = Geld(m, m.preis37) / preisTeiler;
                break;
            case Linie::Eigenpreis:
                wert = Geld(m, m.preisEigen) / preisTeiler;
                break;
            }
            const int s = Spalte(m.monat);
            // A month without a row or a value of 0 breaks the line.
            if (s != vorige + 1 || wert <= 0) {
                // Also reached with no points collected, for example at the first row, so
                // ZeichneKurve has to accept an empty polygon. Values 4.1, 4.2, 0, 4.3 give a
                // curve of two points and then one of a single point.
                ZeichneKurve(punkte, art.farbe);
                punkte.clear();
            }
            vorige = s;
            if (wert > 0) {
                punkte << QPoint(
                    RundeX(Spaltenmitte(s)), RundeY(Unten() - wert * m_scaleAllgemein));
            }
        }
        // The last run has no break after it and is drawn here.
        ZeichneKurve(punkte, art.farbe);
    }
}

void TMilchanlieferung::ZeichneLegende()
{
    IMyCanvas *c = Canvas();
    const bool druck = Druck();
    const double x0 = Links() + (druck ? 100 : 30), y0 = Oben() - (druck ? 90 : 40);
    const int bw = druck ? 100 : 30, bh = druck ? 25 : 10, ecke = druck ? 5 : 7;
    const int zeile = druck ? 40 : 20, spalte = druck ? 350 : 100;
    if (druck) {
        c->SetzeSchrift(u"Arial"_s, 14, FontStyle::Bold, Qt::black, false);
        TextAusgabe(
            u"Milchanlieferung von %1 bis %2"_s.arg(MonatText(m_von, true), MonatText(m_bis, true)),
            Qt::AlignLeft, x0, Position().y(), TVAlignment::tvaTop, 0);
    }
    // Current legend column. The lambdas below capture it by reference, so each entry lands in the
    // column valid at the time of the call; a hidden group takes up no column and later groups
    // move left.
    int s = 0;
    const auto text = [&](double x, double y, const QString &name) {
        c->SetzeSchrift(u"Arial"_s, 9, {}, Qt::black, false);
        c->SetzeBrushClear();
        TextAusgabe(u"  "_s + name, Qt::AlignLeft, x + bw, y + bh / 2.0, TVAlignment::tvaCenter, 0);
    };
    const auto kasten
        = [&](int reihe, const QString &name, const QColor &farbe, Qt::BrushStyle muster) {
              const double x = x0 + s * spalte, y = y0 + reihe * zeile;
              SetzeStandardPen();
              if (!druck)
                  c->SetzeBrush(farbe, Qt::SolidPattern);
              else
                  c->SetzeBrush(Farbe() ? farbe : QColor(Qt::black), muster);
              c->RoundRect(RundeX(x), RundeY(y), RundeX(x + bw), RundeY(y + bh), ecke, ecke);
              text(x, y, name);
          };
    const auto linie = [&](int reihe, const LinienArt &art) {
        const double x = x0 + s * spalte, y = y0 + reihe * zeile;
        const int ym = RundeY(y + bh / 2.0);
        ZeichneKurve(QPolygon({QPoint(RundeX(x), ym), QPoint(RundeX(x + bw), ym)}), art.farbe);
        text(x, y, QString::fromUtf16(art.name));
    };
    if (m_menge || m_milchgeld) {
        if (m_menge)
            kasten(0, u"Menge"_s, MengeFarbe, Qt::FDiagPattern);
        if (m_milchgeld)
            kasten(1, u"Milchgeld"_s, GeldFarbe, Qt::BDiagPattern);
        ++s;
    }
    if (m_inhaltsstoffe) {
        linie(0, Linien[0]);
        linie(1, Linien[1]);
        ++s;
        linie(0, Linien[2]);
        linie(1, Linien[3]);
        ++s;
    }
    if (m_preis37 || m_eigenpreis) {
        if (m_preis37)
            linie(0, Linien[4]);
        if (m_eigenpreis)
            linie(1, Linien[5]);
        ++s;
    }
}

// Texts for the column at x. The month is filled in even if it has no row; missing values appear
// as "---", not as the 0 used for drawing.
TMilchDaten TMilchanlieferung::GetDaten(double x) const
{
    const int s = Spalte(x);
    TMilchDaten daten;
    daten.monat = u"Monat "_s + MonatText(m_erster.addMonths(s), true);
    const TMilchMonat *m = MonatZuSpalte(s);
    if (!m) {
        // Eight dashes, matching the eight entries of the full list below; both must change
        // together.
        daten.werte = QStringList(8, u"---"_s);
        return daten;
    }
    const bool ats = m_waehrung == Waehrung::ATS;
    const auto zahl = [](const auto &wert, int stellen, bool gruppiert) {
        if (!wert)
            return u"---"_s;
        return gruppiert ? GermanFormat::numberGrouped(double(*wert), stellen)
                         : GermanFormat::number(double(*wert), stellen);
    };
    // Prices are shown without decimals in Schilling and with two otherwise.
    const auto preis = [&](const std::optional<double> &p) {
        return p ? GermanFormat::number(Geld(*m, p), ats ? 0 : 2) : u"---"_s;
    };
    daten.werte = {zahl(m->menge, 0, true),
        m->milchgeld ? u"(%1) %2"_s.arg(
            WaehrungName(m_waehrung), GermanFormat::numberGrouped(Geld(*m, m->milchgeld), 2))
                     : u"---"_s,
        zahl(m->fett, 2, false), zahl(m->eiweis, 2, false), zahl(m->keimzahl, 0, true),
        zahl(m->zellzahl, 0, true), preis(m->preis37), preis(m->preisEigen)};
    return daten;
}
