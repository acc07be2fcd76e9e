/*
 * Prints the master-data sheet as a run of framed sections. PreviewPrint calls the section methods
 * in page order; each writes on from the current position, and umrandungSchliessen then draws the
 * frame from umrandungStart down to there and opens the next. The title and column headings of the
 * running section are kept in abschnitt and spaltenKopf, so that NeueSeite can close the frame on
 * the old page and repeat both on the new one. A section with rows therefore sets its headings
 * before the rows and clears them at its end.
 */
#include "DruckStammdatenblatt.h"
#include "herd/animal/TierDatensatz.h"

#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <print/Paper.h>
#include <print/Preview.h>

#include <QScopeGuard>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

constexpr int kRahmenStift = 15;
constexpr int kLinienStift = 4;

QString tierSql()
{
    // The list ends in a comma because TierBerechneteSpaltenSql adds the last columns; T_ALTER,
    // TAGEINFO, AKT_BETRIEB and SOLL_KALBEN, read further down, come from there, as does the
    // parameter HEUTE. The left joins keep an animal whose breed or status has no matching row.
    return uR"(SELECT T.GEBDAT, T.GEKAUFT, T.GEKAUFTBEM, T.GESCHLECHT, T.KNR, T.MUTTER,
    T.MUTTERNR, T.NAME, T.NUMMER, T.RINDERN, T.STATUSEXT, T.TROCKEN, T.VATER, T.VATERNR,
    T.VERKAUFT, T.VERKAUFTBEM, R.BEZEICHNUNG RASSE, I.BESCHREIBUNG STATUSTEXT,
    )"_s + TierBerechneteSpaltenSql()
        + uR"(
FROM T_STAMMDATEN T
LEFT JOIN T_RASSEN R ON R.ID = T.RASSE
LEFT JOIN T_STATUS_IDX I ON I.STATUS = T.STATUS
WHERE T.ID = :TIER_ID)"_s;
}

QString text(const db::Query &q, const QString &feld)
{
    return q.field(feld).asString();
}

QString art(const QString &statusExt)
{
    const QString a = statusExt.trimmed();
    if (a == u"N")
        return u"Normal"_s;
    if (a == u"P")
        return u"Pension"_s;
    // Any other value ends here too, an empty one included.
    return u"Mutterkuh"_s;
}

} // namespace

struct TDruckStammdatenblatt::Private
{
    explicit Private(db::Transaction &ta)
        : tier(ta, tierSql())
        , aktBesamungen(ta,
              u"SELECT B.NR, B.DATUM, B.STIER, B.NUMMER, B.BEMERKUNG "
              "FROM P_GET_AKT_BESAMUNGEN(:TIER_ID) B"_s)
        , kalbungen(ta,
              u"SELECT K.BEMERKUNG, K.DATUM, K.GESCHLECHT, K.ID, K.NR, K.NUMMER, K.VERLAUF "
              "FROM P_GET_KALBUNGEN_TIER(:TIER_ID) K"_s)
        , kalbungBesamungen(ta,
              u"SELECT B.NR, B.BEMERKUNG, B.DATUM, B.NUMMER, B.STIER "
              "FROM P_GET_BESAMUNGEN_KALBUNG(:KALBUNG) B"_s)
        , betriebe(ta,
              u"SELECT B.BEZEICHNUNG, B.BIS, B.BNR, B.GRUPPE, B.GV, B.VON "
              "FROM P_GET_BETRIEBSSTAETTEN(:TIER_ID) B"_s)
        , bemerkungen(ta,
              u"SELECT B.BEMERKUNG, B.DATUM FROM T_BEMERKUNGEN B WHERE TIER = :TIER_ID "
              "ORDER BY DATUM NULLS LAST"_s)
        , mlpAnzahl(ta, u"SELECT COUNT(*) FROM T_PROBEMELKEN_WERTE WHERE TIER = :TIER_ID"_s)
        , behandlungAnzahl(ta, u"SELECT COUNT(*) FROM P_GET_BEHANDLUNGEN_TIER(:TIER_ID)"_s)
    {
    }

