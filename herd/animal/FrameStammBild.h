#pragma once

#include "FrameStammBase.h"

#include <functional>
#include <memory>

class QLabel;
class QPushButton;

namespace db {
class DataSet;
}

// Page ssBild: the animal's one picture, loaded from a file, scaled to fit 450 x 338 and stored
// as JPEG in the shared transaction TAStammdaten (committed with the animal by the window).
class TframeStammBild final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammBild(QWidget *parent = nullptr);
    ~TframeStammBild() override;

    void UpdatePage() override;
    [[nodiscard]] QString GetPageTitle() const override; // "Bild"
    void SetzeFokus() override;

    // "Laden": asks before replacing a picture, lets the user choose the file, stores it.
    void LadenClick();
    // Stores the picture of the file; a file that is no picture is reported and changes
    // nothing. False when nothing was stored.
    bool BildLaden(const QString &datei);
    void EntfernenClick();

    // Chooses the picture file (empty: cancelled); tests replace it.
    std::function<QString()> DateiWaehlen;

    [[nodiscard]] db::DataSet &QBild() const;
    [[nodiscard]] QLabel *Bild() const;
    [[nodiscard]] QPushButton *LadenButton() const;

private:
    void zeigeBild();

    struct Private;
    std::unique_ptr<Private> d;
};
