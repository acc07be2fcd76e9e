/*
 * Runs a backup behind a small progress window and tells the caller by a bool whether it
 * succeeded. The daily path asks the settings whether a backup is due, runs it with an empty name
 * and records success only afterwards. Failures are logged and shown here, so backup exceptions
 * derived from std::exception end as false.
 */
#include "FAutoBackup.h"

#include "DBBackup.h"
#include "FProtokoll.h"
#include "core/data/Grundeinstellungen.h"

#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>

#include <QGridLayout>
#include <QLabel>

namespace {

const QString kFehler = QStringLiteral(
    "Es ist ein Fehler beim Backup aufgetreten.\nEine mögliche Ursache ist,\n"
    "dass nicht genügend freier Platz vorhanden ist.\nIm Protokoll finden Sie Details.");

} // namespace

// Einstellungen must be set before a window is built, since the base initializer already
// dereferences it.
TfrmAutoBackup::TfrmAutoBackup(QWidget *parent)
    : TfrmSicherungBasis(parent, Einstellungen->AutoSicherungVerzeichnis())
    , m_datei(new QLabel(this))
{
    setWindowTitle(QStringLiteral("Automatische Datensicherung"));
    m_datei->setObjectName(QStringLiteral("Datei"));
    auto *grid = new QGridLayout;
    zeile(grid, QStringLiteral("Fortschritt:"), Fortschritt());
    zeile(grid, QStringLiteral("Sicherungsdatei:"), m_datei);
    aufbauen(new QLabel(QStringLiteral("Es wird jetzt eine Datensicherung durchgeführt."), this),
        grid, false);
    setMinimumWidth(480);
}

bool TfrmAutoBackup::ausfuehren(const QString &datei)
{
    // Set before BackupDatei() is read below, so the label shows the name StartBackup will use.
    FBackDM().SetBackupDatei(datei.isEmpty() ? Einstellungen->AutoBackupDatei() : datei);
    // A slot of the rotation is there to be replaced; a named archive never is.
    FBackDM().Ueberschreiben = datei.isEmpty();
    m_datei->setText(FBackDM().BackupDatei());
    show();
    repaint();
    try {
        // Scoped to the try block, so it is destroyed before the handler and the error dialogs
        // run.
        const Sanduhr sanduhr;
        FBackDM().StartBackup();
        return true;
    } catch (const std::exception &e) {
        fehlerProtokollieren(e);
    }
    ZeigeFehler(kFehler);
    TfrmProtokoll::Execute(FBackDM().Log(), true, this);
    return false;
}

bool TfrmAutoBackup::Execute(const QString &datei)
{
    TfrmAutoBackup fenster;
    return fenster.ausfuehren(datei);
}

bool TfrmAutoBackup::TagesSicherung()
{
    // False covers both "not due" and "failed".
    if (!Einstellungen || !Einstellungen->AutoSicherungJetzt())
        return false;
    if (!Execute({}))
        return false; // asked again at the next end
    Einstellungen->AutoSicherungErfolgreich();
    return true;
}
