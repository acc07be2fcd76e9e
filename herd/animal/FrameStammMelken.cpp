/*
 * Shows the milkings of one animal for one lactation, with computed totals and shares, and opens
 * three dialogs for changing the data behind them. UpdatePage, the lactation box and an accepted
 * dialog all end in laden, which reads the rows through LaktationsListeLaden, stores the date
 * window and then refreshes the flag text with infoLaden. The grid calls back into berechnet for
 * the computed columns, which rests on the open dataset and on kalbungDatum from the last load.
 * Rows and flags are read in the page's own transaction, which is why a change made in a dialog
 * needs a reload to appear.
 */
#include "FrameStammMelken.h"

#include "herd/DialogHilfen.h"
#include "herd/milking/FMelkenEdit.h"
#include "herd/milking/FMelkenFuellen.h"
#include "herd/milking/FMelkenStatus.h"
#include "FrameStammMelkenDaten.h"
#include "herd/charts/LaktationsDaten.h"
#include "herd/milking/MelkListenDaten.h"

#include <controls/HVcxGrid.h>
#include <controls/IniFile.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <stdexcept>

namespace {

// The seven days ending with the row's day, each day counted as its total is shown.
QString datenSql()
{
    // The day's total is not selected; berechnet adds it from MENGE1 and MENGE2, while SCHNITT
    // uses the same rule in SQL. AVG skips days whose total is NULL: days of 20, NULL and 30
    // average 25. The cast makes the average a floating-point one.
    return QStringLiteral(
        "SELECT M.ID, M.TIER, M.DATUM, M.MENGE1, M.MENGE2, M.MENGE1_MOD, M.MENGE2_MOD,\n"
        "M.PLATZ1, M.PLATZ2, M.FLUSS1, M.FLUSS2, M.DAUER1, M.DAUER2, M.START1, M.START2,\n"
        "M.ART1, M.ART2,\n"
        "(SELECT AVG(CAST(%1 AS DOUBLE PRECISION)) FROM T_MELKEN N\n"
        " WHERE N.TIER = M.TIER AND N.DATUM > M.DATUM - 7 AND N.DATUM <= M.DATUM) AS SCHNITT\n"
        "FROM T_MELKEN M\n"
        "WHERE M.TIER = :TIER AND M.DATUM >= :VON AND M.DATUM <= :BIS\n"
        "ORDER BY M.DATUM NULLS LAST")
        .arg(MelkTagesSummeSql(QStringLiteral("N")));
}

// Keys that tell berechnet which computed column is asked for; the constants have nothing to do
// with field positions.
enum Berechnet { GESAMTMENGE, PROZENT, L_TAGE, PLATZ1TEXT, PLATZ2TEXT };

} // namespace

struct TframeStammMelken::Private
{
    // Read committed lets a reload see amounts that other transactions have committed in the
    // meantime; read-only fits a page that leaves writing to its dialogs.
    explicit Private(db::Database &datenbank)
        : Transaktion(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            QStringLiteral("TframeStammMelken"))
        , QDaten(Transaktion)
    {
    }

    // Declared ahead of QDaten, which is built on it and must be destroyed before it.
    db::Transaction Transaktion;
    db::DataSet QDaten;
    IniFile ini;
    // Counts from 0 here, so the caption of reminder 1 is at index 0, matching the first four
    // flags.
    QStringList erinnerungen; // Erinnerung1..4
    // Start of the lactation shown; while empty, the lactation day stays blank.
    std::optional<QDate> kalbungDatum;
    QDate bis;
    QComboBox *laktation = nullptr;
    QPushButton *bearbeiten = nullptr;
    QPushButton *melkstatus = nullptr;
    QPushButton *lueckenfueller = nullptr;
    QLabel *infoLabel = nullptr;
    QWidget *panel = nullptr;
    THVDBcxGrid *liste = nullptr;
};

