#pragma once

#include <core/mainwindow/Openers.h>

#include <QDialog>

#include <functional>
#include <memory>

namespace db {
class DataSet;
}
class QComboBox;
class QGroupBox;
class QListWidget;
class QPushButton;
class THVDBcxGrid;
class THVFilterEdit;

// The animal selection: a list of animals from a stored search mask (T_MASKEN), optionally
// restricted to one farm site, with an incremental search; one animal (twStammdaten) or several
// ticked ones for the other kinds. Works in its own read-only transaction; the last mask and
// farm site are kept in the settings.
class TfrmTierWahl final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmTierWahl(QWidget *owner = nullptr);
    ~TfrmTierWahl() override;

    // Kind, minimum of ticked animals; fills the masks and farm sites as last chosen and reads
    // the animals.
    void Init(TTierWahlArt art, int minTiere);
    // Reads the animals of the chosen mask and farm site; every tick is taken away.
    void TiereEinlesen();

    // After OK: the ticked ids in list order, or the focused animal for twStammdaten.
    [[nodiscard]] TLongWordList Liste() const;
    // For twStammdaten: the animals of the list for the animal window to step through.
    [[nodiscard]] QString SQL() const;

    // Ticks of the kinds with several animals (kept by animal, so a search does not lose them).
    [[nodiscard]] bool Angehakt(int tierId) const;
    void SetzeHaken(int tierId, bool an);
    void Umschalten(); // inverts the tick of every row shown
    void Bestaetigen(); // "Auswählen": closes with OK when the choice is complete

    [[nodiscard]] QListWidget *Maskenliste() const;
    [[nodiscard]] QComboBox *Betriebsmaske() const;
    [[nodiscard]] THVFilterEdit *Suche() const;
    [[nodiscard]] THVDBcxGrid *Grid() const;
    [[nodiscard]] QGroupBox *TierGruppe() const;
    [[nodiscard]] QPushButton *OkButton() const;
    [[nodiscard]] QPushButton *UmschaltenButton() const;

    void done(int result) override; // keeps mask and farm site in the settings

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void baueFenster();
    void maskenLaden();
    void betriebeLaden();
    void hakenGeklickt(const QModelIndex &index);
    void einzelBestaetigen();
    [[nodiscard]] int tierIdInZeile(int row) const;
    [[nodiscard]] std::function<bool(const db::DataSet &, int)> suchFilter() const;

    struct Private;
    std::unique_ptr<Private> d;
};

// Shows the selection modally; nullopt unless the user confirmed.
std::optional<TTierAuswahlErgebnis> TierAuswahl(QWidget *owner, TTierWahlArt art, int minTiere);
