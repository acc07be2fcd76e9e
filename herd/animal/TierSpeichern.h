#pragma once

#include <QString>

// The save path of the animal record as one state machine. A save runs
//
//     Bereit -> Pruefen -> Schreiben -> Nachbereiten -> Gespeichert
//                  |           |
//                  v           v (write failed: the row stays unsaved)
//              Abgelehnt   (next save starts over with Pruefen)
//
// Only a save that passed Pruefen may write (geschrieben() refuses anything else). While a
// save is checking or finishing (questions, reload), a second save is refused: a failed
// check switches the page, and the page switch asks for a save; that save must neither skip
// the checks nor post the row that is being refused.
class TierSpeichern final
{
public:
    enum class Zustand { Bereit, Pruefen, Schreiben, Nachbereiten, Gespeichert, Abgelehnt };

    [[nodiscard]] Zustand zustand() const { return m_zustand; }
    // The checks are running (the window's Validierung).
    [[nodiscard]] bool pruefungLaeuft() const { return m_zustand == Zustand::Pruefen; }
    // A save is under way and a further one would be refused.
    [[nodiscard]] bool beschaeftigt() const;

    // Start of a save. Throws SilentAbort when a save is already checking or finishing.
    void beginnePruefung();
    // Every check passed: the row may be written.
    void pruefungBestanden();
    // A check or the farm-site page refused the row; nothing was written.
    void ablehnen();
    // The row was written (after post). Throws std::logic_error when the checks did not pass
    // first: an unchecked row must never be committed.
    void geschrieben();
    // Commit, reload and report offers are done (also when they failed: the row is stored).
    void abschliessen();

    [[nodiscard]] static QString name(Zustand zustand);

private:
    Zustand m_zustand = Zustand::Bereit;
};
