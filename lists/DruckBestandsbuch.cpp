/*
 * Prints the stock book as a ruled table, reading its rows in a read-only transaction of its own.
 * PreviewPrint starts the query through InitDruck, prints the page head and then one entry per
 * row. Kopf stores where the table and its body begin, and Linieren later draws the column lines
 * from there to the current position. That is why NeueSeite rules the old page before it changes
 * to the next one. Coordinates are tenths of a millimetre, and the text columns and the lines must
 * be moved together.
 */
#include "DruckBestandsbuch.h"

#include <controls/ProgrammDatum.h>
#include <controls/TextTools.h>
#include <core/data/Datenmodul.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <print/Paper.h>
#include <print/Preview.h>

#include <QScopeGuard>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBreite = 2570; // printable width the layout is made for
constexpr int kIdentitaetLinks = 10;
constexpr int kIdentitaetRechts = 270; // 1 mm before the column's line
constexpr int kDickerStift = 15;
constexpr int kDuennerStift = 4;
// Left edges of the five administration columns. They are 220 apart, so a text 200 wide ends 10
// before the next line: 1110 + 200 = 1310, with the line at 1320.
constexpr int kAnwendungX[] = {1110, 1330, 1550, 1770, 1990};
// Right ends of the texts: 1 mm before the column's line.
constexpr int kTierRechts = 270;
constexpr int kStandortRechts = 550;
constexpr int kMittelRechts = 1090;
constexpr int kAnwendungBreite = 200;
constexpr int kPersonRechts = 2560;

// A column heading in two lines with its left edge.
struct Spalte
{
    int x;
    const char16_t *zeile1;
    const char16_t *zeile2;
};
// The same x values are used for the entry texts in DruckeEintrag, and each inner line in Linieren
// stands 10 to the left of its column.
constexpr Spalte kSpalten[] = {
    {10, u"Anzahl/KNR, Art", u"Identität"},
    {290, u"Standort der Tiere", u"in der Wartezeit"},
    {570, u"Arzneimittelbezeichnung", u"Belegnummer"},
    {1110, u"Datum der Anwendung", u"Art der Verabreichung und verabreichte Menge"},
    {2210, u"Warte-", u"zeit"},
    {2330, u"Name der", u"anw. Person"},
};

QString text(const db::Query &q, const QString &feld)
{
    return q.field(feld).asString();
}

} // namespace

namespace Bestandsbuch {

// One animal with cow number 12 gives "12, Kuh, Berta"; four animals give "4, Kuh", whatever the
// cow number is. A blank cow number falls back to the count.
QString TierText(int anzahl, const QString &knr, const QString &art, const QString &name)
{
    QString s = (anzahl != 1 || knr.trimmed().isEmpty() ? QString::number(anzahl) : knr.trimmed())
        + u", "_s + art;
    if (!name.trimmed().isEmpty())
        s += u", "_s + name;
    return s;
}

// The parts are joined first and a stray comma is removed afterwards. Only an amount gives ", 10
// ml" and then "10 ml"; only a route gives "oral," and then "oral"; with both empty just the comma
// is left and is removed too.
QString VerbindeAnwendung(const QString &verabreichung, const QString &menge)
{
    QString s = QString(verabreichung.trimmed() + u", "_s + menge.trimmed()).trimmed();
    if (s.startsWith(u','))
        s.remove(0, 2);
    if (s.endsWith(u','))
        s.chop(1);
    return s.trimmed();
}

// Two blanks stand for one digit because a blank in Times New Roman is half as wide as a digit. So
// 5 gets four blanks in front and 28 gets two.
QString Wartezeit(int tage)
{
    return IntToStrPad(tage, 3, u"  "_s);
}

// An unknown letter counts as 3, which DruckeEintrag prints as cancelled.
int StatusIndex(const QString &zustand)
{
    const QString z = zustand.trimmed();
    if (z.isEmpty() || z == u"N")
        return 0;
    if (z == u"J")
        return 1;
    if (z == u"B")
        return 2;
    return 3;
}

} // namespace Bestandsbuch

