#pragma once

#include <print/Drucken.h>
#include <print/Paper.h>
#include <print/Preview.h>

#include <functional>

// A print job as the printouts of the program are written: the standard footer, its own
// header (a title, a rule), then content given by the test.
class SampleJob : public TDrucken
{
public:
    std::function<void(SampleJob &)> content;
    QString title = QStringLiteral("Tierliste");
    int headerCalls = 0;

    static constexpr int titleGap = 20; // below the rule

    void Kopf() override
    {
        ++headerCalls;
        TDrucken::Kopf();
        SetPosition(SeitenrandOben());
        SetzeSchrift(QStringLiteral("Arial"), 14, FontStyle::Bold, Qt::black, false);
        PrintText(title, true);
        Paper().SetPen(Qt::SolidLine, Qt::black, 5);
        Linie(0, Position(), GetPosRandRechts(), Position());
        IncPos(titleGap);
        SetzeSchrift(QStringLiteral("Times New Roman"), 10, {}, Qt::black, false);
    }

    void NeueSeite() override
    {
        TDrucken::NeueSeite();
        Kopf();
    }

    void PreviewPrint() override
    {
        InitDruck();
        Kopf();
        if (content)
            content(*this);
        Preview().SetMaxPage(AktSeite());
    }
};
