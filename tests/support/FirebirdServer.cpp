/*
 * Runs a private Firebird server as a child process for the tests. The constructor fills a
 * temporary root folder, picks a port, writes firebird.conf, lets isql create the security
 * database and only then starts the server, waiting until its port accepts a connection. Each step
 * needs the results of the earlier ones. Stopping, killing, pausing and resuming all act on the
 * one QProcess in Private; a failed setup or start leaves as std::runtime_error.
 */
#include "FirebirdServer.h"

#include <db/Service.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <stdexcept>
#include <sys/prctl.h>

namespace {

[[noreturn]] void fehler(const QString &text)
{
    const QString meldung = QStringLiteral("FirebirdServer: ") + text;
    throw std::runtime_error(meldung.toStdString());
}

// Listening on port 0 makes the system choose an unused port. The probe closes on return, so
// another program can take the port before the server binds it; the constructor's retries cover
// that.
int freierPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        fehler(QStringLiteral("no free port on 127.0.0.1"));
    return probe.serverPort();
}

void kopiereOrdner(const QString &von, const QString &nach)
{
    if (!QDir().mkpath(nach))
        fehler(QStringLiteral("cannot make ") + nach);
    const QStringList dateien = QDir(von).entryList(QDir::Files);
    for (const QString &datei : dateien) {
        if (!QFile::copy(von + u'/' + datei, nach + u'/' + datei))
            fehler(QStringLiteral("cannot copy %1 to %2").arg(datei, nach));
    }
}

// The child starts with no blocked signals (a program may block SIGTERM for its own handling)
// and dies with the test process, so a crashed test leaves no server behind.
void kindVorbereiten()
{
    // This runs between fork and exec, so only async-signal-safe calls belong here. Both settings
    // outlast the exec.
    sigset_t leer;
    sigemptyset(&leer);
    sigprocmask(SIG_SETMASK, &leer, nullptr);
    // The kernel ties this to the thread that started the child, not to the whole process: a
    // server started from a short-lived thread dies with that thread.
    prctl(PR_SET_PDEATHSIG, SIGKILL);
}

} // namespace

// Members are destroyed in reverse order, so the process ends before its folder is removed. This
// matters when the constructor throws: ~FirebirdServer() does not run then, but QProcess's
// destructor still kills a running child.
struct FirebirdServer::Private
{
    QTemporaryDir ordner{QDir::tempPath() + QStringLiteral("/bovaro-fbserver-XXXXXX")};
    QString root;
    QString passwort;
    int port = 0;
    QProcess server;

