/*
 * Registers two appointment dialogs under their Dialog keys and installs the TerminErledigen
 * callback, which reports true only when its dialog was accepted.
 */
#include "FErledigteTermine.h"
#include "FTerminErledigen.h"
#include "FTerminVerwaltung.h"
#include "herd/HerdOeffner.h"

#include <controls/ZeigeModal.h>
#include <core/mainwindow/Openers.h>

#include <QDate>
#include <QDialog>

#include <memory>

void RegistriereTermineOeffner()
{
    RegistriereDialog<TfrmTerminVerwaltung>(Dialog::TerminVerwaltung);
    RegistriereDialog<TfrmErledigteTermine>(Dialog::ErledigteTermine);
    Oeffner().TerminErledigen = [](QWidget *owner, int terminId, int tier, const QDate &termin) {
        // Built anew for each call and destroyed on return; Init has to precede exec.
        auto dialog = std::make_unique<TfrmTerminErledigen>(owner);
        dialog->Init(termin, terminId, tier);
        return dialog->exec() == QDialog::Accepted;
    };
}
