/*
 * Fills a StartUmgebung with the functions that a real start of the program uses.
 * einstellungenErzeugen sets the global Einstellungen; the schema check, the connection and the
 * appointment list read it through einstellungen(), so they may run only until
 * einstellungenFreigeben clears it. The settings are read when a function is called, not when the
 * environment is built.
 */
#include "StartStandard.h"

#include "core/update/DatenUpdate.h"
#include "core/data/DatenbankVerbindung.h"
#include "core/data/Datenmodul.h"
#include "core/mainwindow/FHaupt.h"
#include "core/update/FProgUpdate.h"
#include "core/data/Grundeinstellungen.h"
#include "ProgrammStartAufraeumen.h"

#include <common/HVDebug.h>
#include <controls/Meldungen.h>
#include <platform/AppFolders.h>
#include <platform/SingleInstance.h>
#include <schema/UpdateArchive.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMainWindow>
#include <QRegularExpression>
#include <QScreen>

namespace {

const QString kTempKopie
    = QStringLiteral("Die Datenbank-Datei kann nicht beschrieben werden.\n"
                     "HV Bovaro arbeitet deshalb mit einer vorübergehenden Kopie.\n\n"
                     "Alle Änderungen dieser Sitzung gehen beim Beenden des Programms verloren!");

// Checks its precondition in debug builds only: callers must come after einstellungenErzeugen and
// before einstellungenFreigeben.
TEinstellungen &einstellungen()
{
    Q_ASSERT(Einstellungen);
    return *Einstellungen;
}

db::Credentials admin()
{
    return {
        einstellungen().DBAdminBenutzer(), einstellungen().GetValueString(sDBAdminPasswort), {}};
}

bool datenbankPruefen(bool ohneFragen)
{
    const QString name = einstellungen().Datenbankname();
    if (IstTemporaereKopie(name))
        ZeigeWarnung(kTempKopie);
    TDMUpdate::Options options;
    options.datenbankname = name;
    // A missing database is created without a question only while none has been set in the
    // settings. Once one is set, its absence is reported when ohneFragen is true and put to the
    // user as a question otherwise.
    if (!einstellungen().DatenbankEingestellt())
        options.fehlend = TDMUpdate::Fehlend::Anlegen;
    else
        options.fehlend = ohneFragen ? TDMUpdate::Fehlend::Melden : TDMUpdate::Fehlend::Fragen;
    options.admin = admin();
    options.archivePath = UpdateArchive::defaultPath();
    options.programUser = einstellungen().DBBenutzer();
    options.connect = [](db::Database &datenbank, const QString &n, const db::Credentials &c) {
        return ConnectDatabase(datenbank, {n, c, c}, true);
    };
    TDMUpdate update(options);
    return update.CheckVersion();
}

// The caller owns the returned object; the global Einstellungen only points to it.
// einstellungenFreigeben must therefore run before the object is destroyed.
std::unique_ptr<QObject> einstellungenErzeugen(TDM &dm)
{
    auto objekt = std::make_unique<TEinstellungen>(dm.Datenbank());
    Einstellungen = objekt.get();
    QObject::connect(
        &dm, &TDM::EinstellungenChange, objekt.get(), &TEinstellungen::EinstellungenChange);
    // Both callbacks look up the global at each call instead of capturing the object, so without
    // settings they fall back to true and to a length of 3.
    dm.MeldungAuto = [] { return !Einstellungen || Einstellungen->GetValueBool(sMeldungAuto); };
    dm.KNRLaenge = [] { return Einstellungen ? Einstellungen->KNRLaenge() : 3; };
    return objekt;
}

// The callbacks go first, then the temporary copy while the settings can still be reached, and the
// pointer last. The object itself is left to its owner.
void einstellungenFreigeben(TDM &dm)
{
    dm.MeldungAuto = nullptr;
    dm.KNRLaenge = nullptr;
    if (Einstellungen) {
        // Removing the copy while the data module still has it open is fine on Linux: the
        // file goes when the connection closes.
        Einstellungen->LoescheTempDatenbank();
    }
    Einstellungen = nullptr;
}

std::unique_ptr<QMainWindow> hauptfensterErzeugen()
{
    return std::make_unique<TfrmHaupt>();
}

// The farm-site choice of the lists in the status bar, the user lists in the button bar.
void hauptfensterFuellen(QMainWindow &fenster)
{
    // An unchecked cast: fenster must be the window from hauptfensterErzeugen.
    auto &haupt = static_cast<TfrmHaupt &>(fenster);
    haupt.AktBetriebListeChange();
    haupt.InitButtonleiste();
}

void terminlisteOeffnen(QMainWindow &fenster)
{
    const int liste = einstellungen().GetValueInt(sTerminListe);
    if (TerminlisteBeimStart(einstellungen().GetValueBool(sTerminProgStartAnzeigen), liste))
        static_cast<TfrmHaupt &>(fenster).OeffneListe(liste);
}

void wartenBis(const QDeadlineTimer &bis)
{
    // Events are handled in slices of at most 10 ms, or less near the end: with 4 ms left the
    // slice is 4. User input stays queued and is delivered after the wait.
    while (!bis.hasExpired()) {
        QCoreApplication::processEvents(
            QEventLoop::ExcludeUserInputEvents, int(qMin<qint64>(bis.remainingTime(), 10)));
    }
}

} // namespace

bool TerminlisteBeimStart(bool anzeigen, int liste)
{
    return anzeigen && liste > 0;
}

bool IstTemporaereKopie(const QString &datenbankname)
{
    // Matches a name such as /tmp/tmpA1b2C3.fdb when /tmp is the temporary folder. A relative
    // name, or one on a server written as host:path, is not absolute and fails the first test
    // below.
    static const QRegularExpression kopie(QStringLiteral("^tmp[A-Za-z0-9]{6}\\.fdb$"));
    const QFileInfo datei(datenbankname);
    return datei.isAbsolute() && QDir(datei.absolutePath()) == QDir(QDir::tempPath())
        && kopie.match(datei.fileName()).hasMatch();
}

StartUmgebung StandardStartUmgebung(SingleInstance &instanz)
{
    StartUmgebung u;
    u.einzigeInstanz = [&instanz] { return instanz.erster(); };
    u.bildschirm = [] {
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen ? screen->size() : QSize();
    };
    u.datenordner = [] {
        const QString ordner = AppFolders::dataFolder();
        AppFolders::ensureExists(ordner);
        return ordner;
    };
    u.einstellungenErzeugen = einstellungenErzeugen;
    u.einstellungenFreigeben = einstellungenFreigeben;
    u.titelbild
        = [] { return QDir(AppFolders::programFolder()).filePath(QStringLiteral("Titel.jpg")); };
    u.datenbankPruefen = datenbankPruefen;
    u.hauptfensterErzeugen = hauptfensterErzeugen;
    u.datenbankVerbinden = [](TDM &dm) {
        TEinstellungen &e = einstellungen();
        return dm.InitDB(
            {e.Datenbankname(), {e.DBBenutzer(), e.DBBenutzerPasswort(), {}}, admin()});
    };
    u.hauptfensterFuellen = hauptfensterFuellen;
    u.terminlisteOeffnen = terminlisteOeffnen;
    u.wartenBis = wartenBis;
    u.nachrichtenschleife = [] { return QApplication::exec(); };
    u.aufraeumen = StartAufraeumenAusfuehren;
    u.updatePruefen = AutomatischeUpdatePruefung;
    return u;
}