TframeStammMelken::TframeStammMelken(QWidget *parent)
    : TframeStammBase(parent)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    m_grossKlein = true;
    // The setting is indexed from 1. Without settings the list still gets four entries, so the
    // flag text has a caption for each reminder.
    for (int i = 1; i <= 4; ++i) {
        d->erinnerungen.append(Einstellungen
                ? Einstellungen->GetValueIndexedString(sMelkenErinnerung, i)
                : QStringLiteral("Erinnerung %1").arg(i));
    }
    if (Einstellungen)
        d->ini.load(Einstellungen->IniDatei());

    auto *haupt = new QVBoxLayout(this);
    d->panel = new QWidget(this);
    auto *oben = new QHBoxLayout(d->panel);
    oben->setContentsMargins(0, 0, 0, 0);
    d->laktation = new QComboBox(d->panel);
    d->laktation->setObjectName(QStringLiteral("Laktation"));
    d->laktation->setMinimumWidth(120);
    d->bearbeiten = new QPushButton(QStringLiteral("Bearbeiten"), d->panel);
    d->bearbeiten->setToolTip(QStringLiteral("Einzelwerte für das Tier bearbeiten"));
    d->melkstatus = new QPushButton(QStringLiteral("Melkstatus"), d->panel);
    d->lueckenfueller = new QPushButton(QStringLiteral("Lückenfüller"), d->panel);
    d->lueckenfueller->setToolTip(QStringLiteral("Fehlende Milchmengen auffüllen"));
    d->infoLabel = new QLabel(d->panel);
    d->infoLabel->setObjectName(QStringLiteral("InfoLabel"));
    d->infoLabel->setWordWrap(true);
    d->infoLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    oben->addWidget(d->laktation);
    oben->addWidget(d->bearbeiten);
    oben->addWidget(d->melkstatus);
    oben->addWidget(d->lueckenfueller);
    oben->addWidget(d->infoLabel, 1);
    haupt->addWidget(d->panel);
    d->liste = new THVDBcxGrid(this);
    d->liste->setObjectName(QStringLiteral("Liste"));
    haupt->addWidget(d->liste, 1);
    // Needs d->liste, and wires the grid to a dataset that is still closed until the first load.
    baueListe();

    connect(d->bearbeiten, &QPushButton::clicked, this,
        [this] { Sicher([this] { BearbeitenClick(); }); });
    connect(d->melkstatus, &QPushButton::clicked, this,
        [this] { Sicher([this] { MelkstatusClick(); }); });
    connect(d->lueckenfueller, &QPushButton::clicked, this,
        [this] { Sicher([this] { LueckenfuellerClick(); }); });

    // Another lactation shows its newest day.
    connect(d->laktation, &QComboBox::activated, this, [this] { laden(false, false); });
}

TframeStammMelken::~TframeStammMelken()
{
    // Done here because the grid, a child widget, is destroyed after d and should find the dataset
    // closed before it goes.
    d->QDaten.close();
}

void TframeStammMelken::baueListe()
{
    THVDBcxGrid &g = *d->liste;
    // The position in this list is the band number used below: 0 for the animal, 1 for the
    // morning, 2 for the evening.
    g.setBands({{.caption = QStringLiteral("Tier")}, {.caption = QStringLiteral("Morgen")},
        {.caption = QStringLiteral("Abend")}});
    const auto rechne
        = [this](int spalte) { return [this, spalte](int row) { return berechnet(row, spalte); }; };
    g.addColumn({.name = "DATUM", .caption = "Datum", .width = 80, .band = 0});
    // A name that is neither GESAMTMENGE nor PROZENT falls through to the lactation day.
    TagSpalten(g, kMelkTagSpalten, TagGrid::Tier, [&](const QString &name) {
        return rechne(name == u"GESAMTMENGE" ? GESAMTMENGE : name == u"PROZENT" ? PROZENT : L_TAGE);
    });
    // The second argument picks the milking and the field set that goes with it, 1 for the morning
    // and 2 for the evening; the place text comes from berechnet.
    MelkungSpalten(g, 1, rechne(PLATZ1TEXT), false);
    MelkungSpalten(g, 2, rechne(PLATZ2TEXT), false);
    g.addColumn({.name = "ART1", .visible = false, .band = 1});
    g.addColumn({.name = "ART2", .visible = false, .band = 2});
    // The style is chosen by the column's name, looked up at each call, so it does not depend on
    // where the column stands.
    g.setCellStyler([this](int row, int spalte, GridCellStyle &stil) {
        MelkEimerStil(d->QDaten, d->liste->gridColumn(spalte).name, row, stil);
    });
    g.setDataSet(d->QDaten);
    g.setLayoutStore(d->ini, QStringLiteral("TframeStammMelken"), QStringLiteral("ListeView"));
    // Restored after all columns, the hidden ones included, have been added.
    g.restoreLayout();
}