// The transaction is declared before the query that uses it, so it is built first and destroyed
// last.
struct TDruckBestandsbuch::Private
{
    explicit Private(db::Database &datenbank)
        : ta(
            datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true}, u"FTADruck"_s)
        , daten(ta, u"SELECT * FROM P_GET_BESTANDSBUCH(:VON, :BIS) ORDER BY DATUMSORT NULLS LAST"_s)
    {
    }
    db::Transaction ta; // FTADruck
    db::Query daten; // FQDaten
    QDate von, bis;
    // Top of the table and top of its body on the current page, set by Kopf and used by Linieren.
    int posOben = 0;
    int posUnten = 0;
};

TDruckBestandsbuch::TDruckBestandsbuch()
    : d(std::make_unique<Private>(DM->Datenbank()))
{
}

// Ends a transaction that PreviewPrint did not finish, for instance when the query fails in
// InitDruck before the guard exists. It only reads, so a rollback loses nothing.
TDruckBestandsbuch::~TDruckBestandsbuch()
{
    if (d->ta.isActive())
        d->ta.rollback();
}

void TDruckBestandsbuch::SetZeitraum(const QDate &von, const QDate &bis)
{
    d->von = von;
    d->bis = bis;
}

void TDruckBestandsbuch::InitDruck()
{
    TDrucken::InitDruck();
    SetSeitenrandLinks(200);
    SetSeitenrandRechts(200);
    SetSeitenrandOben(200);
    SetSeitenrandUnten(200);
    SetPosition(SeitenrandOben());
    Paper().PrinterSetup().SetOrientation(QPageLayout::Landscape);
    Preview().SetTitle(u"HV Bovaro - Bestandsbuch"_s);
    // A job that is set up again closes its old result before the parameters change, and keeps a
    // transaction that is still running.
    if (d->daten.isOpen())
        d->daten.close();
    if (!d->ta.isActive())
        d->ta.start();
    // An invalid date is passed as NULL, which stands for an open end.
    d->daten.setParam(u"VON"_s, d->von.isValid() ? std::optional<QDate>(d->von) : std::nullopt);
    d->daten.setParam(u"BIS"_s, d->bis.isValid() ? std::optional<QDate>(d->bis) : std::nullopt);
    d->daten.execute();
}

// Writes the footer first, then goes back to the top margin for the title and column heads, so the
// position ends where the first entry begins.
void TDruckBestandsbuch::Kopf()
{
    // Footer in place of the standard one: no page number.
    const double hoehe = Paper().PrinterSetup().PaperHeight_MM() * 10.0;
    // The footer starts 10 below the lower margin's edge: a paper height of 210 mm gives 2100 -
    // 200 + 10 = 1910.
    SetPosition(int(hoehe) - SeitenrandUnten() + 10);
    SetzeSchrift(u"Arial"_s, 7, {}, Qt::black, false);
    PrintText(0, u"Software: "_s + TDrucken::FooterText(), false, Qt::AlignLeft);
    PrintText(GetPosRandRechts() / 2, u"Wartezeit: M: Milch, F: Fleisch in Tagen"_s, false,
        Qt::AlignHCenter);
    PrintText(GetPosRandRechts(), u"Nicht gebuchte Einträge können noch bearbeitet werden!"_s,
        false, Qt::AlignRight);

    SetPosition(SeitenrandOben());
    SetZeilenabstand(1.5);
    SetzeSchrift(u"Times New Roman"_s, 14, FontStyle::Bold, Qt::black, false);
    PrintText(10, u"Bestandsbuch über die Anwendung von Arzneimitteln"_s, false);
    PrintText(GetPosRandRechts(), u"Stand: "_s + GermanFormat::date(ProgrammDatum()), false,
        Qt::AlignRight);
    NeueZeile();

    d->posOben = Position();
    SetZeilenabstand(1.0);
    IncPos(10);
    SetzeSchrift(u"Times New Roman"_s, 10, {}, Qt::black, false);
    for (const Spalte &s : kSpalten)
        PrintText(s.x, QString::fromUtf16(s.zeile1), false);
    NeueZeile();
    for (const Spalte &s : kSpalten)
        PrintText(s.x, QString::fromUtf16(s.zeile2), false);
    NeueZeile();

    Paper().SetPen(Qt::SolidLine, Qt::black, kDickerStift);
    IncPos(10);
    d->posUnten = Position();
    Linie(0, d->posOben, kBreite, d->posOben);
    Linie(0, d->posUnten, kBreite, d->posUnten);
    Paper().SetPen(Qt::SolidLine, Qt::black, kDuennerStift);
    SetzeSchrift(u"Times New Roman"_s, 10, {}, Qt::black, false);
}

