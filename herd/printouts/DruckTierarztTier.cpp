/*
 * Lists the veterinary treatments of one animal as a table in which each treatment takes two
 * printed lines under a two-line column header. PreviewPrint opens the queries, prints the header
 * and calls behandlung for each row. That method first makes sure of the room on the page, then
 * prints the fixed columns and the three multi-line blocks side by side from one start position.
 * NeueSeite repeats the header on a fresh page and gives the caller its font style and line
 * spacing back.
 */
#include "DruckTierarztTier.h"

#include <db/Query.h>
#include <print/Paper.h>

#include <QRegularExpression>
#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

QString text(const db::Query &q, const QString &feld)
{
    return q.field(feld).asString();
}

int zeilen(const QString &text)
{
    // The pair \r\n stands first in the pattern so that it counts as one break: "a\r\nb" gives 2
    // lines, an empty text 1.
    static const QRegularExpression umbruch(u"\r\n|\r|\n"_s);
    return int(text.count(umbruch)) + 1;
}

} // namespace

struct TDruckTierarztTier::Private
{
    explicit Private(db::Transaction &ta)
        : tier(ta, TierKopfSql)
        , behandlungen(ta,
              u"SELECT ANWENDER, ARZNEIMITTEL, BELEGNUMMER, BESTANDSBUCH, GRUND, KATEGORIE, "
              "STANDORT, WFLEISCH, WMILCH, DATUM, MENGE, VERABREICHUNG, GRUPPE "
              "FROM P_GET_BEHANDLUNGEN_TIER(:TIER_ID) ORDER BY DATUMSORT NULLS LAST"_s)
    {
    }
    db::Query tier; // FQStammdaten
    db::Query behandlungen; // FQBehandlungen
};

TDruckTierarztTier::TDruckTierarztTier()
    : d(std::make_unique<Private>(TADruck()))
{
}

TDruckTierarztTier::~TDruckTierarztTier() = default;

QString TDruckTierarztTier::BestandsbuchText(const QString &zustand)
{
    // The value is compared without its padding. An empty or unknown value ends as "storniert",
    // and behandlung then strikes the row out.
    const QString z = zustand.trimmed();
    if (z == u"N")
        return u"nein"_s;
    if (z == u"J")
        return u"ja"_s;
    if (z == u"B")
        return u"gebucht"_s;
    return u"storniert"_s;
}

void TDruckTierarztTier::InitDruck()
{
    InitTierDruck(QPageLayout::Landscape, u"HV Bovaro - Tierärztliche-Behandlungen-Tier"_s);
    TierLesen(d->tier);
    Oeffne(d->behandlungen);
}

void TDruckTierarztTier::Kopf()
{
    Titel(u"Tierärztliche Behandlungen Tier"_s);
    SetZeilenabstand(1.5);
    SetzeSchrift(u"Arial"_s, 10, FontStyle::Bold, Qt::black, false);
    PrintText(0, IdentitaetText(), true);
    SetzeSchrift(u"Arial"_s, 10, FontStyle::Italic, Qt::black, false);
    SetZeilenabstand(1.0);
    // These column positions are repeated in behandlung; a column has to be moved in both places.
    // For the right-aligned columns 1960 is the right edge, not the left one.
    PrintText(0, u"Bestandsb."_s, false);
    PrintText(210, u"Standort"_s, false);
    PrintText(760, u"Grund"_s, false);
    PrintText(1310, u"Arzneimittel"_s, false);
    PrintText(1960, u"W. Milch"_s, false, Qt::AlignRight);
    PrintText(1990, u"Datum"_s, false);
    PrintText(2190, u"Verabr."_s, false);
    PrintText(2390, u"Menge"_s, true);
    SetZeilenabstand(1.5);
    PrintText(0, u"Gruppe"_s, false);
    PrintText(210, u"Kategorie"_s, false);
    PrintText(760, u"Anwender"_s, false);
    PrintText(1310, u"Belegnummer"_s, false);
    PrintText(1960, u"W. Fleisch"_s, true, Qt::AlignRight);
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
}

void TDruckTierarztTier::NeueSeite()
{
    // Kopf changes line spacing and font style, and a page break can come while a row is being
    // prepared, so both are saved before it and restored after it.
    const double abstand = Zeilenabstand();
    const FontStyles stil = SchrStil();
    TDrucken::NeueSeite();
    Kopf();
    SetZeilenabstand(abstand);
    SetzeSchriftStil(stil);
}

void TDruckTierarztTier::PreviewPrint()
{
    InitDruck();
    const auto abschluss = qScopeGuard([this] { Abschluss({&d->tier, &d->behandlungen}); });
    Kopf();
    while (d->behandlungen.next())
        behandlung();
}

void TDruckTierarztTier::behandlung()
{
    const db::Query &q = d->behandlungen;
    SetZeilenabstand(1.5);
    // The two lines of a treatment are kept together: the room for both is asked for at the wider
    // spacing, before the row is printed at single spacing.
    CheckNeueSeite(2 * Zeilenhoehe());
    SetZeilenabstand(1.0);
    const QString datum = text(q, u"DATUM"_s);
    const QString verabreichung = text(q, u"VERABREICHUNG"_s);
    const QString menge = text(q, u"MENGE"_s);
    // The blocks stand beside each other, so the room is checked for each one and not for their
    // sum.
    for (const QString &block : {datum, verabreichung, menge})
        CheckNeueSeite(zeilen(block) * Zeilenhoehe());

    // Read only after the checks above, because a page break in them changes the position.
    const int zeile = Zeilenhoehe();
    const int start = Position();
    // The least lower edge of the row: with a line height of 40 and a start at 500 it is 100 + 500
    // + 0.5, rounded to 601.
    int unten = int(std::lround(2.5 * zeile + start + 0.5));

    const QString zustand = BestandsbuchText(text(q, u"BESTANDSBUCH"_s));
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    PrintText(0, zustand, false);
    // Set after the state word is printed, so that "storniert" itself stays readable.
    if (zustand == u"storniert")
        SetzeSchriftStil(FontStyle::StrikeOut); // the whole row
    PrintText(210, text(q, u"STANDORT"_s), false);
    PrintText(760, text(q, u"GRUND"_s), false);
    PrintText(1310, text(q, u"ARZNEIMITTEL"_s), false);
    PrintText(1960, text(q, u"WMILCH"_s), false, Qt::AlignRight);

    // The administrations: each block as tall as it needs, the row as tall as its tallest
    // block and half a line more, never less than two and a half lines.
    const struct
    {
        int links, rechts;
        const QString &inhalt;
    } bloecke[]
        = {{1990, 2190, datum}, {2190, 2390, verabreichung}, {2390, GetPosRandRechts(), menge}};
    for (const auto &b : bloecke) {
        PrintBlock(b.links, b.rechts, b.inhalt, true);
        unten = std::max(unten, Position() + int(std::lround(0.5 * zeile + 0.5)));
        SetPosition(start);
    }

    // The loop has left the position at the top of the row, so this leads to its second line.
    NeueZeile();
    if (q.field(u"GRUPPE"_s).asInt(0) > 0)
        PrintText(0, u"Gruppenbeh."_s, false);
    PrintText(210, text(q, u"KATEGORIE"_s), false);
    PrintText(760, text(q, u"ANWENDER"_s), false);
    PrintText(1310, text(q, u"BELEGNUMMER"_s), false);
    PrintText(1960, text(q, u"WFLEISCH"_s), false, Qt::AlignRight);
    SetPosition(unten);
    SetzeSchriftStil({});
}
