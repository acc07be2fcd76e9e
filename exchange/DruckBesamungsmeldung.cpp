/*
 * Lays out the pages of the printed report. Kopf draws the title and date, then hands over to the
 * writer's DruckeMeldung; NeueSeite repeats this on each new page. For a row, the writer calls
 * TesteNeueSeite before Linie.
 */
#include "DruckBesamungsmeldung.h"

#include "BesMeldung.h"

#include <controls/ProgrammDatum.h>
#include <db/GermanFormat.h>
#include <print/Paper.h>
#include <print/Preview.h>

#include <QObject>

using namespace Qt::Literals::StringLiterals;

TDruckBesamungsmeldung::TDruckBesamungsmeldung(TBesMeldungBasis &besMeldung)
    : m_besMeldung(besMeldung)
{
    QObject::connect(&Preview(), &TPreview::OnPrinting, [this](int) { Printing(); });
}

void TDruckBesamungsmeldung::InitDruck()
{
    TDrucken::InitDruck();
    SetSeitenrandLinks(200);
    SetSeitenrandRechts(200);
    SetSeitenrandOben(200);
    SetSeitenrandUnten(200);
    SetPosition(SeitenrandOben());
    Paper().PrinterSetup().SetOrientation(QPageLayout::Portrait);
    Preview().SetTitle(u"HV Bovaro - Besamungsmeldungen"_s);
}

void TDruckBesamungsmeldung::Kopf()
{
    TDrucken::Kopf();
    m_linieLinks = SeitenrandLinks();
    // Line takes page coordinates, while PrintText counts from the left margin, hence the added
    // margin.
    m_linieRechts = GetPosRandRechts() + SeitenrandLinks();
    SetPosition(SeitenrandOben());
    SetZeilenabstand(1.5);
    SetzeSchrift(u"Times New Roman"_s, 14, FontStyle::Bold, Qt::black, false);
    PrintText(
        0, u"Eigen-Besamungen, Station: "_s + BesMeldungStationName(m_besMeldung.Station()), false);
    PrintText(GetPosRandRechts(), u"Stand: "_s + GermanFormat::date(ProgrammDatum()), false,
        Qt::AlignRight);
    NeueZeile();
    // The wider spacing is for the title line only.
    SetZeilenabstand(1.0);
    m_besMeldung.DruckeMeldung();
    SetzeSchrift(u"Times New Roman"_s, 10, {}, Qt::black, false);
}

void TDruckBesamungsmeldung::NeueSeite()
{
    TDrucken::NeueSeite();
    Kopf();
}

void TDruckBesamungsmeldung::FinishDruck()
{
    Preview().SetMaxPage(AktSeite());
}

void TDruckBesamungsmeldung::Linie()
{
    Paper().SetPen(Qt::SolidLine, Qt::black, 4);
    Paper().Line(m_linieLinks, Position(), m_linieRechts, Position());
    IncPos(10);
}

void TDruckBesamungsmeldung::TesteNeueSeite()
{
    // Reserves the 10 units Linie advances plus one text line: with height 50 and limit 2770,
    // position 2710 still fits and 2711 breaks.
    if (Position() + Zeilenhoehe() + 10 > GetPosRandUnten())
        NeueSeite();
}

void TDruckBesamungsmeldung::Querformat()
{
    Paper().PrinterSetup().SetOrientation(QPageLayout::Landscape);
}
