#pragma once

#include <QDialog>

#include <memory>

class QCheckBox;

namespace db {
class DataSet;
}

// "Melkstatus": the standing milking instructions of one animal (T_MELKEN_INFO), in the
// dialog's own transaction. An animal without instructions gets its row only when "Ok"
// stores it; committed on OK, rolled back otherwise.
class TfrmMelkenStatus final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMelkenStatus(QWidget *owner = nullptr);
    ~TfrmMelkenStatus() override;

    void GeheZuTier(int tier);
    void OkClick();

    [[nodiscard]] db::DataSet &QStatus() const;
    // The box of a flag column (ERINNERUNG1 ... SEPARIEREN_ABEND); nullptr for another name.
    [[nodiscard]] QCheckBox *Box(const QString &feld) const;

protected:
    void done(int result) override;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
