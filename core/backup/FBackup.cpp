/*
 * Runs a manual backup from a window on the engine its base class owns. The constructor fills the
 * edit with the name the engine proposes; the user can type over it or pick a file through
 * waehlen. StartClick then hands the name to the engine, runs the backup inside the click and
 * reports the outcome. The picked name is kept beside the edit's text, because comparing the two
 * decides whether an existing file may be replaced.
 */
#include "FBackup.h"

#include "DBBackup.h"
#include "FProtokoll.h"
#include "core/data/Grundeinstellungen.h"
#include "core/help/Hilfe.h"

#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>

#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kFehler = QStringLiteral(
    "Es ist ein Fehler beim Backup aufgetreten.\nEine mögliche Ursache ist,\n"
    "dass der Datenträger nicht genügend Platz bietet.\nIm Protokoll finden Sie Details.");

} // namespace

TfrmBackup::TfrmBackup(QWidget *parent)
    : TfrmSicherungBasis(parent,
        SicherungsOrdner(Einstellungen->GetValueString(sSicherungsverzeichnis),
            Einstellungen->Datenverzeichnis()))
    , m_datei(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Datensicherung"));
    SetzeHilfeKontext(this, 13700);
    m_datei->setObjectName(QStringLiteral("Sicherungsdatei"));
    m_datei->setText(FBackDM().BackupDatei());

    auto *grid = new QGridLayout;
    zeile(grid, QStringLiteral("Fortschritt:"), Fortschritt());
    zeile(grid, QStringLiteral("Sicherungsdatei:"), dateiFeld(m_datei, [this] { waehlen(); }));
    aufbauen(new QLabel(QStringLiteral("Es wird jetzt eine Datensicherung durchgeführt."), this),
        grid, true);

    // Start() is null until aufbauen has made the buttons, so this connection has to come after
    // it.
    connect(Start(), &QPushButton::clicked, this, &TfrmBackup::StartClick);
}

void TfrmBackup::waehlen()
{
    QFileDialog dialog(this, QStringLiteral("Sicherungsdatei auswählen"),
        QFileInfo(m_datei->text()).absolutePath(),
        QStringLiteral("Sicherungsdateien (*.zip);;Alle Dateien (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // A name typed in the dialog without a suffix gets one: "hof" comes back as "hof.zip".
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    dialog.selectFile(m_datei->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
        // The dialog asked before an existing file was chosen.
        m_bestaetigt = dialog.selectedFiles().constFirst();
        m_datei->setText(m_bestaetigt);
    }
}

// One backup per opening: "Ausführen" stays disabled afterwards, whatever the outcome.
void TfrmBackup::StartClick()
{
    FBackDM().SetBackupDatei(m_datei->text());
    // Permission belongs to the exact name that was picked: after picking a.zip and editing the
    // text to b.zip it is gone, and it returns when the text reads a.zip again.
    FBackDM().Ueberschreiben = !m_bestaetigt.isEmpty() && m_datei->text() == m_bestaetigt;
    Start()->setEnabled(false);
    Protokoll()->setEnabled(false);
    Schliesen()->setEnabled(false);
    try {
        {
            // The inner block destroys this object before the message box opens; when the backup
            // throws, unwinding does so before the handler runs.
            const Sanduhr sanduhr;
            FBackDM().StartBackup();
        }
        ZeigeInfo(QStringLiteral("Das Backup ist erfolgreich durchgeführt worden."));
        Protokoll()->setEnabled(true);
        Schliesen()->setEnabled(true);
    } catch (const std::exception &e) {
        fehlerProtokollieren(e);
        ZeigeFehler(kFehler);
        Protokoll()->setEnabled(true);
        Schliesen()->setEnabled(true);
        TfrmProtokoll::Execute(FBackDM().Log(), true, this);
    }
}
