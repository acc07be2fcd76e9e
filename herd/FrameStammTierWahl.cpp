// The animal main page's choices in other windows: the sire and, for a calving with several
// calves, the calf to go to.
#include "FrameStammTier.h"

#include "FStierWahl.h"
#include "FrameStammTierPrivate.h"

#include <controls/HVcxGrid.h>
#include <core/Datenmodul.h>
#include <db/DataSet.h>

#include <QDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Opens the chooser at the animal's present sire and, once accepted, copies the choice into the
// record's fields. Nothing is posted here, so the change stays pending in the dataset.
void TframeStammTier::VaterClick()
{
    if (!d->qTier || !d->qTier->isOpen())
        return;
    TfrmStierWahl wahl(this);
    wahl.GeheZuStier(d->qTier->field(QStringLiteral("VATER")).asString(),
        d->qTier->field(QStringLiteral("VATERNR")).asString());
    // Cancelling leaves before edit(), so merely looking at the chooser does not put the record
    // into edit state.
    if (wahl.exec() != QDialog::Accepted)
        return;
    // A record already being edited or inserted is left in its state; only a browsing one has to
    // be switched.
    if (d->qTier->state() == db::DataSetState::Browse)
        d->qTier->edit();
    // An empty value is stored as NULL, not as an empty string.
    const auto setze = [this](const QString &feld, const QString &wert) {
        if (wert.isEmpty())
            d->qTier->setNull(feld);
        else
            d->qTier->setValue(feld, wert);
    };
    // Both fields are written even when one is empty, so an old number cannot remain beside a new
    // sire.
    setze(QStringLiteral("VATER"), wahl.Stier());
    setze(QStringLiteral("VATERNR"), wahl.Nummer());
}

// Lets the user pick a calf in a modal dialog. The grid is bound to the dataset, and the ID is
// read from the dataset's current record afterwards; 0 means cancelled or no calves.
int TframeStammTier::WaehleKalb(int kalbungId)
{
    QDialog dialog(this);
    dialog.setWindowTitle(QStringLiteral("Kalb wählen"));
    db::DataSet kaelber(DM->TAStammdaten());
    kaelber.setSql(
        {.select = QStringLiteral("SELECT * FROM P_GET_KAELBER_V_KALBUNG(:KALBUNG_ID)")});
    kaelber.setParam(QStringLiteral("KALBUNG_ID"), kalbungId);
    kaelber.open();

    auto *gruppe = new QGroupBox(QStringLiteral("Kälber"), &dialog);
    auto *grid = new THVDBcxGrid(gruppe);
    grid->setDataSet(kaelber);
    grid->addColumn(
        {.name = QStringLiteral("NUMMER"), .caption = QStringLiteral("Nummer"), .width = 120});
    grid->addColumn(
        {.name = QStringLiteral("NAME"), .caption = QStringLiteral("Name"), .width = 100});
    grid->addColumn({.name = QStringLiteral("GESCHLECHT"),
        .caption = QStringLiteral("Geschlecht"),
        .width = 70});
    grid->setColumnAutoWidth(true);
    auto *gruppenLayout = new QVBoxLayout(gruppe);
    gruppenLayout->addWidget(grid);
    auto *ok = new QPushButton(QStringLiteral("Ok"), &dialog);
    ok->setDefault(true);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), &dialog);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(gruppe, 1);
    layout->addLayout(knoepfe);
    dialog.resize(360, 240);
    connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, &dialog, &QDialog::reject);
    // Opening a row counts as Ok.
    connect(grid, &THVDBcxGrid::rowOpened, &dialog, &QDialog::accept);
    // Ok can also be pressed on an empty grid, where there is no record to read an ID from.
    if (dialog.exec() != QDialog::Accepted || kaelber.isEmpty())
        return 0;
    return kaelber.field(QStringLiteral("ID")).asInt(0);
}
