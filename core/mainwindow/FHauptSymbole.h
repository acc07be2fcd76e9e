#pragma once

#include <QIcon>

class QPixmap;

// The pictures of the main window's actions and of the user lists, drawn by the program itself
// (vector shapes on a 32 x 32 grid, sharp at every size). One picture per action.
enum class Symbol {
    TierNeu,
    TierBearbeiten,
    BetriebWechsel,
    Gruppenbehandlung,
    MLPBearbeiten,
    MLPImport,
    Milchanlieferung,
    HITMeldung,
    Drucken,
    Beenden,
    Besamungscontainer,
    Besamungsmeldung,
    AlproSync,
    Melken,
    MelkenMilchanlieferung,
    Melkarbeit,
    Fuettern,
    ListenAuswahl,
    ListenExportieren,
    BetriebsstaetteAuswahl,
    ListenTermine,
    Kraftfutterliste,
    Ereignisliste,
    KalbeJournal,
    BestandslisteParameter,
    Viehverzeichnis,
    Bestandsbuch,
    GesendeteHITMeldungen,
    GesendeteBesamungsmeldungen,
    ErledigteTermine,
    MilchanlieferungStatistik,
    TierbestandStatistik,
    BesamungsindexStatistik,
    ZwischenkalbezeitStatistik,
    Stammbaum,
    Grundeinstellungen,
    TerminVerwaltung,
    BullenStammdaten,
    Medikamente,
    Suchmasken,
    TierLoeschen,
    Datensicherung,
    Datenruecksicherung,
    HITImport,
    AndroidInstall,
    PalmInstall,
    HotsyncEinstellung,
    FensterCascade,
    FensterUntereinander,
    FensterNebeneinander,
    FensterAnordnen,
    HilfeHilfe,
    HilfeInhalt,
    HilfeSchnell,
    HilfeSupport,
    HilfeSystemInfo,
    UpdateTest,
    HilfeInfo,
};

[[nodiscard]] QPixmap SymbolBild(Symbol symbol, int groesse);
[[nodiscard]] QIcon SymbolIcon(Symbol symbol); // 16, 24, 32 and 48 pixels

// The pictures a list design chooses by its SYMBOL number (the button bar and the list menu).
[[nodiscard]] int ListenSymbolAnzahl();
// A number beyond the pictures (a design from another version) wraps round; negative: none.
[[nodiscard]] QPixmap ListenSymbolBild(int index, int groesse);

// The button bar's background tile.
[[nodiscard]] QPixmap ButtonleisteHintergrund(int hoehe);
