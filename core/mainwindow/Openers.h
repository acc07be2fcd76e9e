#pragma once

#include <controls/LongWordList.h>
#include <controls/ZeigeModal.h>

#include <QString>

#include <functional>
#include <map>
#include <optional>

class QDate;
class QWidget;

// How core opens the windows of herd/, lists/ and exchange/ (and its own windows that come
// later) without including them. Each subsystem fills its entries once at start-up, from app/.
// An empty entry means the window is not part of this build: the main window disables the
// action that would open it. Windows of those folders reach each other the same way.

// Mode of the animal window.
enum TStammdatenArt : int { saEdit, saNeu };

// What the animal selection is for.
enum TTierWahlArt : int { twStammdaten, twTierLoschen, twBetriebWechsel, twGruppenbehandlung };

// Dialogs that are opened by class: created with the owner, shown modally, freed; the modal
// result is not used.
enum class Dialog {
    // herd records
    MLPEdit,
    Milchanlieferung,
    TerminVerwaltung,
    Kraftfutterliste,
    BullenStammdaten,
    Container,
    ErledigteTermine,
    // list design, registers and statistics
    Suchmasken,
    ListenAuswahl,
    Viehverzeichnis,
    Medikamente,
    Ereignisliste,
    KalbeJournal,
    Bestandsbuch,
    BestandslisteParameter,
    // data exchange
    ADISImport,
    AndroidInstall,
    HITMeldung,
    HITImport,
    GesendeteHITMeldungen,
    Besamungsmeldung,
    GesendeteBesamungsmeldungen,
    AlproSync,
    PalmInstall,
    // core windows
    Grundeinstellungen,
    Backup,
    Restore,
    SystemInfo,
    Information,
    WahlBetriebListen,
};

// The row-count notification a list or chart window calls (the main window's MenuHintAnzeigen).
using AnzahlChanged = std::function<void()>;

// The result of a confirmed animal selection.
struct TTierAuswahlErgebnis
{
    TLongWordList tiere; // the ticked animals; the focused one for twStammdaten
    QString sql; // only for twStammdaten: the list's SELECT, to step through the animals
};

struct TOeffner
{
    std::map<Dialog, FormFactory> dialoge;

    // The animal window: created with the owner, Init(tierId, art, sql), modal, freed.
    std::function<void(QWidget *owner, int tierId, TStammdatenArt art, const QString &sql)>
        ZeigeStammdaten;
    // The animal selection; nullopt when the user did not confirm.
    std::function<std::optional<TTierAuswahlErgebnis>(
        QWidget *owner, TTierWahlArt art, int minTiere)>
        TierAuswahl;
    // The group treatment for the chosen animals, modal.
    std::function<void(QWidget *owner, const TLongWordList &tiere)> ZeigeGruppenbehandlung;
    // The new-farm-site dialog: true and the date and site when confirmed.
    std::function<bool(QWidget *owner, QDate &datum, int &betriebsstaette)>
        WaehleNeueBetriebsstaette;
    // The appointment-done dialog: Init(termin, terminId, tier), modal; true when the
    // appointment was marked done.
    std::function<bool(QWidget *owner, int terminId, int tier, const QDate &termin)>
        TerminErledigen;
    // The pedigree of one animal (an MDI child of the main window).
    std::function<void(QWidget *owner, int tierId)> ZeigeStammbaum;

    // MDI lists of the herd records: created as children of the owner, loaded, shown.
    std::function<void(QWidget *owner, const AnzahlChanged &)> ZeigeMelken;
    std::function<void(QWidget *owner, const AnzahlChanged &)> ZeigeFutter;
    std::function<void(QWidget *owner, const AnzahlChanged &)> ZeigeMelkenMilchanlieferung;
    std::function<void(QWidget *owner, const AnzahlChanged &)> ZeigeMelkarbeit;

    // Herd statistics: the selection dialog (if any), then the chart as an MDI child.
    std::function<void(QWidget *owner, const AnzahlChanged &)> ZeigeTierbestandStatistik;
    std::function<void(QWidget *owner, const AnzahlChanged &)> ZeigeMilchanlieferungStatistik;
    std::function<void(QWidget *owner, const AnzahlChanged &)> ZeigeBesamungsindexStatistik;
    std::function<void(QWidget *owner, const AnzahlChanged &)> ZeigeZwischenkalbezeitStatistik;

    // A designed list as an MDI list window for the farm site (0 = all).
    std::function<void(QWidget *owner, int listeId, int betriebsstaette, const AnzahlChanged &)>
        ZeigeListeNormal;

    // The handheld's HotSync action dialog: shows the stored action number, true and the new
    // number on OK.
    std::function<bool(QWidget *owner, int &syncAction)> HotsyncEinstellen;
    // The checks before the handheld installation wizard opens (each shows its own message).
    std::function<bool()> PalmInstallPruefen;
    // The animal-tracing report window in its test state (connection test of the settings),
    // modal; it reads the servers from the settings object.
    std::function<void(QWidget *owner)> HITVerbindungTesten;
    // The online check for a newer program version.
    std::function<void(QWidget *owner)> AufAktualisierungPruefen;
};

// The one set of openers of the program.
TOeffner &Oeffner();

// Registration, for the subsystems' start-up code.
template <class Form> void RegistriereDialog(Dialog dialog)
{
    Oeffner().dialoge[dialog] = [](QWidget *owner) { return std::make_unique<Form>(owner); };
}

[[nodiscard]] bool DialogVorhanden(Dialog dialog);
// Opens the dialog modally through ZeigeModal; throws std::logic_error when none is registered
// (the main window never offers such a dialog).
int ZeigeDialog(Dialog dialog, QWidget *owner);

// TierAuswahl for one animal (twStammdaten, MinTiere 2 as designed): the first chosen id and the
// list's SQL; nullopt when not confirmed or nothing was chosen.
struct TEinzelTier
{
    int tierId = 0;
    QString sql;
};
std::optional<TEinzelTier> EinzelTierAuswahl(QWidget *owner, TTierWahlArt art);
