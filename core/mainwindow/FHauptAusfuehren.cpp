// What each action of the main window does, and the table of the actions.
#include "FHaupt.h"

#include "FHauptKind.h"
#include "FHauptPrivate.h"
#include "core/lists/FListeNormal.h"
#include "core/help/Hilfe.h"
#include "Openers.h"

#include <controls/Meldungen.h>
#include <platform/Handheld.h>

#include <QDate>
#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

// Windows opened by class.
template <Dialog D> void dialog(TfrmHaupt &h)
{
    // The dialog kind is a template argument, so each instance is a plain function taking only the
    // window, the form that the action table needs.
    ZeigeDialog(D, &h);
}

// Counterpart of dialog<D> for the availability column: the action is disabled while no such
// dialog is present.
template <Dialog D> bool dialogDa()
{
    return DialogVorhanden(D);
}

// MDI lists and statistics that report their row count to the status bar.
template <auto Feld> void mdi(TfrmHaupt &h)
{
    (Oeffner().*Feld)(&h, [&h] { h.MenuHintAnzeigen(); });
}

// Tells whether the opener behind the member pointer Feld is set. mdi<Feld> calls the opener
// without a test, so a table row that uses mdi pairs it with da for the same field.
template <auto Feld> bool da()
{
    return bool(Oeffner().*Feld);
}

THauptKind *aktivesKind(const TfrmHaupt &h)
{
    const QMdiSubWindow *sub = h.mdiArea()->activeSubWindow();
    // Gives nullptr both when no window is active and when the active one is not a THauptKind.
    // Callers must test the result.
    return sub ? qobject_cast<THauptKind *>(sub->widget()) : nullptr;
}

void stammdatenNeu(TfrmHaupt &h)
{
    // Id 0 together with saNeu and an empty query stands for a new animal; editing passes a real
    // id and the query of the selection instead.
    Oeffner().ZeigeStammdaten(&h, 0, saNeu, QString());
}

void stammdatenBearbeiten(TfrmHaupt &h)
{
    // An empty result or an id of 0 or less opens nothing. The query of the selection is handed on
    // together with the animal.
    const auto tier = EinzelTierAuswahl(&h, twStammdaten);
    if (tier && tier->tierId > 0)
        Oeffner().ZeigeStammdaten(&h, tier->tierId, saEdit, tier->sql);
}

// stammdatenBearbeiten calls ZeigeStammdaten without testing it, so this check must hold before
// the action can be triggered.
bool tierwahlDa()
{
    return Oeffner().TierAuswahl && Oeffner().ZeigeStammdaten;
}

// Asks two questions in turn, first for the animals and then for the date and the new farm site.
// Leaving either one unanswered ends the action before anything is written.
void betriebWechsel(TfrmHaupt &h)
{
    const auto auswahl = Oeffner().TierAuswahl(&h, twBetriebWechsel, 1);
    if (!auswahl)
        return;
    // Both are filled by WaehleNeueBetriebsstaette and are used only when it returns true.
    QDate datum;
    int betriebsstaette = 0;
    if (!Oeffner().WaehleNeueBetriebsstaette(&h, datum, betriebsstaette))
        return;
    // The result covers the whole group: false means that at least one animal was not changed,
    // while others may have been. The message therefore asks the user to check the animals.
    if (hauptdaten::TiergruppeBetriebWechsel(auswahl->tiere, datum, betriebsstaette))
        ZeigeInfo(QStringLiteral("Die Wechsel wurden eingetragen."));
    else
        ZeigeInfo(QStringLiteral("Nicht alle Wechsel konnten eingetragen werden.\n"
                                 "Bitte überprüfen Sie die betreffenden Tiere."));
}

// Both openers are called unguarded in betriebWechsel, so one alone is not enough to enable the
// action.
bool betriebWechselDa()
{
    return Oeffner().TierAuswahl && Oeffner().WaehleNeueBetriebsstaette;
}

