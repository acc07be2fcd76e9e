/*
 * Registers the HIT dialogs under their keys and installs the connection test, which shows the
 * report window modally.
 */
#include "ExchangeOeffner.h"
#include "FGesendeteHITMeldungen.h"
#include "FHITImport.h"
#include "FHITMeldung.h"

#include <controls/ZeigeModal.h>
#include <core/mainwindow/Openers.h>

void RegistriereHITOeffner()
{
    RegistriereDialog<TfrmHITMeldung>(Dialog::HITMeldung);
    RegistriereDialog<TfrmHITImport>(Dialog::HITImport);
    RegistriereDialog<TfrmGesendeteHITMeldungen>(Dialog::GesendeteHITMeldungen);
    Oeffner().HITVerbindungTesten = [](QWidget *owner) {
        ZeigeModal(
            [](QWidget *o) {
                // Test mode is set before ZeigeModal receives the form to show.
                auto form = std::make_unique<TfrmHITMeldung>(o);
                form->SetTestModus();
                return form;
            },
            owner);
    };
}
