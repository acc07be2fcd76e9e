#pragma once

#include <print/Drucken.h>

class TBesMeldungBasis;

// The printed insemination report: the rows are recorded by the export run before the preview
// opens (PreviewPrint records nothing). Each page gets the standard footer, the heading
// "Eigen-Besamungen, Station: ..." with the date, and the layout's heading block.
class TDruckBesamungsmeldung final : public TDrucken
{
public:
    // The writer is borrowed and outlives the job.
    explicit TDruckBesamungsmeldung(TBesMeldungBasis &besMeldung);

    void InitDruck() override;
    void Kopf() override;
    void NeueSeite() override;
    void PreviewPrint() override { }

    // Set when a page went to the printer (or into a file) from the preview.
    [[nodiscard]] bool Gedruckt() const { return m_gedruckt; }
    void Printing() { m_gedruckt = true; }
    void FinishDruck();
    // A thin line over the print width, then 1 mm further down.
    void Linie();
    // A page break when the next line and 1 mm no longer fit above the bottom margin.
    void TesteNeueSeite();
    void Querformat();

private:
    TBesMeldungBasis &m_besMeldung;
    bool m_gedruckt = false;
    int m_linieLinks = 0;
    int m_linieRechts = 0;
};