// The selected animals go to the treatment window as one group. Without a selection that window is
// not opened.
void gruppenbehandlung(TfrmHaupt &h)
{
    const auto auswahl = Oeffner().TierAuswahl(&h, twGruppenbehandlung, 2);
    if (auswahl)
        Oeffner().ZeigeGruppenbehandlung(&h, auswahl->tiere);
}

// Covers the two openers that gruppenbehandlung calls without a test of its own.
bool gruppenbehandlungDa()
{
    return Oeffner().TierAuswahl && Oeffner().ZeigeGruppenbehandlung;
}

void drucken(TfrmHaupt &h)
{
    // Tested again although AktionenAktualisieren disables the action for other windows: that
    // state dates from its last call, and Ctrl+P can arrive after the active window has changed.
    if (THauptKind *kind = aktivesKind(h); kind && kind->IstDruckbar())
        kind->DruckVorschau();
}

void beenden(TfrmHaupt &h)
{
    // Goes through close() rather than ending the application directly, so that closeEvent gets
    // its chance to ask about queued reports and to keep the window open.
    h.close();
}

void besamungscontainer(TfrmHaupt &h)
{
    // The container is kept per station, so without a configured one the user gets the way to the
    // setting instead of the dialog. The table can only test whether the dialog exists; this
    // condition depends on the data and is tested at each call.
    if (hauptdaten::EigenbesamungStationen().isEmpty()) {
        ZeigeFehler(QStringLiteral(
            "Sie haben bislang keine Besamungsstation eingestellt.\n"
            "Sie können erst nach der Einstellung mind. einer Station den Container bearbeiten.\n"
            "\n"
            "Stationen können Sie in den Grundeinstellungen unter Eigenbesamung konfigurieren."));
        return;
    }
    ZeigeDialog(Dialog::Container, &h);
}

void listenExportieren(TfrmHaupt &h)
{
    // Same repeated test as in drucken, here for list windows: a chart window may be printable and
    // still have nothing to export.
    if (THauptKind *kind = aktivesKind(h); kind && kind->IstListe())
        kind->Exportieren();
}

// The open window of the designed list, else nullptr.
QMdiSubWindow *offeneListe(const TfrmHaupt &h, int listeId)
{
    // Compares by list id and not by title, and skips windows of other classes, for which the cast
    // gives nullptr. If a list is open more than once, the first one found is returned.
    for (QMdiSubWindow *sub : h.mdiArea()->subWindowList()) {
        const auto *liste = qobject_cast<const TfrmListeNormal *>(sub->widget());
        if (liste && liste->ListeID() == listeId)
            return sub;
    }
    return nullptr;
}

void listenTermine(TfrmHaupt &h)
{
    // An id of 0 or less means that no appointment list has been chosen. This is settled first,
    // because both the search for an open window and OeffneListe need a real id.
    const int liste = hauptdaten::TerminListe();
    if (liste <= 0) {
        ZeigeInfo(QStringLiteral("Es ist keine Terminliste eingestellt.\n"
                                 "Sie können sie in den Grundeinstellungen wählen."));
        return;
    }
    // One appointment list: the open one comes to the front with what is due now.
    if (QMdiSubWindow *offen = offeneListe(h, liste)) {
        h.mdiArea()->setActiveSubWindow(offen);
        // The static cast relies on offeneListe, which returns only windows whose widget is a
        // TfrmListeNormal.
        static_cast<TfrmListe *>(offen->widget())->UpdateListe();
        return;
    }
    h.OeffneListe(liste);
}

// Appointments changed in the administration show at once in an open appointment list.
void terminVerwaltung(TfrmHaupt &h)
{
    ZeigeDialog(Dialog::TerminVerwaltung, &h);
    // The list id is read after the dialog call. No open appointment list means there is nothing
    // to refresh, and none is opened here.
    if (QMdiSubWindow *offen = offeneListe(h, hauptdaten::TerminListe()))
        static_cast<TfrmListe *>(offen->widget())->UpdateListe();
}

