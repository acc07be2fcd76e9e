#pragma once

#include "ListenDesignRegeln.h"

#include <QDialog>

#include <memory>

class QTableWidget;

// The list designer ("Listen Designer"): creates a user list or edits its basic structure in
// five pages (sources, output fields, conditions and sort order, test, name and symbol) and
// stores it in one T_LISTEN row; the database builds its SQL and layout rows. Nothing is
// stored before "Speichern".
class TfrmListenDesign : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmListenDesign(QWidget *owner = nullptr);
    ~TfrmListenDesign() override;

    // Loads the list (0: a new one).
    void Vorbereiten(int listeId);
    // The ID of the saved list, else the ID given to Vorbereiten.
    [[nodiscard]] int ListeID() const;

    // The pages and their buttons.
    [[nodiscard]] int Seite() const;
    void Weiter(); // runs the check of the page it leaves
    void Zurueck();
    void Speichern();

    // Page 0: source n (1..3) by catalogue id (0: none); link fields by catalogue id.
    void SetQuelle(int n, int quelleId);
    void SetVerbindung(const QString &spalte, int feldId); // "FELD12_1", ...
    [[nodiscard]] bool QuelleAktiv(int n) const;
    // Page 1.
    [[nodiscard]] TFeldAuswahl &Felder();
    void FelderAnzeigen();
    // Page 2: rows with the shown texts of the cells.
    void BedingungHinzufuegen(const QString &feld = {}, const QString &op = {},
        const QString &wert = {}, const QString &verk = {});
    void SortierungHinzufuegen(const QString &feld = {}, const QString &richtung = {});
    [[nodiscard]] QTableWidget &Bedingungen() const;
    [[nodiscard]] QTableWidget &Sortierungen() const;
    void SetDistinct(bool an);
    // Page 3.
    [[nodiscard]] QTableWidget &Test() const;
    // Page 4.
    void SetBezeichnung(const QString &text);
    void SetTitel(const QString &text);
    void SetMenue(bool an);
    void SetSymbolleiste(bool an);
    void SymbolVor();
    void SymbolZurueck();
    [[nodiscard]] std::optional<int> Symbol() const;

    // The definition texts as the pages stand (what "Speichern" stores).
    [[nodiscard]] QString FelderText() const;
    [[nodiscard]] QString BedingungenText() const;
    [[nodiscard]] QString SortierungText() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void seiteZeigen(int seite);
    [[nodiscard]] bool seitePruefen(int seite);
    void quellenGeaendert();
    void verbindungenLaden();
    void ausgabeVorbereiten();
    void optionenVorbereiten();
    void testVorbereiten();
    void speichernVorbereiten();
    void symbolAnzeigen();
    void knoepfeSetzen();
    void bedingungZeile(int zeile, const QString &feld, const QString &op, const QString &wert,
        const QString &verk);

public:
    struct Private; // shared with the page builders

private:
    std::unique_ptr<Private> d;
};

// Shows the wizard for the list (0: new) and returns the saved ID, or listeId when the user did
// not save.
int ZeigeListenDesign(QWidget *owner, int listeId);
