#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;
class TFloatEdit;
class THVDateEdit;

// "Lückenfüller": fills the missing morning and/or evening amounts of one animal over a range
// of days with a fixed amount, in the dialog's own transaction (see MelkenFuellen). A failure
// is reported, nothing of the range is kept, and the dialog stays open.
class TfrmMelkenFuellen final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMelkenFuellen(QWidget *owner = nullptr);
    ~TfrmMelkenFuellen() override;

    int FTierID = 0; // the animal, set before showing

    void OkClick();

    [[nodiscard]] THVDateEdit *Von() const;
    [[nodiscard]] THVDateEdit *Bis() const;
    [[nodiscard]] QCheckBox *Fuellen(int melkung) const; // 1 morning, 2 evening
    [[nodiscard]] TFloatEdit *Menge(int melkung) const;
    [[nodiscard]] QCheckBox *Eimer(int melkung) const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