// Uses the same single-animal selection as stammdatenBearbeiten, with the same rule that only an
// id above 0 counts.
void stammbaum(TfrmHaupt &h)
{
    const auto tier = EinzelTierAuswahl(&h, twStammdaten);
    if (tier && tier->tierId > 0)
        Oeffner().ZeigeStammbaum(&h, tier->tierId);
}

// The pedigree opener is called without a test in stammbaum, so the action must stay disabled
// while it is not set.
bool stammbaumDa()
{
    return Oeffner().TierAuswahl && Oeffner().ZeigeStammbaum;
}

void grundeinstellungen(TfrmHaupt &h)
{
    ZeigeDialog(Dialog::Grundeinstellungen, &h);
    // The row colour of the lists is one of the settings, so it is read again after the dialog.
    // The call is made whether or not the user changed anything.
    h.SetzeHintergrundMuster();
}

// Two steps stand before the deletion: the selection of the animals and a question that must be
// answered with Yes. Any other answer, including closing the question, leaves the data as it is.
void tierLoeschen(TfrmHaupt &h)
{
    const auto auswahl = Oeffner().TierAuswahl(&h, twTierLoschen, 1);
    if (!auswahl)
        return;
    if (ZeigeFrage(QStringLiteral("Sollen die ausgewählten Tiere wirklich gelöscht werden?\n"
                                  "Diese können nicht mehr wiederhergestellt werden!"),
            1)
        != ModalResult::Yes)
        return;
    hauptdaten::TiereLoeschen(auswahl->tiere);
    ZeigeInfo(QStringLiteral("Die Tiere wurden gelöscht"));
}

// Selecting is the only step of tierLoeschen that goes through an opener; the deletion itself is a
// direct call to hauptdaten.
bool tierLoeschenDa()
{
    return bool(Oeffner().TierAuswahl);
}

// List and chart windows show data that the restore replaces, so they must be closed before the
// dialog opens. With no window open the question is left out; with any answer but Yes the windows
// stay and the restore does not start.
void datenruecksicherung(TfrmHaupt &h)
{
    if (!h.mdiArea()->subWindowList().isEmpty()) {
        if (ZeigeFrage(QStringLiteral("Schließen Sie alle angezeigten Listen und Statistiken.\n"
                                      "Eine Rücksicherung ist sonst nicht möglich.\n"
                                      "\n"
                                      "Sollen die Listen und Statistiken jetzt geschlossen "
                                      "werden?"),
                0)
            != ModalResult::Yes)
            return;
        h.SchliesseFenster();
    }
    ZeigeDialog(Dialog::Restore, &h);
}

// The handheld actions: on a system without the handheld software only its reason.
bool handheldDa()
{
    // An empty text means that the handheld software can be used. Otherwise the text is the reason
    // and is shown at once. Because of this message the function must not go into the availability
    // column of the table, where every opened menu would call it.
    const QString grund = Handheld::current().nichtVerfuegbar();
    if (!grund.isEmpty())
        ZeigeFehler(grund);
    return grund.isEmpty();
}

void palmInstall(TfrmHaupt &h)
{
    // The order matters: the reason for a missing handheld is shown first, and the later tests are
    // then skipped. PalmInstallPruefen is optional; when it is not set it counts as passed, and
    // when it is set it must return true.
    if (handheldDa() && DialogVorhanden(Dialog::PalmInstall)
        && (!Oeffner().PalmInstallPruefen || Oeffner().PalmInstallPruefen()))
        ZeigeDialog(Dialog::PalmInstall, &h);
}

