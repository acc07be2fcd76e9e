#pragma once

#include <QList>
#include <QStatusBar>

class QLabel;

// The main window's status bar: panels side by side, the first taking what the others leave.
// The others have the widths of panelWidth ("110;160": panel 1 is 110, panel 2 160 pixels);
// when the bar is too narrow the widths are cut from the left, so the last panels keep theirs.
class TStatusBarEx : public QStatusBar
{
    Q_OBJECT
public:
    explicit TStatusBarEx(QWidget *parent = nullptr, int panelCount = 2);

    void setPanelCount(int count);
    [[nodiscard]] int panelCount() const { return int(m_panels.size()); }
    void setPanelText(int panel, const QString &text);
    [[nodiscard]] QString panelText(int panel) const;
    [[nodiscard]] QLabel *panel(int index) const { return m_panels.value(index); }

    // Widths of panel 1 on, separated by ";"; a part that is no number is 20, missing ones 20.
    void setPanelWidth(const QString &widths);
    [[nodiscard]] const QString &panelWidth() const { return m_panelWidth; }
    void updatePanelWidth();
    [[nodiscard]] QList<int> panelWidths() const; // as laid out now, panel 0 first

    // The widths of all panels for a bar of the given width.
    [[nodiscard]] static QList<int> layoutWidths(
        int barWidth, const QList<int> &widths, int panelCount);
    [[nodiscard]] static QList<int> parseWidths(const QString &text, int panelCount);

Q_SIGNALS:
    void resized();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QList<QLabel *> m_panels;
    QString m_panelWidth;
    QList<int> m_widths;
    QList<int> m_laidOut;
};
