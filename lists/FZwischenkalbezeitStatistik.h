#pragma once

#include <core/statistics/FGesamtbestandStatistik.h>

#include <QPoint>

#include <memory>

class TZwischenkalbezeitBestand;

// The herd's calving-interval statistic as an MDI window: no selection, the chart of the last
// ten years; the mouse over a year shows that year's single values beside the chart.
class TfrmZwischenkalbezeitStatistik final : public TfrmGesamtbestandStatistik
{
    Q_OBJECT
public:
    explicit TfrmZwischenkalbezeitStatistik(QSize mdiGroesse, QWidget *parent = nullptr);
    ~TfrmZwischenkalbezeitStatistik() override;

    // Opens the window in the owner's MDI area (the main window's menu action); errors while
    // drawing free the window and pass on.
    static TfrmZwischenkalbezeitStatistik *Zeige(QWidget *owner, const AnzahlChanged &anzahl);

    [[nodiscard]] TZwischenkalbezeitBestand *Grafik() const { return m_grafik.get(); }
    [[nodiscard]] int GezeigtesJahr() const { return m_jahr; }
    void StatistikMausBewegung(QPoint p);
    void DruckVorschau() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void oeffnen(const AnzahlChanged &anzahl);

    std::unique_ptr<TZwischenkalbezeitBestand> m_grafik;
    QWidget *m_bild = nullptr;
    int m_jahr = -1;
};
