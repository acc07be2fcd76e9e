#pragma once

#include "FrameStammBase.h"

#include <memory>

class QPushButton;
class TDBAuswahlBox;
class TDBHVDateEdit;
class THVDBcxGrid;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// The farm-site periods page: the chain of periods (T_STAELLE) of the animal shown, with the
// correction of a period's site and dates, the deletion of a period, and the check before
// every save that the chain agrees with itself and with the animal's birth, bought and sold
// dates. A move to a new site is not entered here: the insert button only asks the window for
// it (betriebsstaetteEinfuegen), which lets the main page make the move.
class TframeStammBetrieb final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammBetrieb(QWidget *parent = nullptr);
    ~TframeStammBetrieb() override;

    // Binds the page to the window's animal record (GEBDAT, GEKAUFT, VERKAUFT are read there).
    void Init(db::DataSet &qTier);

    void UpdatePage() override;
    [[nodiscard]] QString GetPageTitle() const override;
    void SetzeFokus() override;
    // Stores a pending period, then checks the chain when it or the animal's dates changed
    // since the last check. A chain at fault is reported once; the save is refused
    // (SilentAbort) only when this page is shown, so the user can mend the period.
    void TestDaten() override;
    void DisableDB() override;
    void EnableDB() override;
    void OpenDB() override;

    // Stores the period being edited (the save button).
    void Speichern();
    // Deletes the focused period after the question; the only one is kept.
    void Loeschen();

    // The periods as the page shows them; the grid and the editors, for the window and tests.
    [[nodiscard]] db::DataSet &Zeitraeume() const;
    [[nodiscard]] THVDBcxGrid *Grid() const { return m_grid; }
    [[nodiscard]] TDBAuswahlBox *StallBox() const { return m_stall; }
    [[nodiscard]] TDBHVDateEdit *VonEdit() const { return m_von; }
    [[nodiscard]] TDBHVDateEdit *BisEdit() const { return m_bis; }
    [[nodiscard]] QPushButton *EinfuegenButton() const { return m_einfuegen; }
    [[nodiscard]] QPushButton *SpeichernButton() const { return m_speichern; }
    [[nodiscard]] QPushButton *LoeschenButton() const { return m_loeschen; }
    // No chain check is due: the chain was checked (and reported) and did not change since.
    [[nodiscard]] bool BetriebsstaettenValid() const { return m_betriebsstaettenValid; }

Q_SIGNALS:
    // The user asked for a move to another farm site ("Wechsel der Betriebsstätte einfügen").
    void betriebsstaetteEinfuegen();

private:
    void baueOberflaeche();
    void oeffneZeitraeume(bool positionHalten);
    void editorenAktivieren(bool aktiv);
    void ladeBetriebsstaetten();
    void pruefeZeitraum();
    [[noreturn]] void fehlerRueckgaengig(QWidget *control, const QString &text);
    void pruefeKette();
    void zeigeSeite();

    struct Private;
    std::unique_ptr<Private> d;
    THVDBcxGrid *m_grid = nullptr;
    TDBAuswahlBox *m_stall = nullptr;
    TDBHVDateEdit *m_von = nullptr;
    TDBHVDateEdit *m_bis = nullptr;
    QPushButton *m_speichern = nullptr;
    QPushButton *m_einfuegen = nullptr;
    QPushButton *m_loeschen = nullptr;
    bool m_betriebsstaettenValid = true;
};
