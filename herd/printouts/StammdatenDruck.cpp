/*
 * Turns the page in front and a few facts about the animal into enabled and ticked boxes, and
 * later the ticked boxes into printouts. Both steps work on the same dialog, so a box the first
 * one disables is skipped by the second. The sheets are built here and go through the replaceable
 * preview service, while the charts are handed back to the caller page by page.
 */
#include "StammdatenDruck.h"
#include "DruckMLPDatenTier.h"
#include "DruckStammdatenblatt.h"
#include "DruckTierBild.h"
#include "DruckTierarztTier.h"
#include "FStammdatenDrucken.h"

#include <QCheckBox>

#include <memory>

namespace {

// Three pages share the master-data box; ssMelken and ssFutter have none, so the caller must
// expect null.
QCheckBox *boxDerSeite(TfrmStammdatenDrucken &dialog, TSeite seite)
{
    switch (seite) {
    case TSeite::ssStammdaten:
    case TSeite::ssBetriebsstaetten:
    case TSeite::ssBemerkung:
        return dialog.Stammdaten;
    case TSeite::ssTierarzt:
        return dialog.Tierarzt;
    case TSeite::ssMLP:
        return dialog.MLPDaten;
    case TSeite::ssBild:
        return dialog.Bild;
    case TSeite::ssMelkenFutter:
        return dialog.MilchFutter;
    case TSeite::ssLaktGrafik:
        return dialog.Laktationsgrafik;
    case TSeite::ssBesamungsindex:
        return dialog.Besamungsindex;
    case TSeite::ssZwischenkalbezeit:
        return dialog.Zwischenkalbezeit;
    case TSeite::ssMelken:
    case TSeite::ssFutter:
        return nullptr;
    }
    return nullptr;
}

template <class Job> void drucke(int tierId)
{
    // The job lives only for this call, so a replaced vorschau must not keep the reference.
    Job job;
    job.SetTier(tierId);
    StammdatenDruckDienste().vorschau(job);
}

} // namespace

TStammdatenDruckDienste &StammdatenDruckDienste()
{
    // Built on the first call and shared from then on, so a replaced function stays in place until
    // it is set back.
    static TStammdatenDruckDienste dienste{
        .zeigeDialog = [](TfrmStammdatenDrucken &dialog) { return dialog.exec(); },
        .vorschau = [](TDruck &job) { job.Vorschau(); },
    };
    return dienste;
}

void DruckAuswahlVorbereiten(TfrmStammdatenDrucken &dialog, const TStammdatenDruckLage &lage)
{
    // An empty callback counts as not printable instead of throwing when called.
    const auto grafik
        = [&](TSeite s) { return lage.istKuh && lage.grafikDruckbar && lage.grafikDruckbar(s); };
    dialog.MLPDaten->setEnabled(lage.istKuh);
    dialog.Bild->setEnabled(lage.hatBild);
    dialog.MilchFutter->setEnabled(grafik(TSeite::ssMelkenFutter));
    dialog.Laktationsgrafik->setEnabled(grafik(TSeite::ssLaktGrafik));
    dialog.Besamungsindex->setEnabled(grafik(TSeite::ssBesamungsindex));
    dialog.Zwischenkalbezeit->setEnabled(grafik(TSeite::ssZwischenkalbezeit));
    // Has to follow the setEnabled calls because it reads their result: with istKuh false and
    // ssMLP in front, the box stays unticked.
    if (QCheckBox *box = boxDerSeite(dialog, lage.seite); box && box->isEnabled())
        box->setChecked(true);
}

void DruckAuswahlAusfuehren(const TfrmStammdatenDrucken &dialog, int tierId,
    const std::function<void(TSeite seite, bool farbe)> &grafikDrucken)
{
    // A disabled box can still be ticked, so both states count.
    const auto gewaehlt = [](const QCheckBox *b) { return b->isEnabled() && b->isChecked(); };
    if (gewaehlt(dialog.Stammdaten))
        drucke<TDruckStammdatenblatt>(tierId);
    if (gewaehlt(dialog.Tierarzt))
        drucke<TDruckTierarztTier>(tierId);
    if (gewaehlt(dialog.MLPDaten))
        drucke<TDruckMLPDatenTier>(tierId);
    if (gewaehlt(dialog.Bild))
        drucke<TDruckTierBild>(tierId);
    if (!grafikDrucken)
        return;
    const bool farbe = dialog.Farbe->isChecked();
    const std::pair<const QCheckBox *, TSeite> grafiken[]
        = {{dialog.MilchFutter, TSeite::ssMelkenFutter},
            {dialog.Laktationsgrafik, TSeite::ssLaktGrafik},
            {dialog.Besamungsindex, TSeite::ssBesamungsindex},
            {dialog.Zwischenkalbezeit, TSeite::ssZwischenkalbezeit}};
    for (const auto &[box, seite] : grafiken) {
        if (gewaehlt(box))
            grafikDrucken(seite, farbe);
    }
}
