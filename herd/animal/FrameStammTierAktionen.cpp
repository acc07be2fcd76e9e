// What the animal main page does on the user's request.
#include "FrameStammTier.h"

#include "herd/reproduction/BesamungRegeln.h"
#include "herd/reproduction/FBesamungen.h"
#include "herd/reproduction/FKalbungEdit.h"
#include "herd/reproduction/FKalbungNeu.h"
#include "herd/reproduction/FTU.h"
#include "FrameStammTierAuswahlBox.h"
#include "FrameStammTierPrivate.h"
#include "FrameStammTierRegeln.h"
#include "FrameStammTierUi.h"
#include "TierBetriebsstaette.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBTools.h>
#include <controls/DBVoRadioButton.h>
#include <controls/DbFloat.h>
#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/Tastatur.h>
#include <core/data/Datenmodul.h>
#include <core/mainwindow/Openers.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QTimer>

#include <algorithm>

namespace {

// Keeps a missing number as null instead of turning it into 0. As a query parameter, null matches
// no ID, so an animal without a breed finds no interval.
db::Value intOderNull(const db::DataSet &q, const QString &feld)
{
    const std::optional<int> wert = q.field(feld).toInt();
    return wert ? db::Value{*wert} : db::Value{};
}

// Tells whether the record has an open edit. Callers use it to avoid a second edit(), which
// matters for a new animal in Insert state, and to see whether there is anything to save.
bool bearbeitet(const db::DataSet &q)
{
    return q.state() == db::DataSetState::Edit || q.state() == db::DataSetState::Insert;
}

} // namespace

// Needs the finished controls, so the constructor calls it last. The lambdas fix the arguments:
// the button calls BesamungBearbeiten with true, while the menu entry and an opened row call it
// with false.
void TframeStammTier::verbinde()
{
    Ui &u = *ui;
    connect(u.vaterButton, &QPushButton::clicked, this, [this] { VaterClick(); });
    connect(u.mutterButton, &QPushButton::clicked, this, [this] { MutterClick(); });
    connect(u.wechseln, &QPushButton::clicked, this, [this] { BetriebwechselnClick(); });
    connect(u.trockenButton, &QPushButton::clicked, this, [this] { TrockenClick(); });
    connect(u.stammbaum, &QPushButton::clicked, this, [this] {
        if (Oeffner().ZeigeStammbaum)
            Oeffner().ZeigeStammbaum(this, tierId());
    });
    connect(u.neueBesamung, &QPushButton::clicked, this, [this] { BesamungBearbeiten(true); });
    connect(u.neueKalbung, &QPushButton::clicked, this, [this] { KalbungNeu(true); });
    connect(u.besamungLoeschen, &QAction::triggered, this, [this] { BesamungLoeschen(); });
    connect(u.besamungBearbeiten, &QAction::triggered, this, [this] { BesamungBearbeiten(false); });
    connect(u.kalbungLoeschen, &QAction::triggered, this, [this] { KalbungLoeschen(); });
    connect(u.zumKalb, &QAction::triggered, this, [this] { ZumKalbWechseln(); });
    connect(u.kalbungOhneBesamung, &QAction::triggered, this, [this] { KalbungNeu(false); });
    connect(u.neueTU, &QPushButton::clicked, this, [this] { TUBearbeiten(true, {}); });
    connect(u.kalbungBearbeiten, &QAction::triggered, this, [this] { KalbungBearbeiten(); });
    // Opening a row goes past the menu, so the enabled state of the menu action is asked here too;
    // otherwise the rules could be bypassed.
    connect(u.kalbungen, &THVDBcxGrid::rowOpened, this, [this] {
        if (ui->kalbungBearbeiten->isEnabled())
            KalbungBearbeiten();
    });
    connect(u.besamungen, &QWidget::customContextMenuRequested, this,
        &TframeStammTier::zeigeBesamungMenue);
    connect(u.kalbungen, &QWidget::customContextMenuRequested, this,
        &TframeStammTier::zeigeKalbungMenue);
    connect(u.besamungen, &THVDBcxGrid::rowOpened, this, [this] {
        if (ui->besamungBearbeiten->isEnabled())
            BesamungBearbeiten(false);
    });
    connect(u.schnellWeiter, &THVDBcxGrid::rowOpened, this, [this] {
        // 0 stands for a row without an id. The animal already shown is not loaded again.
        const int id = d->qSchnellWeiter.field(QStringLiteral("ID")).asInt(0);
        if (id != 0 && id != tierId())
            DoGeheZuTier(id);
    });
    // The save reloads the animal, which may rebuild the status list: not while the list is
    // still reporting the choice.
    connect(u.status, &TDBAuswahlBox::gewaehlt, this, [this] {
        // Read now and not in the deferred call, because the key may be released by then and the
        // flag reset.
        const bool perTaste = d->statusTaste;
        QTimer::singleShot(0, this, [this, perTaste] { StatusGewaehlt(perTaste); });
    });
    // Kept in the page and not just in the record, so that GewaehlteRasse can still offer it for
    // the next new animal.
    connect(u.rasse, &TDBAuswahlBox::gewaehlt, this,
        [this] { d->gewaehlteRasse = db::Field(QString(), ui->rasse->aktuellerWert()).toInt(); });

    // The view of the status box is included because the open list receives the keys itself, not
    // the box.
    for (QWidget *w : std::initializer_list<QWidget *>{u.nummer, u.name, u.knr, u.transponder,
             u.gebDat, u.maennlich, u.weiblich, u.rasse, u.art, u.vater, u.vaterNr, u.mutter,
             u.mutterNr, u.gekauft, u.gekauftBem, u.verkauft, u.verkauftBem, u.abgangsgrund,
             u.neuerBetrieb, u.rindern, u.trocken, u.status, u.status->view()}) {
        w->installEventFilter(this);
    }
}

