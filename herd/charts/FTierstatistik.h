#pragma once

#include "herd/animal/FrameStammBaseTypen.h"

#include <core/mainwindow/Openers.h>

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

class QTableWidget;
class QMenu;

// One picture of the animal statistics window: the animal, the chart kind, the picture.
class TTierstatistikItem
{
public:
    TTierstatistikItem(int tier, TTierstatistikArt art);

    [[nodiscard]] int Tier() const { return m_tier; }
    [[nodiscard]] TTierstatistikArt Art() const { return m_art; }
    [[nodiscard]] QImage &Grafik() { return m_grafik; }
    [[nodiscard]] const QImage &Grafik() const { return m_grafik; }

private:
    int m_tier;
    TTierstatistikArt m_art;
    QImage m_grafik;
};

// The animal statistics window: chart pictures of several animals side by side, taken over
// from the chart pages of the animal window. It keeps pictures only, never live charts. One
// window per program run (reused while open); "Zu Tier gehen" opens the animal of a picture,
// "Grafik entfernen" removes it and the window closes with its last picture.
class TfrmTierstatistik final : public QWidget
{
    Q_OBJECT
public:
    static constexpr int GrafikBreite = 250;
    static constexpr int GrafikHoehe = 150;

    explicit TfrmTierstatistik(QWidget *parent = nullptr);
    ~TfrmTierstatistik() override;

    // The picture of this animal and kind to draw into: the existing one (selected) or a new
    // one at the end, 250 x 150. The window comes to the front.
    QImage &NeueGrafik(int tier, TTierstatistikArt art);
    // Repaints the grid after a picture was drawn.
    void GrafikenAktualisiert();

    void SetOnAnzahlChanged(AnzahlChanged f) { m_onAnzahlChanged = std::move(f); }
    [[nodiscard]] const AnzahlChanged &OnAnzahlChanged() const { return m_onAnzahlChanged; }

    [[nodiscard]] int Anzahl() const { return int(m_grafiken.size()); }
    [[nodiscard]] const TTierstatistikItem &Grafik(int index) const { return *m_grafiken[index]; }
    [[nodiscard]] int AktuelleGrafik() const; // -1 without selection
    void WaehleGrafik(int index);
    [[nodiscard]] QTableWidget *Liste() const { return m_liste; }
    // Columns of the grid: as many pictures as the screen is wide, at most the number of them.
    [[nodiscard]] int Spalten() const;

    void ZuTierGehen(); // the animal window for the current picture, modal
    void GrafikEntfernen(); // removes the current picture; closes the window with the last one

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void anordnen();
    [[nodiscard]] int index(int zeile, int spalte) const;

    std::vector<std::unique_ptr<TTierstatistikItem>> m_grafiken;
    QTableWidget *m_liste = nullptr;
    QMenu *m_popup = nullptr;
    AnzahlChanged m_onAnzahlChanged;
};

// The open animal statistics window brought to the front, or a new one in the main window's
// MDI area; its row-count notification is the main window's hint, called once.
TfrmTierstatistik *ZeigeTierstatistik();
