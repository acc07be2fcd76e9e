#include "DBBackup.h"

#include "DBBackupPrivate.h"
#include "core/data/DatenbankVerbindung.h"

#include <db/Service.h>
#include <schema/DatabaseFile.h>

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>

namespace {

const QString kErstellung = QStringLiteral("Erstellung der Backup-Datei war nicht erfolgreich");
const QString kVorhanden = QStringLiteral(
    "Die Sicherungsdatei %1 gibt es schon; sie wird nicht überschrieben.\n"
    "Wählen Sie bitte einen anderen Namen.");

} // namespace

namespace backup_detail {

// Runs work in a worker thread while this thread handles events (user input excluded); lines
// the work reports arrive here, queued. The work's exception is rethrown here.
void imHintergrund(const std::function<void(const db::ProgressLine &)> &arbeit,
    const std::function<void(const QString &)> &zeile)
{
    QObject empfaenger;
    std::exception_ptr fehler;
    std::unique_ptr<QThread> thread(QThread::create([&] {
        try {
            arbeit([&](const QString &text) {
                QMetaObject::invokeMethod(
                    &empfaenger, [zeile, text] { zeile(text); }, Qt::QueuedConnection);
            });
        } catch (...) {
            fehler = std::current_exception();
        }
    }));
    QEventLoop schleife;
    QObject::connect(thread.get(), &QThread::finished, &schleife, &QEventLoop::quit);
    thread->start();
    schleife.exec(QEventLoop::ExcludeUserInputEvents);
    thread->wait();
    QCoreApplication::sendPostedEvents(&empfaenger); // the last lines
    if (fehler)
        std::rethrow_exception(fehler);
}

bool privatenOrdnerAnlegen(const QString &ordner)
{
    const QDir dir(ordner);
    if (dir.exists())
        return true;
    if (!privatenOrdnerAnlegen(QFileInfo(dir.absolutePath()).absolutePath()))
        return false;
    return ::mkdir(QFile::encodeName(dir.absolutePath()).constData(), S_IRWXU) == 0
        || errno == EEXIST;
}

} // namespace backup_detail

using namespace backup_detail;

const QString TBackupRestore::kKommentarAnfang = QStringLiteral("HV Bovaro Sicherung, Erstellt: ");
const QString TBackupRestore::kBackupEintrag = QStringLiteral("bovaro.gbk");

EBackupError::EBackupError(const QString &meldung, bool progHalt, bool protokoll)
    : std::runtime_error(meldung.toStdString())
    , m_message(meldung)
    , m_progHalt(progHalt)
    , m_protokoll(protokoll)
{
}

TBackupRestore::TBackupRestore()
    : m_backupZeit(QDateTime::currentDateTime())
{
}

TBackupRestore::~TBackupRestore() = default;

void TBackupRestore::SetDBName(const QString &name)
{
    m_dbName = name;
}

QString TBackupRestore::BackupDatei()
{
    if (m_backupDatei.isEmpty()) {
        QString ordner = Sicherungsverzeichnis;
        if (!ordner.isEmpty() && !ordner.endsWith(u'/'))
            ordner += u'/';
        m_backupDatei = ordner + m_backupZeit.toString(QStringLiteral("yyyy-MM-dd-hh-mm-ss"))
            + QStringLiteral(".zip");
    }
    return m_backupDatei;
}

