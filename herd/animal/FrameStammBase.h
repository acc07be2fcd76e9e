#pragma once

#include "FrameStammBaseTypen.h"

#include <QFrame>
#include <QString>

#include <initializer_list>

class QImage;
class QKeyEvent;
class THVDateEdit;

// Base of the animal window's pages. The window (the host) calls the virtual operations in a
// fixed order, and a page reaches the host only through the six callbacks:
//   loading an animal:  DisableDB on every page, the host reopens its record, OpenDB on every
//                       page, EnableDB on every page (marks each for reload), then
//                       DoUpdatePage(false) on the page shown only; hidden pages load lazily;
//   saving:             TestDaten of the page shown (and of the farm-site page for a complete
//                       save); it throws to stop whatever wanted the save;
//   changing the page:  TestDaten of the old page, DoGrossKlein, DoUpdatePage(false) of the
//                       new page, SetzeFokus when the window is visible and not a list click;
//   keys:               ShortCut for every key the window's own key map did not take.
// Before going to another animal or site a page calls DoDatenSpeichern(true, false); before a
// dialog on the same animal DoDatenSpeichern(false, false); after a dialog changed data
// DoUpdateTier(true).
class TframeStammBase : public QFrame
{
    Q_OBJECT
public:
    explicit TframeStammBase(QWidget *parent = nullptr);
    ~TframeStammBase() override;

    // Fill the page's controls for AktTierInfo()->TierID.
    virtual void UpdatePage() = 0;
    // A key the window did not handle; true when the page used it.
    virtual bool ShortCut(const QKeyEvent &event);
    [[nodiscard]] virtual QString GetPageTitle() const = 0;
    virtual void SetzeFokus() = 0;
    // Store the page's pending changes; throw to refuse (the page stays, the animal too).
    virtual void TestDaten();
    virtual void DisableDB();
    virtual void EnableDB(); // marks the page for reload
    virtual void OpenDB();
    virtual void DoGrossKlein(bool gross);

    // UpdatePage when forced or marked for reload; then the mark is cleared.
    void DoUpdatePage(bool force);
    [[nodiscard]] bool NeedUpdate() const { return m_needUpdate; }

    [[nodiscard]] TAktTierInfo *AktTierInfo() const { return m_aktTierInfo; }
    void SetAktTierInfo(TAktTierInfo *info) { m_aktTierInfo = info; }
    [[nodiscard]] bool NeuesTier() const { return m_neuesTier; }
    void SetNeuesTier(bool neu) { m_neuesTier = neu; }

    void SetOnDatenSpeichern(TDatenSpeichern f) { m_datenSpeichern = std::move(f); }
    void SetOnGeheZuTier(TGeheZuTier f) { m_geheZuTier = std::move(f); }
    void SetOnGetAktSeite(TGetAktSeite f) { m_getAktSeite = std::move(f); }
    void SetOnSetAktSeite(TSetAktSeite f) { m_setAktSeite = std::move(f); }
    void SetOnUpdateAnzeige(TProc f) { m_updateAnzeige = std::move(f); }
    void SetOnUpdateTier(TUpdateTier f) { m_updateTier = std::move(f); }

    // The page shown, read and written through the host.
    [[nodiscard]] TSeite AktSeite() const;
    void SetAktSeite(TSeite seite);

    // The page's chart can be taken over into the per-animal statistics window.
    [[nodiscard]] bool Uebernehmen() const { return m_uebernehmen; }
    // For a page that offers the take-over: the chart kind in the statistics window, and one
    // drawing of the page's chart (with its settings) into bild for the animal shown, titled
    // with the animal's identifier text.
    [[nodiscard]] virtual TTierstatistikArt UebernahmeArt() const;
    virtual void GrafikUebernehmen(QImage &bild, const QString &tierKenner);
    // For a chart page: the page's chart on paper (preview), with the page's settings, for the
    // animal shown; farbe: the "Farbdruck" choice.
    virtual void GrafikDrucken(const QString &tierKenner, bool farbe);
    // The page can be enlarged over the page list.
    [[nodiscard]] bool GrossKlein() const { return m_grossKlein; }

protected:
    void DoDatenSpeichern(bool komplett, bool allowForceClose);
    void DoGeheZuTier(int tierId);
    void DoUpdateAnzeige();
    void DoUpdateTier(bool force); // reloads the animal shown
    // Before a save: a typed text that is no date is never stored (the edit keeps it and the
    // field its value), so it is reported ("Datum ist falsch!", focus on the edit) and the
    // save refused (SilentAbort). Edits that are disabled are left alone.
    static void PruefeDatumsfelder(std::initializer_list<THVDateEdit *> felder);

    bool m_uebernehmen = false;
    bool m_grossKlein = false;

private:
    TAktTierInfo *m_aktTierInfo = nullptr;
    bool m_neuesTier = false;
    bool m_needUpdate = true;
    TDatenSpeichern m_datenSpeichern;
    TGeheZuTier m_geheZuTier;
    TGetAktSeite m_getAktSeite;
    TSetAktSeite m_setAktSeite;
    TProc m_updateAnzeige;
    TUpdateTier m_updateTier;
};
