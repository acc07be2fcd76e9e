#pragma once

#include "HITPin.h"
#include "Protokoll.h"

#include <QString>

#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QWidget;
class TInetVerbindung;
class THITThread;

// What the report window and the register import share around a run of the client thread.

// Runs a button's action at the edge of Qt's frames: false after an error, which is shown with
// its German text; an action ended after its message (SilentAbort) ends quietly.
bool FensterAktion(const std::function<void()> &f);

// The connection choice: the dial-up entries in the combo box (only when the settings use
// dial-up), the two check boxes from the settings; the login of a dial-up entry through the
// login dialog in its user-name form.
void HITVerbindungZeigen(TInetVerbindung &verbindung, QWidget *fenster, QComboBox *auswahl,
    QCheckBox *autoVerbinden, QCheckBox *autoTrennen);
// Stores the choice in the settings.
void HITVerbindungSpeichern(
    const QComboBox *auswahl, const QCheckBox *autoVerbinden, const QCheckBox *autoTrennen);

// The PIN again after the service refused the log-on; nullopt when the user cancels.
std::optional<HITPin> HITPinErneut(
    QWidget *fenster, const QString &betriebsNr, const QString &fehler);

// Asks a running thread to stop and waits for its end (laeuft turning false, announced by the
// owner's finished handler) with a local event loop: the thread's dialogs and events run in
// this thread, so blocking here would never end.
void HITLaufBeenden(THITThread *thread, TProtokoll &protokoll, const std::function<bool()> &laeuft);
