// The animal main page's choices in other windows: the sire and, for a calving with several
// calves, the calf to go to.
#include "FrameStammTier.h"

#include "herd/reproduction/FKalbWaehlen.h"
#include "herd/selection/FStierWahl.h"
#include "FrameStammTierPrivate.h"

#include <db/DataSet.h>

#include <QDialog>

void TframeStammTier::VaterClick()
{
    if (!d->qTier || !d->qTier->isOpen())
        return;
    TfrmStierWahl wahl(this);
    // The dialog starts at the sire the record holds now.
    wahl.GeheZuStier(d->qTier->field(QStringLiteral("VATER")).asString(),
        d->qTier->field(QStringLiteral("VATERNR")).asString());
    if (wahl.exec() != QDialog::Accepted)
        return;
    // Fields can only be set while editing or inserting; a record already in one of these states
    // keeps its other changes.
    if (d->qTier->state() == db::DataSetState::Browse)
        d->qTier->edit();
    // An empty choice is stored as NULL instead of an empty string.
    const auto setze = [this](const QString &feld, const QString &wert) {
        if (wert.isEmpty())
            d->qTier->setNull(feld);
        else
            d->qTier->setValue(feld, wert);
    };
    setze(QStringLiteral("VATER"), wahl.Stier());
    setze(QStringLiteral("VATERNR"), wahl.Nummer());
}

// Returns 0 when the dialog is cancelled, so a caller has to treat 0 as no calf chosen.
int TframeStammTier::WaehleKalb(int kalbungId)
{
    TfrmKalbWaehlen dialog(this);
    // Bound before opening, because the query reads the calves of this one calving.
    dialog.QTiere().setParam(QStringLiteral("KALBUNG_ID"), kalbungId);
    dialog.QTiere().open();
    if (dialog.exec() != QDialog::Accepted)
        return 0;
    return dialog.KalbId();
}
