/*
 * Takes a program update from the version check through the download to the handover at the
 * program's end. The menu check, the automatic check and the offer from the schema check all end
 * in updateAnbieten, which asks, runs the download window and returns the file's path, or an empty
 * string if nothing came of it. Callers put that path into AusstehendesUpdate, the one place
 * shared by the whole program. UpdateStarten takes it from there, makes a backup and opens the
 * file.
 */
#include "FProgUpdate.h"

#include "core/backup/FAutoBackup.h"
#include "core/data/Grundeinstellungen.h"
#include "ProgUpdate.h"

#include <common/HVDebug.h>
#include <common/ProgVersion.h>
#include <controls/Meldungen.h>
#include <controls/TextTools.h>

#include <QDateTime>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kAktuell = QStringLiteral(
    "Sie haben die aktuellste Version installiert.\nEin Update ist nicht erforderlich.");
// The placeholders are filled in order: the installed version first, then the current one.
const QString kKeinAdmin = QStringLiteral(
    "Ihre Version:       %s\nAktuelle Version: %s\n\nEin Update kann nicht durchgeführt werden,\n"
    "da Sie keine Administrator-Rechte besitzen.\n\nMelden Sie sich als Administrator an und\n"
    "führen Sie den Vorgang erneut durch.");
const QString kFrage = QStringLiteral(
    "Ihre Version:       %s\nAktuelle Version: %s\n\nSoll nun ein Update durchgeführt werden?");
const QString kGeladen = QStringLiteral(
    "Das Update wurde geladen und geprüft.\nBeim Beenden von HV Bovaro wird eine Datensicherung "
    "gemacht\nund das Update an die Paketverwaltung übergeben.");
const QString kUebergabe = QStringLiteral(
    "Das geprüfte Update liegt in\n\n%s\n\nEs wird jetzt an die Paketverwaltung übergeben.\n"
    "Folgen Sie deren Anweisungen und starten Sie HV Bovaro anschließend wieder.");
const QString kNichtUebergeben
    = QStringLiteral("Das Update konnte nicht an die Paketverwaltung übergeben werden.\n"
                     "Installieren Sie bitte die Datei\n\n%s\n\nvon Hand.");

QString eigeneVersion()
{
    return QString::fromStdString(GetProgVersion());
}

QString updateAnbieten(bool ohneRueckfrage, const QString &aktuelle);

} // namespace

