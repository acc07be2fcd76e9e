#pragma once

#include "herd/animal/FrameStammBase.h"

#include <QList>
#include <QPixmap>

#include <memory>

class QCheckBox;
class QComboBox;
class QToolButton;
class THVDBcxGrid;
class TMelkenFutterTier;
class TGrafikBild;
namespace db {
class DataSet;
}

// Page ssMelkenFutter: the milking and feeding chart of the animal with its choices (curves of
// one lactation or columns of all, time window, series) and the table of lactation totals.
// It reads in the animal window's transaction and can be taken over into the animal statistics
// window.
class TframeStammMelkenFutter final : public TframeStammBase
{
    Q_OBJECT
public:
    // terminBilder: the marker pictures (insemination, treatment, dry-off).
    explicit TframeStammMelkenFutter(QWidget *parent = nullptr, QList<QPixmap> terminBilder = {});
    ~TframeStammMelkenFutter() override;

    void UpdatePage() override; // GrafikAktualisieren(true)
    [[nodiscard]] QString GetPageTitle() const override; // "Melken/Fütterung"
    void SetzeFokus() override;
    bool ShortCut(const QKeyEvent &event) override; // Ctrl+K curves, Ctrl+S totals
    [[nodiscard]] TTierstatistikArt UebernahmeArt() const override;
    // Both with the page's settings (series, mode, lactation, time window).
    void GrafikUebernehmen(QImage &bild, const QString &tierKenner) override;
    void GrafikDrucken(const QString &tierKenner, bool farbe) override; // refreshes the page first

    // Sizes the picture, reopens the lactation totals and draws once; neuLaden also refills the
    // lactation list (the last lactation, or the one shown before for the same animal).
    void GrafikAktualisieren(bool neuLaden);

    [[nodiscard]] TMelkenFutterTier &Grafik() const;
    [[nodiscard]] db::DataSet &QLakLeistung() const;
    [[nodiscard]] TGrafikBild *MLPGrafik() const;
    [[nodiscard]] QToolButton *MilchKurven() const;
    [[nodiscard]] QToolButton *MilchSummen() const;
    [[nodiscard]] QComboBox *LaktAuswahl() const;
    [[nodiscard]] QComboBox *Zeitraum() const;
    // The check box of a series (TMelkenFutterTier::Serie).
    [[nodiscard]] QCheckBox *SerienCheck(int serie) const;
    [[nodiscard]] THVDBcxGrid *Laktationsleistungen() const;

private:
    void baueOberflaeche();
    void MengeCheckClick();

    struct Private;
    std::unique_ptr<Private> d;
};
