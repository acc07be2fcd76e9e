/*
 * Lays out a row of labels whose widths come from a semicolon-separated text. The text is parsed
 * into m_widths whenever it or the panel count changes, and layoutWidths() fits those widths to
 * the bar's current size, again on each resize. Panel 0 stretches and gets no fixed width; the
 * others are permanent widgets with a fixed one.
 */
#include "StatusBarEx.h"

#include <QLabel>

TStatusBarEx::TStatusBarEx(QWidget *parent, int panelCount)
    : QStatusBar(parent)
{
    setSizeGripEnabled(true);
    setPanelCount(panelCount);
    setPanelWidth(QStringLiteral("160"));
}

void TStatusBarEx::setPanelCount(int count)
{
    // One panel must remain, because layoutWidths() writes to result[0].
    count = std::max(count, 1);
    while (m_panels.size() > count)
        delete m_panels.takeLast();
    while (m_panels.size() < count) {
        auto *label = new QLabel(this);
        label->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
        label->setAlignment(
            m_panels.isEmpty() ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter);
        label->setMinimumWidth(0);
        if (m_panels.isEmpty())
            addWidget(label, 1);
        else
            addPermanentWidget(label);
        m_panels << label;
    }
    m_widths = parseWidths(m_panelWidth, panelCount());
    updatePanelWidth();
}

// value() gives nullptr for an index out of range, so such a call does nothing.
void TStatusBarEx::setPanelText(int panel, const QString &text)
{
    if (QLabel *l = m_panels.value(panel))
        l->setText(text);
}

QString TStatusBarEx::panelText(int panel) const
{
    const QLabel *l = m_panels.value(panel);
    return l ? l->text() : QString();
}

void TStatusBarEx::setPanelWidth(const QString &widths)
{
    m_panelWidth = widths;
    m_widths = parseWidths(widths, panelCount());
    updatePanelWidth();
}

QList<int> TStatusBarEx::parseWidths(const QString &text, int panelCount)
{
    QList<int> widths;
    const QStringList parts = text.split(u';');
    for (const QString &part : parts) {
        bool ok = false;
        const int w = part.trimmed().toInt(&ok);
        widths << (ok ? w : 20);
    }
    // Panel 0 has no entry: "110" for four panels becomes 110, 20, 20.
    while (widths.size() < panelCount - 1)
        widths << 20;
    return widths;
}

// A bar of 200 with widths 110 and 160 gives panel 2 its 160, panel 1 the remaining 40 and panel 0
// nothing.
QList<int> TStatusBarEx::layoutWidths(int barWidth, const QList<int> &widths, int panelCount)
{
    QList<int> result(panelCount, 0);
    int used = 0;
    // From the last panel down to panel 1: each gets its width, cut so that the widths given
    // so far never exceed the bar; panel 0 gets the rest.
    for (int i = panelCount - 1; i >= 1; --i) {
        // Entry i - 1 belongs to panel i; a negative width counts as 0.
        const int wanted = std::max(widths.value(i - 1, 20), 0);
        const int w = std::max(0, std::min(wanted, barWidth - used));
        result[i] = w;
        used += w;
    }
    result[0] = std::max(0, barWidth - used);
    return result;
}

void TStatusBarEx::updatePanelWidth()
{
    m_laidOut = layoutWidths(width(), m_widths, panelCount());
    for (int i = 1; i < m_panels.size(); ++i)
        m_panels[i]->setFixedWidth(m_laidOut[i]);
}

QList<int> TStatusBarEx::panelWidths() const
{
    return m_laidOut;
}

void TStatusBarEx::resizeEvent(QResizeEvent *event)
{
    QStatusBar::resizeEvent(event);
    updatePanelWidth();
    // Emitted after the layout, so panelWidths() is already up to date for receivers.
    Q_EMIT resized();
}