    db::Query tier; // FQStammdaten
    db::Query aktBesamungen;
    db::Query kalbungen;
    // Run anew for each calving, with its ID as the parameter.
    db::Query kalbungBesamungen;
    db::Query betriebe;
    db::Query bemerkungen;
    db::Query mlpAnzahl;
    db::Query behandlungAnzahl;
    int posRechterRand = 0; // FPosRechterRand: from the sheet's left edge
    // The y at which the open frame begins. It belongs to the current page, so it has to be set
    // again after a page break.
    int umrandungStart = 0; // FUmrandungStart
    bool tierGelesen = false;
    QString abschnitt; // the section running, for its heading after a page break
    std::function<void()> spaltenKopf; // its column headings
};

TDruckStammdatenblatt::TDruckStammdatenblatt()
    : d(std::make_unique<Private>(TADruck()))
{
}

TDruckStammdatenblatt::~TDruckStammdatenblatt() = default;

void TDruckStammdatenblatt::InitDruck()
{
    InitTierDruck(QPageLayout::Portrait, u"HV Bovaro - Stammdaten-Blatt"_s);
    const double breite = Paper().PrinterSetup().PaperWidth_MM() / Paper().CurrUnits();
    // The width in millimetres divided by the size of a unit gives sheet units: with units of 0.1
    // mm, a 210 mm sheet is 2100 wide, less the right margin.
    d->posRechterRand = int(std::lround(breite - SeitenrandRechts()));
    // Clears what an earlier run may have left, or a page break before the first section would
    // repeat an old heading.
    d->abschnitt.clear();
    d->spaltenKopf = {};
    if (d->tier.isOpen())
        d->tier.close();
    // HEUTE has to be set before TierLesen reads the animal, since the computed columns depend on
    // it.
    d->tier.setParam(u"HEUTE"_s, ProgrammDatum());
    d->tierGelesen = TierLesen(d->tier);
}

void TDruckStammdatenblatt::Kopf()
{
    Titel(u"Stammdaten-Blatt"_s);
    // From the second page on the identity stands in a small frame of its own; on the first page
    // stammdaten prints it.
    if (AktSeite() > 1) {
        umrandungBeginnen();
        SetzeSchrift(u"Arial"_s, 10, FontStyle::Bold, Qt::black, false);
        SetZeilenabstand(1.3);
        PrintText(15, IdentitaetText(), true);
        umrandungZeichnen();
    }
    // Each page starts with an open frame, which the next section fills and closes.
    umrandungBeginnen();
}

void TDruckStammdatenblatt::NeueSeite()
{
    // The frame has to be drawn before the page changes, as its start and the current position are
    // both on the old page.
    umrandungZeichnen();
    // Kopf and the column headings change the line spacing, so the caller's is kept and put back
    // below. The font is not kept: after a page break it is plain Arial 10, and a caller that
    // needs another must set it again.
    const double abstand = Zeilenabstand();
    TDrucken::NeueSeite();
    Kopf();
    abschnittKopf(true);
    SetZeilenabstand(abstand);
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
}

void TDruckStammdatenblatt::PreviewPrint()
{
    InitDruck();
    const auto abschluss = qScopeGuard([this] {
        // A query added to Private belongs in this list as well; the guard also covers the early
        // return below.
        Abschluss({&d->tier, &d->aktBesamungen, &d->kalbungen, &d->kalbungBesamungen, &d->betriebe,
            &d->bemerkungen, &d->mlpAnzahl, &d->behandlungAnzahl});
    });
    Kopf();
    // Without an animal the sheet ends after its title.
    if (!d->tierGelesen)
        return;
    stammdaten();
    betriebsstaetten();
    // Only "W" gets the lactation sections; any other value, an empty one included, gets the
    // status line.
    if (text(d->tier, u"GESCHLECHT"_s).trimmed() == u"W") {
        aktuelleLaktation();
        fruehereLaktationen();
        mlpHinweis();
    } else {
        bullenStatus();
    }
    behandlungHinweis();
    bemerkungen();
}

void TDruckStammdatenblatt::umrandungBeginnen()
{
    d->umrandungStart = Position();
    IncPos(8);
}

