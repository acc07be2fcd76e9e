#pragma once

#include <QDialog>

#include <array>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QSpinBox;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// "Tierbezogener Termin": one per-animal rule, new or edited, in the caller's transaction
// (never committed here).
class TfrmTierTermin final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTierTermin(QWidget *owner = nullptr);
    ~TfrmTierTermin() override;

    // id <= 0 makes a new rule.
    void Init(db::Transaction &ta, int id);

    QComboBox *Ankerpunkt;
    QSpinBox *Termin;
    QSpinBox *Vor;
    QSpinBox *Nach;
    std::array<QCheckBox *, 7> Wochentage{}; // "Mo" to "So"
    QComboBox *Betriebsstaette; // first entry "Alle Betriebsstätten"
    QComboBox *Tierklasse;
    QLineEdit *Text;
    QComboBox *Medikament;
    QCheckBox *Erledigen;

    [[nodiscard]] db::DataSet &QRegel() const;
    // The id of the row stored by "Ok" (-1 before).
    [[nodiscard]] int GespeicherteId() const;
    // The codes of the ticked weekday boxes joined by ";" in weekday order; none ticked gives
    // the empty text (every day).
    [[nodiscard]] QString WochentageText() const;
    void OkClick();

protected:
    void done(int result) override;

private:
    void zeigeWochentage(const QString &wochentage);

    struct Private;
    std::unique_ptr<Private> d;
};
