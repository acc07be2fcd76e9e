#pragma once

#include "FrameStammBaseTypen.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

class QTier;
class QWidget;
class TframeStammBase;
enum class TierFeld;

// The pages of one animal window and what the window needs of its main page beyond the page
// base. A page that is not part of this build stays nullptr: the window leaves its row out.
struct TStammdatenSeiten
{
    std::array<TframeStammBase *, SeitenAnzahl> seiten{};

    // The main page (ssStammdaten): quick-next list, remark lists, F3/F4, pedigree button.
    std::function<void(const QString &sql)> SetSchnellWeiterQuery;
    std::function<void()> RestoreSchnellWeiter;
    std::function<void(bool bewegung, bool zurueck)> SchnellWeiterSchalten;
    std::function<void()> UpdatePopup;
    std::function<bool()> BesamungNeuAktiv;
    std::function<void(bool neu)> BesamungBearbeiten;
    std::function<bool()> KalbungNeuAktiv;
    std::function<void(bool normal)> KalbungNeu;
    std::function<void(bool aktiv)> StammbaumAktivieren;
    // The breed a new animal gets (the record's default).
    std::function<std::optional<int>()> RasseVorgabe;
    // The farm site a new animal is put into (nullopt: the standard site).
    std::function<std::optional<int>()> BetriebsstaetteVorgabe;
    // Focus the control of a failed check.
    std::function<void(TierFeld feld)> FokusSetzen;
};

// Creates the pages into parent, binds the main page and the farm-site page to the record and
// lets the farm-site page's request for a new site reach the main page.
using TSeitenErzeuger = std::function<TStammdatenSeiten(QWidget *parent, QTier &qTier)>;

// The pages of the program.
[[nodiscard]] TStammdatenSeiten StammdatenSeitenErzeugen(QWidget *parent, QTier &qTier);
