/*
 * Draws the herd's insemination index as a pie with a legend, a heading and the index line, on the
 * screen or on paper. Zeichnen drives everything: it lays out the geometry, draws the legend, lets
 * lesen query the period and then draws what depends on those figures. The slice counts and totals
 * are kept in members, so the getters return the values of the latest reading. Both ends of the
 * period must be valid dates before drawing, or the chart shows zeros.
 */
#include "BesamungsindexBestand.h"

#include <core/statistics/Torte3D.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <print/MyCanvas.h>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// Indexed by slice number minus 1. The order must match Stueck for the first six entries, and the
// leavers stay last.
const char *const kStueckTexte[TBesamungsindexBestand::StueckAnzahl]
    = {"1 Bes.", "2 Bes.", "3 Bes.", "4 Bes.", "5 Bes.", ">= 6 Bes.", "Abgang"};

QString datumText(const QDate &datum)
{
    return datum.toString(u"dd.MM.yyyy"_s);
}

} // namespace

TBesamungsindexBestand::TBesamungsindexBestand(
    QPainter &painter, db::Transaction &transaction, QSize mdiGroesse)
    : TBestandstatistik(painter, &transaction, mdiGroesse)
{
}

TBesamungsindexBestand::TBesamungsindexBestand(db::Transaction &transaction, bool farbe)
    : TBestandstatistik(&transaction, farbe)
{
}

TBesamungsindexBestand::~TBesamungsindexBestand() = default;

std::unique_ptr<TBesamungsindexBestand> TBesamungsindexBestand::CreateBildschirm(
    QPainter &painter, db::Transaction &transaction, QSize mdiGroesse)
{
    return std::unique_ptr<TBesamungsindexBestand>(
        new TBesamungsindexBestand(painter, transaction, mdiGroesse));
}

std::unique_ptr<TBesamungsindexBestand> TBesamungsindexBestand::CreateDruck(
    db::Transaction &transaction, bool farbe)
{
    return std::unique_ptr<TBesamungsindexBestand>(new TBesamungsindexBestand(transaction, farbe));
}

// The figures keep their old values here; the next call of lesen brings them in line with the new
// period.
void TBesamungsindexBestand::SetVon(const QDate &datum)
{
    m_von = datum;
    Update();
}

void TBesamungsindexBestand::SetBis(const QDate &datum)
{
    m_bis = datum;
    Update();
}

// Only the period is taken, not the counts, so the target reads its own figures when it is drawn.
// Update is not called here, unlike in the two setters.
void TBesamungsindexBestand::Copy(const TBesamungsindexBestand &quelle)
{
    m_von = quelle.m_von;
    m_bis = quelle.m_bis;
}

QString TBesamungsindexBestand::GetTitel() const
{
    return u"Besamungsindex - Gesamtbestand"_s;
}

// A number outside 1 to 7 falls to the nearest slice, so 0 gives "1 Bes." and 9 gives "Abgang".
QString TBesamungsindexBestand::StueckText(int stueck)
{
    return QString::fromLatin1(kStueckTexte[std::clamp(stueck, 1, StueckAnzahl) - 1]);
}

// The upper limit is 6 and not StueckAnzahl, because slice 7 belongs to the leavers and a calving
// must never land there.
int TBesamungsindexBestand::Stueck(int anzahlBes)
{
    return std::clamp(anzahlBes, 1, 6);
}

QString TBesamungsindexBestand::KalbungenText(int kalbungen)
{
    return kalbungen == 1 ? u"1 Kalbung"_s : QString::number(kalbungen) + u" Kalbungen"_s;
}

QString TBesamungsindexBestand::AbgaengeText(int abgaenge)
{
    return abgaenge == 1 ? u"1 Abgang"_s : QString::number(abgaenge) + u" Abgänge"_s;
}

// Divides all inseminations by all calvings. One calving after 1 insemination and two after 2 each
// give 5 / 3, shown with two decimals as 1,67. Without calvings a placeholder avoids the division
// by zero.
QString TBesamungsindexBestand::IndexText() const
{
    if (m_kalbungen <= 0)
        return u"Besamungsindex: -.--"_s;
    return u"Besamungsindex: "_s + GermanFormat::number(double(m_besamungen) / m_kalbungen, 2);
}

