/*
 * Prints the stored picture of one animal under its identity line, on a portrait page.
 * PreviewPrint opens both queries through InitDruck, prints the header and then reads the picture
 * row; without a picture the page holds the header alone. The scope guard closes the queries and
 * the transaction on each way out, the early returns included.
 */
#include "DruckTierBild.h"

#include <db/Query.h>
#include <print/Paper.h>

#include <QImage>
#include <QScopeGuard>

using namespace Qt::StringLiterals;

struct TDruckTierBild::Private
{
    explicit Private(db::Transaction &ta)
        : tier(ta, u"SELECT KNR, NAME, NUMMER FROM T_STAMMDATEN WHERE ID = :TIER_ID"_s)
        , bild(ta, u"SELECT BILD FROM T_TIER_BILD WHERE TIER = :TIER_ID"_s)
    {
    }
    db::Query tier; // FQStammdaten
    db::Query bild; // FQTierBild
};

// The base class is constructed first and destroyed last, so the transaction exists before the
// queries are built on it and outlives them.
TDruckTierBild::TDruckTierBild()
    : d(std::make_unique<Private>(TADruck()))
{
}

TDruckTierBild::~TDruckTierBild() = default;

void TDruckTierBild::InitDruck()
{
    InitTierDruck(QPageLayout::Portrait, u"HV Bovaro - Tier Bild"_s);
    TierLesen(d->tier);
    Oeffne(d->bild);
}

void TDruckTierBild::Kopf()
{
    TDrucken::Kopf();
    SetPosition(SeitenrandOben());
    SetzeSchrift(u"Arial"_s, 14, FontStyle::Bold, Qt::black, false);
    SetZeilenabstand(1.6);
    PrintText(0, IdentitaetText(), true);
}

void TDruckTierBild::NeueSeite()
{
    TDrucken::NeueSeite();
    Kopf();
}

void TDruckTierBild::PreviewPrint()
{
    InitDruck();
    const auto abschluss = qScopeGuard([this] { Abschluss({&d->tier, &d->bild}); });
    Kopf();
    // An animal has one picture at most (the table allows no second).
    if (!d->bild.next() || d->bild.field(u"BILD"_s).isNull())
        return;
    const QByteArray daten = d->bild.field(u"BILD"_s).asBytes();
    QImage bild;
    if (!bild.loadFromData(daten) || bild.isNull()) {
        SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
        PrintText(0, u"Das gespeicherte Bild kann nicht gelesen werden."_s, true);
        return;
    }
    // Two units of 0.1 mm a pixel: a picture of 640 x 480 pixels takes 1280 x 960 units, that is
    // 128 x 96 mm.
    Paper().StretchDraw(QRect(SeitenrandLinks(), Position(), 2 * bild.width(), 2 * bild.height()),
        bild, PictureKind::Jpeg);
}
