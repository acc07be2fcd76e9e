// The program itself, started as the farmer starts it, in a fresh data folder.
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace {

const QString kProgramm = QStringLiteral(BOVARO_BINARY_DIR "/app/HV_Bovaro");

class ProgrammTest : public ::testing::Test
{
protected:
    void starte(QProcess &prozess, const QStringList &argumente,
        const QString &programm = kProgramm, const QString &datenordner = {})
    {
        QProcessEnvironment umgebung = QProcessEnvironment::systemEnvironment();
        umgebung.insert(QStringLiteral("HV_BOVARO_HOME"),
            datenordner.isEmpty() ? m_ordner.path() : datenordner);
        // The offscreen screen is 800 x 600 unless told otherwise: too small for the program.
        QFile bildschirm(m_ordner.filePath(QStringLiteral("bildschirm.json")));
        if (!bildschirm.exists() && bildschirm.open(QIODevice::WriteOnly)) {
            bildschirm.write(R"({"screens": [{"name": "A", "x": 0, "y": 0, "width": 1280,
                "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
            bildschirm.close();
        }
        umgebung.insert(QStringLiteral("QT_QPA_PLATFORM"),
            QStringLiteral("offscreen:configfile=") + bildschirm.fileName());
        prozess.setProcessEnvironment(umgebung);
        prozess.setProcessChannelMode(QProcess::MergedChannels); // the trace goes to stderr
        prozess.start(programm, argumente);
        ASSERT_TRUE(prozess.waitForStarted(10000));
    }

    // Reads the program's trace until the line has come.
    static QByteArray warteAuf(QProcess &prozess, QByteArray &gelesen, const QByteArray &zeile)
    {
        while (!gelesen.contains(zeile)) {
            if (!prozess.waitForReadyRead(60000))
                break;
            gelesen += prozess.readAll();
        }
        return gelesen;
    }

    QTemporaryDir m_ordner;
};

TEST_F(ProgrammTest, DbUpdateCreatesTheDatabaseAndEnds)
{
    QProcess prozess;
    starte(prozess, {QStringLiteral("-dbupdate")});
    ASSERT_TRUE(prozess.waitForFinished(120000));
    EXPECT_EQ(prozess.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(prozess.exitCode(), 0);
    EXPECT_TRUE(QFileInfo::exists(m_ordner.filePath(QStringLiteral("Bovaro.fdb"))));
    // Without the DEBUG switch only what went wrong reaches standard error: not the schema's
    // statements (about 100 KB for a new database).
    const QByteArray still = prozess.readAll();
    EXPECT_FALSE(still.contains("DB-Skript")) << still.size();
    EXPECT_FALSE(still.contains("Programmstart"));

    QProcess mitSpur;
    starte(mitSpur, {QStringLiteral("-dbupdate"), QStringLiteral("-protokoll")});
    ASSERT_TRUE(mitSpur.waitForFinished(120000));
    EXPECT_EQ(mitSpur.exitCode(), 0);
    const QByteArray trace = mitSpur.readAll();
    EXPECT_FALSE(trace.contains("Init Objekt Application")); // no main window
    EXPECT_TRUE(trace.contains("Programmende"));
}

TEST_F(ProgrammTest, ASecondStartRaisesTheFirstAndTheEndIsClean)
{
    QProcess erster;
    starte(erster, {QStringLiteral("-protokoll")});
    QByteArray trace;
    ASSERT_TRUE(warteAuf(erster, trace, "Programm starten...").contains("Programm starten..."))
        << trace.toStdString();

    QProcess zweiter;
    starte(zweiter, {});
    ASSERT_TRUE(zweiter.waitForFinished(30000));
    EXPECT_EQ(zweiter.exitCode(), 0);
    EXPECT_FALSE(zweiter.readAll().contains("Grundeinstellungen"));
    EXPECT_TRUE(warteAuf(erster, trace, "nach vorne").contains("nach vorne"));

    erster.terminate(); // the end of the session: the windows close, the shutdown runs
    ASSERT_TRUE(erster.waitForFinished(30000));
    EXPECT_EQ(erster.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(erster.exitCode(), 0);

    QFile log(m_ordner.filePath(QStringLiteral("debug.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray text = log.readAll();
    EXPECT_TRUE(text.contains("Programmende"));
    EXPECT_FALSE(text.contains("ist noch aktiv"));
    EXPECT_FALSE(text.contains("im Abschnitt"));
    EXPECT_FALSE(QFileInfo::exists(m_ordner.filePath(QStringLiteral("HV_Bovaro.lock"))));
}

// As a farmer gets it from the desktop's menu: installed to a prefix, started through the link
// in bin/, with the engine root and the update archive beside the installed program.
TEST_F(ProgrammTest, TheInstalledProgramRunsFromItsPrefix)
{
    const QString prefix = m_ordner.filePath(QStringLiteral("prefix"));
    QProcess installieren;
    installieren.setProcessChannelMode(QProcess::MergedChannels);
    installieren.start(QStringLiteral(BOVARO_CMAKE),
        {QStringLiteral("--install"), QStringLiteral(BOVARO_BINARY_DIR), QStringLiteral("--prefix"),
            prefix});
    ASSERT_TRUE(installieren.waitForFinished(120000));
    ASSERT_EQ(installieren.exitCode(), 0) << installieren.readAll().toStdString();

    for (const char *datei : {"bin/HV_Bovaro", "share/applications/hv-bovaro.desktop",
             "share/icons/hicolor/scalable/apps/hv-bovaro.svg"})
        EXPECT_TRUE(QFileInfo::exists(prefix + u'/' + QLatin1String(datei))) << datei;
    QFile eintrag(prefix + QStringLiteral("/share/applications/hv-bovaro.desktop"));
    ASSERT_TRUE(eintrag.open(QIODevice::ReadOnly));
    const QByteArray text = eintrag.readAll();
    EXPECT_TRUE(text.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains("\nExec=HV_Bovaro\n"));
    EXPECT_TRUE(text.contains("\nIcon=hv-bovaro\n"));

    QProcess prozess;
    starte(prozess, {QStringLiteral("-dbupdate")}, prefix + QStringLiteral("/bin/HV_Bovaro"));
    ASSERT_TRUE(prozess.waitForFinished(120000));
    EXPECT_EQ(prozess.exitCode(), 0) << prozess.readAll().toStdString();
    EXPECT_TRUE(QFileInfo::exists(m_ordner.filePath(QStringLiteral("Bovaro.fdb"))));
}

// Two data folders naming one database (two users of the machine, an install step run as
// root while the farmer starts the program), both updating at once, the second started at
// times across the first one's work: each either renews the file or says an update is running;
// none reports a success that is not in the file.
TEST_F(ProgrammTest, TwoDbUpdatesOnOneFileFromTwoDataFolders)
{
    QProcess anlegen;
    starte(anlegen, {QStringLiteral("-dbupdate")});
    ASSERT_TRUE(anlegen.waitForFinished(120000));
    ASSERT_EQ(anlegen.exitCode(), 0);
    const QString datenbank = m_ordner.filePath(QStringLiteral("Bovaro.fdb"));
    const auto stempel = [&](bool vergessen) {
        db::Database d;
        d.attach(datenbank, {QStringLiteral("SYSDBA"), {}, {}});
        db::Transaction t(d);
        db::Query q(t,
            vergessen ? QStringLiteral("DELETE FROM T_EINSTELLUNGEN WHERE NAME = 'SchemaObjekte'")
                      : QStringLiteral("SELECT COUNT(*) FROM T_EINSTELLUNGEN "
                                       "WHERE NAME = 'SchemaObjekte'"));
        const int n = vergessen ? (q.execute(), 0) : db::Field({}, q.scalar()).asInt(0);
        t.commit();
        d.detach();
        return n;
    };
    QStringList ordner;
    for (const char *name : {"erster", "zweiter"}) {
        const QString o = m_ordner.filePath(QString::fromLatin1(name));
        QDir().mkpath(o);
        QFile ini(QDir(o).filePath(QStringLiteral("Bovaro.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("[Datenbank]\nPfad=" + QFile::encodeName(datenbank) + "\n");
        ordner.append(o);
    }
    for (int verzoegerung : {0, 300, 2000}) {
        SCOPED_TRACE(verzoegerung);
        stempel(true); // a build with other bodies: both start a renewal
        QProcess erster;
        QProcess zweiter;
        starte(erster, {QStringLiteral("-dbupdate")}, kProgramm, ordner[0]);
        QThread::msleep(verzoegerung);
        starte(zweiter, {QStringLiteral("-dbupdate")}, kProgramm, ordner[1]);
        int erfolge = 0;
        for (QProcess *p : {&erster, &zweiter}) {
            ASSERT_TRUE(p->waitForFinished(180000));
            const QByteArray ausgabe = p->readAll();
            // The other one may also find the file open (the engine holds it) and say so.
            if (p->exitCode() == 0)
                ++erfolge;
            else
                EXPECT_FALSE(ausgabe.isEmpty());
        }
        EXPECT_GE(erfolge, 1);
        EXPECT_EQ(stempel(false), 1) << "a renewal reported done is not in the file";
        EXPECT_EQ(QDir(m_ordner.path()).entryList({QStringLiteral("Bovaro.fdb.*")}, QDir::Files),
            QStringList());
    }
}

} // namespace
