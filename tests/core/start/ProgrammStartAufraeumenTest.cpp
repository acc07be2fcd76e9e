#include <core/backup/DBBackup.h>
#include <core/start/ProgrammStartAufraeumen.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>
#include <utime.h>

namespace {

// A farm's folders as a killed run left them: data, settings, backups and the temporary folder.
class ProgrammStartAufraeumenTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_wurzel.isValid());
        for (const char *o : {"daten", "konfig", "sicherung", "tmp"})
            QDir(m_wurzel.path()).mkdir(QString::fromLatin1(o));
        m_orte.datenbank = pfad("daten/Bovaro.fdb");
        m_orte.iniDatei = pfad("konfig/Bovaro.ini");
        m_orte.sicherungsOrdner = {pfad("sicherung")};
        m_orte.tempOrdner = pfad("tmp");
    }

    QString pfad(const char *relativ) const
    {
        return QDir(m_wurzel.path()).filePath(QString::fromLatin1(relativ));
    }
    // A file with this content, last written stundenAlt hours before m_jetzt.
    void datei(const QString &name, const QByteArray &inhalt, int stundenAlt = 0)
    {
        QDir().mkpath(QFileInfo(name).absolutePath());
        QFile f(name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(inhalt);
        f.close();
        alter(name, stundenAlt);
    }
    void alter(const QString &name, int stundenAlt)
    {
        const time_t zeit = time_t(m_jetzt.addSecs(-qint64(stundenAlt) * 3600).toSecsSinceEpoch());
        const utimbuf zeiten{zeit, zeit};
        ASSERT_EQ(::utime(QFile::encodeName(name).constData(), &zeiten), 0);
    }
    static QByteArray inhalt(const QString &name)
    {
        QFile f(name);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt>");
    }
    QStringList dateien(const char *ordner) const
    {
        return QDir(pfad(ordner)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
            QDir::Name);
    }

    QTemporaryDir m_wurzel;
    AufraeumOrte m_orte;
    QDateTime m_jetzt = QDateTime::currentDateTime();
};

// Every instant of a restore leaves files from which the start goes on with one whole herd and
// the settings file that belongs to it.
TEST_F(ProgrammStartAufraeumenTest, EineAbgebrocheneRuecksicherungGiltGanzOderGarNicht)
{
    struct Fall
    {
        const char *name;
        QMap<QString, QByteArray> vorher; // name in "daten"/"konfig" -> content
        QByteArray datenbank; // afterwards
        QByteArray ini;
        QStringList daten; // what remains in the data folder
        bool melden; // the farmer is told
    };
    const QList<Fall> faelle = {
        {"killed while the restore was built",
            {{"daten/Bovaro.fdb", "alt"}, {"daten/Bovaro.fdb.ruecksicherung", "halb"},
                {"konfig/Bovaro.ini", "ini alt"}},
            "alt", "ini alt", {"Bovaro.fdb"}, false},
        {"killed before the swap",
            {{"daten/Bovaro.fdb", "alt"}, {"daten/Bovaro.fdb.ruecksicherung", "neu"},
                {"daten/Bovaro.fdb.vor-ruecksicherung", "alt"}, {"konfig/Bovaro.ini", "ini alt"},
                {"konfig/Bovaro.ini.ruecksicherung", "ini neu"}},
            "alt", "ini alt", {"Bovaro.fdb", "Bovaro.fdb.vor-ruecksicherung"}, false},
        {"killed between database and settings",
            {{"daten/Bovaro.fdb", "neu"}, {"daten/Bovaro.fdb.vor-ruecksicherung", "alt"},
                {"konfig/Bovaro.ini", "ini alt"}, {"konfig/Bovaro.ini.ruecksicherung", "ini neu"}},
            "neu", "ini neu", {"Bovaro.fdb", "Bovaro.fdb.vor-ruecksicherung"}, false},
        // An older run renamed the live file away first: no database under the live name.
        {"lone database set aside",
            {{"daten/Bovaro.fdb.neu", "neu"}, {"daten/Bovaro.fdb.vor-ruecksicherung", "alt"},
                {"konfig/Bovaro.ini", "ini alt"}},
            "alt", "ini alt", {"Bovaro.fdb", "Bovaro.fdb.neu"}, true},
        {"nothing left", {{"daten/Bovaro.fdb", "alt"}, {"konfig/Bovaro.ini", "ini alt"}}, "alt",
            "ini alt", {"Bovaro.fdb"}, false},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        for (const char *o : {"daten", "konfig"}) {
            QDir(pfad(o)).removeRecursively();
            QDir().mkpath(pfad(o));
        }
        for (auto it = f.vorher.begin(); it != f.vorher.end(); ++it)
            datei(QDir(m_wurzel.path()).filePath(it.key()), it.value());

        const QStringList zeilen = StartAufraeumen(m_orte, m_jetzt);
        EXPECT_EQ(inhalt(m_orte.datenbank), f.datenbank);
        EXPECT_EQ(inhalt(m_orte.iniDatei), f.ini);
        EXPECT_EQ(dateien("daten"), f.daten);
        EXPECT_EQ(dateien("konfig"), QStringList{QStringLiteral("Bovaro.ini")});
        EXPECT_EQ(!zeilen.isEmpty() && zeilen.first().startsWith(u'!'), f.melden) << zeilen.join(u'\n').toStdString();
        // Every database set aside is named.
        for (const QString &d : dateien("daten").filter(QStringLiteral(".vor-ruecksicherung")))
            EXPECT_FALSE(zeilen.filter(d).isEmpty()) << d.toStdString();
    }
}

