/*
 * Hooks the Android, Palm and HotSync dialogs into the shared Oeffner() table, so callers can open
 * them without including their headers. The Palm entries test Einstellungen when they run, not at
 * registration; while it is null, the program folder is empty and changes are not stored.
 */
#include "ExchangeOeffner.h"
#include "FAndroidInstall.h"
#include "FPalmInstall.h"

#include <core/data/Grundeinstellungen.h>
#include <core/mainwindow/Openers.h>

#include <memory>

namespace {

QString programmverzeichnis()
{
    return Einstellungen ? Einstellungen->Programmverzeichnis() : QString();
}

} // namespace

void RegistriereMobilOeffner()
{
    RegistriereDialog<TfrmAndroidInstall>(Dialog::AndroidInstall);
    Oeffner().PalmInstallPruefen = [] { return PalmInstallPruefen(programmverzeichnis()); };
    Oeffner().dialoge[Dialog::PalmInstall] = [](QWidget *owner) {
        TPalmEinstellungen palm;
        if (Einstellungen)
            palm.palmUser = Einstellungen->GetValueString(sPalmUser);
        palm.speichereUser = [](const QString &user) {
            if (Einstellungen)
                Einstellungen->SetValueString(sPalmUser, user);
        };
        palm.speichereAktion = [](int aktion) {
            if (Einstellungen)
                Einstellungen->SetValueInt(sHotsyncAction, aktion);
        };
        return std::make_unique<TfrmPalmInstall>(owner, programmverzeichnis(), std::move(palm));
    };
    // syncAction is both preset and result: it changes only when the dialog is accepted, so after
    // false the caller still has its old value.
    Oeffner().HotsyncEinstellen = [](QWidget *owner, int &syncAction) {
        TfrmKonfiguration dialog(owner);
        dialog.setSyncAction(syncAction);
        if (dialog.exec() != QDialog::Accepted)
            return false;
        syncAction = dialog.syncAction();
        return true;
    };
}
