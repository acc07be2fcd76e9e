#pragma once

#include <QDialog>
#include <QFont>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QTabWidget;
namespace db {
class DataSet;
}

// "Listen Design Druck-Ausgabe": the head, paper, margins, each field's position, width, fonts
// and flags, the horizontal and vertical lines and the date that prints a row bold. Edits are
// stored by "Test" and when the dialog closes.
class TfrmListenDesignDruck : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmListenDesignDruck(QWidget *owner = nullptr);
    ~TfrmListenDesignDruck() override;

    // daten: the rows of a built-in list window (nullptr for a user list).
    void Init(int liste, const db::DataSet *daten);

    // The font dialog (tests put their own in place): the chosen font, nullopt on cancel.
    std::function<std::optional<QFont>(QWidget *owner, const QFont &schrift)> SchriftWaehlen;

    [[nodiscard]] QTabWidget &Tabs() const;
    [[nodiscard]] QComboBox &DatumFett() const;
    [[nodiscard]] QListWidget &Felder() const;
    [[nodiscard]] QListWidget &Linien() const;
    [[nodiscard]] QLabel &FeldSchrift() const;
    [[nodiscard]] QComboBox &Papier() const;
    [[nodiscard]] QLineEdit &Rand(int i) const; // left, right, top, bottom
    void KopfSchriftAendern();
    void FeldSchriftAendern();
    void TitelSchriftAendern();
    void SchriftFuerAlle(); // the current field's font (and narrow flag) for every field
    void TitelSchriftFuerAlle();
    void LinieHinzufuegen();
    void LinieLoeschen();
    // "Linie anpassen" of a horizontal line (0 above, 1 below the title, 2 between rows,
    // 3 bottom) or of the current vertical line (-1).
    void LinieAnpassen(int linie);
    // false when a margin is missing or the margins leave too little of the sheet (told to
    // the user)
    [[nodiscard]] bool Speichern();
    // Titles of the printed fields that end past the printable width of the chosen paper
    // direction and margins; turning the paper tells them to the user.
    [[nodiscard]] QStringList SpaltenAusserhalb() const;
    void Test();

protected:
    void done(int result) override;

private:
    void datumWahlFuellen();
    void feldZeigen(int zeile);
    void feldMerken();
    void linieZeigen(int zeile);
    void linieMerken();
    void listeZeigen();
    void listeMerken();
    void linienListe();
    void papierGedreht();

public:
    struct Private; // shared with the dialog's widget builder

private:
    std::unique_ptr<Private> d;
};

void ZeigeListenDesignDruck(QWidget *owner, int liste, const db::DataSet *daten);

// "Eigenschaften Linie": line kind and width; true with the new values on "Ok".
bool ZeigeEigenschaftenLinie(QWidget *owner, QString &art, int &breite);
