/*
 * Shows the milking and feeding chart of the current animal beside its controls, above a table of
 * lactation totals. The controls hold the settings: a click, a shortcut, a resize or a page update
 * ends in GrafikAktualisieren, which reopens the totals query and passes the state of the controls
 * to the chart object in one bracketed update. The statistics picture and the print build a chart
 * object of their own and copy the settings from the page's chart. All of them share the one query
 * QLakLeistung, which is opened for the animal last drawn.
 */
#include "FStammMelkenFutter.h"

#include "herd/DialogHilfen.h"
#include "herd/charts/GrafikBild.h"
#include "MelkenFutterTier.h"

#include <controls/HVPanel.h>
#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

namespace {

// Check box name, caption and the name of its colour sample, in series order.
struct SerienSteuerung
{
    const char *check;
    const char *text;
    const char *bild;
    QColor farbe;
};
// The position in this table is the series number: it indexes the check boxes and is cast to
// TMelkenFutterTier::Serie when the chart is set. Rows may therefore only be moved together with
// that enum.
const SerienSteuerung Steuerungen[TMelkenFutterTier::SerienAnzahl] = {
    {"MengeCheck", "Menge", "Image1", QColor(0, 128, 0)},
    {"AbrufCheck", "Abruf", "ImgAbruf", QColor(Qt::black)},
    {"RationCheck", "Ration", "ImgRation", QColor(0, 0, 255)},
    {"TageSchnittCheck", "7-Tage Schnitt", "Img7Tage", QColor(255, 255, 0)},
    {"MorgenAbendCheck", "Morgen / Abend", "ImgMA", QColor(Qt::white)},
};

QPixmap farbMuster(const QColor &farbe)
{
    QPixmap p(24, 12);
    p.fill(farbe);
    QPainter painter(&p);
    painter.setPen(Qt::darkGray);
    // An outline one pixel wide covers one pixel more than the size given to drawRect. With 23 x
    // 11 it ends exactly on the last column and row of the 24 x 12 picture.
    painter.drawRect(0, 0, p.width() - 1, p.height() - 1);
    return p;
}

} // namespace

struct TframeStammMelkenFutter::Private
{
    Private()
        : QLakLeistung(DM->TAStammdaten())
    {
    }

    db::DataSet QLakLeistung;
    // Starts at -1 because 0 already stands for "no animal selected" in GrafikAktualisieren.
    int lakLeistungTier = -1; // the animal QLakLeistung was opened for
    IniFile ini;
    // Works with pointers to QLakLeistung and mlpGrafik, so the destructor releases it before the
    // query is closed.
    std::unique_ptr<TMelkenFutterTier> grafik;
    TGrafikBild *mlpGrafik = nullptr;
    QToolButton *milchKurven = nullptr;
    QToolButton *milchSummen = nullptr;
    QComboBox *laktAuswahl = nullptr;
    QComboBox *zeitraum = nullptr;
    std::array<QCheckBox *, TMelkenFutterTier::SerienAnzahl> checks{};
    // The colour samples of 7-Tage Schnitt and Morgen / Abend and their disabled twins.
    std::array<QLabel *, 2> muster{};
    std::array<QLabel *, 2> musterDis{};
    THVDBcxGrid *leistungen = nullptr;
    QList<QPixmap> terminBilder;
};

TframeStammMelkenFutter::TframeStammMelkenFutter(QWidget *parent, QList<QPixmap> terminBilder)
    : TframeStammBase(parent)
    , d(std::make_unique<Private>())
{
    m_uebernehmen = true;
    d->terminBilder
        = terminBilder.isEmpty() ? TTierLakStatistik::StandardTerminBilder() : terminBilder;
    // Has to come before baueOberflaeche(), which restores the column layout of the table from
    // this store.
    if (Einstellungen)
        d->ini.load(Einstellungen->IniDatei());
    d->QLakLeistung.setSql(
        {.select = u"SELECT * FROM P_GET_MELKEN_FUTTER_TIER_LEI(:TIER_ID, :HEUTE)"_s});
    baueOberflaeche();
    // Only possible after baueOberflaeche(), which creates the picture the chart draws on.
    d->grafik = TMelkenFutterTier::CreateStammdaten(d->mlpGrafik->Zeichenflaeche(), d->mlpGrafik,
        DM->TAStammdaten(), d->terminBilder, &d->QLakLeistung);
    // The picture has to be redrawn in its new size, but only for a visible page with an animal
    // and no update outstanding. The lactation list stays as it is, hence false.
    connect(d->mlpGrafik, &TGrafikBild::groesseGeaendert, this, [this] {
        if (isVisible() && AktTierInfo() && !NeedUpdate())
            Sicher([this] { GrafikAktualisieren(false); });
    });
}

