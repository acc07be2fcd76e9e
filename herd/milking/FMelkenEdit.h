#pragma once

#include <QDate>
#include <QDialog>

#include <memory>

class QCheckBox;
class TDBFloatEdit;

namespace db {
class DataSet;
}

// "Milchmenge bearbeiten": the morning and evening amounts of one animal's day, in the
// dialog's own transaction. A day without a row gets one only when "Ok" stores it; the
// transaction is committed on OK and rolled back otherwise.
class TfrmMelkenEdit final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMelkenEdit(QWidget *owner = nullptr);
    ~TfrmMelkenEdit() override;

    // Loads the day's row, or starts a new one with the flags 'F' and the kinds 'N'.
    void GeheZuEinzelwert(int tier, const QDate &datum);
    void OkClick();

    [[nodiscard]] db::DataSet &QMelken() const;
    [[nodiscard]] TDBFloatEdit *Menge(int melkung) const; // 1 morning, 2 evening
    [[nodiscard]] QCheckBox *Eimer(int melkung) const;

protected:
    void done(int result) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