bool TDruckStammdatenblatt::umrandungZeichnen()
{
    // Opening a frame already moves the position by 8, so a frame begun at 100 stands at 108 and
    // is drawn only beyond 116. A section that printed nothing thus leaves no empty box.
    if (Position() <= d->umrandungStart + 16)
        return false;
    // The frame is drawn after its text, so the brush must be clear or the rectangle would cover
    // the text.
    Paper().SetBrush(TExBrushStyle::exClear, Qt::white);
    Paper().SetPen(Qt::SolidLine, Qt::black, kRahmenStift);
    Paper().Rectangle(SeitenrandLinks(), d->umrandungStart, d->posRechterRand, Position());
    return true;
}

void TDruckStammdatenblatt::umrandungSchliessen()
{
    // If nothing was drawn, the old frame stays open and the next section goes on in it.
    if (umrandungZeichnen())
        umrandungBeginnen();
}

bool TDruckStammdatenblatt::seitenPruefung(int zeilen)
{
    // With a lower bound of 2800 and a line height of 50, a request for six lines breaks the page
    // from 2501 on; 2500 still fits. The result tells the caller that it now stands on a new page.
    if (Position() > GetPosRandUnten() - zeilen * Zeilenhoehe()) {
        NeueSeite();
        return true;
    }
    return false;
}

int TDruckStammdatenblatt::rechterBlockRand() const
{
    // Text positions count from the left margin but posRechterRand from the sheet's edge, so the
    // margin comes off. The 15 matches the indent on the left: an edge at 2000 and a margin of 100
    // give 1885.
    return d->posRechterRand - SeitenrandLinks() - 15;
}

void TDruckStammdatenblatt::abschnittBeginnen(const QString &titel, double abstand)
{
    d->abschnitt = titel;
    // The column headings of the section before must not reappear under this title. Callers
    // therefore set their own after this call, not before it.
    d->spaltenKopf = {};
    SetZeilenabstand(abstand);
    abschnittKopf(false);
    SetZeilenabstand(1.3);
}

void TDruckStammdatenblatt::abschnittKopf(bool fortsetzung)
{
    // Between two sections no title is set, and a page break there repeats nothing.
    if (d->abschnitt.isEmpty())
        return;
    SetzeSchrift(u"Arial"_s, 10, FontStyle::Bold, Qt::black, false);
    PrintText(15, d->abschnitt + (fortsetzung ? u" (Fortsetzung)"_s : QString()), true);
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    // Only a continuation prints the column headings here; the first time the section calls them
    // itself, after setting them.
    if (fortsetzung && d->spaltenKopf)
        d->spaltenKopf();
}

void TDruckStammdatenblatt::abschnittEnde()
{
    d->abschnitt.clear();
    d->spaltenKopf = {};
}