// Sets all positions for legend and pie from the base's chart rectangle, in pixels for the screen
// and in tenths of a millimetre for paper. On a screen area of 520 by 400 the free width is 400,
// which is narrower than 4:3, so c is 400, the radii are 120 and 60, the pie is 20 high and its
// centre lies at x + 320, y + 190.
void TBesamungsindexBestand::BerechneDiagrammPos()
{
    TBestandstatistik::BerechneDiagrammPos();
    const int x = Position().x(), y = Position().y();
    // A height of at least 1 keeps the proportion below from dividing by zero.
    const int w = Groesse().width(), h = std::max(Groesse().height(), 1);
    if (!Druck()) {
        m_legendeObenLinks = QPoint(x + 20, y + 20);
        m_legendeAbstand = 20;
        m_legendeGroesse = QSize(30, 11);
        m_legendeText = x + 60;
        m_legendeRundung = 7;
        // The pie keeps the proportion 4:3 beside the legend's 120 pixels.
        const int c = double(w - 120) / h > 4.0 / 3.0 ? h * 4 / 3 + 120 : w - 120;
        const int rx = int(std::lround(0.3 * c));
        m_torteRadius = QSize(rx, rx / 2);
        m_torteHoehe = m_torteRadius.height() / 3;
        m_torteMittelpunkt = QPoint(x + (w - 120) / 2 + 120, y + (h - m_torteHoehe) / 2);
    } else {
        // Tenths of a millimetre.
        m_legendeObenLinks = QPoint(x, y + 200);
        m_legendeAbstand = 60;
        m_legendeGroesse = QSize(60, 30);
        m_legendeText = x + 80;
        m_legendeRundung = 20;
        const int rx = int(std::lround(0.3 * w));
        m_torteRadius = QSize(rx, rx / 2);
        m_torteHoehe = 100;
        m_torteMittelpunkt = QPoint(x + (w + 250) / 2, y + (h - 100) / 2);
    }
}

void TBesamungsindexBestand::SetzeHintergrundBrush()
{
    SetzeTorteHintergrund(*Canvas(), Druck());
}

// Fills the seven slice counts and the totals for the period. The reset comes first, so an
// incomplete period leaves zeros and not the figures of an earlier one.
void TBesamungsindexBestand::lesen()
{
    m_anzahl.fill(0);
    m_kalbungen = 0;
    m_abgaenge = 0;
    m_besamungen = 0;
    if (!Transaction() || !m_von.isValid() || !m_bis.isValid())
        return;
    db::Query &q = *Query();
    q.setSql(u"SELECT NR, COUNT(DATUM) ANZAHL FROM P_GET_BESAMUNGSINDEX_BESTAND(:VON, :BIS)\n"
             "GROUP BY NR"_s);
    q.setParam(u"VON"_s, m_von);
    q.setParam(u"BIS"_s, m_bis);
    q.execute();
    while (q.next()) {
        const int nr = q.field(u"NR"_s).asInt(0);
        const int anzahl = q.field(u"ANZAHL"_s).asInt(0);
        // The true number counts here even when the slice is capped: two calvings with 8
        // inseminations add 16 to the sum but stand in slice 6. The cast makes the product 64 bits
        // wide before it can overflow.
        m_besamungen += (long long)nr * anzahl;
        m_kalbungen += anzahl;
        // Added and not assigned, because several values of NR share the last calving slice.
        m_anzahl[size_t(Stueck(nr) - 1)] += anzahl;
    }
    q.close();

    // Animals that left in the period after an insemination that no calving followed.
    db::Query abgaenge(*Transaction(),
        u"SELECT COUNT(*) FROM (SELECT MAX(B.DATUM) D\n"
        "FROM T_STAMMDATEN S JOIN T_BESAMUNGEN B ON B.TIER = S.ID\n"
        "LEFT JOIN T_KALBUNGEN K ON K.TIER = S.ID\n"
        "WHERE (S.VERKAUFT IS NOT NULL) AND (B.DATUM IS NOT NULL)\n"
        "AND (S.VERKAUFT >= :VON) AND (S.VERKAUFT <= :BIS) GROUP BY S.ID\n"
        "HAVING (MAX(B.DATUM) > MAX(K.DATUM)) OR (MAX(K.DATUM) IS NULL))"_s);
    abgaenge.setParam(u"VON"_s, m_von);
    abgaenge.setParam(u"BIS"_s, m_bis);
    m_abgaenge = db::Field(QString(), abgaenge.scalar()).asInt(0);
    // The leavers fill the last slice but enter neither m_kalbungen nor m_besamungen, so they do
    // not change the index.
    m_anzahl[StueckAnzahl - 1] = m_abgaenge;
}

