/*
 * Builds the animal page that shows a lactation chart beside a narrow column of choices, with the
 * yield table below. A click, a shortcut, a new picture size or UpdatePage leads to
 * GrafikAktualisieren, which reopens the yield query for the current animal, hands the choices to
 * the chart object and repaints the picture. Query, chart and controls live in Private, and one
 * flag there keeps refreshes from nesting. Taking over and printing create a second chart object,
 * which copies the settings of the one on screen and is given the same query.
 */
#include "FStammGrafikMLP.h"

#include "herd/DialogHilfen.h"
#include "GrafikBild.h"
#include "LaktationsgrafikTier.h"

#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

using namespace Qt::StringLiterals;

namespace {

// The glyphs of the two mode buttons: a curve, three columns.
QPixmap modusBild(bool saeulen)
{
    QPixmap p(24, 24);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Qt::black, 1));
    painter.drawLine(3, 21, 21, 21);
    painter.drawLine(3, 3, 3, 21);
    // The columns stand on the axis at y = 21: top plus height gives 8 + 13, 13 + 8 and 12 + 9. A
    // changed height needs a changed top.
    if (saeulen) {
        painter.setBrush(QColor(0, 128, 0));
        painter.drawRect(6, 8, 4, 13);
        painter.setBrush(QColor(255, 255, 0));
        painter.drawRect(11, 13, 4, 8);
        painter.setBrush(Qt::white);
        painter.drawRect(16, 12, 4, 9);
    } else {
        // Only the pen draws the curve: a painter starts without a brush and this branch sets
        // none, so the open path is not filled.
        QPainterPath kurve(QPointF(4, 18));
        kurve.cubicTo(8, 2, 12, 6, 21, 14);
        painter.setPen(QPen(QColor(0, 128, 0), 2));
        painter.drawPath(kurve);
    }
    return p;
}

// The colour sample beside a series check box; gray while the series plays no part.
QPixmap farbMuster(const QColor &farbe)
{
    // The one-pixel outline of an 11 x 11 rectangle at (1, 1) covers pixels 1 to 12, which leaves
    // a transparent edge of one pixel on all sides of the 14 x 14 picture.
    QPixmap p(14, 14);
    p.fill(Qt::transparent);
    QPainter painter(&p);
    painter.setPen(Qt::black);
    painter.setBrush(farbe);
    painter.drawRect(1, 1, 11, 11);
    return p;
}

// One row per series: name and bild become the object names of the check box and the colour
// sample, text the visible caption.
struct SerienBox
{
    const char *name;
    const char *text; // UTF-8
    const char *bild;
};
// The position in this table is the series number passed to StandardFarbe and SetSerie, so the
// rows must keep the order of the chart's series. A row too many does not compile, but a missing
// one would leave null pointers.
const SerienBox serienBoxen[TLaktationsgrafikTier::SerienAnzahl] = {
    {"MengeCheck", "Menge", "Image1"},
    {"FettCheck", "Fett", "Image2"},
    {"EiweisCheck", "Eiweiß", "Image3"},
    {"ZellzahlCheck", "Zellzahl", "Imgzell"},
    {"HarnCheck", "Harnstoff", "ImgHarn"},
    {"LaktoseCheck", "Laktose", "ImgLactose"},
    {"TrockenmasseCheck", "TM", "ImgTM"},
};

} // namespace

struct TframeStammGrafikMLP::Private
{
    Private()
        : QLakLeistung(DM->TAStammdaten())
    {
    }

    // Declared before grafik, which is given a pointer to it; members go in reverse order, so the
    // query outlives the chart.
    db::DataSet QLakLeistung;
    // Starts at -1 because 0 is already the id used when no animal is current.
    int geladenesTier = -1;
    IniFile ini;
    TGrafikBild *bild = nullptr;
    QComboBox *laktAuswahl = nullptr;
    QToolButton *kurven = nullptr;
    QToolButton *balken = nullptr;
    std::array<QCheckBox *, TLaktationsgrafikTier::SerienAnzahl> checks{};
    std::array<QLabel *, TLaktationsgrafikTier::SerienAnzahl> muster{};
    THVDBcxGrid *liste = nullptr;
    std::unique_ptr<TLaktationsgrafikTier> grafik;
    bool aktualisiert = false; // no refresh while the page sets its own controls
};

TframeStammGrafikMLP::TframeStammGrafikMLP(QWidget *parent)
    : TframeStammBase(parent)
    , d(std::make_unique<Private>())
{
    m_uebernehmen = true;
    // Without settings the ini stays unloaded, but the table still gets it as its layout store.
    if (Einstellungen)
        d->ini.load(Einstellungen->IniDatei());
    d->QLakLeistung.setSql({.select = u"SELECT * FROM P_GET_MLP_TIER_LAKT_LEI(:TIER_ID)"_s});
    // The controls have to exist first: the chart is created on the drawing surface of d->bild,
    // which is null until baueOberflaeche has run.
    baueOberflaeche();
    d->grafik = TLaktationsgrafikTier::CreateStammdaten(d->bild->Zeichenflaeche(), d->bild,
        DM->TAStammdaten(), TLaktationsgrafikTier::StandardTerminBilder(), &d->QLakLeistung);
}