TframeStammMelkenFutter::~TframeStammMelkenFutter()
{
    d->grafik.reset();
    d->QLakLeistung.close();
}

void TframeStammMelkenFutter::baueOberflaeche()
{
    auto *haupt = new QVBoxLayout(this);
    haupt->setContentsMargins(0, 0, 0, 0);
    auto *oben = new QHBoxLayout;
    haupt->addLayout(oben, 1);

    auto *panel6 = new THVPanel(this);
    panel6->setObjectName(u"Panel6"_s);
    panel6->setFixedWidth(175);
    auto *links = new QVBoxLayout(panel6);
    auto *knoepfe = new QHBoxLayout;
    const auto knopf = [&](const char *name, const QString &text, const QString &hinweis) {
        auto *b = new QToolButton(panel6);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(text);
        b->setToolTip(hinweis);
        b->setCheckable(true);
        b->setAutoRaise(true);
        knoepfe->addWidget(b);
        return b;
    };
    d->milchKurven = knopf("MilchKurven", u"Kurven"_s, u"Kurven (Strg-K)"_s);
    d->milchSummen = knopf("MilchSummen", u"Summen"_s, u"Summen (Strg-S)"_s);
    // The exclusive group unchecks one button when the other is checked, also from code. That is
    // why GrafikAktualisieren needs to ask only milchSummen for the mode.
    auto *gruppe = new QButtonGroup(this);
    gruppe->setExclusive(true);
    gruppe->addButton(d->milchKurven);
    gruppe->addButton(d->milchSummen);
    d->milchKurven->setChecked(true);
    links->addLayout(knoepfe);

    links->addWidget(new QLabel(u"Laktation:"_s, panel6));
    d->laktAuswahl = new QComboBox(panel6);
    d->laktAuswahl->setObjectName(u"LaktAuswahl"_s);
    links->addWidget(d->laktAuswahl);
    links->addWidget(new QLabel(u"Zeitraum:"_s, panel6));
    d->zeitraum = new QComboBox(panel6);
    d->zeitraum->setObjectName(u"Zeitraum"_s);
    // The index of the entry is cast to TLakZeitraum, so the order here must be that of the enum.
    d->zeitraum->addItems({u"Laktation"_s, u"3 Monate"_s, u"1 Monat"_s});
    d->zeitraum->setCurrentIndex(0);
    links->addWidget(d->zeitraum);

    auto *serien = new QGridLayout;
    for (int i = 0; i < TMelkenFutterTier::SerienAnzahl; ++i) {
        const SerienSteuerung &s = Steuerungen[i];
        auto *check = new QCheckBox(QString::fromUtf8(s.text), panel6);
        check->setObjectName(QString::fromLatin1(s.check));
        check->setChecked(true);
        d->checks[size_t(i)] = check;
        auto *muster = new QLabel(panel6);
        muster->setObjectName(QString::fromLatin1(s.bild));
        muster->setPixmap(farbMuster(s.farbe));
        serien->addWidget(muster, i, 0);
        serien->addWidget(check, i, 1);
        // Only the series from sTageSchnitt on do not apply to the totals, so only they get a grey
        // twin. Both labels sit in the same grid cell and GrafikAktualisieren shows one of them at
        // a time. The arrays have two places: index 0 for the 7-day average, 1 for morning /
        // evening.
        if (i >= TMelkenFutterTier::sTageSchnitt) {
            auto *dis = new QLabel(panel6);
            dis->setObjectName(QString::fromLatin1(s.bild)
                + (i == TMelkenFutterTier::sTageSchnitt ? u"Dis"_s : u"dis"_s));
            dis->setPixmap(farbMuster(Qt::lightGray));
            dis->hide();
            serien->addWidget(dis, i, 0);
            const size_t k = size_t(i - TMelkenFutterTier::sTageSchnitt);
            d->muster[k] = muster;
            d->musterDis[k] = dis;
        }
    }
    links->addLayout(serien);
    links->addStretch();
    oben->addWidget(panel6);

    auto *panelMLP = new THVPanel(this);
    panelMLP->setObjectName(u"PanelMLP"_s);
    auto *bildLayout = new QVBoxLayout(panelMLP);
    bildLayout->setContentsMargins(0, 0, 0, 0);
    d->mlpGrafik = new TGrafikBild(panelMLP);
    d->mlpGrafik->setObjectName(u"MLPGrafik"_s);
    bildLayout->addWidget(d->mlpGrafik);
    oben->addWidget(panelMLP, 1);

    auto *box = new QGroupBox(u"Laktationsleistungen"_s, this);
    auto *boxLayout = new QVBoxLayout(box);
    d->leistungen = new THVDBcxGrid(box);
    d->leistungen->setObjectName(u"Laktationsleistungen"_s);
    d->leistungen->setFixedHeight(110);
    boxLayout->addWidget(d->leistungen);
    haupt->addWidget(box);

    THVDBcxGrid &g = *d->leistungen;
    const Qt::Alignment rechts = Qt::AlignRight | Qt::AlignVCenter;
    g.addColumn({.name = u"LAK"_s, .caption = u"Lak."_s, .width = 35, .alignment = rechts});
    g.addColumn({.name = u"KALBUNG"_s, .caption = u"Kalbung"_s, .width = 85});
    g.addColumn({.name = u"TROCKEN"_s, .caption = u"Trocken"_s, .width = 85});
    g.addColumn({.name = u"TAGE"_s, .caption = u"Tage"_s, .width = 45, .alignment = rechts});
    g.addColumn({.name = u"MILCH"_s, .caption = u"Milch"_s, .width = 65, .alignment = rechts});
    g.addColumn({.name = u"ABRUF"_s,
        .caption = u"Abruf"_s,
        .width = 65,
        .alignment = rechts,
        .displayFormat = u"0.00"_s});
    g.addColumn({.name = u"RATION"_s,
        .caption = u"Ration"_s,
        .width = 65,
        .alignment = rechts,
        .displayFormat = u"0.00"_s});
    g.setEmptyText(u"< Keine Daten vorhanden >"_s);
    g.setDataSet(d->QLakLeistung);
    g.setLayoutStore(d->ini, u"TframeStammMelkenFutter"_s, u"LaktationsleistungenView"_s);
    g.restoreLayout();

    // clicked and activated report only what the user does, not setChecked or setCurrentIndex.
    // GrafikAktualisieren can thus refill the lists without calling itself again, while ShortCut
    // has to ask for the redraw.
    for (QToolButton *b : {d->milchKurven, d->milchSummen})
        connect(b, &QToolButton::clicked, this, [this] { MengeCheckClick(); });
    for (QCheckBox *c : d->checks)
        connect(c, &QCheckBox::clicked, this, [this] { MengeCheckClick(); });
    for (QComboBox *c : {d->laktAuswahl, d->zeitraum})
        connect(c, &QComboBox::activated, this, [this] { MengeCheckClick(); });
}

