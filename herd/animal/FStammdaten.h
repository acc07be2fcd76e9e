#pragma once

#include "FStammdatenSeiten.h"
#include "FrameStammBaseTypen.h"

#include <core/mainwindow/Openers.h>

#include <QDialog>

#include <memory>

class QTier;
class TframeStammBase;

// The animal window: one animal shown and edited on up to twelve pages beside a page list, or
// new animals entered one after the other. Opened by class: create, Init, exec, delete.
//
// All pages and the record work in the data module's shared transaction TAStammdaten. The
// window is the pages' host (TframeStammBase): it loads the animal, saves through the page
// shown, switches pages and keeps the caption, the status and the enabled pages current.
// Every save ends in the record's one save path (QTier); a failed save keeps the window where
// it is (page, animal, open).
class TfrmStammdaten final : public QDialog
{
    Q_OBJECT
public:
    explicit TfrmStammdaten(QWidget *owner, const TSeitenErzeuger &erzeuger = {});
    ~TfrmStammdaten() override;

    void Init(int tierId, TStammdatenArt art, const QString &query);

    // The host's operations (the pages' callbacks).
    void DatenSpeichern(bool komplett, bool allowForceClose);
    void GeheZuTier(int tierId);
    [[nodiscard]] TSeite GetAktSeite() const;
    void SetAktSeite(TSeite seite);
    void UpdateAnzeige();
    void UpdateTier(bool force, int tierId);
    // The master-data change event: the next animal load commits and reloads the remark lists.
    void StammdatenChange();

    // The buttons' commands.
    void OkClick();
    void NeuClick();
    void SchnellWeiter(bool zurueck);
    void GrossKleinClick();
    // "Drucken": saves, offers the per-animal printouts and prints the chosen ones.
    void DruckenClick();
    // The chart of the page shown into the animal statistics window.
    void UebernehmenClick();

    [[nodiscard]] TStammdatenArt Art() const;
    [[nodiscard]] QTier &Tier() const;
    [[nodiscard]] TframeStammBase *Seite(TSeite seite) const; // nullptr when not built
    [[nodiscard]] bool SeiteWaehlbar(TSeite seite) const;
    [[nodiscard]] bool IstKuh() const;
    [[nodiscard]] bool HatBesamungen() const;
    [[nodiscard]] bool ForceClose() const;
    [[nodiscard]] const TAktTierInfo &AktTierInfo() const;
    [[nodiscard]] QString StatusText() const;
    [[nodiscard]] QWidget *Knopf(const QString &objectName) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void reject() override; // Escape, the close box and "Schließen" all end here
    void showEvent(QShowEvent *event) override;

private:
    struct Private;
    std::unique_ptr<Private> d;

    void baueOberflaeche();
    void seitenErzeugen(const TSeitenErzeuger &erzeuger);
    void neuesTierLaden();
    void seiteZeigen(TSeite seite, bool speichern);
    void UpdateTitel();
    [[nodiscard]] QString GetTierKenner() const;
    void SetzeGrossKlein(TSeite seite);
    void statusAnzeigen();
    bool FormShortCut(const QKeyEvent &event);
    void seitenFokus(); // the first field of the page shown, when the window is visible
    // The close query: saves everything and commits; false keeps the window open.
    bool schliessenErlaubt();
};
