/*
 * Writes the page footer with the inherited text operations, shortening the program's line so that
 * it stays clear of the page number.
 */
#include "Drucken.h"

#include "Paper.h"

void TDrucken::Kopf()
{
    const TPaper &paper = Paper();
    const double sheetHeight = paper.PrinterSetup().PaperHeight_MM() / paper.CurrUnits();
    // For a sheet 2970 high with a margin of 250: 2970 - 250 + 10 = 2730.
    SetPosition(RoundEven(sheetHeight) - SeitenrandUnten() + RoundEven(1.0 / paper.CurrUnits()));
    SetzeSchrift(QStringLiteral("Times New Roman"), 10, {}, Qt::black, false);
    const int breite = GetPosRandRechts();
    const QString seite = QStringLiteral("Seite ") + QString::number(AktSeite());
    const int mitte = int(0.4 * breite);
    // On a narrow sheet the program's line gives way to the page number.
    const int frei = breite - (mitte + Paper().TextWidth(seite) / 2 + 30);
    // With breite 1600 and a page text 120 wide, 1600 - (640 + 60 + 30) leaves 870.
    PrintText(breite, Kuerzen(FooterText(), frei), false, Qt::AlignRight, VAlignDef());
    PrintText(mitte, seite, false, Qt::AlignHCenter, VAlignDef());
}

QString TDrucken::FooterText()
{
    return QStringLiteral("HV Bovaro – Herdenverwaltung für Milchviehbetriebe");
}
