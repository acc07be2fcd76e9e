/*
 * Takes the chart of the page shown into the statistics window: that window hands out an image,
 * the page draws into it, and only then is the window told of the change.
 */
#include "FStammdaten.h"
#include "FStammdatenPrivate.h"
#include "herd/charts/FTierstatistik.h"
#include "FrameStammBase.h"

void TfrmStammdaten::UebernehmenClick()
{
    TframeStammBase *seite = d->aktuelle();
    if (!seite || !seite->Uebernehmen() || d->aktTierInfo.TierID <= 0)
        return;
    TfrmTierstatistik *fenster = ZeigeTierstatistik();
    QImage &bild = fenster->NeueGrafik(d->aktTierInfo.TierID, seite->UebernahmeArt());
    seite->GrafikUebernehmen(bild, GetTierKenner());
    fenster->GrafikenAktualisiert();
}