QString TBackupRestore::Kommentar(const QDateTime &zeit)
{
    return kKommentarAnfang + zeit.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString TBackupRestore::tempOrdner() const
{
    return TempOrdner.isEmpty() ? QDir::tempPath() : TempOrdner;
}

void TBackupRestore::MeldeFortschritt(const QString &text)
{
    if (text != QStringLiteral("..."))
        m_log.append(text);
    if (OnProgress)
        OnProgress(text);
}

void TBackupRestore::dienstZeile(const QString &zeile)
{
    m_log.append(zeile);
    if (++m_zeilen % 100 == 0)
        MeldeFortschritt(QStringLiteral("..."));
}

void TBackupRestore::StartBackup()
{
    MeldeFortschritt(QStringLiteral("Backup ausführen  "));
    const DatenbankOrt ort = ZerlegeDatenbankname(m_dbName);
    // A private folder: nobody else can read the copy of the farm's data or plant a file there.
    QTemporaryDir temp(QDir(tempOrdner()).filePath(QStringLiteral("hvbo-XXXXXX")));
    if (!temp.isValid())
        throw EBackupError(kErstellung, false, true);
    const QString gbk = temp.filePath(kBackupEintrag);

    m_log.clear();
    m_zeilen = 0;
    // Refused before the minutes of the backup; checked again by the rename itself.
    const QString ziel = BackupDatei();
    const QFileInfo zielInfo(ziel);
    const QString vorhanden = kVorhanden.arg(QDir::toNativeSeparators(ziel));
    if (!Ueberschreiben && (zielInfo.exists() || zielInfo.isSymLink())) {
        m_log.append(vorhanden);
        throw EBackupError(vorhanden, false, true);
    }
    const db::ServiceConnection verbindung{
        ort.istServer() ? ort.host : QString(), Benutzer, Passwort};
    imHintergrund(
        [&](const db::ProgressLine &zeile) {
            db::Service dienst(verbindung);
            dienst.backup({.database = ort.pfad, .file = gbk}, zeile);
        },
        [this](const QString &zeile) { dienstZeile(zeile); });

    MeldeFortschritt(QStringLiteral("Zip Datei erstellen"));
    privatenOrdnerAnlegen(zielInfo.absolutePath());
    // Written beside the target under a name of its own (another backup into the same folder
    // may be at work) and renamed to it only once it has been read back, so an older archive
    // of the same name (a rotation slot) survives every failure.
    QByteArray vorlage
        = QFile::encodeName(zielInfo.absoluteFilePath() + QStringLiteral(".neu.XXXXXX"));
    // The archive holds the herd and the settings file with its passwords: mkstemp makes it
    // 0600 before a byte is written (libzip keeps the mode of the file it replaces).
    const int fd = ::mkstemp(vorlage.data());
    QString fehler;
    if (fd < 0) {
        m_log.append(QString::fromLocal8Bit(std::strerror(errno)));
        throw EBackupError(kErstellung, false, true);
    }
    ::close(fd);
    const QString neu = QFile::decodeName(vorlage);
    {
        std::optional<Archiv> archiv = Archiv::oeffnen(neu, ZIP_CREATE | ZIP_TRUNCATE, &fehler);
        bool ok = archiv.has_value();
        const auto hinzu = [&](const QString &datei, const QString &name) {
            if (!ok)
                return;
            zip_source_t *quelle
                = zip_source_file(archiv->get(), QFile::encodeName(datei).constData(), 0, -1);
            const zip_int64_t index = quelle
                ? zip_file_add(archiv->get(), name.toUtf8().constData(), quelle, ZIP_FL_ENC_UTF_8)
                : -1;
            if (index < 0) {
                if (quelle)
                    zip_source_free(quelle);
                fehler = archiv->fehler();
                ok = false;
                return;
            }
            zip_set_file_compression(archiv->get(), zip_uint64_t(index), ZIP_CM_DEFLATE, 0);
        };
        hinzu(gbk, kBackupEintrag);
        hinzu(IniDatei, QFileInfo(IniDatei).fileName());
        if (ok) {
            const QByteArray kommentar = Kommentar(m_backupZeit).toLatin1();
            zip_set_archive_comment(
                archiv->get(), kommentar.constData(), zip_uint16_t(kommentar.size()));
            ok = archiv->schliessen(fehler);
        }
        if (!ok) {
            m_log.append(fehler);
            QFile::remove(neu);
            throw EBackupError(kErstellung, false, true);
        }
    }

    MeldeFortschritt(QStringLiteral("Temporäre Datei löschen"));
    temp.remove();

    // Read back: our comment, and both entries to their end (CRC checked).
    QString kommentar;
    bool gut = TestValidSicherung(neu, kommentar) == zfKeinFehler;
    if (gut) {
        std::optional<Archiv> archiv = Archiv::oeffnen(neu, ZIP_RDONLY | ZIP_CHECKCONS, &fehler);
        gut = archiv.has_value();
        for (const QString &name : {kBackupEintrag, QFileInfo(IniDatei).fileName()}) {
            if (!gut)
                break;
            const std::optional<zip_uint64_t> index = archiv->eintrag(name);
            fehler = index ? archiv->lesen(*index, nullptr) : name;
            gut = fehler.isEmpty();
        }
    }
    if (gut && !QFile::setPermissions(neu, QFile::ReadOwner | QFile::WriteOwner)) {
        fehler = QStringLiteral("Die Rechte der Sicherungsdatei können nicht gesetzt werden");
        gut = false;
    }
    // Durable: the archive's pages before its name, its name before the message.
    if (gut
        && !(Ueberschreiben ? DatabaseFile::replace(neu, ziel)
                            : DatabaseFile::renameNoReplace(neu, ziel))) {
        if (errno == EEXIST) { // another backup took the name a moment ago
            m_log.append(vorhanden);
            QFile::remove(neu);
            throw EBackupError(vorhanden, false, true);
        }
        fehler = QString::fromLocal8Bit(std::strerror(errno));
        gut = false;
    }
    if (!gut) {
        m_log.append(fehler);
        QFile::remove(neu);
        throw EBackupError(kErstellung, false, true);
    }
    MeldeFortschritt(QStringLiteral("Fertig"));
}

TZipFehler TBackupRestore::TestValidSicherung(const QString &datei, QString &kommentar)
{
    kommentar.clear();
    QFile f(datei);
    if (!f.open(QIODevice::ReadOnly) || f.read(4) != QByteArrayLiteral("PK\x03\x04"))
        return zfKeineZipDatei;
    f.close();
    const std::optional<Archiv> archiv = Archiv::oeffnen(datei, ZIP_RDONLY);
    if (!archiv)
        return zfKeineZipDatei;
    const QString text = archiv->kommentar();
    if (!text.startsWith(kKommentarAnfang))
        return zfKommentarFehler;
    kommentar = text;
    return zfKeinFehler;
}
