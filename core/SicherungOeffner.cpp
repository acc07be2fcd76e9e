/*
 * Registers the dialogs for backup, restore, system info and information, and the update check,
 * with the openers. It also gives the restore environment three callbacks to close the program's
 * database, open it again and end the program, so that the restore code can call them without
 * knowing the data module or main window.
 */
#include "SicherungOeffner.h"

#include "DBBackup.h"
#include "DatenUpdate.h"
#include "DatenbankVerbindung.h"
#include "Datenmodul.h"
#include "FBackup.h"
#include "FHaupt.h"
#include "FInformation.h"
#include "FProgUpdate.h"
#include "FRestore.h"
#include "FSystemInfo.h"
#include "Grundeinstellungen.h"
#include "Openers.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The data module lets go of the database; the settings object stays (it reads its file at
// every access and reloads its database values when the data module connects again).
void programmSchliessen()
{
    if (DM)
        DM->DeInitDB();
    if (frmHaupt)
        frmHaupt->AktionenAktualisieren();
}

// The version check comes before InitDB, so the data module does not connect if it fails. Both
// failures are thrown as EBackupError, and the main window is refreshed only after the data is
// loaded.
void programmOeffnen()
{
    TEinstellungen &e = *Einstellungen;
    TDMUpdate update(e);
    if (!update.CheckVersion())
        throw EBackupError({}, true, false);
    const DatenbankVerbindung verbindung{e.Datenbankname(),
        {e.DBBenutzer(), e.DBBenutzerPasswort(), {}},
        {e.DBAdminBenutzer(), e.GetValueString(sDBAdminPasswort), {}}};
    if (!DM->InitDB(verbindung))
        throw EBackupError(QStringLiteral("DB-Verbindungsfehler"), true, true);
    DM->InitData();
    if (frmHaupt) {
        frmHaupt->AktBetriebListeChange();
        frmHaupt->InitButtonleiste();
        frmHaupt->AktionenAktualisieren();
    }
}

void programmBeenden()
{
    // Deferred to the next pass of the event loop, so the caller can return first. The exit code
    // is 1.
    QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
}

} // namespace

void RegistriereSicherungOeffner()
{
    RegistriereDialog<TfrmBackup>(Dialog::Backup);
    RegistriereDialog<TfrmRestore>(Dialog::Restore);
    RegistriereDialog<TfrmSystemInfo>(Dialog::SystemInfo);
    RegistriereDialog<TfrmInformation>(Dialog::Information);
    Oeffner().AufAktualisierungPruefen = [](QWidget *) { AufAktualisierungenPruefen(); };
    TRuecksicherungUmgebung &r = RuecksicherungUmgebung();
    r.ProgrammSchliessen = programmSchliessen;
    r.ProgrammOeffnen = programmOeffnen;
    r.ProgrammBeenden = programmBeenden;
}
