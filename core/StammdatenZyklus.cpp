/*
 * Carries one record through editing, saving and reloading beside its list. Zeige and Schliessen
 * both save through SpeichereUndLade, which posts with Speichere, commits, starts a new
 * transaction and reloads list and record. A failed check leaves this chain as SilentAbort, so
 * neither the commit nor the move to another record happens. forceClose carries the user's
 * decision to discard a new record from Speichere to Schliessen.
 */
#include "StammdatenZyklus.h"

#include "Validierungsfehler.h"

#include <controls/DBTools.h>
#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>
#include <controls/SilentAbort.h>
#include <core/start/GlobalExceptionHandler.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QGroupBox>
#include <QScopeGuard>
#include <QWidget>

using namespace Qt::StringLiterals;

bool TStammdatenZyklus::Speichere(bool beimSchliessen)
{
    // Read before the post, because the handler below chooses its question by whether the record
    // was new or edited.
    const db::DataSetState zustand = datensatz.state();
    if (zustand != db::DataSetState::Edit && zustand != db::DataSetState::Insert)
        return false;
    try {
        SafePost(datensatz);
    } catch (const Validierungsfehler &f) {
        validating = true;
        // Resets the flag on each way out, including the throw of SilentAbort below.
        const auto fertig = qScopeGuard([this] { validating = false; });
        if (zustand == db::DataSetState::Insert) {
            if (ZeigeFrage(f.text + neuFrage, 1) == ModalResult::Yes) {
                datensatz.cancel();
                ta.rollbackRetaining();
                forceClose = true;
            }
        } else if (!CheckMessageBox(f.text
                       + u"\r\rDrücken Sie auf Rückgängig, um die gesamte \r"
                         "Bearbeitung rückgängig zu machen."_s)
            && ZeigeFrage(rueckgaengigFrage, 1) == ModalResult::Yes) {
            datensatz.cancel();
            ta.rollbackRetaining();
        }
        if (f.feld && f.feld->isEnabled() && f.feld->isVisible())
            f.feld->setFocus();
        // A discarded new record may close the dialog only if closing was under way; otherwise the
        // flag set above is taken back.
        if (!beimSchliessen)
            forceClose = false;
        // Thrown even after an undo, so that the caller does not go on to commit and reload.
        throw SilentAbort();
    } catch (...) {
        if (!beimSchliessen)
            forceClose = false;
        throw;
    }
    return true;
}

int TStammdatenZyklus::AktuelleId() const
{
    return datensatz.isOpen() && !datensatz.isEmpty() ? datensatz.field(u"ID"_s).asInt(0) : 0;
}

bool TStammdatenZyklus::IstGezeigt(int id) const
{
    return datensatz.isOpen() && id == AktuelleId()
        && datensatz.state() != db::DataSetState::Insert;
}

void TStammdatenZyklus::Oeffne(int id, int vorher)
{
    datensatz.close();
    datensatz.setParam(parameter, id);
    datensatz.open();
    // The old row is used only if it still exists: with vorher 5 and five rows left, the list
    // stays where it is.
    if (!LocateInteger(liste, u"ID"_s, id) && vorher >= 0 && vorher < liste.rowCount())
        liste.setCurrentRow(vorher);
}

bool TStammdatenZyklus::Schliessen()
{
    if (forceClose)
        return true;
    try {
        SpeichereUndLade(true);
        // Needed even after a save, as SpeichereUndLade has started a new transaction by then, and
        // it returns without a commit when nothing was posted.
        ta.commit();
    } catch (const SilentAbort &) {
        // Told already; a new record the user discarded still lets the dialog close.
        return forceClose;
    } catch (...) {
        GlobalExceptionHandler::handle(std::current_exception());
        return false;
    }
    return true;
}

void TStammdatenZyklus::LadeListe()
{
    const Sanduhr sanduhr;
    if (listenGrid)
        listenGrid->setUpdatesEnabled(false);
    // Switches repainting on again even if opening the list throws.
    const auto an = qScopeGuard([this] {
        if (listenGrid)
            listenGrid->setUpdatesEnabled(true);
    });
    if (liste.isOpen())
        liste.close();
    liste.open();
    if (listenGruppe)
        listenGruppe->setTitle(QString::number(liste.rowCount()) + einheit);
}

void TStammdatenZyklus::ZeigeListenZeile()
{
    const int id = liste.isOpen() && !liste.isEmpty() && liste.currentRow() >= 0
        ? liste.field(u"ID"_s).asInt(0)
        : 0;
    Zeige(id);
}

void TStammdatenZyklus::Zeige(int id)
{
    if (IstGezeigt(id))
        return;
    // Must come before Oeffne, which closes the record; a failed check leaves here and the record
    // stays shown.
    SpeichereUndLade(false);
    Oeffne(id, liste.currentRow());
}

void TStammdatenZyklus::SpeichereUndLade(bool beimSchliessen)
{
    if (!Speichere(beimSchliessen))
        return;
    // Id and row are noted before LadeListe closes the list and loses its position.
    const int id = AktuelleId();
    const int vorher = liste.currentRow();
    ta.commit();
    ta.start();
    if (auswahlLaden)
        auswahlLaden();
    LadeListe();
    Oeffne(id, vorher);
}

void TStammdatenZyklus::NachLoeschen()
{
    ta.commit();
    ta.start();
    LadeListe();
    // Closed first, so that IstGezeigt is false and the row's record is really opened, even for id
    // 0 of an empty list.
    datensatz.close();
    ZeigeListenZeile();
}

void TStammdatenZyklus::Freigeben()
{
    if (datensatz.isOpen())
        datensatz.close();
    if (liste.isOpen())
        liste.close();
    // Schliessen may already have committed, which leaves nothing to roll back.
    if (ta.isActive())
        ta.rollback();
}