TfrmProgUpdate::TfrmProgUpdate(QWidget *parent)
    : QDialog(parent)
    , m_info(new QLabel(this))
    , m_progress(new QProgressBar(this))
    , m_abbrechen(new QPushButton(QStringLiteral("Abbrechen"), this))
    , m_download(new TUpdateDownload(this))
{
    setWindowTitle(QStringLiteral("Update laden...."));
    m_info->setObjectName(QStringLiteral("Info"));
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setTextVisible(false);
    // A range of 0 to 0 shows Qt's busy bar until the total size is known.
    m_progress->setRange(0, 0);
    m_abbrechen->setObjectName(QStringLiteral("abbrechen"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Lade aktuelles Update für HV Bovaro...."), this));
    layout->addWidget(m_info);
    layout->addWidget(m_progress);
    layout->addWidget(m_abbrechen, 0, Qt::AlignRight);
    setMinimumWidth(420);

    connect(m_abbrechen, &QPushButton::clicked, this, &TfrmProgUpdate::abbrechenClick);
    connect(m_download, &TUpdateDownload::status, m_info, &QLabel::setText);
    connect(
        m_download, &TUpdateDownload::fortschritt, this, [this](qint64 empfangen, qint64 gesamt) {
            // Without a known total the bar stays busy. Otherwise it counts in thousandths, which
            // keeps large byte counts within int: 3,000,000 of 12,000,000 gives 250.
            if (gesamt > 0) {
                m_progress->setRange(0, 1000);
                m_progress->setValue(int(empfangen * 1000 / gesamt));
            }
        });
    connect(m_download, &TUpdateDownload::fertig, this, &TfrmProgUpdate::fertig);
}

TfrmProgUpdate::~TfrmProgUpdate() = default;

void TfrmProgUpdate::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // One download per window, however often it is activated.
    if (!m_gestartet) {
        m_gestartet = true;
        // Starts from the event loop, once the show event has been dealt with, not in the middle
        // of it.
        QTimer::singleShot(0, this, &TfrmProgUpdate::HVDialogActivate);
    }
}

void TfrmProgUpdate::HVDialogActivate()
{
    // While m_abbruch is true a download is running and the button cancels it; fertig clears it.
    m_abbruch = true;
    m_abgebrochen = false;
    m_download->start(curver);
}

// One button with three meanings: it cancels a running download, accepts a finished one and closes
// after a failure. A filled m_updprog marks success.
void TfrmProgUpdate::abbrechenClick()
{
    if (m_abbruch) {
        // Set before the download is stopped, so that a fertig signal sent while stopping is
        // ignored and shows no error for a cancel the user wanted.
        m_abgebrochen = true;
        m_download->abbrechen();
        reject();
    } else if (!m_updprog.isEmpty()) {
        accept();
    } else {
        reject();
    }
}

void TfrmProgUpdate::fertig(bool ok, const QString &fehler)
{
    if (m_abgebrochen)
        return;
    m_abbruch = false;
    if (ok) {
        // This path turns the button into "accept" and is what updateAnbieten returns. After a
        // failure it stays empty.
        m_updprog = m_download->datei();
        m_progress->setRange(0, 1);
        m_progress->setValue(1);
        m_abbrechen->setText(QStringLiteral("Weiter >"));
        m_info->setText(QStringLiteral("Download ist abgeschlossen"));
        return;
    }
    m_abbrechen->setText(QStringLiteral("Schließen"));
    m_info->setText(QStringLiteral("Download ist fehlgeschlagen"));
    if (!fehler.isEmpty())
        ZeigeFehler(fehler);
}

// Returns the path of the downloaded file, or an empty string when there is no newer version, no
// admin rights, a No or a cancel. EUpdateFehler passes to the caller; with ohneRueckfrage no
// version is queried.
QString DoProgUpdate(bool ohneRueckfrage)
{
    QString aktuelle;
    if (!ohneRueckfrage) {
        const bool aktuell
            = PruefeAktuelleVersion(QString::fromStdString(GetProgVersionNum()), aktuelle, true);
        // Only an answer counts as a check: a failed one leaves the automatic check due.
        if (Einstellungen)
            Einstellungen->DoUpdateCheck();
        if (aktuell) {
            ZeigeInfo(kAktuell);
            return {};
        }
    }
    return updateAnbieten(ohneRueckfrage, aktuelle);
}

void AutomatischeUpdatePruefung()
{
    // Does nothing without settings or when no check is due.
    if (!Einstellungen || !Einstellungen->CheckForUpdate())
        return;
    QString aktuelle;
    try {
        // Without its cancel window and in the start's way: bounded to a few seconds.
        const bool aktuell = PruefeAktuelleVersion(QString::fromStdString(GetProgVersionNum()),
            aktuelle, false, UpdateGrenzenEinstellen().automatikFristMs);
        // Only an answer counts as a check: an offline day is tried again at the next start.
        Einstellungen->DoUpdateCheck();
        if (aktuell)
            return;
    } catch (const EUpdateFehler &e) {
        const QByteArray text = "Automatische Update-Prüfung: " + e.message().toUtf8();
        DebugMsgAlways(text.toStdString());
        return;
    }
    // Kept apart from the check above: a failed check is only logged, while errors from here on
    // are shown.
    try {
        const QString datei = updateAnbieten(false, aktuelle);
        if (!datei.isEmpty())
            AusstehendesUpdate() = datei;
    } catch (const EUpdateFehler &e) {
        ZeigeFehler(e.message()); // the farmer asked for the download: he is told
    }
}

namespace {

QString updateAnbieten(bool ohneRueckfrage, const QString &aktuelle)
{
    const QString gezeigt
        = ohneRueckfrage ? QStringLiteral("(nicht abgefragt)") : FormatVersion(aktuelle.trimmed());
    // Tested before the question and also with ohneRueckfrage, so nobody downloads an update they
    // lack the rights to install.
    if (!IstAdmin()) {
        ZeigeInfo(FormatText(kKeinAdmin, {eigeneVersion(), gezeigt}));
        return {};
    }
    if (!ohneRueckfrage && ZeigeFrageFmt(kFrage, {eigeneVersion(), gezeigt}, 0) != ModalResult::Yes)
        return {};
    TfrmProgUpdate fenster;
    // Must be set before exec, because the download starts with this value as soon as the window
    // is shown.
    fenster.curver = eigeneVersion();
    if (fenster.exec() != QDialog::Accepted || fenster.updprog().isEmpty())
        return {};
    ZeigeInfo(kGeladen);
    return fenster.updprog();
}

} // namespace

void AufAktualisierungenPruefen()
{
    try {
        const QString datei = DoProgUpdate(false);
        if (!datei.isEmpty())
            AusstehendesUpdate() = datei;
    } catch (const EUpdateFehler &e) {
        if (!e.message().isEmpty()) // empty: the user cancelled
            ZeigeFehler(e.message());
    }
}

QString &AusstehendesUpdate()
{
    // Lives until the program ends; an empty string means that no update is waiting.
    static QString datei;
    return datei;
}

void UpdateStarten()
{
    // Takes the path and clears it in one go, so a second call finds nothing and returns.
    const QString datei = std::exchange(AusstehendesUpdate(), QString());
    if (datei.isEmpty() || !QFileInfo(datei).isFile())
        return;
    // The backup comes before the handover, so it holds the data as they were before the new
    // version is installed. Without settings there is no backup folder and this part is skipped.
    if (Einstellungen) {
        QString ordner = Einstellungen->AutoSicherungVerzeichnis();
        if (!ordner.endsWith(u'/'))
            ordner += u'/';
        TfrmAutoBackup::Execute(ordner + QStringLiteral("Update-")
            + QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy-hh-mm-ss"))
            + QStringLiteral(".zip"));
    }
    ZeigeInfo(FormatText(kUebergabe, {QDir::toNativeSeparators(datei)}));
    // False means that the system could not open the file; the user is then told its path to
    // install it by hand.
    if (!QDesktopServices::openUrl(QUrl::fromLocalFile(datei)))
        ZeigeFehler(FormatText(kNichtUebergeben, {QDir::toNativeSeparators(datei)}));
}
