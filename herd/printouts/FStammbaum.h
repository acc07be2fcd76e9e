#pragma once

#include <core/statistics/FGesamtbestandStatistik.h>

#include <QPoint>
#include <QString>

#include <memory>

class QCheckBox;
class QComboBox;
class QScrollArea;
class TStammbaum;

// The pedigree window: the female line of an animal with the options above it. A click marks
// a box with its descendants, a double click opens the animal.
class TfrmStammbaum final : public TfrmGesamtbestandStatistik
{
    Q_OBJECT
public:
    TfrmStammbaum(QSize mdiGroesse, QWidget *parent = nullptr);
    ~TfrmStammbaum() override;

    // Brings an open pedigree of the animal to the front, or opens a new one in the main
    // window (over a modal window that asks for it, as a window of its own there).
    static TfrmStammbaum *ZeigeStammbaum(QWidget *owner, int tierId);

    [[nodiscard]] TStammbaum *Grafik() const { return m_grafik.get(); }
    [[nodiscard]] int TierID() const { return m_tierId; }
    [[nodiscard]] QString StatusInfo() const override { return m_statusInfo; }
    void DruckVorschau() override;

    // The window's controls and mouse actions, in chart coordinates.
    [[nodiscard]] QCheckBox *MannAusblenden() const { return m_mannAusblenden; }
    [[nodiscard]] QCheckBox *LinieAusblenden() const { return m_linieAusblenden; }
    [[nodiscard]] QComboBox *Generationen() const { return m_generationen; }
    void StatistikClick(QPoint p);
    void StatistikDblClick(QPoint p);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void oeffnen(int tierId);
    void updateSize();
    void updateInfo();

    std::unique_ptr<TStammbaum> m_grafik;
    QWidget *m_statistik = nullptr;
    QScrollArea *m_scrollBox = nullptr;
    QCheckBox *m_mannAusblenden = nullptr;
    QCheckBox *m_linieAusblenden = nullptr;
    QComboBox *m_generationen = nullptr;
    QPoint m_mausPos;
    QString m_statusInfo;
    int m_tierId = 0;
};
