/*
 * Gives lactation charts their common frame: the conversion of days and values to pixels, the
 * axes, column rectangles, legend row and event markers. Zeichnen drives a drawing: it removes the
 * old markers, lets the derived class draw the curve or the column mode and adds the legend in
 * print. The derived class has to store the calving dates before it calls ZeichneAchsen, and place
 * nothing before that call, because it fixes the axis maximums and m_diagrammPos on which the
 * coordinates rest. Markers are label widgets lying over the page's picture, not part of the
 * bitmap.
 */
#include "TierLakStatistik.h"

#include <controls/ProgrammDatum.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <print/MyCanvas.h>

#include <QColor>
#include <QLabel>
#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

// The day a lactation without calving counts from (the zero of the old date type), so the axis
// of an animal without calving still has its ticks.
const QDate NullDatum(1899, 12, 30);

QString datumText(QDate datum)
{
    return GermanFormat::date(datum);
}

} // namespace

TTierLakStatistik::TTierLakStatistik(db::Transaction *transaction)
    : TTierStatistik(transaction)
{
}

// The marker labels are children of the page, not of the chart, so they would stay visible after
// the chart is gone.
TTierLakStatistik::~TTierLakStatistik()
{
    TermineLoeschen();
}

void TTierLakStatistik::SetZeitraum(TLakZeitraum zeitraum)
{
    if (zeitraum == m_zeitraum)
        return;
    m_zeitraum = zeitraum;
    Update();
}

void TTierLakStatistik::SetGesamt(bool gesamt)
{
    if (gesamt == m_gesamt)
        return;
    m_gesamt = gesamt;
    Update();
}

void TTierLakStatistik::SetLaktationsDaten(QDate kalbung, QDate nKalbung, QDate ende, QDate trocken)
{
    m_kalbung = kalbung;
    m_nKalbung = nKalbung;
    m_ende = ende;
    m_trocken = trocken;
}

void TTierLakStatistik::SetTerminAnzeige(QWidget *bild, QList<QPixmap> terminBilder)
{
    m_bild = bild;
    m_terminBilder = std::move(terminBilder);
}

int TTierLakStatistik::TickLaenge() const
{
    return Druck() ? 20 : 4;
}

// Length of a fixed window in days; 0 means that the length follows from the lactation.
int TTierLakStatistik::FensterTage(TLakZeitraum zeitraum)
{
    switch (zeitraum) {
    case TLakZeitraum::z3Monate:
        return 90;
    case TLakZeitraum::z1Monat:
        return 31;
    case TLakZeitraum::zLaktation:
        break;
    }
    return 0;
}

int TTierLakStatistik::AnzahlTage() const
{
    if (const int fenster = FensterTage(m_zeitraum); fenster > 0)
        return fenster;
    if (!m_ende.isValid() || !m_kalbung.isValid())
        return 365;
    // Counts both the calving day and the last day, within one to two years: 300 days are shown as
    // 365, a last day 400 days after calving gives 401, and 900 is cut to 730.
    return int(std::clamp<qint64>(m_kalbung.daysTo(m_ende) + 1, 365, 730));
}

// Maps a day linearly to the diagram width. With left 30, right 396, 365 days and no offset, day
// 100 lies at 100 / 365 * 365 + 30 = 130. Days outside the window give positions outside the
// diagram; callers check that themselves.
double TTierLakStatistik::DatumZuX(QDate datum) const
{
    const QDate basis = m_kalbung.isValid() ? m_kalbung : NullDatum;
    const double tag = double(basis.daysTo(datum));
    return (tag - m_lakOffset) / AnzahlTage() * (m_diagrammPos.right() - m_diagrammPos.left() - 1)
        + m_diagrammPos.left();
}

// The right axis has the fixed range 0 to 60, so 30 lies at half height. The left one uses the
// maximum of the current mode, and in column mode that maximum applies whatever links says. The
// result is not limited to the diagram.
double TTierLakStatistik::WertZuY(bool links, double wert) const
{
    double anteil = 0;
    if (links || m_gesamt) {
        const int max = MaxWert(m_gesamt);
        // A maximum of 0 puts the value on the base line instead of dividing by zero.
        anteil = max > 0 ? wert / max : 0;
    } else {
        anteil = wert / 60;
    }
    return m_diagrammPos.bottom() - anteil * (m_diagrammPos.bottom() - m_diagrammPos.top());
}