QString TframeStammMelkenFutter::GetPageTitle() const
{
    return u"Melken/Fütterung"_s;
}

void TframeStammMelkenFutter::SetzeFokus()
{
    // In totals mode the lactation list is disabled; the focus then stays where it is.
    if (d->laktAuswahl->isEnabled() && d->laktAuswahl->isVisible())
        d->laktAuswahl->setFocus();
}

bool TframeStammMelkenFutter::ShortCut(const QKeyEvent &event)
{
    // Compares all modifiers, so Ctrl+Shift+K is not taken. False leaves the key to the caller.
    if (event.modifiers() != Qt::ControlModifier)
        return false;
    if (event.key() == Qt::Key_K)
        d->milchKurven->setChecked(true);
    else if (event.key() == Qt::Key_S)
        d->milchSummen->setChecked(true);
    else
        return false;
    GrafikAktualisieren(false);
    return true;
}

TTierstatistikArt TframeStammMelkenFutter::UebernahmeArt() const
{
    return TTierstatistikArt::tsaMelkenFutter;
}

// Takes the settings of the page's chart first and then sets what differs: the size of the given
// picture and the animal, 0 without one. The page itself is not refreshed here, unlike in
// GrafikDrucken.
void TframeStammMelkenFutter::GrafikUebernehmen(QImage &bild, const QString &tierKenner)
{
    QPainter painter(&bild);
    auto grafik = TMelkenFutterTier::CreateTierstatistik(
        painter, DM->TAStammdaten(), &d->QLakLeistung, tierKenner);
    grafik->Copy(*d->grafik);
    grafik->BeginUpdate();
    grafik->SetGroesse(bild.size());
    grafik->SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    grafik->Update();
    grafik->EndUpdate();
}

void TframeStammMelkenFutter::GrafikDrucken(const QString &tierKenner, bool farbe)
{
    auto grafik
        = TMelkenFutterTier::CreateDruck(DM->TAStammdaten(), &d->QLakLeistung, tierKenner, farbe);
    // Before Copy, so that the print takes over the settings as they stand after the refresh.
    DoUpdatePage(true);
    grafik->Copy(*d->grafik);
    grafik->SetTier(AktTierInfo() ? AktTierInfo()->TierID : 0);
    grafik->Drucken();
}

void TframeStammMelkenFutter::MengeCheckClick()
{
    GrafikAktualisieren(false);
}

void TframeStammMelkenFutter::UpdatePage()
{
    GrafikAktualisieren(true);
}

