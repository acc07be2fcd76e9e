#pragma once

#include <QDialog>

#include <memory>

class QGroupBox;
class QHBoxLayout;
class QPushButton;
class THVDBcxGrid;
class THVFilterEdit;

namespace db {
class DataSet;
}

// The bull selection: the bulls known from inseminations (V_STIER_WAHL), filtered while the
// user types; OK, Enter in the search or a double click on a row closes it with OK, and the
// caller reads the bull of the current row. The list is read once, in a transaction of its own,
// when the window is created.
class TfrmStierWahl : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStierWahl(QWidget *owner = nullptr);
    ~TfrmStierWahl() override;

    // QTiere: STIER, NUMMER, LETZTE_VERWENDUNG; the caller may locate a bull before showing.
    [[nodiscard]] db::DataSet &QTiere() const;
    // Makes the bull current (by name, else by number); false when not in the list.
    bool GeheZuStier(const QString &stier, const QString &nummer);
    [[nodiscard]] QString Stier() const; // of the current row; "" when none
    [[nodiscard]] QString Nummer() const;

    [[nodiscard]] THVFilterEdit *Suche() const;
    [[nodiscard]] THVDBcxGrid *Grid() const;

protected:
    // For descendants that list other bulls: their select (STIER, NUMMER, LETZTE_VERWENDUNG and
    // what else they need) and caption.
    TfrmStierWahl(QWidget *owner, const QString &sql, const QString &titel);
    // Reads the list again with another select (the transaction is renewed).
    void SetzeAbfrage(const QString &sql);
    [[nodiscard]] QHBoxLayout *Knopfleiste() const;

    void showEvent(QShowEvent *event) override;

private:
    void bestaetigen();
    [[nodiscard]] QString feld(const char *name) const;

    struct Private;
    std::unique_ptr<Private> d;
};
