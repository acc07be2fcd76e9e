#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

#include <memory>
#include <span>

class IMyCanvas;
class TStatistikDruck;
enum class TVAlignment;
namespace db {
class Transaction;
}

// A point with floating-point coordinates for the drawing routines of the charts.
struct TExPoint
{
    double x = 0;
    double y = 0;
};

// The base of every chart: draws only through IMyCanvas, so one routine serves the screen and
// the printout. Update bracketing with a pending redraw; a chart in print mode is drawn only
// by its print job (Drucken).
class TStatistik
{
public:
    explicit TStatistik(db::Transaction *transaction);
    virtual ~TStatistik();
    TStatistik(const TStatistik &) = delete;
    TStatistik &operator=(const TStatistik &) = delete;

    void BeginUpdate();
    void EndUpdate();
    void Update();
    // The preview of a chart created for printing; throws std::logic_error
    // "Grafik wurde nicht als Druck initialisiert!" otherwise.
    void Drucken();

    [[nodiscard]] QSize Groesse() const { return m_groesse; }
    void SetGroesse(QSize groesse) { m_groesse = groesse; }
    [[nodiscard]] QPoint Position() const { return m_position; }
    void SetPosition(QPoint position) { m_position = position; }
    [[nodiscard]] bool Farbe() const { return m_farbe; }
    [[nodiscard]] bool Druck() const { return m_druck; }
    [[nodiscard]] bool Legende() const { return m_legende; }
    [[nodiscard]] bool NeedUpdate() const { return m_needUpdate; }
    [[nodiscard]] int UpdateCount() const { return m_updateCount; }

    virtual void Zeichnen() = 0;
    virtual void BerechneDiagrammPos() = 0;
    [[nodiscard]] virtual QString GetTitel() const = 0;

    // For the print job.
    void SetzeCanvas(std::shared_ptr<IMyCanvas> canvas);
    void SetPixelsProMM(double x, double y);

protected:
    void SetDruck(bool wert) { m_druck = wert; }
    void SetFarbe(bool wert) { m_farbe = wert; }
    void SetLegende(bool wert) { m_legende = wert; }
    void UpdateErledigt() { m_needUpdate = false; }
    [[nodiscard]] IMyCanvas *Canvas() const { return m_canvas.get(); }
    [[nodiscard]] db::Transaction *Transaction() const { return m_transaction; }
    // The print job while the chart is printed (a chart of several pages starts the next
    // page there); null otherwise.
    [[nodiscard]] TStatistikDruck *DruckJob() const { return m_preview; }

    [[nodiscard]] int MMZuPixel(double mm) const;
    [[nodiscard]] static int RundeX(double x);
    [[nodiscard]] static int RundeY(double y);
    [[nodiscard]] static QPoint RundePunkt(TExPoint p);
    [[nodiscard]] static QPoint RundePunkt(QPoint p) { return p; }
    [[nodiscard]] static QRect RundeRect(double x1, double y1, double x2, double y2);
    [[nodiscard]] static QRect RundeRechteck(const QRect &quelle) { return quelle; }
    void ZeichneLinie(double x1, double y1, double x2, double y2);
    void ZeichnePolygon(std::span<const TExPoint> punkte);
    void SetzeStandardPen();
    void TextAusgabe(const QString &text, Qt::Alignment hAlign, double x, double y,
                     TVAlignment vAlign, int angle);

private:
    QSize m_groesse;
    TStatistikDruck *m_preview = nullptr;
    int m_updateCount = 0;
    bool m_needUpdate = true;
    bool m_druck = false;
    std::shared_ptr<IMyCanvas> m_canvas;
    db::Transaction *m_transaction = nullptr;
    QPoint m_position;
    bool m_legende = true;
    bool m_farbe = true;
    double m_pixelsProMMX = 0;
    double m_pixelsProMMY = 0;
};