void TDruckStammdatenblatt::stammdaten()
{
    const db::Query &q = d->tier;
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    SetZeilenabstand(1.3);
    // The block has two columns: the left one is printed first, then the position goes back to
    // this line for the right one.
    const int start = Position();

    PrintWert(u"KNR:"_s, FormatKuhNummer(q.field(u"KNR"_s).asInt(0)), 15, 215, true, true);
    PrintWert(u"Name:"_s, text(q, u"NAME"_s), 15, 215, true, true);
    PrintWert(u"Nummer:"_s, text(q, u"NUMMER"_s), 15, 215, true, true);
    PrintWert(u"Geb. Dat.:"_s, text(q, u"GEBDAT"_s), 15, 215, false, true);
    PrintWert(u"Geschlecht:"_s,
        text(q, u"GESCHLECHT"_s).trimmed() == u"W" ? u"weiblich"_s : u"männlich"_s, 15, 215, false,
        true);
    PrintWert(u"Rasse:"_s, text(q, u"RASSE"_s), 15, 215, false, true);
    PrintWert(u"Art:"_s, art(text(q, u"STATUSEXT"_s)), 15, 215, false, true);
    const int links = Position();

    SetPosition(start);
    PrintWert(u"Vater:"_s, text(q, u"VATER"_s), 570, 720, false, false);
    PrintWert(u"HB-Nr:"_s, text(q, u"VATERNR"_s), 950, 1120, false, true);
    PrintWert(u"Mutter:"_s, text(q, u"MUTTER"_s), 570, 720, false, false);
    PrintWert(u"Nummer:"_s, text(q, u"MUTTERNR"_s), 950, 1120, false, true);
    // The y values kept here and below are where the separating lines are drawn once the height of
    // the block is known.
    const int gekauft = Position();
    PrintWert(u"gekauft:"_s, text(q, u"GEKAUFT"_s), 570, 720, false, false);
    PrintWert(u"Bem:"_s, text(q, u"GEKAUFTBEM"_s), 950, 1120, false, true);
    PrintWert(u"verkauft:"_s, text(q, u"VERKAUFT"_s), 570, 720, false, false);
    PrintWert(u"Bem:"_s, text(q, u"VERKAUFTBEM"_s), 950, 1120, false, true);
    const int alter = Position();
    PrintWert(u"Alter:"_s, text(q, u"T_ALTER"_s), 570, 720, false, true);
    PrintText(570,
        u"Tage seit Kalbung / trächtig / vorauss. Kalbetermin:  "_s + text(q, u"TAGEINFO"_s), true);
    const int betrieb = Position();
    PrintWert(u"Betriebsstätte:"_s, text(q, u"AKT_BETRIEB"_s), 570, 950, false, true);
    // The frame has to reach below the longer column: if the left one ends at 700 and the right
    // one at 650, it goes on from 700.
    SetPosition(std::max(links, Position()));

    umrandungZeichnen();
    // The frame leaves its thick pen set, so the thin one is chosen before the inner lines.
    Paper().SetPen(Qt::SolidLine, Qt::black, kLinienStift);
    Linie(555, d->umrandungStart, 555, Position());
    const int rechts = d->posRechterRand - SeitenrandLinks();
    for (const int y : {gekauft, alter, betrieb})
        Linie(555, y - 4, rechts, y - 4);
    // The next frame is opened only now, because the vertical line above still needs the start of
    // the old one.
    umrandungBeginnen();
}

void TDruckStammdatenblatt::betriebsstaetten()
{
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    abschnittBeginnen(u"Betriebsstätten:"_s);
    // Kept as a function so that the same headings can be printed here and again by NeueSeite.
    d->spaltenKopf = [this] {
        SetzeSchrift(u"Arial"_s, 10, FontStyle::Italic, Qt::black, false);
        PrintText(15, u"Betriebsstätte"_s, false);
        PrintText(415, u"von"_s, false);
        PrintText(630, u"bis"_s, false);
        PrintText(845, u"Gruppe"_s, false);
        PrintText(1245, u"Betriebsnummer"_s, false);
        PrintText(1615, u"GV"_s, true);
        SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    };
    d->spaltenKopf();
    db::Query &q = d->betriebe;
    Oeffne(q);
    while (q.next()) {
        // Checked before the first column is printed, so a row is not split between two pages.
        seitenPruefung(1);
        PrintText(15, text(q, u"BEZEICHNUNG"_s), false);
        PrintText(415, text(q, u"VON"_s), false);
        PrintText(630, text(q, u"BIS"_s), false);
        PrintText(845, text(q, u"GRUPPE"_s), false);
        PrintText(1245, text(q, u"BNR"_s), false);
        // A ticked or an empty box; a symbol font of its own is not needed for two signs.
        SetzeSchrift(u"DejaVu Sans"_s, 11, {}, Qt::black, false);
        PrintText(1615, text(q, u"GV"_s).trimmed() == u"T" ? u"☑"_s : u"☐"_s, false);
        SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
        NeueZeile();
    }
    q.close();
    abschnittEnde();
    umrandungSchliessen();
}