QVariant TframeStammMelken::berechnet(int row, int spalte) const
{
    const db::DataSet &ds = d->QDaten;
    // The grid may ask before the first load or for a row that is gone; such cells stay blank.
    if (!ds.isOpen() || row < 0 || row >= ds.rowCount())
        return {};
    const auto wert
        = [&](const char *feld) { return ds.value(row, ds.fieldIndex(QString::fromLatin1(feld))); };
    // Handled first because the place texts need none of the day's amounts. An empty text becomes
    // an empty variant.
    if (spalte == PLATZ1TEXT || spalte == PLATZ2TEXT) {
        const QString text = MelkplatzText(wert(spalte == PLATZ1TEXT ? "PLATZ1" : "PLATZ2"));
        return text.isEmpty() ? QVariant() : QVariant(text);
    }
    // All three day values are worked out together although one is returned. Amounts of 12 and 14
    // with an average of 25 give a total of 26 and a share of 104 percent; with the evening
    // missing, the total is 12 and the share 48.
    const MelkTagWerte w = MelkenTagWerte(MelkZahl(wert("MENGE1")), MelkZahl(wert("MENGE2")),
        MelkZahl(wert("SCHNITT")), db::toVariant(wert("DATUM")).toDate(), d->kalbungDatum);
    switch (spalte) {
    case GESAMTMENGE:
        return w.gesamt ? QVariant(*w.gesamt) : QVariant();
    case PROZENT:
        return w.prozent ? QVariant(*w.prozent) : QVariant();
    case L_TAGE:
        return w.laktationsTage ? QVariant(*w.laktationsTage) : QVariant();
    default:
        return {};
    }
}

void TframeStammMelken::UpdatePage()
{
    DatenLaden(true);
}

QString TframeStammMelken::GetPageTitle() const
{
    return QStringLiteral("Melken");
}

void TframeStammMelken::SetzeFokus()
{
    // Focus goes to the lactation box, and is left alone while the box is hidden or disabled.
    if (d->laktation->isEnabled() && d->laktation->isVisible())
        d->laktation->setFocus();
}

void TframeStammMelken::DoGrossKlein(bool)
{
    // The layouts give panel, grid and label their widths; the page follows its parent.
    if (parentWidget())
        resize(parentWidget()->width(), height());
}

void TframeStammMelken::DatenLaden(bool neuAufbauen)
{
    // A rebuild chooses the lactation afresh, so there is no row worth keeping; a plain reload, as
    // after a dialog, stays on the row the user was working on.
    laden(neuAufbauen, !neuAufbauen);
}

// Three combinations occur: rebuild without keeping the row from UpdatePage, reload keeping the
// row after a dialog, and neither when the user picks another lactation, whose rows are different
// ones.
void TframeStammMelken::laden(bool neuAufbauen, bool zeileHalten)
{
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    // Empty means that the lactation list is left as it is; 0 is a real count and stands for a
    // rebuild without calvings or without an animal.
    std::optional<int> anzahl;
    if (neuAufbauen)
        anzahl = AktTierInfo() ? AktTierInfo()->AnzahlKalbungen : 0;
    const MelkLaktation fenster
        = LaktationsListeLaden({d->laktation, d->liste, &d->Transaktion, &d->QDaten, datenSql()},
            tier, anzahl, zeileHalten);
    // Both ends are stored together so that KalbungDatum and LaktationBis describe the same load.
    d->kalbungDatum = fenster.von;
    d->bis = fenster.bis;
    // Follows the load because it reads in the same transaction, which the load commits and
    // renews.
    infoLaden();
}

