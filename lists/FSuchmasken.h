#pragma once

#include <QDialog>

#include <memory>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

// "Suchmasken": creates, edits, orders, tests and deletes the search masks of the animal
// selection. One mask is shown at a time; the database builds each mask's QUERY from its base
// view and filters. Everything runs in one transaction, committed on every reload and rolled
// back when the dialog closes without saving.
class TfrmSuchmasken : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmSuchmasken(QWidget *owner = nullptr);
    ~TfrmSuchmasken() override;

    [[nodiscard]] QListWidget &Liste() const;
    [[nodiscard]] QLineEdit &Bezeichnung() const;
    [[nodiscard]] QComboBox &Basis() const;
    [[nodiscard]] QTableWidget &Filter() const;
    [[nodiscard]] int MaskeID() const; // 0 for a new mask not yet saved

    // A filter row with the shown texts.
    void FilterHinzufuegen(const QString &filter = {}, const QString &op = {},
        const QString &wert = {}, const QString &verk = {});
    void FilterEntfernen();
    [[nodiscard]] QString FilterText() const;
    [[nodiscard]] bool FilterTest();
    bool Speichern(); // false when the test or the post failed
    void NeueMaske();
    void MaskeLoeschen();
    void NachOben();
    void NachUnten();
    void Waehlen(int maske); // saves the shown mask, shows the chosen one
    void Test();

protected:
    void done(int result) override;

private:
    void zeigen(int maske);
    void neuLaden(int maske);
    void verschieben(int richtung);

    struct Private;
    std::unique_ptr<Private> d;
};
