// The animal window's print command.
#include "herd/animal/FStammdaten.h"
#include "FStammdatenDrucken.h"
#include "herd/animal/FStammdatenPrivate.h"
#include "herd/animal/FrameStammBase.h"
#include "StammdatenDruck.h"

#include <core/data/Datenmodul.h>
#include <db/Query.h>
#include <db/Transaction.h>

using namespace Qt::StringLiterals;

void TfrmStammdaten::DruckenClick()
{
    const int tierId = d->aktTierInfo.TierID;
    if (d->art != saEdit || tierId <= 0)
        return;
    DatenSpeichern(true, false);
    // The printouts read in transactions of their own: what the pages stored must be
    // committed for them to see it.
    db::Transaction &ta = DM->TAStammdaten();
    if (ta.isActive())
        ta.commitRetaining();
    else
        ta.start();

    db::Query bild(
        ta, u"SELECT COUNT(*) FROM T_TIER_BILD WHERE TIER = :TIER AND BILD IS NOT NULL"_s);
    bild.setParam(u"TIER"_s, tierId);

    TfrmStammdatenDrucken dialog(this);
    TStammdatenDruckLage lage;
    lage.seite = d->aktSeite;
    lage.istKuh = d->istKuh;
    lage.hatBild = db::toVariant(bild.scalar()).toLongLong() > 0;
    // The chart pages are those that offer the take-over.
    lage.grafikDruckbar = [this](TSeite s) {
        const TframeStammBase *seite = d->seite(s);
        return seite && seite->Uebernehmen();
    };
    DruckAuswahlVorbereiten(dialog, lage);
    if (StammdatenDruckDienste().zeigeDialog(dialog) != QDialog::Accepted)
        return;
    const QString kenner = GetTierKenner();
    DruckAuswahlAusfuehren(dialog, tierId, [this, &kenner](TSeite s, bool farbe) {
        if (TframeStammBase *seite = d->seite(s))
            seite->GrafikDrucken(kenner, farbe);
    });
}
