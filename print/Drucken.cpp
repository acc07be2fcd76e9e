#include "Drucken.h"

#include "Paper.h"

void TDrucken::Kopf()
{
    const TPaper &paper = Paper();
    const double sheetHeight = paper.PrinterSetup().PaperHeight_MM() / paper.CurrUnits();
    SetPosition(RoundEven(sheetHeight) - SeitenrandUnten() + RoundEven(1.0 / paper.CurrUnits()));
    SetzeSchrift(QStringLiteral("Times New Roman"), 10, {}, Qt::black, false);
    PrintText(GetPosRandRechts(), FooterText(), false, Qt::AlignRight, VAlignDef());
    const QString seite = QStringLiteral("Seite ") + QString::number(AktSeite());
    PrintText(int(0.4 * GetPosRandRechts()), seite, false, Qt::AlignHCenter, VAlignDef());
}

QString TDrucken::FooterText()
{
    return QStringLiteral("HV Bovaro – Herdenverwaltung für Milchviehbetriebe");
}
