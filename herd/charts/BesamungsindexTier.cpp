/*
 * Draws the insemination index of one animal as a pie chart with a legend, for two screen views
 * and for print. The three factories differ in the base-class setup they run, and that display
 * kind later decides sizes and positions. Zeichnen is the whole run: it computes the layout, draws
 * the class legend, reads the calvings while counting them per class, and then draws the pie and
 * the texts around it. Classes are numbered from 1 to 7 throughout, so arrays and slices counted
 * from 0 need a shift by one.
 */
#include "BesamungsindexTier.h"

#include <core/statistics/Torte3D.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <print/MyCanvas.h>

using namespace Qt::StringLiterals;

namespace {

const char *klassenText(int klasse)
{
    // The order must match the numbers from Klasse(): entry 0 is class 1 and entry 6 is class 7.
    // The index is not checked, so callers must pass 1 to 7.
    static const char *texte[TBesamungsindexTier::KlassenAnzahl]
        = {"1 Bes.", "2 Bes.", "3 Bes.", "4 Bes.", "5 Bes.", ">= 6 Bes.", "Unbek."};
    return texte[klasse - 1];
}

} // namespace

// The query is set up once with the object; each drawing sets the animal and executes it again.
TBesamungsindexTier::TBesamungsindexTier(db::Transaction &transaction)
    : TTierStatistik(&transaction)
    , m_ibsql(std::make_unique<db::Query>(
          transaction, u"SELECT NR, ANZAHL_BES FROM P_GET_KALBUNGEN_TIER(:TIER_ID)"_s))
{
}

TBesamungsindexTier::~TBesamungsindexTier() = default;

std::unique_ptr<TBesamungsindexTier> TBesamungsindexTier::CreateStammdaten(
    QPainter &painter, db::Transaction &transaction)
{
    // The constructor is private, so std::make_unique cannot reach it and the object is created
    // with new.
    std::unique_ptr<TBesamungsindexTier> g(new TBesamungsindexTier(transaction));
    g->InitStammdaten(painter);
    return g;
}

std::unique_ptr<TBesamungsindexTier> TBesamungsindexTier::CreateTierstatistik(
    QPainter &painter, db::Transaction &transaction, const QString &tierKenner)
{
    std::unique_ptr<TBesamungsindexTier> g(new TBesamungsindexTier(transaction));
    g->InitTierstatistik(painter);
    g->SetTierKenner(tierKenner);
    return g;
}

std::unique_ptr<TBesamungsindexTier> TBesamungsindexTier::CreateDruck(
    db::Transaction &transaction, const QString &tierKenner, bool farbe)
{
    std::unique_ptr<TBesamungsindexTier> g(new TBesamungsindexTier(transaction));
    g->InitDruckModus(farbe);
    g->SetTierKenner(tierKenner);
    return g;
}

QString TBesamungsindexTier::GetTitel() const
{
    return u"Besamungsindex"_s;
}

QString TBesamungsindexTier::KlassenText(int klasse)
{
    return QString::fromLatin1(klassenText(klasse));
}

QColor TBesamungsindexTier::KlassenFarbe(int klasse, bool seitenwand)
{
    const TBesamungsKlasse &k = BesamungsKlasse(klasse);
    return seitenwand ? k.seite : k.oben;
}

int TBesamungsindexTier::Klasse(std::optional<int> anzahlBes)
{
    if (!anzahlBes || *anzahlBes < 1)
        return 7;
    // Everything from six upwards shares class 6: 3 stays 3, while 6 and 9 both give 6.
    return std::min(*anzahlBes, 6);
}

void TBesamungsindexTier::SetzeKlassenBrush(int klasse, bool seitenwand)
{
    SetzeBesamungsKlassenBrush(*Canvas(), klasse, seitenwand, Druck(), Farbe());
}

void TBesamungsindexTier::SetzeHintergrundBrush()
{
    SetzeTorteHintergrund(*Canvas(), Druck());
}

