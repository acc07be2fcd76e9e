#pragma once

#include "GridColumn.h"

#include <QHeaderView>

#include <vector>

// The grid's column header; in a banded grid with a row of band captions above the columns.
// Clicks on the band row neither sort nor resize.
class GridHeader final : public QHeaderView
{
    Q_OBJECT
public:
    explicit GridHeader(QWidget *parent = nullptr);

    void setBands(const QList<GridBand> &bands, const std::vector<int> &bandOfColumn);
    [[nodiscard]] const QList<GridBand> &bands() const { return m_bands; }
    [[nodiscard]] int bandOf(int logicalIndex) const;
    [[nodiscard]] int bandRowHeight() const; // 0 without bands
    // The band's area in header coordinates (an empty rect when no column of it is visible).
    [[nodiscard]] QRect bandRect(int band) const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    [[nodiscard]] bool inBandRow(const QMouseEvent *event) const;

    QList<GridBand> m_bands;
    std::vector<int> m_bandOfColumn;
    bool m_pressInBandRow = false;
};
