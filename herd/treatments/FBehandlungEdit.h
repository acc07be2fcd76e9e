#pragma once

#include <QDialog>

#include <functional>

#include <memory>

class QCheckBox;
class QComboBox;
class QPushButton;
class TAnwendungenGrid;
class TDBFloatEdit;

namespace db {
class DataSet;
}

// One veterinary treatment, new or edited ("Neue Behandlung"): place, category, reason, who
// administered it, the medicine with its withdrawal periods, the document number, the
// stock-book state and up to five administrations. Everything is written in the data module's
// TATierarztEdit, which the caller started and rolls back when the dialog is cancelled. On
// OK the caller's Speichern stores it (commits) before the dialog closes: a save the server
// did not take keeps the entry in the dialog for the next try.
class TfrmBehandlungEdit final : public QDialog
{
    Q_OBJECT
public:
    static constexpr int MaxAnwendungen = 5;

    explicit TfrmBehandlungEdit(QWidget *owner = nullptr);
    ~TfrmBehandlungEdit() override;

    // leistungId 0 creates a new treatment (posted at once) and returns its id; tier gives a
    // new treatment its place (the animal's current farm site). gruppe: a change asks first
    // whether it may apply to all animals of the treatment.
    void Init(int &leistungId, int tier, bool gruppe);

    // The buttons; each ends with the silent abort when refused (the dialog stays open).
    void EintragenClick();
    void BuchenClick();
    void AnwendungHinzufuegen();
    void AnwendungLoeschen();

    // Runs after the posts of "Eintragen" and "Buchen", before the dialog closes; throwing
    // keeps it open with the entry.
    std::function<void()> Speichern;

    [[nodiscard]] db::DataSet &QBehandlungenEdit() const;
    [[nodiscard]] db::DataSet &QAnwendungen() const;
    [[nodiscard]] TAnwendungenGrid *Anwendungen() const;
    [[nodiscard]] QCheckBox *Bestandsbuch() const;
    // "Standort", "Kategorie", "Grund", "Anwender", "Arzneimittel", "Belegnummer".
    [[nodiscard]] QComboBox *Auswahl(const QString &feld) const;
    [[nodiscard]] TDBFloatEdit *Wartezeit(const QString &feld) const; // WMILCH, ...
    [[nodiscard]] QPushButton *EintragenButton() const;
    [[nodiscard]] QPushButton *BuchenButton() const;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void baueOberflaeche();
    void oeffne(int leistungId, bool neu, int tier);
    void listenFuellen();
    void anzeigen();
    void medikamentGewaehlt(const QString &name);
    void pruefeBehandlung(db::DataSet &q);
    void gruppenFrage();
    void anwendungenPosten();

    struct Private;
    std::unique_ptr<Private> d;
};