// All positions start from Position(), so the diagram moves as a whole. The legend and pie methods
// read just the members set here, which is why Zeichnen calls this before drawing anything.
void TBesamungsindexTier::BerechneDiagrammPos()
{
    const QPoint p = Position();
    const QSize g = Groesse();
    switch (Art()) {
    case TTierStatistikDarstellung::tsdStammdaten:
    case TTierStatistikDarstellung::tsdTierstatistik:
        m_legendeObenLinks = p + QPoint(20, 20);
        m_legendeAbstand = 20;
        m_legendeGroesse = QSize(30, 11);
        m_legendeText = p.x() + 60;
        m_legendeRundung = 7;
        if (Art() == TTierStatistikDarstellung::tsdStammdaten) {
            m_torteMittelpunkt = p + QPoint(360, 170);
            m_torteRadius = QSize(191, 96);
            m_torteHoehe = 30;
        } else {
            // This view scales with its width: at 400 the radii are 160 and 80 and the height is
            // 80 / 3 = 26 in whole numbers. Half the radius vertically gives the tilted look.
            const int r = int(0.4 * g.width());
            m_torteMittelpunkt = p + QPoint(g.width() / 2, g.height() / 2);
            m_torteRadius = QSize(r, r / 2);
            m_torteHoehe = m_torteRadius.height() / 3;
        }
        break;
    case TTierStatistikDarstellung::tsdDruck: {
        // Tenths of a millimetre.
        m_legendeObenLinks = p + QPoint(0, 200);
        m_legendeAbstand = 60;
        m_legendeGroesse = QSize(60, 30);
        m_legendeText = p.x() + 80;
        m_legendeRundung = 20;
        // The added 250 moves the centre 125 to the right, away from the legend on the left, and
        // the subtracted 100 moves it 50 up. For an area of 1000 by 800 at the origin the centre
        // is (625, 350).
        m_torteMittelpunkt = QPoint(p.x() + (g.width() + 250) / 2, p.y() + (g.height() - 100) / 2);
        const int r = int(0.3 * g.width());
        m_torteRadius = QSize(r, r / 2);
        m_torteHoehe = 100;
        break;
    }
    }
}

void TBesamungsindexTier::Zeichnen()
{
    IMyCanvas *c = Canvas();
    SetzeStandardPen();
    BerechneDiagrammPos();
    // Only the screen views get a filled background; in print the paper stays as it is.
    if (!Druck()) {
        c->SetzeBrush(Qt::cyan, Qt::SolidPattern);
        c->FillRect(QRect(Position(), Groesse()));
    }
    c->SetzeSchrift(u"Arial"_s, 9, {}, Qt::black, false);
    if (Legende())
        for (int k = 1; k <= KlassenAnzahl; ++k)
            ZeichneLegendeZeile(k, k, true);

    // One slot more than there are classes, so the class number is the index; slot 0 stays unused.
    std::array<int, KlassenAnzahl + 1> anzahl{};
    int kalbungen = 0, summe = 0, bekannt = 0;
    db::Query &q = *m_ibsql;
    q.setParam(u"TIER_ID"_s, Tier());
    q.execute();
    while (q.next()) {
        ++kalbungen;
        const db::Field bes = q.field(u"ANZAHL_BES"_s);
        const int klasse = Klasse(bes.isNull() ? std::nullopt : std::optional(bes.asInt(0)));
        ++anzahl[size_t(klasse)];
        // Calvings without a known count appear in the pie but not in the mean. The true count is
        // added, not the class: 1, 2, 9 and NULL give 12 / 3 = 4, although four calvings are
        // shown.
        if (klasse != 7) {
            summe += bes.asInt(0);
            ++bekannt;
        }
        // The row is placed by the calving number NR and not by the order of reading, so gaps in
        // the numbers leave gaps in the list.
        if (Legende())
            ZeichneLegendeZeile(klasse, q.field(u"NR"_s).asInt(0), false);
    }
    q.close();

    const QPoint m = m_torteMittelpunkt;
    const QSize r = m_torteRadius;
    if (Legende()) {
        c->SetzeSchrift(u"Arial"_s, 12, FontStyle::Bold, Qt::black, false);
        SetzeHintergrundBrush();
        const QString text
            = kalbungen == 1 ? u"1 Kalbung"_s : QString::number(kalbungen) + u" Kalbungen"_s;
        TextAusgabe(
            text, Qt::AlignHCenter, m.x(), m.y() - 1.4 * r.height(), TVAlignment::tvaBottom, 0);
    }
    ZeichneTorte(kalbungen, anzahl);
    if (Legende()) {
        c->SetzeSchrift(u"Arial"_s, 12, FontStyle::Bold, Qt::black, false);
        SetzeHintergrundBrush();
        // Dashes replace the mean when no calving has a known count, which also avoids dividing by
        // zero.
        const QString index
            = bekannt > 0 ? GermanFormat::number(double(summe) / bekannt, 2) : u"-.--"_s;
        // The pie height is added here, unlike for the heading above, so that the text clears the
        // side wall below the ellipse.
        TextAusgabe(u"Besamungsindex: "_s + index, Qt::AlignHCenter, m.x(),
            m.y() + 1.4 * r.height() + m_torteHoehe, TVAlignment::tvaTop, 0);
    }
    if (!TierKenner().isEmpty())
        ZeichneTierkenner(TierKenner());
    UpdateErledigt();
}

