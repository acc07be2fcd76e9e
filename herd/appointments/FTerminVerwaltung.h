#pragma once

#include <QDialog>

#include <functional>
#include <memory>

class QCheckBox;
class QTabWidget;
class QTableWidget;

namespace db {
class Transaction;
}

// "Termin Verwaltung": the fixed appointments and the per-animal rules, edited through their
// dialogs. Everything done here stays in the window's transaction until "Ok"; "Abbrechen"
// undoes all of it.
class TfrmTerminVerwaltung final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTerminVerwaltung(QWidget *owner = nullptr);
    ~TfrmTerminVerwaltung() override;

    QTabWidget *Seiten;
    QCheckBox *Vergangene; // "vergangene Termine anzeigen"
    QTableWidget *FesteTermine;
    QTableWidget *TierTermine;

    // Shows an edit dialog modally (tests answer it instead).
    std::function<int(QDialog &)> DialogZeigen;

    [[nodiscard]] db::Transaction &TATermin() const;
    // The key of the current row of a list, -1 when it is empty.
    [[nodiscard]] static int AktuelleId(const QTableWidget &liste);

    void FestHinzufuegen();
    void FestBearbeiten();
    void FestEntfernen();
    void TierHinzufuegen();
    void TierBearbeiten();
    void TierEntfernen();
    void FesteLaden(int id = -1);
    void TierLaden(int id = -1);
    void OkClick();

protected:
    void done(int result) override;

private:
    void entfernen(QTableWidget &liste, const QString &sql, bool fest);

    struct Private;
    std::unique_ptr<Private> d;
};
