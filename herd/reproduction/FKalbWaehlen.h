#pragma once

#include <QDialog>

#include <memory>

class THVDBcxGrid;

namespace db {
class DataSet;
}

// The choice of one calf of a calving ("Kalb wählen"), in the animal window's shared
// transaction: the caller sets KALBUNG_ID on QTiere(), opens it, shows the dialog and on OK
// reads the chosen calf (KalbId()).
class TfrmKalbWaehlen : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmKalbWaehlen(QWidget *owner = nullptr);
    ~TfrmKalbWaehlen() override;

    [[nodiscard]] db::DataSet &QTiere() const; // ID, NUMMER, NAME, GESCHLECHT
    [[nodiscard]] int KalbId() const; // of the current row; 0 when none
    [[nodiscard]] THVDBcxGrid *Grid() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};
