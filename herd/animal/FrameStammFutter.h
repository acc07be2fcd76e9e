#pragma once

#include "FrameStammBase.h"

#include <QDate>

#include <memory>

class QComboBox;
class THVDBcxGrid;

namespace db {
class DataSet;
}

// Page ssFutter: per feeding day of one lactation the day's milk, its share of the seven-day
// average, the concentrate called off and its share of the ration. The page only reads, in a
// transaction of its own that is committed at the next load.
class TframeStammFutter final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammFutter(QWidget *parent = nullptr);
    ~TframeStammFutter() override;

    void UpdatePage() override; // DatenLaden with the lactation list rebuilt
    [[nodiscard]] QString GetPageTitle() const override; // "Fütterung"
    void SetzeFokus() override;
    void DoGrossKlein(bool gross) override;

    void DatenLaden(bool neuAufbauen);

    [[nodiscard]] QComboBox *Laktation() const;
    [[nodiscard]] THVDBcxGrid *Liste() const;
    [[nodiscard]] db::DataSet &QFutter() const;
    [[nodiscard]] QDate KalbungDatum() const; // invalid: no calving
    [[nodiscard]] QDate LaktationBis() const;

private:
    void baueListe();
    [[nodiscard]] QVariant berechnet(int row, int spalte) const;

    struct Private;
    std::unique_ptr<Private> d;
};
