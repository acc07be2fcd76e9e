/*
 * Helpers shared by windows that talk to the HIT server: running an action with its exceptions
 * handled, showing and saving the dial-up choices, asking for the PIN again and waiting for a
 * running thread to end. The dial-up choices travel from the settings into the controls and back,
 * and the two functions for this have to agree on what a disabled or empty control means.
 */
#include "HITFensterHilfen.h"

#include "FHITAnmeld.h"
#include "HITMeldung.h"
#include "HITThread.h"
#include "InetVerbindung.h"

#include <controls/Meldungen.h>
#include <controls/SilentAbort.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <platform/DialUp.h>

#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QTimer>

// False means that f threw and the handler was given the exception; what f had done before is not
// undone.
bool FensterAktion(const std::function<void()> &f)
{
    try {
        f();
        return true;
    } catch (...) {
        // Its German sentence for the user, the detail in the debug log; SilentAbort passes.
        GlobalExceptionHandler::handle(std::current_exception());
    }
    return false;
}

void HITVerbindungZeigen(TInetVerbindung &verbindung, QWidget *fenster, QComboBox *auswahl,
    QCheckBox *autoVerbinden, QCheckBox *autoTrennen)
{
    // The handler keeps the bare window pointer, so the window must live for as long as verbindung
    // may ask for a login.
    verbindung.OnAnmeldung = [fenster](const QString &titel, QString &benutzer, QString &passwort) {
        return HITAnmeldung(fenster, benutzer, passwort, QString(), titel, false);
    };
    // Without a dial-up service the group says why its choices are off: the network is the
    // connection.
    const QString ohneDfue = DialUp::current().nichtVerfuegbar();
    const bool dfu = ohneDfue.isEmpty() && Einstellungen->GetValueBool(sDFUNetzwerk);
    if (!ohneDfue.isEmpty()) {
        auswahl->setPlaceholderText(QStringLiteral("Netzwerk"));
        for (QWidget *w : {static_cast<QWidget *>(auswahl), static_cast<QWidget *>(autoVerbinden),
                 static_cast<QWidget *>(autoTrennen)})
            w->setToolTip(ohneDfue);
    }
    if (dfu) {
        auswahl->addItems(verbindung.Verbindungen());
        // A stored name that is no longer listed gives -1 and falls back to the first entry, which
        // a later save then stores; an empty list selects nothing.
        const int i = int(auswahl->findText(Einstellungen->GetValueString(sDFUVerbindung)));
        auswahl->setCurrentIndex(i >= 0 ? i : (auswahl->count() > 0 ? 0 : -1));
    }
    auswahl->setEnabled(dfu);
    autoVerbinden->setEnabled(dfu);
    autoTrennen->setEnabled(dfu);
    // The stored choices are shown even when the boxes are disabled, so saving writes the same
    // values back.
    autoVerbinden->setChecked(Einstellungen->GetValueBool(sDFUAutoVerbinden));
    autoTrennen->setChecked(Einstellungen->GetValueBool(sDFUAutoTrennen));
}

void HITVerbindungSpeichern(
    const QComboBox *auswahl, const QCheckBox *autoVerbinden, const QCheckBox *autoTrennen)
{
    // Without a selection, as when dial-up is off, the stored connection name is kept.
    if (auswahl->currentIndex() >= 0)
        Einstellungen->SetValueString(sDFUVerbindung, auswahl->currentText());
    Einstellungen->SetValueBool(sDFUAutoVerbinden, autoVerbinden->isChecked());
    Einstellungen->SetValueBool(sDFUAutoTrennen, autoTrennen->isChecked());
}

std::optional<HITPin> HITPinErneut(
    QWidget *fenster, const QString &betriebsNr, const QString &fehler)
{
    // A working copy for the dialog; only the PIN goes back to the caller.
    QString bnr = betriebsNr;
    QString pin;
    if (!HITAnmeldung(fenster, bnr, pin, fehler, QString(), true))
        return std::nullopt;
    return HITPin(HITWert(pin));
}

void HITLaufBeenden(THITThread *thread, TProtokoll &protokoll, const std::function<bool()> &laeuft)
{
    if (!thread || !laeuft())
        return;
    protokoll.Add(QStringLiteral("Warte auf Ende der Verbindung..."), paVerbindung);
    thread->Terminate();
    // A local event loop keeps the window responsive while waiting, so other handlers can run
    // before this function returns. There is no time limit: the wait ends once laeuft() answers
    // false, which the timer checks every 20 ms.
    QEventLoop schleife;
    QTimer takt;
    QObject::connect(&takt, &QTimer::timeout, &schleife, [&] {
        if (!laeuft())
            schleife.quit();
    });
    takt.start(20);
    // Asked once more so that a run that has already ended does not cost a timer tick.
    if (laeuft())
        schleife.exec();
}