void TDruckStammdatenblatt::besamungen(db::Query &q, int versatz)
{
    // versatz is captured by value because the function stays set after this method returns, until
    // the caller clears it.
    d->spaltenKopf = [this, versatz] {
        SetzeSchrift(u"Arial"_s, 10, FontStyle::Italic, Qt::black, false);
        SetZeilenabstand(1.3);
        PrintText(versatz + 15, u"Nr."_s, false);
        PrintText(versatz + 85, u"Datum"_s, false);
        PrintText(versatz + 305, u"Stier"_s, false);
        PrintText(versatz + 555, u"Nummer"_s, false);
        PrintText(versatz + 805, u"Bemerkung"_s, true);
        SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    };
    d->spaltenKopf();
    int letzteNr = std::numeric_limits<int>::min();
    bool leer = true;
    while (q.next()) {
        leer = false;
        seitenPruefung(1);
        const int nr = q.field(u"NR"_s).asInt(0);
        // The number is printed only when it rises: rows numbered 1, 1, 2 show 1, a blank and 2.
        // Starting from the smallest int lets the first row print even a 0.
        if (nr > letzteNr)
            PrintText(versatz + 15, text(q, u"NR"_s), false);
        letzteNr = std::max(letzteNr, nr);
        PrintText(versatz + 85, text(q, u"DATUM"_s), false);
        PrintText(versatz + 305, text(q, u"STIER"_s), false);
        PrintText(versatz + 555, text(q, u"NUMMER"_s), false);
        SetZeilenabstand(1.0);
        PrintBlock(versatz + 805, rechterBlockRand(), text(q, u"BEMERKUNG"_s), true);
        // The remark is set at spacing 1.0 and followed by a gap of 0.3, so a one-line remark
        // takes 1.3 like the other rows, while the lines of a longer one stay close together.
        SetZeilenabstand(0.3);
        NeueZeile();
        SetZeilenabstand(1.3);
    }
    if (leer)
        PrintText(versatz + 15, u"Es sind keine Besamungen vorhanden"_s, true);
}

void TDruckStammdatenblatt::aktuelleLaktation()
{
    const db::Query &t = d->tier;
    SetZeilenabstand(1.3);
    // Keeps the title, the status line and the start of the table together. It comes before
    // abschnittBeginnen, so a break here does not mark the section as continued.
    seitenPruefung(6);
    abschnittBeginnen(u"Aktuelle Laktation:"_s, 1.5);
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    // The dates are printed only if present, each at its fixed x, so a missing one leaves a gap
    // and does not move the others.
    if (!t.field(u"RINDERN"_s).isNull())
        PrintText(15, u"nächstes Rindern: "_s + text(t, u"RINDERN"_s), false);
    PrintText(550, u"Status: "_s + text(t, u"STATUSTEXT"_s), false);
    if (!t.field(u"TROCKEN"_s).isNull())
        PrintText(900, u"trocken: "_s + text(t, u"TROCKEN"_s), false);
    if (!t.field(u"SOLL_KALBEN"_s).isNull())
        PrintText(1300, u"soll kalben: "_s + text(t, u"SOLL_KALBEN"_s), false);
    NeueZeile();
    Oeffne(d->aktBesamungen);
    besamungen(d->aktBesamungen, 0);
    d->aktBesamungen.close();
    abschnittEnde();
    umrandungSchliessen();
}

void TDruckStammdatenblatt::fruehereLaktationen()
{
    db::Query &k = d->kalbungen;
    Oeffne(k);
    bool erste = true;
    while (k.next()) {
        SetZeilenabstand(1.3);
        // The title waits for the first calving; if the flag is still set after the loop, there
        // was none and a sentence takes its place.
        if (erste) {
            seitenPruefung(6);
            abschnittBeginnen(u"Frühere Laktationen:"_s, 1.5);
            erste = false;
        }
        seitenPruefung(4);
        db::Query &b = d->kalbungBesamungen;
        if (b.isOpen())
            b.close();
        b.setParam(u"KALBUNG"_s, k.field(u"ID"_s).asInt(0));
        b.execute();
        // The inseminations come first, indented by 100, and the calving they belong to follows at
        // the left edge.
        besamungen(b, 100);
        b.close();
        // The insemination headings end here; if the next check breaks the page, they would
        // otherwise stand above the calving.
        d->spaltenKopf = {};

        // The line separates the calving from its inseminations. After a page break they are on
        // the page before, so it is left out.
        if (!seitenPruefung(2)) {
            Paper().SetPen(Qt::SolidLine, Qt::black, kLinienStift);
            Linie(0, Position() - 4, d->posRechterRand - SeitenrandLinks(), Position() - 4);
        }
        SetzeSchrift(u"Arial"_s, 10, FontStyle::Italic, Qt::black, false);
        PrintText(15, u"Nr"_s, false);
        PrintText(85, u"Datum"_s, false);
        PrintText(305, u"G."_s, false);
        PrintText(405, u"Nummer"_s, false);
        PrintText(705, u"Verlauf"_s, false);
        PrintText(1155, u"Bemerkung"_s, true);
        SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
        PrintText(15, text(k, u"NR"_s), false);
        PrintText(85, text(k, u"DATUM"_s), false);
        PrintText(305, text(k, u"GESCHLECHT"_s), false);
        PrintText(405, text(k, u"NUMMER"_s), false);
        PrintText(705, text(k, u"VERLAUF"_s), false);
        SetZeilenabstand(1.0);
        PrintBlock(1155, rechterBlockRand(), text(k, u"BEMERKUNG"_s), true);
        SetZeilenabstand(1.3);
        // Each calving closes its own frame, but the section stays set until after the loop, so a
        // page break between two calvings repeats its title.
        umrandungSchliessen();
    }
    k.close();
    if (erste) {
        SetZeilenabstand(1.3);
        seitenPruefung(1);
        SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
        PrintText(15, u"Es sind keine Kalbungen vorhanden"_s, true);
        umrandungSchliessen();
    }
    abschnittEnde();
}

