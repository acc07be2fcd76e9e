/*
 * Links the event list, calving journal and herd list dialogs to their keys, and gives the index
 * chart a function of its own.
 */
#include "EreignislistenOeffner.h"

#include "FBesamungsindexStatistik.h"
#include "FBestandslisteParameter.h"
#include "FEreignisliste.h"
#include "FKalbeJournal.h"

#include <core/mainwindow/Openers.h>

void RegistriereEreignislistenOeffner()
{
    RegistriereDialog<TfrmEreignisliste>(Dialog::Ereignisliste);
    RegistriereDialog<TfrmKalbeJournal>(Dialog::KalbeJournal);
    RegistriereDialog<TfrmBestandslisteParameter>(Dialog::BestandslisteParameter);
    // This opener asks for a period first, and the returned window is dropped here.
    Oeffner().ZeigeBesamungsindexStatistik
        = [](QWidget *owner, const AnzahlChanged &anzahlChanged) {
              ZeigeBesamungsindexStatistik(owner, anzahlChanged);
          };
}