TExPoint TTierLakStatistik::WertZuPunkt(bool links, QDate datum, double wert) const
{
    return {DatumZuX(datum), WertZuY(links, wert)};
}

void TTierLakStatistik::ZeichneAchsen(int anzahlLaktationen)
{
    const int t = TickLaenge();
    const int n = std::max(anzahlLaktationen, 5);
    IMyCanvas *c = Canvas();

    // Sets the axis maximums and m_diagrammPos, so it must run before the position is copied and
    // before WertZuY or DatumZuX is used.
    BerechneDiagrammPos();
    const QRect d = m_diagrammPos;
    if (!Druck()) {
        c->SetzeBrush(Qt::cyan, Qt::SolidPattern);
        SetzeStandardPen();
        c->FillRect(QRect(Position(), Groesse()));
    }
    SetzeStandardPen();
    c->SetzeBrush(Druck() ? QColor(Qt::white) : QColor(0, 234, 234), Qt::SolidPattern);
    c->Rectangle(d.left(), d.top(), d.right(), d.bottom());
    // Without a legend the chart keeps its background and frame but gets no ticks or labels.
    if (!Legende())
        return;

    const QString arial = u"Arial"_s;
    c->SetzeSchrift(arial, 9, FontStyle::Bold, Qt::black, false);
    c->SetzeBrush(Druck() ? QColor(Qt::white) : QColor(Qt::cyan), Qt::SolidPattern);
    const auto gitterLinie = [&](double y) {
        c->SetzePen(Qt::black, 1, Qt::DotLine);
        ZeichneLinie(d.left(), y, d.right() - 1, y);
    };

    if (!m_gesamt) {
        for (int i = 0; i <= 6; ++i) {
            const double y = WertZuY(false, 10 * i);
            // The lines for 0 and 60 would fall on the frame.
            if (i > 0 && i < 6)
                gitterLinie(y);
            // Needed in each round, because gitterLinie leaves a dotted pen behind.
            SetzeStandardPen();
            ZeichneLinie(d.right() - t, y, d.right() + t, y);
            TextAusgabe(QString::number(10 * i), Qt::AlignLeft, d.right() + t + 1, y,
                TVAlignment::tvaCenter, 0);
        }
    }

    const int max = MaxWert(m_gesamt);
    for (int i = 0; i <= max; ++i) {
        const double y = WertZuY(true, i);
        if (m_gesamt && i > 0 && i < max)
            gitterLinie(y);
        SetzeStandardPen();
        ZeichneLinie(d.left() - t, y, d.left() + t, y);
        TextAusgabe(
            QString::number(i), Qt::AlignRight, d.left() - t - 1, y, TVAlignment::tvaCenter, 0);
    }

    if (m_gesamt) {
        c->SetzeSchrift(arial, 8, FontStyle::Bold, Qt::black, false);
        // The same slot width as in SaeulenRechteck, so the labels stand under their column
        // groups.
        const int w = (d.right() - d.left() + 1) / n;
        for (int i = 1; i <= n; ++i) {
            // The end of the last slot is the frame itself and needs no tick.
            if (i < n)
                ZeichneLinie(d.left() + w * i, d.bottom() - t, d.left() + w * i, d.bottom() + t);
            if (i <= anzahlLaktationen)
                TextAusgabe(QString::number(i) + u". Lak"_s, Qt::AlignHCenter,
                    d.left() + w * (i - 1) + w / 2, d.bottom() + t + 1, TVAlignment::tvaTop, 0);
        }
        return;
    }

    c->SetzeSchrift(arial, 8, {}, Qt::black, false);
    const QDate basis = m_kalbung.isValid() ? m_kalbung : NullDatum;
    // A label that would run into the one before it is left out (a long axis in a small
    // picture); its tick stays.
    double frei = -1e9;
    // Ticks fall on full weeks counted from calving, not from the window's start: with an offset
    // of 10 the first ones are days 14, 21 and 28. Each 28th day gets a longer tick and a number.
    for (int i = m_lakOffset; i <= m_lakOffset + AnzahlTage(); ++i) {
        if (i % 7 != 0)
            continue;
        const double x = DatumZuX(basis.addDays(i));
        if (i > 0 && i % 28 == 0) {
            ZeichneLinie(x, d.bottom() - 2 * t, x, d.bottom() + 2 * t);
            const QString text = QString::number(i);
            const double halb = c->TextWidth(text) / 2.0;
            if (x - halb >= frei) {
                TextAusgabe(
                    text, Qt::AlignHCenter, x, d.bottom() + 2 * t + 1, TVAlignment::tvaTop, 0);
                // The right end of this label plus the width of a blank; the next label must begin
                // at or after it. The very low start value lets the first label through.
                frei = x + halb + c->TextWidth(u" "_s);
            }
        } else {
            ZeichneLinie(x, d.bottom() - t, x, d.bottom() + t);
        }
    }
}

