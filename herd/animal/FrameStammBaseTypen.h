#pragma once

#include <functional>

// The pages of the animal window, in list order. The value is the page's row in the page list.
enum class TSeite : int {
    ssStammdaten,
    ssBetriebsstaetten,
    ssMelken,
    ssFutter,
    ssTierarzt,
    ssMLP,
    ssBemerkung,
    ssBild,
    ssMelkenFutter,
    ssLaktGrafik,
    ssBesamungsindex,
    ssZwischenkalbezeit,
};
inline constexpr int SeitenAnzahl = 12;

// The animal shown, shared by the window and all its pages (the window owns the one instance;
// pages only borrow it).
struct TAktTierInfo
{
    int TierID = 0;
    int AnzahlKalbungen = 0; // calvings of the animal; filled by the main page in OpenDB
    int AnzahlBesamungen = 0; // inseminations since the last calving; likewise
    bool Validierung = false; // the record's checks are running: a save must not start again
};

// The host's operations a page may call. Each is set by the window before a page is used.
// TDatenSpeichern throws (usually SilentAbort after a message) when the data cannot be saved.
using TDatenSpeichern = std::function<void(bool komplett, bool allowForceClose)>;
using TGeheZuTier = std::function<void(int tierId)>;
using TGetAktSeite = std::function<TSeite()>;
using TSetAktSeite = std::function<void(TSeite seite)>;
using TProc = std::function<void()>;
// tierId -1: reload the animal shown.
using TUpdateTier = std::function<void(bool force, int tierId)>;

// The chart kinds of the animal statistics window (the chart pages that offer a take-over).
enum class TTierstatistikArt {
    tsaMelkenFutter,
    tsaLaktation,
    tsaBesamungsindex,
    tsaZwischenkalbezeit,
};
