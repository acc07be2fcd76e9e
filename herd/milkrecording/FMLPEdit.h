#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QPushButton;
class THVDBcxGrid;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// The milk-recording data ("MLP-Daten"): the test days, the herd averages of the current test
// day and the results of its cows, with their edit dialogs. Reads in its own transaction
// (TAMLP), reloads on the database's CHANGE_MLP; the dialogs write in transactions of their own.
class TfrmMLPEdit final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmMLPEdit(QWidget *owner = nullptr);
    ~TfrmMLPEdit() override;

    // Reloads everything and goes back to the test day, average and animal that were current.
    void MLPLaden();
    // The data module's CHANGE_MLP.
    void MLPChange();

    void PMNeu();
    void PMBearbeiten();
    void PMEntfernen();
    void HerdeNeu();
    void HerdeBearbeiten();
    void HerdeLoeschen();
    void EinzelBearbeiten();
    void ZurKuh();
    // Quick next of the results dialog: the next (or previous) cow of the list.
    void NaechstesTier(bool next, int &tier);

    [[nodiscard]] db::Transaction &TAMLP() const;
    [[nodiscard]] db::DataSet &QProbemelken() const;
    [[nodiscard]] db::DataSet &QHerdenschnitt() const;
    [[nodiscard]] db::DataSet &QEinzelwerte() const;
    [[nodiscard]] THVDBcxGrid *ProbemelkenGrid() const;
    [[nodiscard]] THVDBcxGrid *HerdeGrid() const;
    [[nodiscard]] THVDBcxGrid *EinzelGrid() const;
    // The buttons by object name: PMNeu, PMBearbeiten, PMEntfernen, HerdeNeu, HerdeBearbeiten,
    // HerdeLoeschen, EinzelBearbeiten, ZurKuh.
    [[nodiscard]] QPushButton *Knopf(const QString &name) const;

    // Shows an edit dialog modally (exec); tests put the user's part in its place.
    std::function<int(QDialog &)> DialogAusfuehren;

private:
    void aufbauen();
    void detailLaden(int herdeId, int tier);
    void knoepfe();
    [[nodiscard]] int aktuell(const db::DataSet &ds, const QString &feld) const;

    struct Private;
    std::unique_ptr<Private> d;
};