void TTierLakStatistik::Zeichnen()
{
    // Markers are widgets, so drawing the picture again would not cover them; LadeTermine creates
    // them anew.
    TermineLoeschen();
    SetzeStandardPen();
    if (m_gesamt)
        ZeichneGesamt();
    else
        ZeichneLaktation();
    // Follows the chart because the legend row is placed by m_diagrammPos, which is set while the
    // chart is drawn.
    if (Druck())
        ZeichneLegende();
    UpdateErledigt();
}

// The margins leave room for the labels around the diagram; the 100 pixels set first remain for
// print. A page picture 400 wide at position 0 gets left 30 and right 400 - 30 + 1 = 371.
void TTierLakStatistik::SetzeDiagrammRaender()
{
    int l = 100, o = 100, r = 100, u = 100;
    if (Art() == TTierStatistikDarstellung::tsdStammdaten) {
        l = 30, o = 10, r = 30, u = 25;
    } else if (Art() == TTierStatistikDarstellung::tsdTierstatistik) {
        l = 10, o = 25, r = 10, u = 10;
    }
    const QPoint p = Position();
    const QSize g = Groesse();
    SetDiagrammPos(QRect(QPoint(p.x() + l, p.y() + o),
        QPoint(p.x() + g.width() - r + 1, p.y() + g.height() - u + 1)));
}

// The screen keeps the series colours, and print without colour uses black. In coloured print,
// curves in yellow turn orange and white ones grey, since white would vanish on the white diagram.
QColor TTierLakStatistik::DruckSerienFarbe(const QColor &farbe) const
{
    if (!Druck())
        return farbe;
    if (!Farbe())
        return Qt::black;
    if (!m_gesamt && farbe == QColor(255, 255, 0))
        return QColor(255, 128, 0);
    if (!m_gesamt && farbe == QColor(255, 255, 255))
        return QColor(128, 128, 128);
    if (m_gesamt && farbe == QColor(0, 128, 0))
        return QColor(128, 255, 0);
    return farbe;
}

// Splits a lactation's slot into three columns with a tenth of its width free on either side. A
// slot of 100 pixels gives columns of int(80 / 3 + 0.5) = 27, and column 1 of lactation 2 starts
// at 110 + 27 = 137 from the left border. The lactation number counts from 1.
QRect TTierLakStatistik::SaeulenRechteck(int laktation, int n, double wert, int maxWert,
                                         int art) const
{
    const QRect d = m_diagrammPos;
    const int w = (d.right() - d.left() + 1) / n;
    const int b = int((w - 2 * w * 0.1) / 3 + 0.5);
    const int x0 = int(w * 0.1 + w * (laktation - 1) + 0.5) + art * b + d.left();
    // A value above maxWert ends at the top border, so the column stays inside the diagram.
    const double oben
        = std::max<double>(d.top(), d.bottom() - wert / maxWert * (d.bottom() - d.top()));
    return QRect(QPoint(x0, RundeY(oben)), QPoint(x0 + b + 1, d.bottom()));
}

// Fills one row from the right border to the left, so the first series in the list stands
// rightmost. The sample starts 50 pixels left of its text, and 30 more separate it from the next
// entry.
void TTierLakStatistik::ZeichneLegendeEintraege(
    const QList<int> &serien, const std::function<QString(int serie)> &text,
    const std::function<void(int serie, int x, int y)> &muster)
{
    IMyCanvas *c = Canvas();
    c->SetzeSchrift(u"Arial"_s, 9, FontStyle::Bold, Qt::black, false);
    // Half way between the upper edge of the picture and the diagram.
    const int y = (m_diagrammPos.top() + Position().y()) / 2;
    int x = m_diagrammPos.right();
    for (int serie : serien) {
        const QString t = text(serie);
        x -= c->TextWidth(t);
        c->SetzeBrushClear();
        c->TextOut(x, y, t, Qt::AlignLeft, TVAlignment::tvaCenter, 0);
        x -= 50;
        muster(serie, x, y);
        // The callback may have changed the pen for its sample.
        SetzeStandardPen();
        x -= 30;
    }
}