void TframeStammMelken::infoLaden()
{
    // Without an animal the query runs with 0. Where no row is found, all flags stay false and the
    // label is emptied, so no flags of the previous animal remain.
    db::Query q(d->Transaktion, QStringLiteral("SELECT * FROM T_MELKEN_INFO I WHERE TIER = :TIER"));
    q.setParam(QStringLiteral("TIER"), AktTierInfo() ? AktTierInfo()->TierID : 0);
    q.execute();
    std::array<bool, 10> gesetzt{};
    if (q.next()) {
        // Position i here is also the position MelkenInfoText expects, so the order of
        // MelkInfoFelder decides which caption appears. Just the text T counts as set.
        for (size_t i = 0; i < MelkInfoFelder.size(); ++i)
            gesetzt[i] = q.field(QString::fromLatin1(MelkInfoFelder[i])).asString() == u"T";
    }
    q.close();
    d->infoLabel->setText(MelkenInfoText(gesetzt, d->erinnerungen));
}

QComboBox *TframeStammMelken::Laktation() const
{
    return d->laktation;
}
THVDBcxGrid *TframeStammMelken::Liste() const
{
    return d->liste;
}
QLabel *TframeStammMelken::InfoLabel() const
{
    return d->infoLabel;
}
db::DataSet &TframeStammMelken::QDaten() const
{
    return d->QDaten;
}
QDate TframeStammMelken::KalbungDatum() const
{
    return d->kalbungDatum.value_or(QDate());
}
QDate TframeStammMelken::LaktationBis() const
{
    return d->bis;
}
QPushButton *TframeStammMelken::BearbeitenButton() const
{
    return d->bearbeiten;
}
QPushButton *TframeStammMelken::MelkstatusButton() const
{
    return d->melkstatus;
}
QPushButton *TframeStammMelken::LueckenfuellerButton() const
{
    return d->lueckenfueller;
}

void TframeStammMelken::dialogZeigen(QDialog &dialog)
{
    // An empty function means the normal modal exec. A cancelled dialog causes no reload.
    const int ergebnis = ZeigeDialog ? ZeigeDialog(dialog) : dialog.exec();
    if (ergebnis == QDialog::Accepted)
        DatenLaden(false);
}

void TframeStammMelken::BearbeitenClick()
{
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    // Without an animal there is nothing to edit, and the click has no effect.
    if (tier <= 0)
        return;
    // The program date is the fallback; it is replaced just when the dataset is open, the grid's
    // current row exists and its date is valid.
    QDate tag = ProgrammDatum();
    const int zeile = d->liste->currentSourceRow();
    if (d->QDaten.isOpen() && zeile >= 0 && zeile < d->QDaten.rowCount()) {
        const QDate datum
            = db::toVariant(d->QDaten.value(zeile, d->QDaten.fieldIndex(QStringLiteral("DATUM"))))
                  .toDate();
        if (datum.isValid())
            tag = datum;
    }
    TfrmMelkenEdit dialog(this);
    // The animal and the day are set before the dialog is shown, so it opens on the value wanted.
    // The dialog lives on the stack until the reload in dialogZeigen is done.
    dialog.GeheZuEinzelwert(tier, tag);
    dialogZeigen(dialog);
}

void TframeStammMelken::MelkstatusClick()
{
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    if (tier <= 0)
        return;
    TfrmMelkenStatus dialog(this);
    // As with the single values, the animal is chosen before the dialog appears.
    dialog.GeheZuTier(tier);
    dialogZeigen(dialog);
}

void TframeStammMelken::LueckenfuellerClick()
{
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    if (tier <= 0)
        return;
    TfrmMelkenFuellen dialog(this);
    // Handed over as a plain member, so it has to be set before dialogZeigen.
    dialog.FTierID = tier;
    dialogZeigen(dialog);
}