// Watches focus and keys of the input fields. Focus events and the keys of the status box are
// passed on untouched; only the Enter handling at the end can consume an event.
bool TframeStammTier::eventFilter(QObject *watched, QEvent *event)
{
    Ui &u = *ui;
    if (event->type() == QEvent::FocusOut) {
        // Leaving means another control of the window: not a popup of the control itself,
        // nor a message box or another window coming to the front.
        const Qt::FocusReason grund = static_cast<QFocusEvent *>(event)->reason();
        if (grund == Qt::PopupFocusReason || grund == Qt::ActiveWindowFocusReason)
            return false;
        if (watched == u.status) {
            StatusVerlassen();
        } else if (watched == u.rindern) {
            // After the edit has settled the typed date into the record.
            QTimer::singleShot(0, this, [this] {
                if (isVisible()) // not when the window closed meanwhile
                    RindernVerlassen();
            });
        } else if (watched == u.maennlich || watched == u.weiblich) {
            DoUpdateAnzeige();
        }
        return false;
    }
    // Just records whether a key is down while the status is chosen. Returning here also keeps
    // these keys from the field-to-field movement below, so Enter in the list still confirms the
    // choice.
    if (watched == u.status || watched == u.status->view()) {
        if (event->type() == QEvent::KeyPress)
            d->statusTaste = true;
        else if (event->type() == QEvent::KeyRelease)
            d->statusTaste = false;
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    // From the birth date Enter goes to the radio button that matches the record. Anything but
    // "W", including an empty sex or a closed record, leads to the male button.
    if (watched == u.gebDat) {
        const bool weiblich = d->qTier && d->qTier->isOpen()
            && d->qTier->field(QStringLiteral("GESCHLECHT")).asString().trimmed() == u"W";
        return EnterFokus(weiblich ? static_cast<QWidget *>(u.weiblich) : u.maennlich, key);
    }
    // Goes straight to the breed, as the generic step to the next field could stop at the other
    // radio button.
    if (watched == u.maennlich)
        return EnterFokus(u.rasse, key);
    // On to the next field: a button (" Vater:", "Wechseln") would hold the next Enter.
    return EnterZumFeld(this, key);
}

// Needs a row besides the permission from wendeRegelnAn. The position is taken relative to the
// viewport, hence the conversion through it and not through the grid.
void TframeStammTier::zeigeBesamungMenue(const QPoint &pos)
{
    if (d->besamungMenue && !d->qBesamungen.isEmpty())
        ui->besamungMenue->popup(ui->besamungen->viewport()->mapToGlobal(pos));
}

// Asks only for the permission, so this menu can open over an empty list as well.
void TframeStammTier::zeigeKalbungMenue(const QPoint &pos)
{
    if (d->kalbungMenue)
        ui->kalbungMenue->popup(ui->kalbungen->viewport()->mapToGlobal(pos));
}

void TframeStammTier::StatusGewaehlt(bool perTaste)
{
    // A click stores the status at once; keys only mark it, and leaving the list stores it.
    // A new animal is stored by the window, not by its first choice of a status.
    if (perTaste || !d->qTier || d->qTier->state() == db::DataSetState::Insert) {
        d->statusModified = true;
        return;
    }
    // Cleared before saving, so that leaving the box afterwards does not store the same choice
    // again through StatusVerlassen.
    d->statusModified = false;
    // Choosing the status the animal already has may leave the record unedited, and then there is
    // nothing to save.
    if (bearbeitet(*d->qTier))
        DoDatenSpeichern(false, false);
}

// Stores a status chosen by keys once the box loses the focus. Only the Edit state counts: a new
// animal in Insert state keeps its mark and waits for the window to store it.
void TframeStammTier::StatusVerlassen()
{
    if (!d->statusModified || !d->qTier || d->qTier->state() != db::DataSetState::Edit)
        return;
    // Reset before the save, so that another loss of focus during it finds nothing left to store.
    d->statusModified = false;
    DoDatenSpeichern(false, false);
}

// Offers to move a next-heat date that has passed. An empty date, today or a later day needs no
// question. The new date is only set in the record and is stored with the next save.
void TframeStammTier::RindernVerlassen()
{
    if (!d->qTier || !d->qTier->isOpen())
        return;
    const std::optional<QDate> rindern = d->qTier->field(QStringLiteral("RINDERN")).asDate();
    const QDate heute = ProgrammDatum();
    if (!rindern || *rindern >= heute)
        return;
    if (ZeigeFrage(QStringLiteral("Nächstes Rindern ist vor heutigem Datum.\n"
                                  "Soll es auf nächstes Datum geändert werden?"),
            0)
        != ModalResult::Yes)
        return;
    // The interval belongs to the breed. Without a breed the parameter is null and no row is
    // found, which ends in the message below.
    const int intervall = DM->GetSQLValueInteger(DM->TAStammdaten(),
        QStringLiteral("SELECT NAECHSTES_RINDERN FROM T_RASSEN WHERE ID = :ID"), false,
        {{QStringLiteral("ID"), intOderNull(*d->qTier, QStringLiteral("RASSE"))}});
    // An interval of 0 or less could not move the date forward, so the user is told and the date
    // stays.
    if (intervall <= 0) {
        ZeigeInfo(QStringLiteral("Für die Rasse des Tieres ist kein Abstand bis zum "
                                 "nächsten Rindern eingestellt.\nDas Datum bleibt unverändert."));
        return;
    }
    d->qTier->setValue(QStringLiteral("RINDERN"), NaechstesRindern(*rindern, intervall, heute));
}

// Has the database work out the date from the stored data of the animal. The result is only put
// into the record, which stays in edit so that the user can still change or discard it.
void TframeStammTier::TrockenClick()
{
    if (!d->qTier || !d->qTier->isOpen())
        return;
    const QDate trocken = DM->GetSQLValueDate(DM->TAStammdaten(),
        QStringLiteral("SELECT TROCKEN FROM P_GET_TROCKENSTELLEN(:TIER)"), false,
        {{QStringLiteral("TIER"), tierId()}});
    // A new animal in Insert state must stay there; edit() is called just when no edit is open.
    if (!bearbeitet(*d->qTier))
        d->qTier->edit();
    // No date from the procedure clears the field, even if one was entered before.
    if (trocken.isValid())
        d->qTier->setValue(QStringLiteral("TROCKEN"), trocken);
    else
        d->qTier->setNull(QStringLiteral("TROCKEN"));
}

// Saves first, so that the dam's name and number just typed are the ones searched for. Without a
// birth date the search gets an invalid QDate.
void TframeStammTier::MutterClick()
{
    DoDatenSpeichern(true, false);
    const db::DataSet &t = *d->qTier;
    const std::optional<int> mutter
        = SucheMutter(DM->TAStammdaten(), t.field(QStringLiteral("MUTTER")).asString(),
            t.field(QStringLiteral("MUTTERNR")).asString(),
            t.field(QStringLiteral("GEBDAT")).asDate().value_or(QDate()));
    if (!mutter) {
        ZeigeFehler(QStringLiteral("Mutter nicht gefunden!"));
        return;
    }
    DoGeheZuTier(*mutter);
}

// Saves, lets the user choose date and site, has the data module carry out the move and reloads
// the animal. When the choice is cancelled nothing is moved, but the save has already been done.
void TframeStammTier::BetriebwechselnClick()
{
    DoDatenSpeichern(true, false);
    if (!Oeffner().WaehleNeueBetriebsstaette || !d->qTier || !d->qTier->isOpen())
        return;
    // Both are filled by the selection and are used only if it returns true.
    QDate datum;
    int betriebsstaette = 0;
    if (!Oeffner().WaehleNeueBetriebsstaette(this, datum, betriebsstaette))
        return;
    const db::DataSet &t = *d->qTier;
    const auto datumVon = [&t](const char *feld) {
        return t.field(QString::fromLatin1(feld)).asDate().value_or(QDate());
    };
    // Built after the save, so the move works with the stored name, number and dates. Missing
    // dates are passed as invalid QDate values.
    const TDM::TierDaten tier{.id = tierId(),
        .name = t.field(QStringLiteral("NAME")).asString(),
        .nummer = t.field(QStringLiteral("NUMMER")).asString(),
        .gebDat = datumVon("GEBDAT"),
        .gekauft = datumVon("GEKAUFT"),
        .verkauft = datumVon("VERKAUFT")};
    bool alleHITMelden = false;
    DM->TierBetriebWechsel(DM->TAStammdaten(), true, tier, datum, betriebsstaette, alleHITMelden);
    DoUpdateTier(true);
}

void TframeStammTier::BesamungLoeschen()
{
    // The row is taken before the save, which may reload the lists.
    const TListenZeile zeile = ListenZeile(d->qBesamungen);
    // Comes before the check for a row, so pending input is stored even if there is nothing to
    // delete or the user declines.
    DoDatenSpeichern(false, false);
    if (!zeile.vorhanden)
        return;
    db::Transaction &ta = DM->TAStammdaten();
    // The type decides where the id belongs. Checks are deleted from T_TU directly, while
    // inseminations go through a procedure that also gets the animal and the number; mixing them
    // up would hit a different record with the same id.
    if (zeile.bt != u"B") {
        if (ZeigeFrage(QStringLiteral("Wollen Sie die TU wirklich löschen?"), 1)
            != ModalResult::Yes)
            return;
        db::Query loeschen(ta, QStringLiteral("DELETE FROM T_TU T WHERE T.ID = :ID"));
        loeschen.setParam(QStringLiteral("ID"), zeile.id);
        loeschen.execute();
    } else {
        if (ZeigeFrage(QStringLiteral("Wollen Sie die Besamung wirklich löschen?"), 1)
            != ModalResult::Yes)
            return;
        db::Query loeschen(ta,
            QStringLiteral("EXECUTE PROCEDURE P_DO_BESAMUNG_LOESCHEN"
                           "(:KALBUNG_ID, :BESAMUNG_ID, :TIER_ID, :BESAMUNG_NR)"));
        // The parameter has to be set although no calving is involved, hence the explicit null.
        loeschen.setNull(QStringLiteral("KALBUNG_ID"));
        loeschen.setParam(QStringLiteral("BESAMUNG_ID"), zeile.id);
        loeschen.setParam(QStringLiteral("TIER_ID"), tierId());
        loeschen.setParam(QStringLiteral("BESAMUNG_NR"), zeile.nr);
        loeschen.execute();
    }
    // Makes the deletion permanent but keeps the transaction going, because the page's lists are
    // open in it. The reload follows so that lists and counts no longer include the row.
    ta.commitRetaining();
    DoUpdateTier(true);
}

void TframeStammTier::KalbungLoeschen()
{
    // Taken before the save for the same reason as in BesamungLoeschen: a reload could move the
    // focus, and the question would then concern a different calving.
    const TListenZeile zeile = ListenZeile(d->qKalbungen);
    DoDatenSpeichern(false, false);
    if (!zeile.vorhanden)
        return;
    if (ZeigeFrage(QStringLiteral("Wollen Sie die Kalbung wirklich löschen?"), 1)
        != ModalResult::Yes)
        return;
    db::Transaction &ta = DM->TAStammdaten();
    db::Query loeschen(ta,
        QStringLiteral(
            "EXECUTE PROCEDURE P_DO_KALBUNG_LOESCHEN(:KALBUNG_ID, :TIER_ID, :KALBUNG_NR)"));
    loeschen.setParam(QStringLiteral("KALBUNG_ID"), zeile.id);
    loeschen.setParam(QStringLiteral("TIER_ID"), tierId());
    loeschen.setParam(QStringLiteral("KALBUNG_NR"), zeile.nr);
    loeschen.execute();
    ta.commitRetaining();
    DoUpdateTier(true);
}

// Counts the calves first: none gives a message, exactly one is opened directly, and with two or
// more the user chooses.
void TframeStammTier::ZumKalbWechseln()
{
    const TListenZeile zeile = ListenZeile(d->qKalbungen);
    DoDatenSpeichern(true, false);
    if (!zeile.vorhanden)
        return;
    const SQLParameter kalbung{{QStringLiteral("KALBUNG_ID"), zeile.id}};
    db::Transaction &ta = DM->TAStammdaten();
    const int anzahl = DM->GetSQLValueInteger(ta,
        QStringLiteral("SELECT COUNT(*) FROM P_GET_KAELBER_V_KALBUNG(:KALBUNG_ID)"), false,
        kalbung);
    if (anzahl == 0) {
        ZeigeFehler(QStringLiteral("Kein Kalb gefunden!"));
        return;
    }
    // Stays 0 when the user picks no calf, and the page then remains on the present animal.
    int kalb = 0;
    if (anzahl == 1) {
        kalb = DM->GetSQLValueInteger(ta,
            QStringLiteral("SELECT ID FROM P_GET_KAELBER_V_KALBUNG(:KALBUNG_ID)"), false, kalbung);
    } else {
        kalb = WaehleKalb(db::Field(QString(), zeile.id).asInt(0));
    }
    if (kalb != 0)
        DoGeheZuTier(kalb);
}

// With bewegung false there is no step; the page goes to the row that is focused in the list. With
// true, zurueck selects the direction.
void TframeStammTier::SchnellWeiterSchalten(bool bewegung, bool zurueck)
{
    DoDatenSpeichern(true, false);
    // A record still in edit after the save was not stored, so the page must not leave it. This
    // check has to come after the save, not before.
    db::DataSet &q = d->qSchnellWeiter;
    if (!q.isOpen() || q.isEmpty() || (d->qTier && bearbeitet(*d->qTier)))
        return;
    // The guard restores the cursor on every way out, including an exception while the next animal
    // loads.
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    const auto zurueckSetzen = qScopeGuard([] { QGuiApplication::restoreOverrideCursor(); });
    if (bewegung) {
        if (zurueck)
            q.prior();
        else
            q.next();
    }
    // If the step ends on the animal already shown, for example at the end of the list, nothing is
    // loaded.
    const int id = q.field(QStringLiteral("ID")).asInt(0);
    if (id != 0 && id != tierId())
        DoGeheZuTier(id);
}

// Handles new and existing inseminations. The focused row is remembered before the save; if it is
// a pregnancy check and nothing new is wanted, TUBearbeiten takes over. Once the dialog closes,
// newly added inseminations may change the status.
void TframeStammTier::BesamungBearbeiten(bool neu)
{
    const TListenZeile zeile = ListenZeile(d->qBesamungen);
    DoDatenSpeichern(false, false);
    if (!neu && zeile.vorhanden && zeile.bt != u"B") {
        TUBearbeiten(false, zeile.id);
        return;
    }
    // Tested after the save, which is the point where a new animal can get its id.
    if (!d->qTier || tierId() <= 0)
        return;
    TfrmBesamungen dialog(this);
    QDate neueste; // the latest insemination the dialog added
    // Runs while the dialog is open, at each change it reports. Capturing locals by reference
    // works because the dialog lives and ends inside this method. Of additions dated 3 March and
    // then 1 March, neueste keeps 3 March.
    dialog.OnBesamungUpdate = [this, &dialog, &neueste, neu] {
        const QDate datum
            = dialog.QBesamung().field(QStringLiteral("DATUM")).asDate().value_or(QDate());
        if (neu && datum.isValid() && (!neueste.isValid() || datum > neueste))
            neueste = datum;
        BesamungenUpdate();
    };
    // Determined before the dialog opens, since each reload from the dialog renews the count.
    const bool ersteNeue = NeuesTier() && AktTierInfo() && AktTierInfo()->AnzahlBesamungen == 0;
    const TBesamungenArt art = !neu ? baEdit : ersteNeue ? baNeuTier : baNeu;
    // -1 tells the dialog that no particular insemination is meant: for a new one, without a
    // focused row, or where the value is null.
    const auto zahl = [&zeile, neu](const db::Value &v) {
        return neu || !zeile.vorhanden ? -1 : db::Field(QString(), v).asInt(-1);
    };
    dialog.Init(tierId(), d->qTier->field(QStringLiteral("GEBDAT")).asDate().value_or(QDate()), 0,
        art, zahl(zeile.id), zahl(zeile.nr));
    dialog.exec();
    // neueste is set only for new inseminations, so mere editing leaves the status alone. The
    // record is tested again because the dialog's updates have reloaded it.
    if (neueste.isValid() && d->qTier && d->qTier->isOpen()) {
        // Read after the dialog, from the reloaded record. A following status wins; failing that,
        // "B" is kept and passed on to renew the next heat, and any other status gives nullopt,
        // which changes nothing.
        const QString status = d->qTier->field(QStringLiteral("STATUS")).asString().trimmed();
        const std::optional<QString> folge = StatusNachBesamung(status);
        // A cow already inseminated came into heat again: the next heat counts from now.
        statusNachEreignis(folge ? folge
                : status == u"B" ? std::optional(status)
                                 : std::nullopt,
            neueste);
    }
}

// Puts the status and, where it applies, the next heat into the record, saves and reloads. nullopt
// means the event leaves the status as it is, and then nothing is saved either.
void TframeStammTier::statusNachEreignis(
    const std::optional<QString> &status, const QDate &besamung)
{
    if (!status || !d->qTier || !d->qTier->isOpen())
        return;
    if (!bearbeitet(*d->qTier))
        d->qTier->edit();
    d->qTier->setValue(QStringLiteral("STATUS"), *status);
    // Only an insemination brings a valid date. After a calving the caller passes QDate(), and the
    // next heat stays untouched.
    if (*status == u"B" && besamung.isValid()) {
        const int intervall = DM->GetSQLValueInteger(DM->TAStammdaten(),
            QStringLiteral("SELECT NAECHSTES_RINDERN FROM T_RASSEN WHERE ID = :ID"), false,
            {{QStringLiteral("ID"), intOderNull(*d->qTier, QStringLiteral("RASSE"))}});
        // Without an interval for the breed, the status is still stored and the next heat keeps
        // its value.
        if (intervall > 0) {
            // The next heat may lie neither in the past nor on the day of the insemination. With a
            // program date of 10 March, an insemination on 1 March gives 10 March as the limit,
            // and one on 10 March gives 11 March.
            const QDate ab = std::max(ProgrammDatum(), besamung.addDays(1));
            d->qTier->setValue(
                QStringLiteral("RINDERN"), NaechstesRindern(besamung, intervall, ab));
        }
    }
    // Saved before the reload, so that the animal read back already has the new status.
    DoDatenSpeichern(false, false);
    DoUpdateTier(true);
}

void TframeStammTier::TUBearbeiten(bool neu, const db::Value &id)
{
    // BesamungBearbeiten has already saved when it passes an existing check on to this method.
    if (neu)
        DoDatenSpeichern(false, false);
    if (!d->qTier || tierId() <= 0)
        return;
    TfrmTU dialog(this);
    // A new check has no id yet and is announced with -1.
    dialog.Init(tierId(), d->qTier->field(QStringLiteral("GEBDAT")).asDate().value_or(QDate()), 0,
        neu ? -1 : db::Field(QString(), id).asInt(-1), neu);
    // Only a new check that was accepted goes on to decide the status; correcting an old one does
    // not.
    if (dialog.exec() != QDialog::Accepted || !neu)
        return;
    // A new check decides the status of an inseminated or pregnant animal.
    const std::optional<QString> status
        = StatusNachTU(d->qTier->field(QStringLiteral("STATUS")).asString().trimmed(),
            dialog.QTU().field(QStringLiteral("ERGEBNIS")).asString().trimmed());
    // Without a following status nothing is saved here, but the reload below still brings the new
    // check into the list.
    if (status) {
        if (!bearbeitet(*d->qTier))
            d->qTier->edit();
        d->qTier->setValue(QStringLiteral("STATUS"), *status);
        DoDatenSpeichern(false, false);
    }
    DoUpdateTier(true);
}

// Called from within the open insemination dialog, so that lists and counts behind it keep up with
// its changes.
void TframeStammTier::BesamungenUpdate()
{
    DoUpdateTier(true);
}

// normal is false for a calving without an insemination, which is accepted only for status "D"; an
// empty status is refused too. The save comes first so that this test sees the stored status.
void TframeStammTier::KalbungNeu(bool normal)
{
    DoDatenSpeichern(false, false);
    if (!normal && d->qTier
        && d->qTier->field(QStringLiteral("STATUS")).asString().trimmed() != u"D") {
        ZeigeInfo(QStringLiteral("Der Status muß \"deckfähig\" sein!"));
        return;
    }
    if (!d->qTier || tierId() <= 0)
        return;
    TfrmKalbungNeu dialog(this);
    // The dry-off date goes along with the birth date; either is an invalid QDate when its field
    // is empty.
    dialog.Init(normal, NeuesTier(), tierId(),
        d->qTier->field(QStringLiteral("GEBDAT")).asDate().value_or(QDate()),
        d->qTier->field(QStringLiteral("TROCKEN")).asDate().value_or(QDate()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The reload comes before the status step, so that the new status is derived from the record
    // as it stands after the calving was stored.
    DoUpdateTier(true);
    if (d->qTier && d->qTier->isOpen())
        statusNachEreignis(
            StatusNachKalbung(d->qTier->field(QStringLiteral("STATUS")).asString().trimmed()),
            QDate());
}

// Opens the dialog for the calving focused before the save. The dialog works in a transaction of
// its own, and this method has to end it.
void TframeStammTier::KalbungBearbeiten()
{
    const TListenZeile zeile = ListenZeile(d->qKalbungen);
    DoDatenSpeichern(false, false);
    if (!zeile.vorhanden || !d->qTier)
        return;
    TfrmKalbungEdit dialog(this);
    // An unreadable id becomes 0 and a missing number becomes 1, so a calving without a number is
    // treated as the first.
    dialog.Init(db::Field(QString(), zeile.id).asInt(0), db::Field(QString(), zeile.nr).asInt(1),
        tierId(), d->qTier->field(QStringLiteral("GEBDAT")).asDate().value_or(QDate()));
    // Both outcomes end the transaction: accepting commits all changes of the dialog together,
    // anything else takes them back.
    if (dialog.exec() == QDialog::Accepted) {
        dialog.Transaktion().commit();
        // Follows the commit, so the pending numbers are stored only once the calving itself is
        // permanent.
        ScheinNummernSpeichern(dialog.AusstehendeScheinNummern());
    } else {
        dialog.Transaktion().rollback();
    }
    DoUpdateTier(true);
}