    // Used for isql and the server alike, so both work on the same root. Login variables inherited
    // from the caller are taken out.
    QProcessEnvironment umgebung() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("FIREBIRD"), root);
        env.insert(QStringLiteral("FIREBIRD_LOCK"), root + QStringLiteral("/lock"));
        env.insert(QStringLiteral("FIREBIRD_TMP"), root + QStringLiteral("/tmp"));
        env.remove(QStringLiteral("ISC_USER"));
        env.remove(QStringLiteral("ISC_PASSWORD"));
        return env;
    }

    // The engine's files from the program's own root (the build made it beside the test
    // program, with this build's bovaro_udf.so); only firebird.conf is the server's own.
    void rootAnlegen()
    {
        const QString programmRoot
            = QCoreApplication::applicationDirPath() + QStringLiteral("/firebird");
        if (!QFileInfo::exists(programmRoot + QStringLiteral("/UDF/bovaro_udf.so")))
            fehler(QStringLiteral("no engine root with bovaro_udf.so at ") + programmRoot);
        root = ordner.path();
        for (const char *name : {"lock", "tmp"}) {
            if (!QDir(root).mkpath(QString::fromLatin1(name)))
                fehler(QStringLiteral("cannot make the server's folders"));
        }
        // Copies: the engine refuses linked modules.
        kopiereOrdner(programmRoot + QStringLiteral("/UDF"), root + QStringLiteral("/UDF"));
        kopiereOrdner(programmRoot + QStringLiteral("/intl"), root + QStringLiteral("/intl"));
        // Links are enough for these, and entries the program's root lacks are skipped.
        for (const char *name : {"plugins", "plugins.conf", "firebird.msg", "lib"}) {
            const QFileInfo quelle(programmRoot + u'/' + QString::fromLatin1(name));
            if (quelle.exists())
                QFile::link(quelle.canonicalFilePath(), root + u'/' + QString::fromLatin1(name));
        }
    }

    // Truncate lets the constructor write the file again for a new port. Only %1 is filled in
    // here; $(root) is left for Firebird to expand.
    void konfigurationSchreiben()
    {
        QFile conf(root + QStringLiteral("/firebird.conf"));
        if (!conf.open(QIODevice::WriteOnly | QIODevice::Truncate))
            fehler(QStringLiteral("cannot write firebird.conf"));
        conf.write(QStringLiteral("# The test run's own server.\n"
                                  "RemoteServicePort = %1\n"
                                  "RemoteBindAddress = 127.0.0.1\n"
                                  "SecurityDatabase = $(root)/security3.fdb\n"
                                  "UdfAccess = Restrict $(root)/UDF\n"
                                  "BugcheckAbort = 1\n")
                       .arg(port)
                       .toUtf8());
    }

    // Created by isql-fb on the embedded engine of this root, before the server runs; the
    // script goes through standard input, so the password never shows in a process list.
    void sicherheitsdatenbankAnlegen()
    {
        QProcess isql;
        isql.setProcessEnvironment(umgebung());
        isql.setProcessChannelMode(QProcess::MergedChannels);
        // -b makes isql stop at the first error with a non-zero exit code, which the check below
        // relies on.
        isql.start(isqlProgram(), {QStringLiteral("-q"), QStringLiteral("-b")});
        if (!isql.waitForStarted(10000))
            fehler(QStringLiteral("cannot start ") + isqlProgram());
        isql.write(QStringLiteral("CREATE DATABASE '%1/security3.fdb' USER 'SYSDBA';\n"
                                  "CREATE USER SYSDBA PASSWORD '%2';\n"
                                  "COMMIT;\n")
                       .arg(root, passwort)
                       .toUtf8());
        // End of input is what makes isql finish; without it the wait below would run its full 60
        // seconds.
        isql.closeWriteChannel();
        if (!isql.waitForFinished(60000) || isql.exitCode() != 0)
            fehler(QStringLiteral("security database: ") + QString::fromUtf8(isql.readAll()));
    }

    bool antwortet() const
    {
        QTcpSocket probe;
        probe.connectToHost(QHostAddress::LocalHost, quint16(port));
        const bool ok = probe.waitForConnected(200);
        probe.abort();
        return ok;
    }

    // False when the server ended at once (the port was taken meanwhile).
    bool starten()
    {
        server.setProcessEnvironment(umgebung());
        server.setWorkingDirectory(root);
        server.setProcessChannelMode(QProcess::MergedChannels);
        // Append keeps the output of earlier starts, so log() also covers the time before a
        // restart.
        server.setStandardOutputFile(root + QStringLiteral("/server.log"), QIODevice::Append);
        server.setChildProcessModifier(kindVorbereiten);
        server.start(serverProgram(), {});
        if (!server.waitForStarted(10000))
            fehler(QStringLiteral("cannot start ") + serverProgram());
        // A server that runs but stays silent for 30 seconds is killed and ends in an exception,
        // not in false, so no other port is tried for it.
        const QDeadlineTimer frist(30000);
        while (!frist.hasExpired()) {
            if (server.state() != QProcess::Running)
                return false;
            if (antwortet())
                return true;
            QThread::msleep(50);
        }
        server.kill();
        server.waitForFinished(5000);
        fehler(QStringLiteral("the server does not answer on port %1").arg(port));
    }
};

