#pragma once

#include "FrameStammBase.h"

#include <db/Value.h>

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QPushButton;
class QWidget;
class TDBAuswahlBox;
class THVDBcxGrid;
struct TStammTierLage;

namespace db {
class DataSet;
}

// The animal main page (page ssStammdaten): the master data of the window's animal record,
// the inseminations since the last calving (with the pregnancy checks between them), all
// calvings, the choice of the sire, the jump to the dam or to a calf, the move to another
// farm site, deleting inseminations, checks and calvings, and quick-next stepping through the
// animals of the current selection.
class TframeStammTier final : public TframeStammBase
{
    Q_OBJECT
public:
    explicit TframeStammTier(QWidget *parent = nullptr);
    ~TframeStammTier() override;

    // Binds the page to the window's animal record and reads the breeds in use.
    void Init(db::DataSet &qTier);

    void UpdatePage() override;
    [[nodiscard]] QString GetPageTitle() const override;
    void SetzeFokus() override;
    // Posts the animal record (SafePost); a refused post throws.
    void TestDaten() override;
    void DisableDB() override;
    void EnableDB() override;
    // Reopens both lists for AktTierInfo()->TierID and the quick-next list; fills the counts
    // of AktTierInfo().
    void OpenDB() override;

    // The window's operations on the page.
    void SetSchnellWeiterQuery(const QString &sql);
    void RestoreSchnellWeiter();
    void UpdatePopup(); // the remark pick lists of bought and sold
    void SchnellWeiterSchalten(bool bewegung, bool zurueck);
    void BesamungBearbeiten(bool neu);
    void BesamungenUpdate(); // reloads the animal after a dialog changed inseminations
    void KalbungNeu(bool normal);
    // A pregnancy check: a new one (then the status follows its result) or the check id.
    void TUBearbeiten(bool neu, const db::Value &id);
    void KalbungBearbeiten(); // the focused calving with its inseminations
    // "Wechseln" (also the farm-site page's insert button): the move to another farm site.
    void BetriebwechselnClick();

    // The page's own actions.
    void VaterClick(); // choose the sire through the bull selection
    void MutterClick(); // go to the dam
    void TrockenClick(); // compute the dry-off date
    void RindernVerlassen(); // the next-heat date was left
    void BesamungLoeschen(); // the focused insemination or pregnancy check
    void KalbungLoeschen(); // the focused calving
    void ZumKalbWechseln();
    void StatusGewaehlt(bool perTaste);
    void StatusVerlassen();

    // The breed a new animal gets: the one the user picked last, else the first in use.
    [[nodiscard]] std::optional<int> GewaehlteRasse() const;
    // The farm site a new animal is put into (the standard site until the user picks one);
    // nullopt without a site. The choice takes the place of the current site while the
    // animal is new.
    [[nodiscard]] std::optional<int> GewaehlteBetriebsstaette() const;

    // For the window and tests.
    [[nodiscard]] db::DataSet &Besamungen() const;
    [[nodiscard]] db::DataSet &Kalbungen() const;
    [[nodiscard]] db::DataSet &SchnellWeiter() const;
    [[nodiscard]] TDBAuswahlBox *StatusBox() const;
    [[nodiscard]] TDBAuswahlBox *ArtBox() const;
    [[nodiscard]] QPushButton *NeueBesamungButton() const;
    [[nodiscard]] QPushButton *NeueKalbungButton() const;
    [[nodiscard]] QPushButton *NeueTUButton() const;
    [[nodiscard]] QPushButton *StammbaumButton() const;
    [[nodiscard]] QWidget *TrockenEdit() const;
    [[nodiscard]] QWidget *RindernEdit() const;
    [[nodiscard]] QLabel *SollKalbenLabel() const;
    [[nodiscard]] THVDBcxGrid *BesamungenGrid() const;
    [[nodiscard]] QStringList GekauftBemerkungen() const;
    [[nodiscard]] QStringList VerkauftBemerkungen() const;

private:
    struct Ui;
    struct Private;
    void baueOberflaeche();
    void verbinde();
    void ladeRassen();
    void wendeRegelnAn();
    [[nodiscard]] TStammTierLage lage() const;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void setzeListenAktiv(bool aktiv);
    void zeigeKalbungMenue(const QPoint &pos);
    void zeigeBesamungMenue(const QPoint &pos);
    [[nodiscard]] int tierId() const;
    [[nodiscard]] bool neuesTierOffen() const; // the record holds a new animal not yet stored
    // Stores the status an event leaves (and with "besamt" the next heat from that day).
    void statusNachEreignis(const std::optional<QString> &status, const QDate &besamung);
    // The calf of a calving with several calves, chosen by the user; 0 when none.
    int WaehleKalb(int kalbungId);

    std::unique_ptr<Ui> ui;
    std::unique_ptr<Private> d;
};