TframeStammGrafikMLP::~TframeStammGrafikMLP()
{
    // The chart goes first because it was given a pointer to the query. Both steps run before the
    // base destructor deletes the child widgets.
    d->grafik.reset();
    d->QLakLeistung.close();
}

void TframeStammGrafikMLP::baueOberflaeche()
{
    auto *links = new QWidget(this);
    links->setObjectName(u"Panel6"_s);
    links->setFixedWidth(120);
    auto *ll = new QVBoxLayout(links);
    ll->setContentsMargins(4, 4, 4, 4);
    ll->setSpacing(4);

    auto *knoepfe = new QHBoxLayout;
    d->kurven = new QToolButton(links);
    d->kurven->setObjectName(u"MLPKurven"_s);
    d->kurven->setToolTip(u"Laktationskurven (Strg-K)"_s);
    d->balken = new QToolButton(links);
    d->balken->setObjectName(u"MLPBalken"_s);
    d->balken->setToolTip(u"Laktationsleistungen (Strg-L)"_s);
    auto *gruppe = new QButtonGroup(this);
    for (QToolButton *b : {d->kurven, d->balken}) {
        b->setCheckable(true);
        b->setIconSize({24, 24});
        b->setFixedSize(34, 32);
        gruppe->addButton(b);
        knoepfe->addWidget(b);
    }
    gruppe->setExclusive(true);
    d->kurven->setIcon(QIcon(modusBild(false)));
    d->balken->setIcon(QIcon(modusBild(true)));
    d->kurven->setChecked(true);
    knoepfe->addStretch();
    ll->addLayout(knoepfe);

    ll->addWidget(new QLabel(u"Laktation:"_s, links));
    d->laktAuswahl = new QComboBox(links);
    d->laktAuswahl->setObjectName(u"LaktAuswahl"_s);
    ll->addWidget(d->laktAuswahl);
    ll->addSpacing(6);

    for (int s = 0; s < TLaktationsgrafikTier::SerienAnzahl; ++s) {
        auto *zeile = new QHBoxLayout;
        auto *check = new QCheckBox(QString::fromUtf8(serienBoxen[s].text), links);
        check->setObjectName(QString::fromLatin1(serienBoxen[s].name));
        check->setChecked(true);
        auto *muster = new QLabel(links);
        muster->setObjectName(QString::fromLatin1(serienBoxen[s].bild));
        muster->setPixmap(farbMuster(TLaktationsgrafikTier::StandardFarbe(s)));
        zeile->addWidget(muster);
        zeile->addWidget(check, 1);
        ll->addLayout(zeile);
        d->checks[size_t(s)] = check;
        d->muster[size_t(s)] = muster;
        // toggled also fires when code sets a box, hence the check of the flag. The connection
        // comes after setChecked(true), so the initial tick starts no refresh at a time when
        // d->grafik does not exist yet.
        connect(check, &QCheckBox::toggled, this, [this] {
            if (!d->aktualisiert)
                Sicher([this] { GrafikAktualisieren(false); });
        });
    }
    ll->addStretch();
    // buttonClicked reports clicks only, not setChecked, so ShortCut has to start the refresh
    // itself.
    connect(gruppe, &QButtonGroup::buttonClicked, this,
        [this] { Sicher([this] { GrafikAktualisieren(false); }); });
    // activated is sent for a choice by the user, not for setCurrentIndex, so refilling the list
    // inside a refresh does not start another one.
    connect(d->laktAuswahl, &QComboBox::activated, this,
        [this] { Sicher([this] { GrafikAktualisieren(false); }); });

    auto *panel = new QWidget(this);
    panel->setObjectName(u"PanelMLP"_s);
    d->bild = new TGrafikBild(panel);
    d->bild->setObjectName(u"MLPGrafik"_s);
    auto *pl = new QVBoxLayout(panel);
    pl->setContentsMargins(0, 0, 0, 0);
    pl->addWidget(d->bild);
    // A size change redraws only on a visible page with an animal. The flag matters because a
    // refresh itself calls GroesseUebernehmen, and a size signal raised during it must not start a
    // second one.
    connect(d->bild, &TGrafikBild::groesseGeaendert, this, [this] {
        if (isVisible() && AktTierInfo() && !d->aktualisiert)
            Sicher([this] { GrafikAktualisieren(false); });
    });

    auto *leistungen = new QGroupBox(u"Laktationsleistungen"_s, this);
    leistungen->setObjectName(u"GroupBox1"_s);
    auto *gl = new QVBoxLayout(leistungen);
    gl->setContentsMargins(4, 4, 4, 4);
    d->liste = new THVDBcxGrid(leistungen);
    d->liste->setObjectName(u"Laktationsleistungen"_s);
    gl->addWidget(d->liste);
    leistungen->setFixedHeight(140);
    const Qt::Alignment rechts = Qt::AlignRight | Qt::AlignVCenter;
    struct Spalte
    {
        const char *name;
        const char *caption;
        int width;
        const char *format;
    };
    static const Spalte spalten[] = {{"LAK", "Lak.", 35, ""}, {"KALBUNG", "Kalbung", 85, ""},
        {"TROCKEN", "Trocken", 85, ""}, {"TAGE", "Tage", 40, ""}, {"LMILCH", "Milch", 55, ""},
        {"LFETT", "Fett (kg)", 60, ""}, {"LFETTPRO", "Fett (%)", 55, "#.00"},
        {"LEIWEIS", "Eiweis (kg)", 70, ""}, {"LEIWEISPRO", "Eiweis (%)", 70, "#.00"}};
    // The two date columns KALBUNG and TROCKEN are aligned left, the figures right; the
    // percentages LFETTPRO and LEIWEISPRO get two decimals through "#.00".
    for (const Spalte &s : spalten) {
        const QString name = QString::fromLatin1(s.name);
        d->liste->addColumn(GridColumn{.name = name,
            .caption = QString::fromUtf8(s.caption),
            .width = s.width,
            .alignment
            = name == u"KALBUNG" || name == u"TROCKEN" ? Qt::AlignLeft | Qt::AlignVCenter : rechts,
            .sortable = false,
            .displayFormat = QString::fromLatin1(s.format)});
    }
    d->liste->setColumnsMovable(false);
    d->liste->setColumnAutoWidth(false);
    d->liste->setDataSet(d->QLakLeistung);
    d->liste->setLayoutStore(d->ini, u"TframeStammGrafikMLP"_s, u"LaktationsleistungenView"_s);
    // The saved layout is restored last, once the columns and the store it belongs to are set.
    d->liste->restoreLayout();

    auto *oben = new QHBoxLayout;
    oben->setContentsMargins(0, 0, 0, 0);
    oben->addWidget(links);
    oben->addWidget(panel, 1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(oben, 1);
    layout->addWidget(leistungen);
}

void TframeStammGrafikMLP::UpdatePage()
{
    GrafikAktualisieren(true);
}

void TframeStammGrafikMLP::GrafikAktualisieren(bool neuLaden)
{
    // A call made while a refresh is running is dropped, not queued.
    if (d->aktualisiert)
        return;
    d->aktualisiert = true;
    // Resets the flag on every way out, an exception from opening the query included. Otherwise
    // one failed load would block all later refreshes.
    struct Ende
    {
        bool &flag;
        ~Ende() { flag = false; }
    } ende{d->aktualisiert};

    TLaktationsgrafikTier &g = *d->grafik;
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    // The picture takes over its new size first, so that the chart is given the size of the image
    // it will really draw on.
    d->bild->GroesseUebernehmen();
    g.SetGroesse(d->bild->Bild().size());

    // The lactation shown stays when the same animal is loaded again.
    const bool gleichesTier = d->QLakLeistung.isOpen() && d->geladenesTier == tier;
    // Read before the query is closed and geladenesTier is overwritten, because both decide
    // whether this is still the same animal. 0 means there is nothing to keep.
    const int gemerkt = gleichesTier ? g.Laktation() : 0;
    d->QLakLeistung.close();
    d->QLakLeistung.setParam(u"TIER_ID"_s, tier);
    d->QLakLeistung.open();
    d->geladenesTier = tier;
    // The table starts on its last row; for an animal without rows the position is left alone.
    if (!d->QLakLeistung.isEmpty()) {
        d->QLakLeistung.last();
        d->liste->setCurrentSourceRow(d->QLakLeistung.rowCount() - 1);
    }

    if (neuLaden) {
        // The last lactation is the default. With 4 calvings the list gets index 3; if lactation 2
        // of the same animal was shown before, gemerkt = 2 sets index 1 instead. A remembered
        // number above the new count is ignored. Without calvings the index is 0 - 1 = -1, no
        // choice.
        const int anzahl = AktTierInfo() ? AktTierInfo()->AnzahlKalbungen : 0;
        d->laktAuswahl->clear();
        for (int i = 1; i <= anzahl; ++i)
            d->laktAuswahl->addItem(QString::number(i) + u". Lak"_s);
        d->laktAuswahl->setCurrentIndex(anzahl - 1);
        if (gemerkt >= 1 && gemerkt <= anzahl)
            d->laktAuswahl->setCurrentIndex(gemerkt - 1);
    }

    const bool gesamt = d->balken->isChecked();
    g.BeginUpdate();
    // Update belongs to a reload only; a changed choice just passes the settings below.
    if (neuLaden)
        g.Update();
    g.SetTier(tier);
    // List index 0 is lactation 1. With an empty list currentIndex is -1, so the chart gets
    // lactation 0.
    g.SetLaktation(d->laktAuswahl->currentIndex() + 1);
    g.SetGesamt(gesamt);
    for (int s = 0; s < TLaktationsgrafikTier::SerienAnzahl; ++s)
        g.SetSerie(s, d->checks[size_t(s)]->isChecked());
    g.EndUpdate();
    d->bild->update();

    // Cell count, urea, lactose and dry matter and the lactation play no part in the columns.
    for (int s = TLaktationsgrafikTier::Zellzahl; s < TLaktationsgrafikTier::SerienAnzahl; ++s) {
        d->checks[size_t(s)]->setEnabled(!gesamt);
        d->muster[size_t(s)]->setPixmap(
            farbMuster(gesamt ? QColor(Qt::lightGray) : TLaktationsgrafikTier::StandardFarbe(s)));
    }
    d->laktAuswahl->setEnabled(!gesamt);
}

QString TframeStammGrafikMLP::GetPageTitle() const
{
    return u"Laktationsgrafik"_s;
}

void TframeStammGrafikMLP::SetzeFokus()
{
    // In column mode the lactation choice is disabled, so the focus stays where it is.
    if (d->laktAuswahl->isEnabled() && d->laktAuswahl->isVisible())
        d->laktAuswahl->setFocus();
}

bool TframeStammGrafikMLP::ShortCut(const QKeyEvent &event)
{
    // Ctrl must be the only modifier: Ctrl+Shift+K, for example, is refused. False tells the
    // caller that the key was not used here.
    if (event.modifiers() != Qt::ControlModifier)
        return false;
    if (event.key() == Qt::Key_K)
        d->kurven->setChecked(true);
    else if (event.key() == Qt::Key_L)
        d->balken->setChecked(true);
    else
        return false;
    // The exclusive group releases the other button by itself, but setChecked sends no
    // buttonClicked, so the refresh is called directly.
    GrafikAktualisieren(false);
    return true;
}

TTierstatistikArt TframeStammGrafikMLP::UebernahmeArt() const
{
    return TTierstatistikArt::tsaLaktation;
}

void TframeStammGrafikMLP::GrafikUebernehmen(QImage &bild, const QString &tierKenner)
{
    // Declared before the chart so that it is destroyed after it; the chart draws through this
    // painter into the caller's image.
    QPainter painter(&bild);
    auto g = TLaktationsgrafikTier::CreateTierstatistik(
        painter, DM->TAStammdaten(), &d->QLakLeistung, tierKenner);
    // One drawing: the settings taken over inside the bracket.
    g->BeginUpdate();
    // Copy comes first, so that the size of this image and the current animal, set afterwards,
    // have the last word over the settings of the screen chart. The query is used as it stands,
    // without a reload.
    g->Copy(*d->grafik);
    g->SetGroesse(bild.size());
    g->SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    g->Update();
    g->EndUpdate();
}

void TframeStammGrafikMLP::GrafikDrucken(const QString &tierKenner, bool farbe)
{
    // Brings query and screen chart up to the current animal and choices before they are copied
    // for the print.
    GrafikAktualisieren(false);
    auto g = TLaktationsgrafikTier::CreateDruck(
        DM->TAStammdaten(), &d->QLakLeistung, tierKenner, farbe);
    g->Copy(*d->grafik);
    g->SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    g->Drucken();
}

TLaktationsgrafikTier &TframeStammGrafikMLP::Grafik() const
{
    return *d->grafik;
}

// Each refresh that runs closes and reopens this query, so a row position set from outside does
// not last.
db::DataSet &TframeStammGrafikMLP::QLakLeistung() const
{
    return d->QLakLeistung;
}

TGrafikBild *TframeStammGrafikMLP::MLPGrafik() const
{
    return d->bild;
}

QComboBox *TframeStammGrafikMLP::LaktAuswahl() const
{
    return d->laktAuswahl;
}

QToolButton *TframeStammGrafikMLP::MLPKurven() const
{
    return d->kurven;
}

QToolButton *TframeStammGrafikMLP::MLPBalken() const
{
    return d->balken;
}

// serie is not checked; it must lie between 0 and SerienAnzahl - 1.
QCheckBox *TframeStammGrafikMLP::SerienCheck(int serie) const
{
    return d->checks[size_t(serie)];
}

THVDBcxGrid *TframeStammGrafikMLP::Laktationsleistungen() const
{
    return d->liste;
}