// Rules the current page from the stored tops down to the current position, so it must run before
// the page changes or the position is moved. It leaves the thin pen set for the lines between
// entries.
void TDruckBestandsbuch::Linieren()
{
    const int y = Position();
    Paper().SetPen(Qt::SolidLine, Qt::black, kDuennerStift);
    for (const int x : {280, 560, 1100, 2200, 2320})
        Linie(x, d->posOben, x, y);
    // These four lines start below the head because one heading spans all five administration
    // columns.
    for (const int x : {1320, 1540, 1760, 1980})
        Linie(x, d->posUnten, x, y);
    Paper().SetPen(Qt::SolidLine, Qt::black, kDickerStift);
    Linie(0, d->posOben, 0, y);
    Linie(kBreite, d->posOben, kBreite, y);
    Linie(0, y, kBreite, y);
    Paper().SetPen(Qt::SolidLine, Qt::black, kDuennerStift);
}

void TDruckBestandsbuch::NeueSeite()
{
    Linieren();
    TDrucken::NeueSeite();
    Kopf();
}

void TDruckBestandsbuch::PreviewPrint()
{
    InitDruck();
    // The last page has no NeueSeite after it, so it is ruled here. The guard also runs when an
    // entry throws, and it closes the query before its transaction ends.
    const auto abschluss = qScopeGuard([this] {
        Linieren();
        d->daten.close();
        if (d->ta.isActive())
            d->ta.commit();
        Preview().SetMaxPage(AktSeite());
    });
    Kopf();
    while (d->daten.next())
        DruckeEintrag();
}

