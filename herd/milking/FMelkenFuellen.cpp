/*
 * Writes the same milk amounts for one animal over a range of days. The dialog only collects the
 * range and the values for each milking; OkClick turns them into a MelkFuellung and lets
 * MelkenFuellen do the writing inside the dialog's own transaction. The range is stored as a whole
 * or not at all. FTierID names the animal and is only read here, so it has to be set before OK.
 */
#include "FMelkenFuellen.h"

#include "herd/DialogHilfen.h"
#include "MelkenFuellen.h"

#include <controls/FloatEdit.h>
#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace {
constexpr int kHilfeKontext = 2200;
}

struct TfrmMelkenFuellen::Private
{
    Private()
        : TAEdit(DM->Datenbank(), {.lockTimeoutSeconds = db::kSperrWartezeit},
            QStringLiteral("TfrmMelkenFuellen"))
    {
    }

    // Started only in OkClick, so no transaction is open while the user is still typing.
    db::Transaction TAEdit;
    THVDateEdit *von = nullptr;
    THVDateEdit *bis = nullptr;
    QCheckBox *fuellen[2] = {nullptr, nullptr};
    TFloatEdit *menge[2] = {nullptr, nullptr};
    QCheckBox *eimer[2] = {nullptr, nullptr};
};

TfrmMelkenFuellen::TfrmMelkenFuellen(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("Lückenfüller"));
    d->von = new THVDateEdit(this);
    // Both dates start as the program's date, so the range is a single day until one is changed.
    d->von->setDate(ProgrammDatum());
    d->bis = new THVDateEdit(this);
    d->bis->setDate(ProgrammDatum());
    auto *raster = new QGridLayout;
    raster->addWidget(new QLabel(QStringLiteral("von:"), this), 0, 0);
    raster->addWidget(d->von, 0, 1);
    raster->addWidget(new QLabel(QStringLiteral("bis:"), this), 0, 2);
    raster->addWidget(d->bis, 0, 3);
    const QString texte[2] = {QStringLiteral("Menge Morgen"), QStringLiteral("Menge Abend")};
    for (int i = 0; i < 2; ++i) {
        // This box decides whether the milking is filled at all. The amount beside it counts only
        // when it is ticked, and a ticked box with 0 passes on 0 as the amount.
        d->fuellen[i] = new QCheckBox(texte[i], this);
        d->menge[i] = new TFloatEdit(this);
        d->menge[i]->setDigits(2);
        d->menge[i]->setMin(0);
        d->menge[i]->setMax(99);
        d->menge[i]->setValue(0);
        d->eimer[i] = new QCheckBox(QStringLiteral("Eimermelkung"), this);
        raster->addWidget(d->fuellen[i], i + 1, 0, 1, 2);
        raster->addWidget(d->menge[i], i + 1, 2);
        raster->addWidget(d->eimer[i], i + 1, 3);
    }
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(raster);
    const TDialogKnoepfe knoepfe = DialogKnoepfe(this, layout, kHilfeKontext);
    connect(knoepfe.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
}

TfrmMelkenFuellen::~TfrmMelkenFuellen() = default;

// Checks the dates, builds the values, writes and commits, and closes the dialog only when all of
// that has succeeded.
void TfrmMelkenFuellen::OkClick()
{
    for (THVDateEdit *edit : {d->von, d->bis}) {
        // The first edit without a date gets the focus. The user has already seen the message, so
        // the exception only ends the click, before a transaction is started.
        if (!edit->date()) {
            ZeigeFehler(QStringLiteral("Datum ist falsch!"));
            edit->setFocus();
            throw SilentAbort();
        }
    }
    MelkFuellung fuellung{.von = *d->von->date(), .bis = *d->bis->date()};
    for (int i = 0; i < 2; ++i) {
        // A milking that is not ticked leaves its member of the MelkFuellung unset.
        if (!d->fuellen[i]->isChecked())
            continue;
        // The amount is passed as a whole number with two decimal places: 12.35 becomes 1235 with
        // scale 2. Rounding matters because the product can lie just below the whole number, and
        // cutting it off would lose a hundredth.
        const MelkFuellwert wert{.menge = {std::llround(d->menge[i]->value() * 100.0), 2},
            .eimer = d->eimer[i]->isChecked()};
        (i == 0 ? fuellung.morgen : fuellung.abend) = wert;
    }
    try {
        // After a failed try the transaction was rolled back, so the next click starts a new one.
        if (!d->TAEdit.isActive())
            d->TAEdit.start();
        MelkenFuellen(d->TAEdit, FTierID, fuellung);
        d->TAEdit.commit();
    } catch (...) {
        // No day of the range is kept; the dialog stays open for another try.
        d->TAEdit.rollback();
        // Passed on after the rollback so that the caller learns of the failure; accept below is
        // then skipped.
        throw;
    }
    accept();
}

THVDateEdit *TfrmMelkenFuellen::Von() const
{
    return d->von;
}
THVDateEdit *TfrmMelkenFuellen::Bis() const
{
    return d->bis;
}
// As with Menge and Eimer below, 2 is the evening and any other number the morning.
QCheckBox *TfrmMelkenFuellen::Fuellen(int melkung) const
{
    return d->fuellen[melkung == 2 ? 1 : 0];
}
TFloatEdit *TfrmMelkenFuellen::Menge(int melkung) const
{
    return d->menge[melkung == 2 ? 1 : 0];
}
QCheckBox *TfrmMelkenFuellen::Eimer(int melkung) const
{
    return d->eimer[melkung == 2 ? 1 : 0];
}
