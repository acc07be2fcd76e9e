/*
 * Registers the backup, restore and information windows and gives the restore three callbacks for
 * the running program. One disconnects the database, one connects it again after a version check,
 * and one ends the program. The reopening callback reports failure by throwing EBackupError.
 */
#include "SicherungOeffner.h"

#include "core/backup/DBBackup.h"
#include "core/update/DatenUpdate.h"
#include "core/data/DatenbankVerbindung.h"
#include "core/data/Datenmodul.h"
#include "core/backup/FBackup.h"
#include "FHaupt.h"
#include "core/help/FInformation.h"
#include "core/update/FProgUpdate.h"
#include "core/backup/FRestore.h"
#include "core/help/FSystemInfo.h"
#include "core/data/Grundeinstellungen.h"
#include "Openers.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

// The data module lets go of the database; the settings object stays (it reads its file at
// every access and reloads its database values when the data module connects again).
void programmSchliessen()
{
    // The data module and the main window may each be absent here, so both are tested separately.
    if (DM)
        DM->DeInitDB();
    if (frmHaupt)
        frmHaupt->AktionenAktualisieren();
}

void programmOeffnen()
{
    TEinstellungen &e = *Einstellungen;
    TDMUpdate update(e);
    // The version check must pass before the data module connects and loads its data.
    if (!update.CheckVersion())
        throw EBackupError({}, true, false);
    const DatenbankVerbindung verbindung{e.Datenbankname(),
        {e.DBBenutzer(), e.DBBenutzerPasswort(), {}},
        {e.DBAdminBenutzer(), e.GetValueString(sDBAdminPasswort), {}}};
    if (!DM->InitDB(verbindung))
        throw EBackupError(QStringLiteral("DB-Verbindungsfehler"), true, true);
    DM->InitData();
    // The main window is refreshed last, when the new data is loaded.
    if (frmHaupt) {
        frmHaupt->AktBetriebListeChange();
        frmHaupt->InitButtonleiste();
        frmHaupt->AktionenAktualisieren();
    }
}

void programmBeenden()
{
    // The zero timer postpones the exit until the event loop runs again, so the caller can finish
    // first. The exit code is 1.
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
