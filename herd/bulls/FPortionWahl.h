#pragma once

#include <QDate>
#include <QDialog>
#include <QString>

#include <memory>
#include <optional>

class THVDBcxGrid;

namespace db {
class DataSet;
}

// A semen portion of the farm's containers as the insemination takes it over.
struct TPortion
{
    int id = 0;
    QString name; // the bull
    QString hbnr;
    std::optional<int> ejakulatNr;
    std::optional<QDate> pruefbulleBis;
};

// The choice of a semen portion ("Portion wählen"): every portion with its bull, delivery and
// stock, for a new insemination only those with stock left. Reads in a transaction of its own.
// OK or a double click on a portion closes with OK; the caller reads Portion().
class TfrmPortionWahl : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmPortionWahl(QWidget *owner = nullptr);
    ~TfrmPortionWahl() override;

    void Init(bool neu);
    // Makes the portion current; false when it is not in the list.
    bool GeheZuPortion(int id);
    [[nodiscard]] std::optional<TPortion> Portion() const; // of the current row

    [[nodiscard]] db::DataSet &QPortionen() const;
    [[nodiscard]] THVDBcxGrid *Grid() const;

private:
    void bestaetigen();

    struct Private;
    std::unique_ptr<Private> d;
};