// The order matters: the geometry must be set before the legend, and lesen must run before the
// heading, the pie and the index text, which all use its figures.
void TBesamungsindexBestand::Zeichnen()
{
    IMyCanvas *c = Canvas();
    SetzeStandardPen();
    BerechneDiagrammPos();
    if (!Druck()) {
        c->SetzeBrush(Qt::cyan, Qt::SolidPattern);
        c->FillRect(DiagrammPos());
    }
    c->SetzeSchrift(u"Arial"_s, 9, {}, Qt::black, false);
    for (int i = 1; i <= StueckAnzahl; ++i) {
        const int y = m_legendeObenLinks.y() + (i - 1) * m_legendeAbstand;
        SetzeStandardPen();
        // The legend and the pie take their brushes from the same function with the same slice
        // number, which keeps their colours matched.
        SetzeBesamungsKlassenBrush(*c, i, false, Druck(), Farbe());
        c->RoundRect(m_legendeObenLinks.x(), y, m_legendeObenLinks.x() + m_legendeGroesse.width(),
            y + m_legendeGroesse.height(), m_legendeRundung, m_legendeRundung);
        SetzeHintergrundBrush();
        c->TextOut(m_legendeText, Druck() ? y : y - 2, StueckText(i), Qt::AlignLeft,
            TVAlignment::tvaTop, 0);
    }

    lesen();

    const QPoint m = m_torteMittelpunkt;
    const QSize r = m_torteRadius;
    c->SetzeSchrift(u"Arial"_s, 12, FontStyle::Bold, Qt::black, false);
    SetzeHintergrundBrush();
    TextAusgabe(KalbungenText(m_kalbungen) + u" / "_s + AbgaengeText(m_abgaenge), Qt::AlignHCenter,
        m.x(), m.y() - 1.4 * r.height(), TVAlignment::tvaBottom, 0);

    c->SetzeSchrift(u"Arial"_s, 9, {}, Qt::black, false);
    SetzeStandardPen();
    const TTorte3D torte{.mitte = m,
        .radius = r,
        .hoehe = m_torteHoehe,
        .prozente = true,
        .setzeBrush
        = [this, c](int stueck,
              bool seite) { SetzeBesamungsKlassenBrush(*c, stueck + 1, seite, Druck(), Farbe()); },
        .setzeTextHintergrund = [this] { SetzeHintergrundBrush(); }};
    ZeichneTorte3D(*c, torte, m_anzahl);

    c->SetzeSchrift(u"Arial"_s, 12, FontStyle::Bold, Qt::black, false);
    SetzeHintergrundBrush();
    // The pie's height is added below the centre so that the text clears the side wall as well as
    // the ellipse.
    TextAusgabe(IndexText(), Qt::AlignHCenter, m.x(), m.y() + 1.4 * r.height() + m_torteHoehe,
        TVAlignment::tvaTop, 0);

    // Only the printout carries the period itself; on the screen it stands in the window title.
    if (Druck()) {
        c->SetzeSchrift(u"Arial"_s, 14, FontStyle::Bold, Qt::black, false);
        c->SetzeBrushClear();
        c->TextOut(DiagrammPos().left(), DiagrammPos().top(),
            u"Besamungsindex von %1 bis %2"_s.arg(datumText(m_von), datumText(m_bis)),
            Qt::AlignLeft, TVAlignment::tvaTop, 0);
    }
    UpdateErledigt();
}