// --- markers

void TTierLakStatistik::TermineLoeschen()
{
    // A label already deleted along with its parent has left a null QPointer here, and deleting
    // null does nothing.
    for (QPointer<QLabel> &l : m_termine)
        delete l.data();
    m_termine.clear();
}

// Returns null and creates nothing for a day outside the visible window, or if the picture widget,
// its parent or the marker picture is not there.
QLabel *TTierLakStatistik::NeuerTermin(int bild, QDate datum)
{
    const double x = DatumZuX(datum);
    if (x < m_diagrammPos.left() || x > m_diagrammPos.right())
        return nullptr;
    if (!m_bild || !m_bild->parentWidget() || bild < 0 || bild >= m_terminBilder.size())
        return nullptr;
    const QPixmap &p = m_terminBilder.at(bild);
    auto *label = new QLabel(m_bild->parentWidget());
    label->setPixmap(p);
    label->resize(p.size());
    label->setAttribute(Qt::WA_TranslucentBackground);
    // The label belongs to the picture's parent, so the picture's own position is added. It is
    // centred on its day, a marker 16 wide for x = 130 starting at 122, with its lower edge 10
    // pixels above the base line.
    label->move(m_bild->x() + int(std::trunc(x - p.width() / 2.0)),
        m_bild->y() + m_diagrammPos.bottom() - p.height() - 10);
    label->show();
    label->raise();
    m_termine.emplace_back(label);
    return label;
}

// Compares addresses only, so the widget is not accessed; null is no marker.
bool TTierLakStatistik::IsTermin(const QWidget *widget) const
{
    return widget
        && std::any_of(m_termine.begin(), m_termine.end(),
            [widget](const QPointer<QLabel> &l) { return l.data() == widget; });
}

int TTierLakStatistik::TerminAnzahl() const
{
    return int(Termine().size());
}

QList<QLabel *> TTierLakStatistik::Termine() const
{
    QList<QLabel *> liste;
    for (const QPointer<QLabel> &l : m_termine)
        if (l)
            liste.append(l.data());
    return liste;
}

// Splits the text at the first bar: the part before it becomes the tool tip, the part after it the
// status text. Without a bar both get the whole text.
QLabel *TTierLakStatistik::hinweisTermin(int bild, QDate datum, const QString &hinweis)
{
    QLabel *label = NeuerTermin(bild, datum);
    if (!label)
        return nullptr;
    const qsizetype bar = hinweis.indexOf(u'|');
    // The multi-line part is the hint; it stays up 30 s so it can be read.
    label->setToolTip(bar < 0 ? hinweis : hinweis.left(bar));
    label->setToolTipDuration(30000);
    label->setStatusTip(bar < 0 ? hinweis : hinweis.mid(bar + 1));
    return label;
}

// Builds both parts that hinweisTermin separates. The arguments go in with one call, so a percent
// sign with a digit inside a name is not taken for a placeholder.
QString TTierLakStatistik::BesamungHinweis(const QString &stier, const QString &hbNr, QDate datum)
{
    const QString d = datumText(datum);
    return u" Besamung:\n***************\n Datum:   %1 \n Stier:      %2 \n HB-Nr:   %3 "
           u"| Besamung:  Datum: %1  Stier: %2  HB-Nr: %3"_s.arg(d, stier, hbNr);
}

QString TTierLakStatistik::BehandlungHinweis(const QString &grund, const QString &kategorie,
    QDate datum, const QString &arzneimittel, const QString &wartezeitMilch,
    const QString &wartezeitFleisch)
{
    return u" Tierärztliche Behandlung: \n********************************\n Grund:            %1 "
           u"\n Kategorie:       %2 \n Arzneimittel:    %3 \n Wartezeit M:   %4 \n Wartezeit "
           u"F:    %5 \n Datum:            %6 | Tierärztliche Behandlung:   Grund: %1  "
           u"Kategorie: %2  Arzneimittel: %3  Wartezeit M: %4  Wartezeit F: %5  Datum: %6"_s.arg(
               grund, kategorie, arzneimittel, wartezeitMilch, wartezeitFleisch, datumText(datum));
}

QString TTierLakStatistik::TrockenHinweis(QDate datum)
{
    // Today still counts as planned; only an earlier day is worded as done.
    return (datum < ProgrammDatum() ? u" trockengestellt: "_s : u" trockenstellen: "_s)
        + datumText(datum) + u' ';
}

