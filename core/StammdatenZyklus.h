#pragma once

#include <QString>

#include <functional>

class QGroupBox;
class QWidget;

namespace db {
class DataSet;
class Transaction;
} // namespace db

// The edit cycle that the master-data dialogs share (medicines, bulls): one record beside a
// searchable list, saved whenever another record is chosen, a new one begun or the dialog
// closed, with the offer to undo when a check before the post fails (a Validierungsfehler
// thrown by the record's before-post hook).
struct TStammdatenZyklus
{
    db::DataSet &datensatz;
    db::Transaction &ta;
    db::DataSet &liste; // the list beside the record (its key field ID)
    QString parameter; // of the record's select: the id to show
    // Appended to the check's text for a new record ("\r\rWollen Sie die Bearbeitung des neuen
    // ... rückgängig machen?...") and the question after "Rückgängig" for an edited one.
    QString neuFrage;
    QString rueckgaengigFrage;
    bool forceClose = false; // FForceClose
    bool validating = false; // FValidating
    // The list's widgets, set once they exist: the grid (not repainted while the list loads)
    // and the group whose title counts the rows ("12 Bulle(n)").
    QWidget *listenGrid = nullptr;
    QGroupBox *listenGruppe = nullptr;
    QString einheit; // " Bulle(n)"
    // What the dialog reads besides the list after a commit (e.g. the breeds); may be empty.
    std::function<void()> auswahlLaden;

    // Posts the record when it is being edited or inserted; true when something was posted.
    // A failed check asks as designed (discard the new record, or undo the edit), focuses
    // the field and ends with SilentAbort; any failure clears forceClose unless beimSchliessen.
    bool Speichere(bool beimSchliessen);

    [[nodiscard]] int AktuelleId() const; // of the record; 0 for none
    // The record with this id is shown and not being inserted: nothing to do.
    [[nodiscard]] bool IstGezeigt(int id) const;
    // Reopens the record on id and puts the list on it (else back on the row vorher).
    void Oeffne(int id, int vorher);
    // Closing: saves with SpeichereUndLade(true) and commits; false keeps the dialog open (a
    // new record discarded in the undo question lets it close).
    bool Schliessen();

    // The list read again, its count in the group's title.
    void LadeListe();
    // The record of the list's current row (none for an empty list).
    void ZeigeListenZeile();
    // Saves the shown record, then shows the one with this id (nothing when it is shown).
    void Zeige(int id);
    // Saves (see Speichere); a saved change is committed at once, and the list shows it and
    // stands on it.
    void SpeichereUndLade(bool beimSchliessen);
    // After a delete: committed at once, the list read again and its row shown.
    void NachLoeschen();
    // The dialog goes away: record and list closed, what was not committed rolled back.
    void Freigeben();
};
