#pragma once

#include <QDialog>

#include <memory>

class THVDBcxGrid;

namespace db {
class DataSet;
}

// "Besamung Wahl": every insemination with its cow, for the use of a semen portion. Reads in
// a transaction of its own; a double click or "Ok" chooses.
class TfrmBesamungWahl : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmBesamungWahl(QWidget *owner = nullptr);
    ~TfrmBesamungWahl() override;

    bool GeheZuBesamung(int id);
    [[nodiscard]] int BesamungId() const; // of the current row; 0 when none
    [[nodiscard]] db::DataSet &QBesamungen() const;
    [[nodiscard]] THVDBcxGrid &Grid() const;

private:
    void bestaetigen();

    struct Private;
    std::unique_ptr<Private> d;
};
