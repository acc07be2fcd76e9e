#pragma once

#include "FListe.h"

#include <functional>
#include <memory>

class QDate;
class THVDBcxGridBovaro;
class TListenDruck;

// Shows any designed list (T_LISTEN with its screen design) in the list grid: the list's SQL
// with the farm-site filter, or SQL the caller computed; go to the animal, refresh, print,
// preview, export and, for appointment lists, "Termin erledigen".
class TfrmListeNormal : public TfrmListe
{
    Q_OBJECT
public:
    explicit TfrmListeNormal(QWidget *parent = nullptr);
    ~TfrmListeNormal() override;

    // Reads the list and its screen design, opens the rows and builds the grid. Without
    // sqlGegeben the list's own SQL (and SQL_SW for the animals) with the farm-site filter.
    void Init(int listeId, int betriebsstaette, const QString &titelExt,
        const QString &listenSql = {}, const QString &tierSql = {}, bool sqlGegeben = false);

    [[nodiscard]] THVDBcxGridBovaro *Liste() const;
    [[nodiscard]] int ListeID() const;
    [[nodiscard]] int Betriebsstaette() const;
    [[nodiscard]] bool IsTierListe() const;
    void SetIsTierListe(bool tierListe);
    [[nodiscard]] bool MultiLineShort() const;
    [[nodiscard]] int SymbolIndex() const; // -1 without SYMBOL

    [[nodiscard]] int GetAnzahlZeilen() const override;
    void UpdateAktionen() override;
    void Drucken() override;
    void DruckVorschau() override;
    void Exportieren() override;
    // The print job of this window: a built-in list (id < 0) prints the rows shown, a user
    // list runs its SQL again.
    [[nodiscard]] std::unique_ptr<TListenDruck> DruckJob() const;

protected:
    void PositionMerken() override;
    void PositionWiederherstellen() override;
    void ZuTierGehen() override;
    // Opens the appointment-done dialog (MDI child only) and reloads on OK.
    virtual void TerminErledigen(const QDate &termin, int terminId, int tier);

private:
    struct Private;
    std::unique_ptr<Private> d;
};

using TfrmListeNormalClass = std::function<TfrmListeNormal *(QWidget *owner)>;

// Creates the list window (class klasse, default TfrmListeNormal) for the list and farm site
// (<= 0: all) and initialises it. Modal: shown modally and freed; returns nullptr. Otherwise
// an MDI child of the owner (the main window or an MDI area) that reports its row count
// through onAnzahlChanged; returns it. A failure frees the window and shows one message.
TfrmListeNormal *ZeigeListe(QWidget *owner, int listeId, int betriebsstaette,
    const QString &titelExt, const QString &listenSql, const QString &tierSql, bool isTierListe,
    bool modal, const TfrmListeNormalClass &klasse, bool sqlGegeben,
    const AnzahlChanged &onAnzahlChanged);
// The list with its own SQL, as a plain (not animal) list.
TfrmListeNormal *ZeigeListeNormal(QWidget *owner, int listeId, int betriebsstaette,
    const AnzahlChanged &onAnzahlChanged, bool modal = false, const QString &titelExt = {});
