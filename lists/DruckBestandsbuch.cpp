#include "DruckBestandsbuch.h"

#include <controls/ProgrammDatum.h>
#include <controls/TextTools.h>
#include <core/Datenmodul.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <print/Paper.h>
#include <print/Preview.h>

#include <QScopeGuard>

using namespace Qt::StringLiterals;

namespace {

constexpr int kBreite = 2570; // printable width the layout is made for
constexpr int kIdentitaetLinks = 10;
constexpr int kIdentitaetRechts = 290;
constexpr int kDickerStift = 15;
constexpr int kDuennerStift = 4;
constexpr int kAnwendungX[] = {1110, 1330, 1550, 1770, 1990};

struct Spalte
{
    int x;
    const char16_t *zeile1;
    const char16_t *zeile2;
};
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

QString TierText(int anzahl, const QString &knr, const QString &art, const QString &name)
{
    QString s = (anzahl != 1 || knr.trimmed().isEmpty() ? QString::number(anzahl) : knr.trimmed())
        + u", "_s + art;
    if (!name.trimmed().isEmpty())
        s += u", "_s + name;
    return s;
}

QString VerbindeAnwendung(const QString &verabreichung, const QString &menge)
{
    QString s = QString(verabreichung.trimmed() + u", "_s + menge.trimmed()).trimmed();
    if (s.startsWith(u','))
        s.remove(0, 2);
    if (s.endsWith(u','))
        s.chop(1);
    return s.trimmed();
}

QString Wartezeit(int tage)
{
    return IntToStrPad(tage, 3, u"  "_s);
}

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
    int posOben = 0;
    int posUnten = 0;
};

TDruckBestandsbuch::TDruckBestandsbuch()
    : d(std::make_unique<Private>(DM->Datenbank()))
{
}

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
    if (d->daten.isOpen())
        d->daten.close();
    if (!d->ta.isActive())
        d->ta.start();
    d->daten.setParam(u"VON"_s, d->von.isValid() ? std::optional<QDate>(d->von) : std::nullopt);
    d->daten.setParam(u"BIS"_s, d->bis.isValid() ? std::optional<QDate>(d->bis) : std::nullopt);
    d->daten.execute();
}

void TDruckBestandsbuch::Kopf()
{
    // Footer in place of the standard one: no page number.
    const double hoehe = Paper().PrinterSetup().PaperHeight_MM() * 10.0;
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

void TDruckBestandsbuch::Linieren()
{
    const int y = Position();
    Paper().SetPen(Qt::SolidLine, Qt::black, kDuennerStift);
    for (const int x : {280, 560, 1100, 2200, 2320})
        Linie(x, d->posOben, x, y);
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

// One ruled entry. Its height counts the identity lines as they are printed, word wrap
// included, so a long identity never runs into the next entry.
void TDruckBestandsbuch::DruckeEintrag()
{
    using namespace Bestandsbuch;
    const db::Query &q = d->daten;
    const QString zustand = text(q, u"BESTANDSBUCH"_s).trimmed();
    const bool storniert = StatusIndex(zustand) == 3;
    const bool markiert = storniert || zustand == u"J";
    const QString identitaet = text(q, u"IDENTITAET"_s).trimmed();
    const QString umbrochen = GetWordWarp(identitaet, kIdentitaetRechts - kIdentitaetLinks);
    const int zeilen = umbrochen.isEmpty() ? 1 : int(umbrochen.count(u'\n')) + 1;
    const int h = Zeilenhoehe();
    CheckNeueSeite(h * std::max(zeilen + 1, (markiert ? 1 : 0) + 2) + 20);

    IncPos(10);
    const int oben = Position();
    const int seite = AktSeite();
    const FontStyles stil = storniert ? FontStyles(FontStyle::StrikeOut) : FontStyles();
    SetzeSchriftStil(stil);

    // Entry line 1.
    PrintText(10,
        TierText(q.field(u"ANZAHL"_s).asInt(0), text(q, u"KNR"_s), text(q, u"ART"_s),
            text(q, u"NAME"_s)),
        false);
    PrintText(290, text(q, u"STANDORT"_s), false);
    PrintText(570, text(q, u"ARZNEIMITTEL"_s), false);
    for (int i = 0; i < 5; ++i) {
        const QString feld = u"ANW%1_DATUM"_s.arg(i + 1);
        PrintText(kAnwendungX[i], text(q, feld), false);
    }
    PrintText(2210, u"M:"_s, false);
    PrintText(2260, Wartezeit(q.field(u"WMILCH"_s).asInt(0)), false);
    PrintText(2330, text(q, u"ANWENDER"_s), true);

    // Entry line 2, without the identities (they follow as a block, maybe over pages).
    PrintText(570, text(q, u"BELEGNUMMER"_s), false);
    for (int i = 0; i < 5; ++i) {
        PrintText(kAnwendungX[i],
            VerbindeAnwendung(
                text(q, u"ANW%1_VERAB"_s.arg(i + 1)), text(q, u"ANW%1_MENGE"_s.arg(i + 1))),
            false);
    }
    PrintText(2210, u"F:"_s, false);
    PrintText(2260, Wartezeit(q.field(u"WFLEISCH"_s).asInt(0)), false);

    // The mark stands below the entry lines, bold and never struck out.
    if (markiert) {
        SetzeSchriftStil(FontStyle::Bold);
        PrintText(570, Position() + h,
            storniert ? u"Eintrag storniert"_s : u"Eintrag nicht gebucht"_s, false);
        SetPosition(oben + h);
        SetzeSchriftStil(stil);
    }
    PrintBlock(kIdentitaetLinks, kIdentitaetRechts, identitaet, true);
    if (AktSeite() == seite)
        SetPosition(std::max(Position(), oben + h * ((markiert ? 1 : 0) + 2)));

    IncPos(10);
    Linie(0, Position(), kBreite, Position());
    SetzeSchriftStil({});
}

void DruckeBestandsbuch(bool vorschau, const QDate &von, const QDate &bis)
{
    TDruckBestandsbuch job;
    job.SetZeitraum(von, bis);
    job.Druck(vorschau);
}
