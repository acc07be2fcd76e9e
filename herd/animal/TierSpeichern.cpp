/*
 * Guards the order of a save by moving one state, m_zustand, and doing no writing itself. Steps
 * that would let an unchecked row through throw, while ablehnen and abschliessen do nothing when
 * called in a state they don't fit.
 */
#include "TierSpeichern.h"

#include <controls/SilentAbort.h>

#include <stdexcept>

bool TierSpeichern::beschaeftigt() const
{
    return m_zustand == Zustand::Pruefen || m_zustand == Zustand::Nachbereiten;
}

void TierSpeichern::beginnePruefung()
{
    // Schreiben here means the last write failed (a constraint): writing opens no event loop,
    // so no save can start while a write is really running. The row is checked again.
    if (beschaeftigt())
        throw SilentAbort();
    m_zustand = Zustand::Pruefen;
}

void TierSpeichern::pruefungBestanden()
{
    if (m_zustand != Zustand::Pruefen)
        throw std::logic_error("TierSpeichern: pruefungBestanden outside Pruefen");
    m_zustand = Zustand::Schreiben;
}

void TierSpeichern::ablehnen()
{
    // Limited to these two states so that a late refusal cannot relabel a row that is already
    // written.
    if (m_zustand == Zustand::Pruefen || m_zustand == Zustand::Schreiben)
        m_zustand = Zustand::Abgelehnt;
}

void TierSpeichern::geschrieben()
{
    if (m_zustand != Zustand::Schreiben)
        throw std::logic_error("TierSpeichern: a row was written without passing the checks");
    m_zustand = Zustand::Nachbereiten;
}

void TierSpeichern::abschliessen()
{
    // After a refused save this leaves Abgelehnt in place, so the caller may call it on every
    // path.
    if (m_zustand == Zustand::Nachbereiten)
        m_zustand = Zustand::Gespeichert;
}

QString TierSpeichern::name(Zustand zustand)
{
    switch (zustand) {
    case Zustand::Bereit:
        return QStringLiteral("Bereit");
    case Zustand::Pruefen:
        return QStringLiteral("Pruefen");
    case Zustand::Schreiben:
        return QStringLiteral("Schreiben");
    case Zustand::Nachbereiten:
        return QStringLiteral("Nachbereiten");
    case Zustand::Gespeichert:
        return QStringLiteral("Gespeichert");
    case Zustand::Abgelehnt:
        return QStringLiteral("Abgelehnt");
    }
    // Reached only by a value outside the enum; without a default label compilers can warn about a
    // new state missing above.
    return {};
}