void hotsyncEinstellung(TfrmHaupt &h)
{
    if (!handheldDa() || !Oeffner().HotsyncEinstellen)
        return;
    // Starts from the stored value so that the dialog can show the current choice. The dialog
    // changes the local copy, and only a confirmed one is written back.
    int aktion = hauptdaten::HotsyncAktion();
    if (Oeffner().HotsyncEinstellen(&h, aktion))
        hauptdaten::SetHotsyncAktion(aktion);
}

void fensterCascade(TfrmHaupt &h)
{
    h.mdiArea()->cascadeSubWindows();
}

// One row or one column of the open (not minimised) windows over the whole area.
void fensterKacheln(TfrmHaupt &h, Qt::Orientation richtung)
{
    QList<QMdiSubWindow *> offen;
    // Hidden and minimised windows get no share of the area. Stacking order puts the topmost
    // window last, so it receives the bottom row or the rightmost column.
    for (QMdiSubWindow *kind : h.mdiArea()->subWindowList(QMdiArea::StackingOrder))
        if (kind->isVisible() && !kind->isMinimized())
            offen.append(kind);
    // Also keeps n above 0 for the divisions below.
    if (offen.isEmpty())
        return;
    const QSize flaeche = h.MDIGroesse();
    const int n = int(offen.size());
    for (int i = 0; i < n; ++i) {
        QMdiSubWindow *kind = offen.at(i);
        // A maximised window has to return to its normal state first, else it would go on filling
        // the area instead of taking its tile.
        if (kind->isMaximized())
            kind->showNormal();
        if (richtung == Qt::Vertical) {
            // Each edge is computed from the whole height, multiplying before dividing, so
            // rounding leaves no gap. A height of 1000 with 3 windows gives the tops 0, 333 and
            // 666 and the heights 333, 333 and 334, which add up to 1000.
            const int y = flaeche.height() * i / n;
            kind->setGeometry(0, y, flaeche.width(), flaeche.height() * (i + 1) / n - y);
        } else {
            // The same calculation across the width: the right edge of one window is the left edge
            // of the next, and the last one ends exactly at the border.
            const int x = flaeche.width() * i / n;
            kind->setGeometry(x, 0, flaeche.width() * (i + 1) / n - x, flaeche.height());
        }
    }
}

void fensterUntereinander(TfrmHaupt &h)
{
    // Vertical is the direction in which the windows follow each other: full width, one below the
    // other.
    fensterKacheln(h, Qt::Vertical);
}

void fensterNebeneinander(TfrmHaupt &h)
{
    fensterKacheln(h, Qt::Horizontal);
}

// Lines the minimised windows up along the bottom of the area.
void fensterAnordnen(TfrmHaupt &h)
{
    // Fills rows from the left and adds new rows upwards; y is the bottom edge of the current row.
    // In an area of 500 x 400, three windows of 200 x 30 go to (0,370), (200,370) and, since 400 +
    // 200 exceeds 500, to (0,340).
    const QSize flaeche = h.MDIGroesse();
    int x = 0;
    int y = flaeche.height();
    for (QMdiSubWindow *kind : h.mdiArea()->subWindowList(QMdiArea::CreationOrder)) {
        if (!kind->isMinimized())
            continue;
        const QSize groesse = kind->size();
        // The test for x > 0 keeps a window wider than the area in the row it starts, instead of
        // leaving an empty row below it. A new row is raised by the height of the window that
        // begins it.
        if (x > 0 && x + groesse.width() > flaeche.width()) {
            x = 0;
            y -= groesse.height();
        }
        kind->move(x, y - groesse.height());
        x += groesse.width();
    }
}

void hilfeHilfe(TfrmHaupt &h)
{
    const QMdiSubWindow *sub = h.mdiArea()->activeSubWindow();
    // The help of the active window comes first. With no window open, or with one that has no
    // context above 0, the context of the main window is used, so F1 finds a topic for it.
    const int kontext = sub ? HilfeKontext(sub->widget()) : 0;
    ZeigeHilfe(kontext > 0 ? kontext : HilfeKontext(&h));
}

