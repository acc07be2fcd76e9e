/*
 * Prints the milk-recording rows of one animal as a landscape table. PreviewPrint drives the run:
 * InitDruck reads the animal and opens the result query, Kopf writes title and column headings,
 * and each row then becomes a heading, a blank line or a test day, in the order the query delivers
 * them. NeueSeite repeats Kopf, so the column headings come again after a page break. The x
 * positions in Kopf and testtag are written separately and have to be changed together.
 */
#include "DruckMLPDatenTier.h"
#include "herd/milkrecording/MLPDaten.h"
#include "herd/animal/TierSeitenDaten.h"

#include <core/data/Grundeinstellungen.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <print/Paper.h>

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

QString text(const db::Query &q, const QString &feld)
{
    return q.field(feld).asString();
}

} // namespace

struct TDruckMLPDatenTier::Private
{
    explicit Private(db::Transaction &ta)
        : tier(ta, TierKopfSql)
        , mlp(ta,
              u"SELECT M.DATUM, M.EIWEIS, M.FETT, M.HARNSTOFF, M.KALBTEXT, M.LACTOSE, "
              "M.LEIWEIS, M.LFETT, M.LMILCH, M.LTAGE, M.MILCH, M.MILCHWERT, M.NUMMER, "
              "M.TROCKENMASSE, M.TYP, M.ZELLZAHL FROM P_GET_MLP_TIER(:TIER_ID) M"_s)
    {
    }
    db::Query tier; // FQStammdaten
    db::Query mlp; // FQMLPDaten
    THarnstoffAnzeige harnstoff;
};

TDruckMLPDatenTier::TDruckMLPDatenTier()
    : d(std::make_unique<Private>(TADruck()))
{
}

TDruckMLPDatenTier::~TDruckMLPDatenTier() = default;

void TDruckMLPDatenTier::InitDruck()
{
    // A title of its own: the preview must not read like the master-data sheet.
    InitTierDruck(QPageLayout::Landscape, u"HV Bovaro - MLP-Daten Tier"_s);
    // Without settings the value 0 is used, which shows urea in whole units: 255 prints as "255",
    // not "25,5".
    d->harnstoff
        = HarnstoffAnzeige(Einstellungen ? Einstellungen->GetValueInt(sHarnstoffAnzeige) : 0);
    TierLesen(d->tier);
    Oeffne(d->mlp);
}

void TDruckMLPDatenTier::Kopf()
{
    SetZeilenabstand(1.3);
    Titel(u"MLP Daten Tier"_s);
    SetZeilenabstand(1.6);
    SetzeSchrift(u"Arial"_s, 10, FontStyle::Bold, Qt::black, false);
    PrintText(0, IdentitaetText(), true);
    SetZeilenabstand(1.3);
    SetzeSchrift(u"Arial"_s, 10, FontStyle::Italic, Qt::black, false);
    const std::pair<int, const char16_t *> spalten[] = {{80, u"PM"}, {300, u"Datum"}, {470, u"MW"},
        {640, u"Milch"}, {810, u"Fett"}, {980, u"Eiweis"}, {1150, u"Zellzahl"},
        {1320, u"Harnstoff"}, {1490, u"Laktose"}, {1660, u"TM"}, {1830, u"L. Tage"},
        {2000, u"L. Milch"}, {2170, u"L. Fett"}, {2340, u"L. Eiweis"}};
    for (const auto &[x, titel] : spalten)
        PrintText(x, QString::fromUtf16(titel), false, Qt::AlignRight);
    NeueZeile();
    // The plain font is set last because testtag sets none and relies on finding it, also right
    // after a page break.
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
}

void TDruckMLPDatenTier::NeueSeite()
{
    TDrucken::NeueSeite();
    Kopf();
}

void TDruckMLPDatenTier::PreviewPrint()
{
    InitDruck();
    // The guard hands both queries to Abschluss however the method ends, an exception in a row
    // included.
    const auto abschluss = qScopeGuard([this] { Abschluss({&d->tier, &d->mlp}); });
    Kopf();
    db::Query &q = d->mlp;
    while (q.next()) {
        // KALBTEXT has to be tested before DATUM: a heading row without a date would otherwise
        // come out as a blank line.
        if (!q.field(u"KALBTEXT"_s).isNull()) {
            CheckNeueSeite(Zeilenhoehe());
            // Asks for the height of three lines, so a heading keeps room for two more lines below
            // it.
            CheckNeueSeite(3 * Zeilenhoehe());
            SetzeSchriftStil(FontStyle::Bold);
            PrintText(0, text(q, u"KALBTEXT"_s), true);
            SetzeSchriftStil({});
        } else if (q.field(u"DATUM"_s).isNull()) {
            NeueZeile();
        } else {
            testtag();
        }
    }
}

void TDruckMLPDatenTier::testtag()
{
    const db::Query &q = d->mlp;
    CheckNeueSeite(Zeilenhoehe());
    PrintText(80, text(q, u"NUMMER"_s), false, Qt::AlignRight);
    PrintText(300, text(q, u"DATUM"_s), false, Qt::AlignRight);
    PrintText(470, text(q, u"MILCHWERT"_s), false, Qt::AlignRight);
    const QString typ = text(q, u"TYP"_s).trimmed();
    // An empty type counts as a normal result, like 1N.
    if (typ.isEmpty() || typ == u"1N") {
        const auto zahl = [&](int x, const QString &feld, int stellen) {
            // A field without a value leaves its column blank instead of showing 0.
            if (const auto wert = q.field(feld).toDouble())
                PrintText(x, GermanFormat::number(*wert, stellen), false, Qt::AlignRight);
        };
        zahl(640, u"MILCH"_s, 1);
        zahl(810, u"FETT"_s, 2);
        zahl(980, u"EIWEIS"_s, 2);
        PrintText(1150, text(q, u"ZELLZAHL"_s), false, Qt::AlignRight);
        PrintText(1320, HarnstoffText(q.field(u"HARNSTOFF"_s).toInt(), d->harnstoff), false,
            Qt::AlignRight);
        zahl(1490, u"LACTOSE"_s, 2);
        zahl(1660, u"TROCKENMASSE"_s, 2);
    } else {
        // A dry, missed or calf test day has no results: its marker stands in their place.
        PrintText(640, MlpTypText(typ), false);
    }
    // The lactation columns lie outside the branch, so a dry test day (2T) still shows its days
    // and its milk total.
    PrintText(1830, text(q, u"LTAGE"_s), false, Qt::AlignRight);
    PrintText(2000, text(q, u"LMILCH"_s), false, Qt::AlignRight);
    if (const auto fett = q.field(u"LFETT"_s).toDouble())
        PrintText(2170, GermanFormat::number(*fett, 2), false, Qt::AlignRight);
    if (const auto eiweis = q.field(u"LEIWEIS"_s).toDouble())
        PrintText(2340, GermanFormat::number(*eiweis, 2), false, Qt::AlignRight);
    NeueZeile();
}
