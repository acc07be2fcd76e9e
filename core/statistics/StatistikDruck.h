#pragma once

#include <print/Drucken.h>

class TStatistik;

// The print job of a chart: 20 mm margins, landscape, the chart drawn into the printable area.
class TStatistikDruck : public TDrucken
{
public:
    explicit TStatistikDruck(TStatistik &statistik);

    [[nodiscard]] const QString &DruckTitel() const { return m_druckTitel; }
    void SetDruckTitel(const QString &titel) { m_druckTitel = titel; }

    void InitDruck() override;
    void PreviewPrint() override;

private:
    QString m_druckTitel;
    TStatistik &m_statistik;
};