FirebirdServer::FirebirdServer()
    : d(std::make_unique<Private>())
{
    if (!d->ordner.isValid())
        fehler(QStringLiteral("no temporary folder"));
    if (!QFileInfo(serverProgram()).isExecutable()) {
        fehler(serverProgram()
            + QStringLiteral(" is missing: install firebird3.0-server (scripts/setup.sh)"));
    }
    // 64 random bits in base 36 give at most 13 digits and lower-case letters, so the password
    // needs no escaping in the SQL text.
    d->passwort = QString::number(QRandomGenerator::system()->generate64(), 36);
    d->rootAnlegen();
    d->port = freierPort();
    d->konfigurationSchreiben();
    d->sicherheitsdatenbankAnlegen();
    // Only the configuration is rewritten for a new port; the security database does not depend on
    // it. versuch runs from 0 to 3, so the fourth failed start throws, after three port changes.
    for (int versuch = 0; !d->starten(); ++versuch) {
        if (versuch == 3)
            fehler(QStringLiteral("the server ends at once: ") + log());
        d->port = freierPort();
        d->konfigurationSchreiben();
    }
}

FirebirdServer::~FirebirdServer()
{
    stop();
}

void FirebirdServer::start()
{
    // Does nothing while the server runs. Unlike the constructor it keeps the port, since
    // addresses handed out by remote() contain it.
    if (!running() && !d->starten())
        fehler(QStringLiteral("the server ends at once: ") + log());
}

void FirebirdServer::stop()
{
    if (d->server.state() == QProcess::NotRunning)
        return;
    // A paused process does not act on SIGTERM until it is continued, so the wait below would run
    // out.
    resume();
    d->server.terminate(); // the server's own orderly shutdown
    if (!d->server.waitForFinished(20000)) {
        d->server.kill();
        d->server.waitForFinished(5000);
    }
}

void FirebirdServer::kill()
{
    if (d->server.state() == QProcess::NotRunning)
        return;
    resume(); // a stopped process takes SIGKILL too, but may not be reaped until continued
    d->server.kill();
    d->server.waitForFinished(10000);
}

void FirebirdServer::pause()
{
    // Without a running child processId() is 0, and ::kill(0, ...) would signal the whole process
    // group, the test included. The :: is needed because the member kill() hides the system call.
    if (d->server.state() == QProcess::Running)
        ::kill(pid_t(d->server.processId()), SIGSTOP);
}

void FirebirdServer::resume()
{
    if (d->server.state() == QProcess::Running)
        ::kill(pid_t(d->server.processId()), SIGCONT);
}

bool FirebirdServer::running() const
{
    return d->server.state() == QProcess::Running;
}

int FirebirdServer::port() const
{
    return d->port;
}

QString FirebirdServer::host() const
{
    return QStringLiteral("localhost/%1").arg(d->port);
}

QString FirebirdServer::remote(const QString &path) const
{
    return host() + u':' + path;
}

db::Credentials FirebirdServer::admin() const
{
    return {QStringLiteral("SYSDBA"), d->passwort, {}};
}

QString FirebirdServer::folder() const
{
    return d->root;
}

QString FirebirdServer::log() const
{
    QFile datei(d->root + QStringLiteral("/server.log"));
    return datei.open(QIODevice::ReadOnly) ? QString::fromUtf8(datei.readAll()) : QString();
}

void FirebirdServer::addUser(const QString &name, const QString &password)
{
    // Goes through the server as SYSDBA, so it has to be running and not paused.
    db::Service service({.host = host(), .user = admin().user, .password = admin().password});
    service.addUser({.name = name, .password = password});
}

QString FirebirdServer::serverProgram()
{
    return QStringLiteral("/usr/sbin/firebird");
}

QString FirebirdServer::isqlProgram()
{
    // A program found through PATH wins over the package's usual place.
    const QString found = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    return found.isEmpty() ? QStringLiteral("/usr/bin/isql-fb") : found;
}