// The order matters: size the picture, remember the lactation shown, reopen the query, refill the
// list, then set up the chart from the controls. The remembered lactation is lost if the query is
// reopened first, because the test below compares it with the animal of the previous run.
void TframeStammMelkenFutter::GrafikAktualisieren(bool neuLaden)
{
    TMelkenFutterTier &g = *d->grafik;
    d->mlpGrafik->GroesseUebernehmen();
    g.SetGroesse(d->mlpGrafik->Bild().size());
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    // The chart still holds the lactation of the previous draw. It counts only if that was for the
    // same animal; otherwise 0, which fails the range test below and leaves the last lactation
    // selected.
    const int gemerkt = d->QLakLeistung.isOpen() && d->lakLeistungTier == tier ? g.Laktation() : 0;
    d->QLakLeistung.close();
    d->QLakLeistung.setParam(u"TIER_ID"_s, tier);
    d->QLakLeistung.setParam(u"HEUTE"_s, ProgrammDatum());
    d->QLakLeistung.open();
    d->lakLeistungTier = tier;
    d->QLakLeistung.last();

    if (neuLaden) {
        const int anzahl = AktTierInfo() ? AktTierInfo()->AnzahlKalbungen : 0;
        d->laktAuswahl->clear();
        for (int i = 1; i <= anzahl; ++i)
            d->laktAuswahl->addItem(u"%1. Lak"_s.arg(i));
        // List index and lactation number differ by one. With 3 calvings index 2 is chosen, the
        // third lactation; if the second was shown before, index 1 replaces it. Without calvings
        // the index is -1, no selection, and SetLaktation below receives 0.
        d->laktAuswahl->setCurrentIndex(anzahl - 1);
        if (gemerkt >= 1 && gemerkt <= anzahl)
            d->laktAuswahl->setCurrentIndex(gemerkt - 1);
    }

    const bool summen = d->milchSummen->isChecked();
    // The bracket holds the drawing back until EndUpdate, so the setters in between do not each
    // cause a picture.
    g.BeginUpdate();
    if (neuLaden)
        g.Update();
    g.SetTier(tier);
    g.SetLaktation(d->laktAuswahl->currentIndex() + 1);
    g.SetGesamt(summen);
    for (int i = 0; i < TMelkenFutterTier::SerienAnzahl; ++i)
        g.SetSerie(TMelkenFutterTier::Serie(i), d->checks[size_t(i)]->isChecked());
    // A combo box without a selection reports -1, which must not reach the enum; it counts as the
    // first entry.
    g.SetZeitraum(TLakZeitraum(std::max(0, d->zeitraum->currentIndex())));
    g.EndUpdate();
    d->mlpGrafik->update();

    // The totals cover all lactations, so the choice of lactation and time window, the 7-day
    // average and morning / evening have no effect there. The check boxes keep their state for the
    // return to the curves.
    d->checks[TMelkenFutterTier::sTageSchnitt]->setEnabled(!summen);
    d->checks[TMelkenFutterTier::sMorgenAbend]->setEnabled(!summen);
    d->zeitraum->setEnabled(!summen);
    d->laktAuswahl->setEnabled(!summen);
    for (size_t k = 0; k < d->muster.size(); ++k) {
        d->muster[k]->setVisible(!summen);
        d->musterDis[k]->setVisible(summen);
    }
    // The lactation list looks like a button face while it does not apply.
    QPalette palette;
    // The palette is built anew on each call, so back in curve mode the default one is set and the
    // grey base colour disappears.
    if (summen)
        palette.setColor(QPalette::Base, palette.color(QPalette::Button));
    d->laktAuswahl->setPalette(palette);
}

TMelkenFutterTier &TframeStammMelkenFutter::Grafik() const
{
    return *d->grafik;
}

db::DataSet &TframeStammMelkenFutter::QLakLeistung() const
{
    return d->QLakLeistung;
}

TGrafikBild *TframeStammMelkenFutter::MLPGrafik() const
{
    return d->mlpGrafik;
}

QToolButton *TframeStammMelkenFutter::MilchKurven() const
{
    return d->milchKurven;
}

QToolButton *TframeStammMelkenFutter::MilchSummen() const
{
    return d->milchSummen;
}

QComboBox *TframeStammMelkenFutter::LaktAuswahl() const
{
    return d->laktAuswahl;
}

QComboBox *TframeStammMelkenFutter::Zeitraum() const
{
    return d->zeitraum;
}

QCheckBox *TframeStammMelkenFutter::SerienCheck(int serie) const
{
    // at() throws for an unknown series; a negative number becomes a huge index by the cast and is
    // caught the same way.
    return d->checks.at(size_t(serie));
}

THVDBcxGrid *TframeStammMelkenFutter::Laktationsleistungen() const
{
    return d->leistungen;
}