void TDruckStammdatenblatt::mlpHinweis()
{
    SetZeilenabstand(1.3);
    seitenPruefung(1);
    Oeffne(d->mlpAnzahl);
    // A query that returns no row counts as no data, the same as a count of 0.
    const bool vorhanden = d->mlpAnzahl.next() && d->mlpAnzahl.field(0).asInt(0) > 0;
    d->mlpAnzahl.close();
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    PrintText(15,
        vorhanden ? u"Es sind MLP Daten vorhanden"_s : u"Es sind keine MLP Daten vorhanden"_s,
        true);
    umrandungSchliessen();
}

void TDruckStammdatenblatt::bullenStatus()
{
    SetZeilenabstand(1.3);
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    PrintWert(u"Status:"_s, text(d->tier, u"STATUSTEXT"_s), 15, 215, false, true);
    umrandungSchliessen();
}

void TDruckStammdatenblatt::behandlungHinweis()
{
    SetZeilenabstand(1.3);
    seitenPruefung(1);
    Oeffne(d->behandlungAnzahl);
    const bool vorhanden = d->behandlungAnzahl.next() && d->behandlungAnzahl.field(0).asInt(0) > 0;
    d->behandlungAnzahl.close();
    SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
    PrintText(15,
        vorhanden ? u"Es sind tierärztliche Behandlungen vorhanden"_s
                  : u"Es sind keine tierärztliche Behandlungen vorhanden"_s,
        true);
    umrandungSchliessen();
}

void TDruckStammdatenblatt::bemerkungen()
{
    SetZeilenabstand(1.3);
    db::Query &q = d->bemerkungen;
    Oeffne(q);
    bool erste = true;
    while (q.next()) {
        if (erste) {
            // The first remark needs room for the title and the column headings too; later ones
            // ask for a single line.
            seitenPruefung(4);
            abschnittBeginnen(u"Bemerkungen:"_s);
            // Set after abschnittBeginnen, which clears the column headings.
            d->spaltenKopf = [this] {
                SetzeSchrift(u"Arial"_s, 10, FontStyle::Italic, Qt::black, false);
                PrintText(15, u"Datum"_s, false);
                PrintText(235, u"Text"_s, true);
                SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
            };
            d->spaltenKopf();
            erste = false;
        } else {
            seitenPruefung(1);
        }
        PrintText(15, text(q, u"DATUM"_s), false);
        SetZeilenabstand(1.0);
        PrintBlock(235, rechterBlockRand(), text(q, u"BEMERKUNG"_s), true);
        SetZeilenabstand(0.3);
        NeueZeile();
        SetZeilenabstand(1.3);
    }
    q.close();
    abschnittEnde();
    // Without remarks no title was printed, so this sentence stands alone in the frame.
    if (erste) {
        seitenPruefung(1);
        SetzeSchrift(u"Arial"_s, 10, {}, Qt::black, false);
        PrintText(15, u"Es sind keine Bemerkungen vorhanden"_s, true);
    }
    umrandungSchliessen();
}
