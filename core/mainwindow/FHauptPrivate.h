#pragma once

// Shared by the FHaupt*.cpp files only.

#include "FHaupt.h"
#include "FHauptSymbole.h"

#include <controls/ImageList.h>

#include <QColor>
#include <QHash>
#include <QKeySequence>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>

#include <memory>
#include <vector>

class QDate;
class TStatusBarEx;
class TLongWordList;
class QMdiArea;
class QMenu;
class THauptKind;

// One action of the main menu.
struct AktionDef
{
    const char *name; // "actStammdatenNeu"
    const char *kategorie; // "Datei"
    QString caption;
    QString hint; // status-bar text; empty: none designed
    Symbol symbol;
    bool db; // needs the database connection
    QKeySequence shortcut;
    void (*ausfuehren)(TfrmHaupt &haupt);
    bool (*verfuegbar)(); // nullptr: always; else whether its window is registered
};

// The 58 actions in their designed order (categories Datei, MelkenFuettern, Listen, Statistik,
// Setup, Fenster, Hilfe).
const std::vector<AktionDef> &AktionsTabelle();

// What the main window reads from the data module and the settings (FHauptDaten.cpp).
namespace hauptdaten {
bool IsDBAktiv();
int WartendeHITMeldungen(); // queued animal-tracing reports
bool HITFrageProgEnde();
bool VersteckeSymbolHintergrund();
int ListenMuster();
int AktBetriebListen();
QString BetriebsstaetteName(int betriebsstaette);
void GetBenutzerListen(QStringList &menue, QStringList &symbol);
QString EigenbesamungStationen();
int TerminListe(); // the id of the appointment list, 0 for none
int HotsyncAktion();
void SetHotsyncAktion(int aktion);
// The farm-site change of several animals; false when not every change could be entered.
bool TiergruppeBetriebWechsel(const TLongWordList &tiere, const QDate &datum, int betriebsstaette);
// Deletes the animals in one transaction: all or, on failure, none.
void TiereLoeschen(const TLongWordList &tiere);
// Hooks the window to the data module's and settings' change signals.
void Verbinden(TfrmHaupt &haupt);
} // namespace hauptdaten

// The button bar: fixed-size buttons at running x positions over a tiled background.
class TButtonleiste final : public QWidget
{
public:
    explicit TButtonleiste(QWidget *parent);

    std::vector<QWidget *> eintraege; // the first 11 are the fixed part
    int x = 4;
    int xNachFest = 4;
    bool hintergrund = true;

    QWidget *knopf(QAction *aktion);
    void trenner();
    void entferneAb(std::size_t position);

protected:
    void paintEvent(QPaintEvent *event) override;
};

struct TfrmHaupt::Private
{
    QMdiArea *mdi = nullptr;
    QHash<QString, QAction *> aktionen;
    std::vector<const AktionDef *> defs; // same order as the table
    QMenu *menueListen = nullptr;
    QMenu *menueFenster = nullptr;
    std::vector<QAction *> fensterListe; // the window list at the end of "Fenster"
    std::vector<QAction *> listenAktionen; // user lists of the menu (tag >= 0)
    std::vector<QAction *> leistenListen; // user lists of the button bar

    TButtonleiste *leiste = nullptr;
    std::unique_ptr<ImageList> imgButtonleiste;
    std::unique_ptr<ImageList> imgSymbole;

    TStatusBarEx *statuszeile = nullptr; // hint or count | farm site | date
    QString hint;
    QTimer datumTimer;
    QColor hintergrundMuster;
    bool updateSetupAnstehend = false;

    [[nodiscard]] THauptKind *aktivesKind() const;
};
