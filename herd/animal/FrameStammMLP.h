#pragma once

#include "FrameStammBase.h"

#include <memory>

class THVDBcxGrid;

namespace db {
class DataSet;
}

// Page ssMLP: the milk-recording test days of the animal (P_GET_MLP_TIER), with a band for
// each calving and for dry, missed and calf test days. The page only reads.
class TframeStammMLP final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammMLP(QWidget *parent = nullptr);
    ~TframeStammMLP() override;

    void UpdatePage() override;
    [[nodiscard]] QString GetPageTitle() const override; // "MLP - Daten"
    void SetzeFokus() override;
    void DoGrossKlein(bool gross) override;

    [[nodiscard]] db::DataSet &QMLP() const;
    [[nodiscard]] THVDBcxGrid *Liste() const;
    // The band text of a row (the calving text, or the text of a dry, missed or calf test
    // day); empty for a test day with results.
    [[nodiscard]] QString BandText(int row) const;

    int FHarnstoffDiv = 1;
    QString FHarnstoffFormat = QStringLiteral("%.0f");

private:
    void baueListe();
    void baendeSetzen();

    struct Private;
    std::unique_ptr<Private> d;
};