QLabel *TTierLakStatistik::NeueBesamung(const QString &stier, const QString &hbNr, QDate datum)
{
    return hinweisTermin(BildBesamung, datum, BesamungHinweis(stier, hbNr, datum));
}

QLabel *TTierLakStatistik::NeueBehandlung(const QString &grund, const QString &kategorie,
    QDate datum, const QString &arzneimittel, const QString &wartezeitMilch,
    const QString &wartezeitFleisch)
{
    return hinweisTermin(BildBehandlung, datum,
        BehandlungHinweis(grund, kategorie, datum, arzneimittel, wartezeitMilch, wartezeitFleisch));
}

QLabel *TTierLakStatistik::NeuesTrockenstellen(QDate datum)
{
    return hinweisTermin(BildTrocken, datum, TrockenHinweis(datum));
}

// Markers exist only on the page, and they need a calving as the start of their period. Two
// statements share one query object, which is closed before the next one is set.
void TTierLakStatistik::LadeTermine()
{
    if (Art() != TTierStatistikDarstellung::tsdStammdaten || !Transaction() || !m_kalbung.isValid())
        return;
    if (m_trocken.isValid())
        NeuesTrockenstellen(m_trocken);
    if (!m_terminQuery)
        m_terminQuery = std::make_unique<db::Query>(*Transaction());
    db::Query &q = *m_terminQuery;

    // The condition on B_DATUM is what allows the loop to dereference the date without a check.
    q.setSql(u"SELECT STIER, NUMMER, B_DATUM FROM P_GET_BESAMUNGEN_ZEITRAUM(:TIER_ID, :K1, :K2) "
             u"WHERE B_DATUM IS NOT NULL"_s);
    q.setParam(u"TIER_ID"_s, Tier());
    q.setParam(u"K1"_s, m_kalbung);
    // Without a next calving the end of the period is passed as null.
    q.setParam(u"K2"_s, m_nKalbung.isValid() ? std::optional(m_nKalbung) : std::nullopt);
    q.execute();
    while (q.next())
        NeueBesamung(q.field(u"STIER"_s).asString(), q.field(u"NUMMER"_s).asString(),
            *q.field(u"B_DATUM"_s).asDate());
    q.close();

    q.setSql(u"SELECT ARZNEIMITTEL, GRUND, KATEGORIE, WFLEISCH, WMILCH, DATUMSORT "
             u"FROM P_GET_BEHANDLUNGEN_TIER(:TIER_ID)"_s);
    q.setParam(u"TIER_ID"_s, Tier());
    q.execute();
    while (q.next()) {
        const std::optional<QDate> datum = q.field(u"DATUMSORT"_s).asDate();
        // The procedure takes just the animal, so the period is checked here. A treatment on the
        // day of the next calving belongs to the next lactation.
        if (!datum || *datum < m_kalbung || (m_nKalbung.isValid() && *datum >= m_nKalbung))
            continue;
        NeueBehandlung(q.field(u"GRUND"_s).asString(), q.field(u"KATEGORIE"_s).asString(), *datum,
            q.field(u"ARZNEIMITTEL"_s).asString(), q.field(u"WMILCH"_s).asString(),
            q.field(u"WFLEISCH"_s).asString());
    }
    q.close();
}

// NeuerTermin picks the pictures by index, so their order must agree with BildBesamung,
// BildBehandlung and BildTrocken.
QList<QPixmap> TTierLakStatistik::StandardTerminBilder()
{
    const auto bild = [](const QColor &grund, const QString &zeichen) {
        QPixmap p(16, 16);
        p.fill(Qt::transparent);
        QPainter painter(&p);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Qt::black, 1));
        painter.setBrush(grund);
        // Half a pixel of inset keeps the outline, one pixel wide, fully inside the 16 x 16
        // picture.
        painter.drawEllipse(QRectF(0.5, 0.5, 15, 15));
        QFont f(u"Arial"_s);
        f.setPixelSize(11);
        f.setBold(true);
        painter.setFont(f);
        painter.setPen(Qt::white);
        painter.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, zeichen);
        return p;
    };
    return {bild(QColor(0, 0, 192), u"B"_s), bild(QColor(192, 0, 0), u"+"_s),
        bild(QColor(128, 96, 0), u"T"_s)};
}