// One ruled entry. Every value is wrapped in its column, and the entry is as high as its
// tallest column; the identities follow the animal text as a block that may go on over pages.
void TDruckBestandsbuch::DruckeEintrag()
{
    using namespace Bestandsbuch;
    const db::Query &q = d->daten;
    const QString zustand = text(q, u"BESTANDSBUCH"_s).trimmed();
    const bool storniert = StatusIndex(zustand) == 3;
    // A mark is printed for cancelled entries and for state J; N, an empty state and B get none.
    const bool markiert = storniert || zustand == u"J";
    const FontStyles stil = storniert ? FontStyles(FontStyle::StrikeOut) : FontStyles();
    SetzeSchriftStil(stil);

    const QStringList tier = Umbrechen(TierText(q.field(u"ANZAHL"_s).asInt(0), text(q, u"KNR"_s),
                                           text(q, u"ART"_s), text(q, u"NAME"_s)),
        kTierRechts - kIdentitaetLinks);
    const QStringList standort = Umbrechen(text(q, u"STANDORT"_s), kStandortRechts - 290);
    const QStringList mittel = Umbrechen(text(q, u"ARZNEIMITTEL"_s), kMittelRechts - 570);
    const QStringList beleg = Umbrechen(text(q, u"BELEGNUMMER"_s), kMittelRechts - 570);
    const QStringList person = Umbrechen(text(q, u"ANWENDER"_s), kPersonRechts - 2330);
    QList<QStringList> anwendungen;
    for (int i = 0; i < 5; ++i)
        anwendungen << Umbrechen(VerbindeAnwendung(text(q, u"ANW%1_VERAB"_s.arg(i + 1)),
                                     text(q, u"ANW%1_MENGE"_s.arg(i + 1))),
            kAnwendungBreite);
    const QString identitaet = text(q, u"IDENTITAET"_s).trimmed();
    // One ear tag a line; a tag wider than the column goes on in the next line.
    const QStringList identitaeten = Umbrechen(identitaet, kIdentitaetRechts - kIdentitaetLinks);

    // Lines of the entry without the identities, and with them.
    const int markeZeile = int(mittel.size() + beleg.size());
    // At least two lines are needed for the two withdrawal periods. The administrations add one
    // line for their date, and the animal text adds one for the identities. With two medicine
    // lines, one document number and a mark, the result is at least 4.
    int zeilen = std::max({int(standort.size()), markeZeile + (markiert ? 1 : 0), 2,
        int(person.size()), int(tier.size()) + 1});
    for (const QStringList &a : std::as_const(anwendungen))
        zeilen = std::max(zeilen, 1 + int(a.size()));
    const int h = Zeilenhoehe();
    // Asks for room for the whole entry, with 20 for the gaps above and below. This must come
    // before the position and page are stored, since it may start a new page.
    CheckNeueSeite(h * std::max(zeilen, int(tier.size() + identitaeten.size())) + 20);

    IncPos(10);
    const int oben = Position();
    const int seite = AktSeite();
    // Prints wrapped lines from line ab of the entry, always measured from its top, so the columns
    // do not depend on the order in which they are printed.
    const auto spalte = [&](int x, int ab, const QStringList &werte) {
        for (int i = 0; i < werte.size(); ++i)
            PrintText(x, oben + (ab + i) * h, werte.at(i), false);
    };
    spalte(10, 0, tier);
    spalte(290, 0, standort);
    spalte(570, 0, mittel);
    spalte(570, int(mittel.size()), beleg);
    for (int i = 0; i < 5; ++i) {
        PrintText(kAnwendungX[i], oben, text(q, u"ANW%1_DATUM"_s.arg(i + 1)), false);
        spalte(kAnwendungX[i], 1, anwendungen.at(i));
    }
    PrintText(2210, oben, u"M:"_s, false);
    PrintText(2260, oben, Wartezeit(q.field(u"WMILCH"_s).asInt(0)), false);
    PrintText(2210, oben + h, u"F:"_s, false);
    PrintText(2260, oben + h, Wartezeit(q.field(u"WFLEISCH"_s).asInt(0)), false);
    spalte(2330, 0, person);

    // The mark stands below the medicine and document number, bold and never struck out.
    if (markiert) {
        SetzeSchriftStil(FontStyle::Bold);
        PrintText(570, oben + markeZeile * h,
            storniert ? u"Eintrag storniert"_s : u"Eintrag nicht gebucht"_s, false);
        SetzeSchriftStil(stil);
    }
    // The identities follow directly below the animal text and come last, because this block may
    // change the page while the other columns belong to the first one.
    SetPosition(oben + int(tier.size()) * h);
    PrintBlock(kIdentitaetLinks, kIdentitaetRechts, identitaeten.join(u'\n'), true);
    // On the same page the position moves below the tallest column: a top of 500 with 4 lines of
    // 40 gives at least 660. After a page change the stored top belongs to the old page, so the
    // end of the block counts.
    if (AktSeite() == seite)
        SetPosition(std::max(Position(), oben + h * zeilen));

    IncPos(10);
    Linie(0, Position(), kBreite, Position());
    // Clears the strike-out so that it does not carry over into what is printed next.
    SetzeSchriftStil({});
}

void DruckeBestandsbuch(bool vorschau, const QDate &von, const QDate &bis)
{
    TDruckBestandsbuch job;
    job.SetZeitraum(von, bis);
    job.Druck(vorschau);
}
