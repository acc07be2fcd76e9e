#pragma once

#include "herd/animal/FrameStammBase.h"

#include <QPixmap>

#include <memory>

class QCheckBox;
class QComboBox;
class QToolButton;
class TGrafikBild;
class TLaktationsgrafikTier;
class THVDBcxGrid;
namespace db {
class DataSet;
}

// Page ssLaktGrafik: the lactation curves of the milk-recording results (one lactation) or the
// yields of all lactations as columns, with the series to show, and the table of lactation
// yields (P_GET_MLP_TIER_LAKT_LEI). Markers show inseminations, treatments and the dry-off;
// the chart can be taken over into the animal statistics window.
class TframeStammGrafikMLP final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammGrafikMLP(QWidget *parent = nullptr);
    ~TframeStammGrafikMLP() override;

    void UpdatePage() override;
    [[nodiscard]] QString GetPageTitle() const override; // "Laktationsgrafik"
    void SetzeFokus() override;
    bool ShortCut(const QKeyEvent &event) override;
    [[nodiscard]] TTierstatistikArt UebernahmeArt() const override;
    void GrafikUebernehmen(QImage &bild, const QString &tierKenner) override;
    void GrafikDrucken(const QString &tierKenner, bool farbe) override;

    // Refreshes the chart from the choices; neuLaden also refills the lactation choice.
    void GrafikAktualisieren(bool neuLaden);

    [[nodiscard]] TLaktationsgrafikTier &Grafik() const;
    [[nodiscard]] db::DataSet &QLakLeistung() const;
    [[nodiscard]] TGrafikBild *MLPGrafik() const;
    [[nodiscard]] QComboBox *LaktAuswahl() const;
    [[nodiscard]] QToolButton *MLPKurven() const;
    [[nodiscard]] QToolButton *MLPBalken() const;
    // The check box of a series (TLaktationsgrafikTier::TSerie).
    [[nodiscard]] QCheckBox *SerienCheck(int serie) const;
    [[nodiscard]] THVDBcxGrid *Laktationsleistungen() const;

private:
    void baueOberflaeche();

    struct Private;
    std::unique_ptr<Private> d;
};
