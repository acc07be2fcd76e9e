#pragma once

#include "MLPEditDialog.h"

#include <functional>

class QPushButton;
class TDBAuswahlBox;

// Moves the owner's list of cows one forward (next) or back and gives that row's animal in
// tier; an unchanged tier means the end (or the beginning) of the list.
using TNextTierEvent = std::function<void(bool next, int &tier)>;

// The results of one cow on one test day ("Einzelwerte"), with quick next through the cows of
// the owner's list (PageUp, PageDown, or the quick-next button).
class TfrmMLPEinzelEdit final : public TMLPEditDialog
{
    Q_OBJECT
public:
    explicit TfrmMLPEinzelEdit(QWidget *owner = nullptr);
    ~TfrmMLPEinzelEdit() override;

    int Tier = 0;
    int Probemelken = 0;
    TNextTierEvent OnNextTier;

    // Loads the result of Tier on Probemelken, or starts a new one of kind "1N".
    void GeheZuEinzelwert();
    // Saves the result and goes to the next (or previous) cow of the owner's list; without a
    // handler the dialog closes with OK.
    void SchnellWeiter(bool vorwaerts);

    [[nodiscard]] TDBAuswahlBox *ArtBox() const;
    [[nodiscard]] QWidget *Feld(const QString &name) const; // the edit of a field
    [[nodiscard]] QPushButton *SchnellWeiterKnopf() const;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void artFarbe();

    struct Private;
    std::unique_ptr<Private> d;
};