void TBesamungsindexTier::ZeichneLegendeZeile(int klasse, int nummer, bool klassenzeile)
{
    IMyCanvas *c = Canvas();
    // With a spacing of 20, class 7 lies 120 below the top and calving 1 lies 160 below it (0 + 8
    // * 20), which leaves the row at 140 empty.
    int y = m_legendeObenLinks.y() + (nummer - 1) * m_legendeAbstand;
    if (!klassenzeile)
        y += 8 * m_legendeAbstand; // one empty line below the seven classes
    SetzeStandardPen();
    SetzeKlassenBrush(klasse, false);
    c->RoundRect(m_legendeObenLinks.x(), y, m_legendeObenLinks.x() + m_legendeGroesse.width(),
        y + m_legendeGroesse.height(), m_legendeRundung, m_legendeRundung);
    SetzeHintergrundBrush();
    const QString text = klassenzeile ? KlassenText(klasse) : QString::number(nummer) + u". Kal"_s;
    // In the tsdStammdaten view the text sits 2 units higher than its colour box.
    const int textY = Art() == TTierStatistikDarstellung::tsdStammdaten ? y - 2 : y;
    c->TextOut(m_legendeText, textY, text, Qt::AlignLeft, TVAlignment::tvaTop, 0);
}

void TBesamungsindexTier::ZeichneTorte(int gesamt, const std::array<int, KlassenAnzahl + 1> &anzahl)
{
    // An animal without calvings gets no pie, while the heading and the index text are still drawn
    // by the caller.
    if (gesamt <= 0)
        return;
    Canvas()->SetzeSchrift(u"Arial"_s, 9, {}, Qt::black, false);
    SetzeStandardPen();
    // The pie routine asks for its brushes through these callbacks. It counts slices from 0, hence
    // the + 1 to get the class. Percentages appear together with the legend.
    const TTorte3D torte{.mitte = m_torteMittelpunkt,
        .radius = m_torteRadius,
        .hoehe = m_torteHoehe,
        .prozente = Legende(),
        .setzeBrush = [this](int stueck, bool seite) { SetzeKlassenBrush(stueck + 1, seite); },
        .setzeTextHintergrund = [this] { SetzeHintergrundBrush(); }};
    // Skips the unused slot 0, so that slice 0 is class 1 and fits the shift in setzeBrush; the
    // two must be changed together.
    ZeichneTorte3D(*Canvas(), torte, std::span<const int>(anzahl).subspan(1));
}
