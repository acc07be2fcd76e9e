#pragma once

#include "core/mainwindow/FHauptKind.h"
#include "core/mainwindow/Openers.h"

#include <QPointer>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// The base of every list window: the list's rows (QDaten) in the window's own read-only
// transaction (TAListe), the standard actions (go to the animal, refresh, export, preview,
// print) with their context menu, the reload that keeps the focused row, and the notification
// that tells the main window the number of rows changed. Subclasses fill in the rows, the
// position and the actions.
class TfrmListe : public QWidget, public THauptKind
{
    Q_OBJECT
    Q_INTERFACES(THauptKind)
public:
    explicit TfrmListe(QWidget *parent = nullptr);
    ~TfrmListe() override;

    // Reloads the rows and refocuses the row that was focused; errors reach the caller.
    void UpdateListe();
    // Opens the animal window for the animal (only from an MDI list window), then reloads.
    void ZeigeTier(int tierId);
    void DoAnzahlChanged();

    // The main window's status handler; ctx (the owner) must be alive when it is called.
    void SetOnAnzahlChanged(const AnzahlChanged &handler, QObject *ctx);
    // An MDI child opens animals; a modally shown list does not.
    void SetMdiKind(bool mdi);
    [[nodiscard]] bool IstMdiKind() const;
    // The SQL of the list's animals, handed to the animal window to step through them.
    void SetTierQuery(const QString &sql);
    [[nodiscard]] const QString &TierQuery() const;

    [[nodiscard]] db::Transaction &TAListe() const;
    [[nodiscard]] db::DataSet &QDaten() const;
    [[nodiscard]] QMenu *ListePopup() const;
    // "actZuTierGehen", "actListeAktualisieren", "actDrucken", "actDruckVorschau",
    // "actExportieren" and those the subclasses add.
    [[nodiscard]] QAction *Aktion(const QString &name) const;

    // THauptKind: printable, a list.
    [[nodiscard]] bool IstDruckbar() const override { return true; }
    [[nodiscard]] bool IstListe() const override { return true; }
    void DruckVorschau() override { }
    void Exportieren() override { }
    virtual void Drucken() { }
    // Enables the actions by the focused row (before the menu opens).
    virtual void UpdateAktionen() = 0;

protected:
    virtual void PositionMerken() = 0;
    virtual void PositionWiederherstellen() = 0;
    virtual void DatenOeffnen(); // (re)opens QDaten, fetching all rows
    virtual void ZuTierGehen() = 0;

    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    QAction *NeueAktion(const QString &name, const QString &text);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// Runs laden (the window's first load); on a failure logs the engine's text under was, shows
// one message ("Es ist ein Fehler bei der Anzeige der Liste aufgetreten" and the German
// sentence) and returns false: the caller frees the window. SilentAbort passes on.
bool LadeListenFenster(const std::function<void()> &laden, const QString &was);
// Shows a loaded list window as an MDI child of the owner (the main window, an MDI area, else
// a window of its own), maximised, reporting its row count through onAnzahlChanged.
TfrmListe *ZeigeListenKind(
    std::unique_ptr<TfrmListe> fenster, QWidget *owner, const AnzahlChanged &onAnzahlChanged);
// Shows a loaded list window modally (maximised, a window of its own over the owner, no
// animals opened from it) and frees it when it closes.
void ZeigeListeModal(std::unique_ptr<TfrmListe> fenster, QWidget *owner);
