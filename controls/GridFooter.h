#pragma once

#include <QWidget>

#include <functional>

class QHeaderView;

// The footer row under the grid's rows: per column a sum or a text, lined up with the columns.
class GridFooter final : public QWidget
{
    Q_OBJECT
public:
    GridFooter(QHeaderView &header, QWidget *parent);

    // The text under a column (logical index) and its alignment.
    void setTextProvider(std::function<QString(int column)> text,
        std::function<Qt::Alignment(int column)> alignment);
    [[nodiscard]] int rowHeight() const;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QHeaderView &m_header;
    std::function<QString(int)> m_text;
    std::function<Qt::Alignment(int)> m_alignment;
};
