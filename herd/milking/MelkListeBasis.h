#pragma once

#include <core/lists/FListe.h>

#include <QDate>

#include <memory>

class QDialog;
class QFrame;
class QHBoxLayout;
class THVDBcxGrid;
class THVDateEdit;

// What the herd's daily milking, feeding and milking-work lists share on top of the list base:
// a top panel (with a thin line that shows only while the window is maximized) over one banded
// grid of the rows, the focused row kept across a reload, printing switched off, the export of
// the rows as the grid shows them, and "Zu Tier gehen" for the row's animal (field ID).
class TfrmMelkListeBasis : public TfrmListe
{
    Q_OBJECT
public:
    explicit TfrmMelkListeBasis(QWidget *parent = nullptr);
    ~TfrmMelkListeBasis() override;

    [[nodiscard]] THVDBcxGrid *Liste() const;
    [[nodiscard]] QWidget *Panel() const;

    [[nodiscard]] bool IstDruckbar() const override { return false; }
    [[nodiscard]] int GetAnzahlZeilen() const override;
    void UpdateAktionen() override;
    void Exportieren() override;

    // The animal id of the focused row; 0 without one.
    [[nodiscard]] int AktTierID() const;

    // How the window shows its modal dialogs (tests answer in its place); exec() by default.
    std::function<int(QDialog &dialog)> DialogZeigen;

protected:
    void PositionMerken() override;
    void PositionWiederherstellen() override;
    void ZuTierGehen() override;
    void resizeEvent(QResizeEvent *event) override;
    // The animal selection for the animal window (the cows of the shown day).
    [[nodiscard]] virtual QString TierAuswahlSql() const { return {}; }
    // Shows the dialog modally; true when it ended with OK.
    bool DialogModal(QDialog &dialog);
    [[nodiscard]] QHBoxLayout *PanelLayout() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// A list of one chosen day: "Datum" in the panel (a change reloads); the rows come from
// TagSql() with the day bound as DATUM.
class TfrmMelkTagListe : public TfrmMelkListeBasis
{
    Q_OBJECT
public:
    explicit TfrmMelkTagListe(QWidget *parent = nullptr);

    // Shows the day and reloads.
    void SetzeDatum(const QDate &tag);
    [[nodiscard]] QDate Tag() const { return m_tag; }

    THVDateEdit *Datum;

protected:
    void DatenOeffnen() override;
    [[nodiscard]] QString TierAuswahlSql() const override;
    [[nodiscard]] virtual QString TagSql() const = 0;
    // Further parameters of the rows before they are read.
    virtual void ParameterSetzen() { }

private:
    QDate m_tag;
};

// Creates the list window as a maximized MDI child of the owner, showing the program date.
void ZeigeMelkTagListe(std::unique_ptr<TfrmMelkTagListe> fenster, QWidget *owner,
    const AnzahlChanged &onAnzahlChanged);
