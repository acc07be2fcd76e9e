#pragma once

#include "Statistik.h"

#include <memory>

class QPainter;
namespace db {
class Query;
}

enum class TBestandStatistikDarstellung { bsdBildschirm, bsdDruck };

// The base of the herd charts: a query of its own on the chart's transaction, screen or print
// mode, and the diagram rectangle. The screen size (the main window's MDI client area) is
// handed in by the creating window, so a chart never reaches for the main window.
class TBestandstatistik : public TStatistik
{
public:
    ~TBestandstatistik() override;

    [[nodiscard]] TBestandStatistikDarstellung Art() const { return m_art; }
    [[nodiscard]] QRect DiagrammPos() const { return m_diagrammPos; }
    void SetDiagrammPos(const QRect &rect) { m_diagrammPos = rect; }

    void BerechneDiagrammPos() override;

    static constexpr int MinBreite = 630;
    static constexpr int MinHoehe = 400;

protected:
    // Screen: drawn on painter's device; mdiGroesse is the MDI client area's size.
    TBestandstatistik(QPainter &painter, db::Transaction *transaction, QSize mdiGroesse);
    // Print: no canvas until the print job gives one.
    TBestandstatistik(db::Transaction *transaction, bool farbe);

    [[nodiscard]] db::Query *Query() const { return m_query.get(); } // null without transaction

private:
    explicit TBestandstatistik(db::Transaction *transaction, QSize mdiGroesse);

    TBestandStatistikDarstellung m_art = TBestandStatistikDarstellung::bsdBildschirm;
    std::unique_ptr<db::Query> m_query;
    QRect m_diagrammPos;
    QSize m_mdiGroesse;
};