// For fixed topics. The window is not needed, but the parameter stays so that the function fits
// the handler column of the table.
template <int Kontext> void hilfe(TfrmHaupt &)
{
    ZeigeHilfe(Kontext);
}

void updateTest(TfrmHaupt &h)
{
    // Called without a test; the table row carries da for this opener, which disables the action
    // while it is not set.
    Oeffner().AufAktualisierungPruefen(&h);
}

// Keeps the table rows short. The text must end with a null character, as a literal does, because
// no length is passed.
QString t(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

// Each row gives the name, category, caption, hint, symbol, whether an active database is needed,
// shortcut, handler and availability test. A nullptr as last value means available at all times.
// To add an action, add a row here and its name in menueStruktur; AktionenAktualisieren needs a
// change only if the state of the active window matters too, as for actDrucken. The basic
// settings, the window commands and the help have false for the database, so they can be used
// while none is active.
const std::vector<AktionDef> &AktionsTabelle()
{
    using D = Dialog;
    using S = Symbol;
    using O = TOeffner;
    // Built once at the first call and constant from then on. erzeugeAktionen keeps pointers and
    // references to the rows, so the vector must never be rebuilt or turned into a local copy. The
    // names are keys: renaming one also means changing it in menueStruktur and, for actDrucken and
    // actListenExportieren, in AktionenAktualisieren.
    static const std::vector<AktionDef> tabelle{
        {"actStammdatenNeu", "Datei", t(u"Neue Tiere"), t(u"Eingabe eines neuen Tieres"),
            S::TierNeu, true, {}, stammdatenNeu, da<&O::ZeigeStammdaten>},
        {"actStammdatenBearbeiten", "Datei", t(u"Bearbeiten"), t(u"Bearbeiten der Tierdaten"),
            S::TierBearbeiten, true, {}, stammdatenBearbeiten, tierwahlDa},
        {"actBetriebWechsel", "Datei", t(u"Betriebsst. wechseln"),
            t(u"Wechsel der Betriebsstätte für mehrere Tiere"), S::BetriebWechsel, true, {},
            betriebWechsel, betriebWechselDa},
        {"actGruppenbehandlung", "Datei", t(u"Gruppenbehandlung"),
            t(u"Eingabe einer Gruppenbehandlung"), S::Gruppenbehandlung, true, {},
            gruppenbehandlung, gruppenbehandlungDa},
        {"actMLPBearbeiten", "Datei", t(u"MLP Daten bearbeiten"),
            t(u"Eingabe der Daten der Milchleistungsprüfung"), S::MLPBearbeiten, true, {},
            dialog<D::MLPEdit>, dialogDa<D::MLPEdit>},
        {"actMLPImport", "Datei", t(u"MLP Daten importieren"),
            t(u"Import der Daten der Milchleistungsprüfung"), S::MLPImport, true, {},
            dialog<D::ADISImport>, dialogDa<D::ADISImport>},
        {"actMilchanlieferung", "Datei", t(u"Milchanlieferungen"),
            t(u"Bearbeiten der Milchanlieferungen"), S::Milchanlieferung, true, {},
            dialog<D::Milchanlieferung>, dialogDa<D::Milchanlieferung>},
        {"actHITMeldung", "Datei", t(u"HI-Tier Meldung"),
            t(u"Eingabefenster für HI-Tier Meldungen"), S::HITMeldung, true, {},
            dialog<D::HITMeldung>, dialogDa<D::HITMeldung>},
        {"actDrucken", "Datei", t(u"Drucken"), t(u"Aktuelle Liste/Statistik drucken"), S::Drucken,
            false, QKeySequence(Qt::CTRL | Qt::Key_P), drucken, nullptr},
        {"actBeenden", "Datei", t(u"Beenden"), t(u"Beendet das Programm"), S::Beenden, false,
            QKeySequence(Qt::CTRL | Qt::Key_Q), beenden, nullptr},
        {"actBesamungscontainer", "Datei", t(u"Besamungscontainer"), QString(),
            S::Besamungscontainer, true, {}, besamungscontainer, dialogDa<D::Container>},
        {"actBesamungsmeldung", "Datei", t(u"Besamungsmeldung"), QString(), S::Besamungsmeldung,
            true, {}, dialog<D::Besamungsmeldung>, dialogDa<D::Besamungsmeldung>},
        {"actAlproSync", "MelkenFuettern", t(u"ALPRO Sync"), QString(), S::AlproSync, true, {},
            dialog<D::AlproSync>, dialogDa<D::AlproSync>},
        {"actMelken", "MelkenFuettern", t(u"Melken"), QString(), S::Melken, true, {},
            mdi<&O::ZeigeMelken>, da<&O::ZeigeMelken>},
        {"actMelkenMilchanlieferung", "MelkenFuettern", t(u"Milchanlieferung"), QString(),
            S::MelkenMilchanlieferung, true, {}, mdi<&O::ZeigeMelkenMilchanlieferung>,
            da<&O::ZeigeMelkenMilchanlieferung>},
        {"actMelkarbeit", "MelkenFuettern", t(u"Melkarbeit"), QString(), S::Melkarbeit, true, {},
            mdi<&O::ZeigeMelkarbeit>, da<&O::ZeigeMelkarbeit>},
        {"actFuettern", "MelkenFuettern", t(u"Füttern"), QString(), S::Fuettern, true, {},
            mdi<&O::ZeigeFutter>, da<&O::ZeigeFutter>},
        {"actListenAuswahl", "Listen", t(u"Auswahl"),
            t(u"Listen Auswahl zur Anzeige bzw. zum Druck"), S::ListenAuswahl, true, {},
            dialog<D::ListenAuswahl>, dialogDa<D::ListenAuswahl>},
        {"actListenExportieren", "Listen", t(u"Exportieren"), QString(), S::ListenExportieren,
            false, {}, listenExportieren, nullptr},
        {"actBetriebsstaetteAuswahl", "Listen", t(u"Betriebsstätte auswählen"),
            t(u"Betriebsstätte für Listen auswählen"), S::BetriebsstaetteAuswahl, true, {},
            dialog<D::WahlBetriebListen>, dialogDa<D::WahlBetriebListen>},
        {"actListenTermine", "Listen", t(u"Termine"), t(u"Terminliste"), S::ListenTermine, true, {},
            listenTermine, da<&O::ZeigeListeNormal>},
        {"actKraftfutterliste", "Listen", t(u"Kraftfutterliste"), QString(), S::Kraftfutterliste,
            true, {}, dialog<D::Kraftfutterliste>, dialogDa<D::Kraftfutterliste>},
        {"actEreignisliste", "Listen", t(u"Ereignisliste"), QString(), S::Ereignisliste, true, {},
            dialog<D::Ereignisliste>, dialogDa<D::Ereignisliste>},
        {"actKalbeJournal", "Listen", t(u"Kalbe-Journal"), QString(), S::KalbeJournal, true, {},
            dialog<D::KalbeJournal>, dialogDa<D::KalbeJournal>},
        {"actBestandslisteParameter", "Listen", t(u"Bestandsliste (Parameter)"), QString(),
            S::BestandslisteParameter, true, {}, dialog<D::BestandslisteParameter>,
            dialogDa<D::BestandslisteParameter>},
        {"actViehverzeichnis", "Listen", t(u"Viehverzeichnis"), QString(), S::Viehverzeichnis, true,
            {}, dialog<D::Viehverzeichnis>, dialogDa<D::Viehverzeichnis>},
        {"actBestandsbuch", "Listen", t(u"Bestandsbuch"), QString(), S::Bestandsbuch, true, {},
            dialog<D::Bestandsbuch>, dialogDa<D::Bestandsbuch>},
        {"actGesendeteHITMeldungen", "Listen", t(u"Gesendete HIT Meldungen"), QString(),
            S::GesendeteHITMeldungen, true, {}, dialog<D::GesendeteHITMeldungen>,
            dialogDa<D::GesendeteHITMeldungen>},
        {"actGesendeteBesamungsmeldungen", "Listen", t(u"Gesendete Besamungsmeldungen"), QString(),
            S::GesendeteBesamungsmeldungen, true, {}, dialog<D::GesendeteBesamungsmeldungen>,
            dialogDa<D::GesendeteBesamungsmeldungen>},
        {"actErledigteTermine", "Listen", t(u"Erledigte Termine"), QString(), S::ErledigteTermine,
            true, {}, dialog<D::ErledigteTermine>, dialogDa<D::ErledigteTermine>},
        {"actMilchanlieferungStatistik", "Statistik", t(u"Milchanlieferung"),
            t(u"Statistik über die Milchanlieferung"), S::MilchanlieferungStatistik, true, {},
            mdi<&O::ZeigeMilchanlieferungStatistik>, da<&O::ZeigeMilchanlieferungStatistik>},
        {"actTierbestandStatistik", "Statistik", t(u"Tierbestand"),
            t(u"Statistik über den Tierbestand"), S::TierbestandStatistik, true, {},
            mdi<&O::ZeigeTierbestandStatistik>, da<&O::ZeigeTierbestandStatistik>},
        {"actBesamungsindexStatistik", "Statistik", t(u"Besamungsindex"), t(u"Besamungsindex"),
            S::BesamungsindexStatistik, true, {}, mdi<&O::ZeigeBesamungsindexStatistik>,
            da<&O::ZeigeBesamungsindexStatistik>},
        {"actZwischenkalbezeitStatistik", "Statistik", t(u"Zwischenkalbezeit"),
            t(u"Zwischenkalbezeit"), S::ZwischenkalbezeitStatistik, true, {},
            mdi<&O::ZeigeZwischenkalbezeitStatistik>, da<&O::ZeigeZwischenkalbezeitStatistik>},
        {"actStammbaum", "Statistik", t(u"Stammbaum"), t(u"Stammbaum eines Tieres"), S::Stammbaum,
            true, {}, stammbaum, stammbaumDa},
        {"actGrundeinstellungen", "Setup", t(u"Grundeinstellungen"), t(u"Ändert die Einstellungen"),
            S::Grundeinstellungen, false, {}, grundeinstellungen, dialogDa<D::Grundeinstellungen>},
        {"actTerminVerwaltung", "Setup", t(u"Termin Verwaltung"), QString(), S::TerminVerwaltung,
            true, {}, terminVerwaltung, dialogDa<D::TerminVerwaltung>},
        {"actBullenStammdaten", "Setup", t(u"Bullen Stammdaten"), QString(), S::BullenStammdaten,
            true, {}, dialog<D::BullenStammdaten>, dialogDa<D::BullenStammdaten>},
        {"actMedikamente", "Setup", t(u"Medikamente"), QString(), S::Medikamente, true, {},
            dialog<D::Medikamente>, dialogDa<D::Medikamente>},
        {"actSuchmasken", "Setup", t(u"Suchmasken"),
            t(u"Anpassung der Suchmasken für die Einzeltier-Auswahl"), S::Suchmasken, true, {},
            dialog<D::Suchmasken>, dialogDa<D::Suchmasken>},
        {"actTierLoeschen", "Setup", t(u"Tier löschen"), t(u"Entfernt Tiere aus dem Programm"),
            S::TierLoeschen, true, {}, tierLoeschen, tierLoeschenDa},
        {"actDatensicherung", "Setup", t(u"Datensicherung"),
            t(u"Sichert den aktuellen Datenbestand"), S::Datensicherung, true, {},
            dialog<D::Backup>, dialogDa<D::Backup>},
        {"actDatenruecksicherung", "Setup", t(u"Datenrücksicherung"),
            t(u"Ersetzt den aktuellen Datenbestand durch eine Sicherung"), S::Datenruecksicherung,
            true, {}, datenruecksicherung, dialogDa<D::Restore>},
        {"actHITImport", "Setup", t(u"HIT Bestand Import"),
            t(u"Importieren Sie hier das Bestandsregister von HI-Tier"), S::HITImport, true, {},
            dialog<D::HITImport>, dialogDa<D::HITImport>},
        {"actAndroidInstall", "Setup", t(u"Android App installieren"), QString(), S::AndroidInstall,
            false, {}, dialog<D::AndroidInstall>, dialogDa<D::AndroidInstall>},
        {"actPalmInstall", "Setup", t(u"Palm Anwendung installieren"), QString(), S::PalmInstall,
            false, {}, palmInstall, nullptr},
        {"actSetupHotsyncEinstellung", "Setup", t(u"Palm Hotsync einstellen"), QString(),
            S::HotsyncEinstellung, false, {}, hotsyncEinstellung, nullptr},
        {"actFensterCascade", "Fenster", t(u"Über&lappend"),
            t(u"Ordnet die Fenster überlappend an"), S::FensterCascade, false, {}, fensterCascade,
            nullptr},
        {"actFensterUntereinander", "Fenster", t(u"Untereinander"),
            t(u"Ordnet die Fenster untereinander an"), S::FensterUntereinander, false, {},
            fensterUntereinander, nullptr},
        {"actFensterNebeneinander", "Fenster", t(u"Nebeneinander"),
            t(u"Ordnet die Fenster nebeneinander an"), S::FensterNebeneinander, false, {},
            fensterNebeneinander, nullptr},
        {"actFensterAnordnen", "Fenster", t(u"An&ordnen"), t(u"Ordnet die Symbole an"),
            S::FensterAnordnen, false, {}, fensterAnordnen, nullptr},
        {"actHilfeHilfe", "Hilfe", t(u"Hilfe"), t(u"Zeigt die Hilfe zum aktuellen Fenster"),
            S::HilfeHilfe, false, QKeySequence(Qt::Key_F1), hilfeHilfe, nullptr},
        {"actHilfeInhalt", "Hilfe", t(u"Inhalt"), t(u"Zeigt den Inhalt der Hilfe an"),
            S::HilfeInhalt, false, {}, hilfe<HilfeKontexte::Inhalt>, nullptr},
        {"actHilfeSchnell", "Hilfe", t(u"Schneller Einstieg"),
            t(u"Schneller Einstieg in die Bedienung des Programms"), S::HilfeSchnell, false, {},
            hilfe<HilfeKontexte::SchnellerEinstieg>, nullptr},
        {"actHilfeSupport", "Hilfe", t(u"Support"), t(u"Hier erhalten Sie Unterstützung"),
            S::HilfeSupport, false, {}, hilfe<HilfeKontexte::Support>, nullptr},
        {"actHilfeSystemInfo", "Hilfe", t(u"System-Info"),
            t(u"Zeigt Informationen zum Programm an"), S::HilfeSystemInfo, false, {},
            dialog<D::SystemInfo>, dialogDa<D::SystemInfo>},
        {"actUpdateTest", "Hilfe", t(u"Auf Aktualisierungen prüfen..."),
            t(u"Überprüft, ob eine neuere Version von HV Bovaro verfügbar ist"), S::UpdateTest,
            false, {}, updateTest, da<&O::AufAktualisierungPruefen>},
        {"actHilfeInfo", "Hilfe", t(u"Info"), t(u"Zeigt Informationen zu HV - Bovaro an"),
            S::HilfeInfo, false, {}, dialog<D::Information>, dialogDa<D::Information>},
    };
    return tabelle;
}
