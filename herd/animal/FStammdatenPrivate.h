#pragma once

// The animal window's state, shared by its units (not part of its interface).

#include "herd/DialogHilfen.h"
#include "FStammdaten.h"
#include "FStammdatenSeiten.h"
#include "TierDatensatz.h"

#include <bitset>
#include <memory>

class QLabel;
class QPushButton;
class QToolButton;
class QWidget;
class TDBIndexImage;
class TStammdatenListe;

struct TfrmStammdaten::Private
{
    std::unique_ptr<QTier> qTier;
    TStammdatenSeiten seiten;
    TAktTierInfo aktTierInfo;
    TStammdatenArt art = saEdit;
    TSeite aktSeite = TSeite::ssBetriebsstaetten; // until Init shows the main page
    bool seiteGezeigt = false; // a page has been shown (the first switch saves nothing)
    std::bitset<SeitenAnzahl> disabled;
    bool istKuh = false;
    bool hatBesamungen = false;
    bool changeStammdaten = false;
    bool schnellwRuck = false;
    bool updating = false;
    bool controlsDisabled = false; // the record is being reloaded
    bool noFokusSet = false;
    bool seiteGross = false;

    TStammdatenListe *liste = nullptr;
    QWidget *pages = nullptr;
    TDBIndexImage *statusImg = nullptr;
    QLabel *statusLabel = nullptr;
    QPushButton *grossKlein = nullptr;
    QPushButton *uebernehmen = nullptr;
    QPushButton *drucken = nullptr;
    QPushButton *hilfe = nullptr;
    QToolButton *schnellW = nullptr;
    QToolButton *neu = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *schliessen = nullptr;

    [[nodiscard]] TframeStammBase *seite(TSeite s) const { return seiten.seiten[size_t(s)]; }
    [[nodiscard]] TframeStammBase *aktuelle() const { return seite(aktSeite); }
};