// Copies of the herd in the temporary folder, half-written archives and settings files go once
// no run can still be using them; younger ones are named, other files left alone.
TEST_F(ProgrammStartAufraeumenTest, ArbeitsdateienAbgebrochenerLaeufeWerdenEntferntOderGenannt)
{
    datei(pfad("daten/Bovaro.fdb"), "herde");
    datei(pfad("tmp/hvbo-a1B2c3/bovaro.gbk"), "kopie der herde", 30);
    alter(pfad("tmp/hvbo-a1B2c3"), 30);
    datei(pfad("tmp/hvbo-zzzzzz/hvbovaro-update.deb"), "paket", 0);
    datei(pfad("tmp/alpQw3rt9"), "melkstand", 30);
    datei(pfad("tmp/hvbo-fremd.txt"), "nicht von uns", 30);
    datei(pfad("sicherung/2024-03-14-10-00-00.zip.neu.Xy12Ab"), "halb", 30);
    datei(pfad("sicherung/2024-03-14-10-00-00.zip.neu"), "halb", 30);
    datei(pfad("sicherung/2024-03-13-10-00-00.zip"), "fertig", 30);
    datei(pfad("konfig/Bovaro.ini"), "ini", 30);
    datei(pfad("konfig/Bovaro.ini.Ab12Cd"), "halb", 30);

    const QStringList zeilen = StartAufraeumen(m_orte, m_jetzt);
    EXPECT_EQ(dateien("tmp"),
        (QStringList{QStringLiteral("hvbo-fremd.txt"), QStringLiteral("hvbo-zzzzzz")}));
    EXPECT_EQ(dateien("sicherung"), QStringList{QStringLiteral("2024-03-13-10-00-00.zip")});
    EXPECT_EQ(dateien("konfig"), QStringList{QStringLiteral("Bovaro.ini")});
    EXPECT_EQ(inhalt(pfad("daten/Bovaro.fdb")), QByteArray("herde"));
    EXPECT_FALSE(zeilen.filter(QStringLiteral("hvbo-zzzzzz")).isEmpty()) << "named";
    EXPECT_FALSE(zeilen.filter(QStringLiteral("hvbo-a1B2c3")).isEmpty()) << "named as removed";
    for (const QString &z : zeilen)
        EXPECT_FALSE(z.startsWith(u'!')) << z.toStdString();
}

// A restore killed right after the live file got its second name: that name is the live
// file itself, no older database; it goes without a word. The settings file's lock of a
// program that is gone goes too, whatever its name; a running program's lock stays.
TEST_F(ProgrammStartAufraeumenTest, ResteEinerGetoetetenRuecksicherungVerschwinden)
{
    datei(m_orte.datenbank, "herde");
    datei(m_orte.datenbank + QStringLiteral(".ruecksicherung"), "halb");
    ASSERT_EQ(::link(QFile::encodeName(m_orte.datenbank).constData(),
                  QFile::encodeName(m_orte.datenbank + QStringLiteral(".vor-ruecksicherung"))
                      .constData()),
        0);
    datei(m_orte.datenbank + QStringLiteral(".vor-ruecksicherung-2"), "herde von gestern");
    datei(m_orte.iniDatei, "ini");
    // QLockFile's own format, of a process that no longer runs.
    datei(m_orte.iniDatei + QStringLiteral(".ruecksicherung.lock"),
        "999999999\nHV_Bovaro\n" + QSysInfo::machineHostName().toUtf8() + '\n');
    QLockFile lebend(m_orte.iniDatei + QStringLiteral(".lock"));
    ASSERT_TRUE(lebend.tryLock(0));

    const QStringList zeilen = StartAufraeumen(m_orte, m_jetzt);
    EXPECT_EQ(dateien("daten"), (QStringList{QStringLiteral("Bovaro.fdb"),
                                    QStringLiteral("Bovaro.fdb.vor-ruecksicherung-2")}));
    EXPECT_EQ(inhalt(m_orte.datenbank), QByteArray("herde"));
    EXPECT_EQ(zeilen.filter(QStringLiteral("Die Datenbank vor einer Rücksicherung")).size(), 1)
        << zeilen.join(u'\n').toStdString();
    EXPECT_EQ(dateien("konfig"),
        (QStringList{QStringLiteral("Bovaro.ini"), QStringLiteral("Bovaro.ini.lock")}));
}

// Another program at work on the file (a restore or an update holds its lock): its work files
// stay, whatever their age; they are only named.
TEST_F(ProgrammStartAufraeumenTest, ArbeitsdateienEinesLaufendenProgrammsBleiben)
{
    datei(m_orte.datenbank, "herde");
    datei(m_orte.datenbank + QStringLiteral(".ruecksicherung"), "in Arbeit");
    datei(m_orte.iniDatei, "ini");
    datei(m_orte.iniDatei + QStringLiteral(".ruecksicherung"), "ini in Arbeit");
    QProcess halter;
    halter.start(QStringLiteral("flock"), {m_orte.datenbank + QStringLiteral(".lock"),
                                              QStringLiteral("-c"), QStringLiteral("echo da; sleep 60")});
    if (!halter.waitForReadyRead(20000))
        GTEST_SKIP() << "needs flock(1)";
    const QStringList zeilen = StartAufraeumen(m_orte, m_jetzt);
    halter.kill();
    halter.waitForFinished(10000);
    EXPECT_EQ(inhalt(m_orte.datenbank + QStringLiteral(".ruecksicherung")), QByteArray("in Arbeit"));
    EXPECT_EQ(inhalt(m_orte.iniDatei + QStringLiteral(".ruecksicherung")),
        QByteArray("ini in Arbeit"));
    EXPECT_EQ(inhalt(m_orte.iniDatei), QByteArray("ini"));
    EXPECT_FALSE(zeilen.filter(QStringLiteral("Ein Datenupdate läuft bereits")).isEmpty())
        << zeilen.join(u'\n').toStdString();
}

} // namespace
