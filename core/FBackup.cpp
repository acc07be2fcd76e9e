/*
 * Lets the user choose an archive file and run one backup into it. The constructor takes the
 * proposed file name from the engine in the base class, and StartClick hands the edited name back
 * before starting the engine. The call blocks until the backup is done; an exception becomes a log
 * entry, a message and the opened log window.
 */
#include "FBackup.h"

#include "DBBackup.h"
#include "FProtokoll.h"
#include "Grundeinstellungen.h"
#include "Hilfe.h"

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

// The base class is constructed first and receives the backup folder, so the engine can already
// supply the default name for the edit below.
TfrmBackup::TfrmBackup(QWidget *parent)
    : TfrmSicherungBasis(parent,
        SicherungsOrdner(Einstellungen->GetValueString(sSicherungsverzeichnis),
            Einstellungen->Datenverzeichnis()))
    , m_datei(new QLineEdit(this))
    , m_start(knopf(QStringLiteral("Start"), QStringLiteral("Ausführen")))
    , m_schliessen(knopf(QStringLiteral("Schliesen"), QStringLiteral("Schließen")))
    , m_protokoll(knopf(QStringLiteral("Protokoll"), QStringLiteral("Protokoll\nanzeigen")))
{
    setWindowTitle(QStringLiteral("Datensicherung"));
    SetzeHilfeKontext(this, 13700);
    m_datei->setObjectName(QStringLiteral("Sicherungsdatei"));
    m_datei->setText(FBackDM().BackupDatei());
    // There is nothing to show until a backup has run.
    m_protokoll->setEnabled(false);

    auto *grid = new QGridLayout;
    zeile(grid, QStringLiteral("Fortschritt:"), Fortschritt());
    zeile(grid, QStringLiteral("Sicherungsdatei:"), dateiFeld(m_datei, [this] { waehlen(); }));
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(m_start);
    knoepfe->addWidget(m_protokoll);
    knoepfe->addStretch();
    knoepfe->addWidget(m_schliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Es wird jetzt eine Datensicherung durchgeführt."), this));
    layout->addLayout(grid);
    layout->addStretch();
    layout->addLayout(knoepfe);

    connect(m_start, &QPushButton::clicked, this, &TfrmBackup::StartClick);
    connect(m_schliessen, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_protokoll, &QPushButton::clicked, this,
        [this] { TfrmProtokoll::Execute(FBackDM().Log(), true, this); });
}

// Changes only the edit; the engine learns the path in StartClick. A cancelled dialog leaves the
// text as it was, and a name typed without an extension gets one: "hof" becomes "hof.zip".
void TfrmBackup::waehlen()
{
    QFileDialog dialog(this, QStringLiteral("Sicherungsdatei auswählen"),
        QFileInfo(m_datei->text()).absolutePath(),
        QStringLiteral("Sicherungsdateien (*.zip);;Alle Dateien (*)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("zip"));
    dialog.selectFile(m_datei->text());
    if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty())
        m_datei->setText(dialog.selectedFiles().constFirst());
}

// One backup per opening: "Ausführen" stays disabled afterwards, whatever the outcome.
void TfrmBackup::StartClick()
{
    FBackDM().SetBackupDatei(m_datei->text());
    m_start->setEnabled(false);
    m_protokoll->setEnabled(false);
    // Closing by the button is possible again only after the engine has returned, on success and
    // on failure.
    m_schliessen->setEnabled(false);
    try {
        {
            // The inner block destroys sanduhr before the message appears; on an exception this
            // happens before the handler runs.
            const Sanduhr sanduhr;
            FBackDM().StartBackup();
        }
        ZeigeInfo(QStringLiteral("Das Backup ist erfolgreich durchgeführt worden."));
        m_protokoll->setEnabled(true);
        m_schliessen->setEnabled(true);
    } catch (const std::exception &e) {
        // Logged before the log is opened below, so the failure is among the lines shown.
        fehlerProtokollieren(e);
        ZeigeFehler(kFehler);
        m_protokoll->setEnabled(true);
        m_schliessen->setEnabled(true);
        TfrmProtokoll::Execute(FBackDM().Log(), true, this);
    }
}
