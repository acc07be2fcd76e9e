#include <platform/SingleInstance.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(SingleInstance, ASecondStartAsksTheFirstToComeToTheFront)
{
    QTemporaryDir ordner;
    SingleInstance first(ordner.path());
    ASSERT_TRUE(first.erster());
    EXPECT_TRUE(first.erster()); // asking again changes nothing
    QSignalSpy aktivieren(&first, &SingleInstance::aktivieren);

    {
        SingleInstance second(ordner.path());
        EXPECT_FALSE(second.erster());
    }
    ASSERT_TRUE(aktivieren.wait(5000));
    EXPECT_EQ(aktivieren.count(), 1);

    // Another data folder is another program.
    QTemporaryDir anderer;
    SingleInstance third(anderer.path());
    EXPECT_TRUE(third.erster());
    EXPECT_NE(third.serverName(), first.serverName());
}

TEST(SingleInstance, TheLockGoesWithTheProgram)
{
    QTemporaryDir ordner;
    {
        SingleInstance first(ordner.path());
        ASSERT_TRUE(first.erster());
    }
    SingleInstance next(ordner.path());
    EXPECT_TRUE(next.erster());
}

// Only a lock that a living program holds means "already running"; a folder or a lock that
// cannot be made is an error with its reason (the caller shows it and ends with an error code).
TEST(SingleInstance, ALockThatCannotBeMadeIsAnErrorNotASecondStart)
{
    QTemporaryDir ordner;
    QFile datei(ordner.filePath(QStringLiteral("datei")));
    ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
    datei.close();
    // The lock's place is taken by a folder: no program holds it.
    QDir(ordner.path()).mkpath(QStringLiteral("daten/HV_Bovaro.lock"));

    struct Case
    {
        const char *name;
        QString ordner;
        const char16_t *meldung;
    };
    const Case cases[] = {
        {"data folder below a file", ordner.filePath(QStringLiteral("datei/daten")),
            u"Der Datenordner"},
        {"lock that is no file", ordner.filePath(QStringLiteral("daten")), u"Die Sperrdatei"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SingleInstance instanz(c.ordner);
        try {
            (void)instanz.erster();
            ADD_FAILURE() << "no exception";
        } catch (const std::runtime_error &e) {
            const QString text = QString::fromUtf8(e.what());
            EXPECT_TRUE(text.startsWith(QString::fromUtf16(c.meldung))) << e.what();
            EXPECT_TRUE(text.contains(c.ordner)) << e.what();
        }
    }
}

// A program killed at any point of its start leaves its lock file behind, possibly empty or cut
// short; the kernel drops its lock with it. The next start takes such a file over, whatever it
// holds, and only a living holder keeps a start out.
TEST(SingleInstance, ALeftoverLockFileOfADeadProgramIsTakenOver)
{
    struct Case
    {
        const char *name;
        QByteArray inhalt;
    };
    const Case cases[] = {
        {"empty, killed right after making it", {}},
        {"cut short", "12"},
        {"naming a process that runs (this one)",
            QByteArray::number(QCoreApplication::applicationPid()) + "\nplatform_tests\n"},
        {"not text", QByteArray("\0\xff\n\n\n", 5)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir ordner;
        QFile datei(ordner.filePath(QStringLiteral("HV_Bovaro.lock")));
        ASSERT_TRUE(datei.open(QIODevice::WriteOnly));
        datei.write(c.inhalt);
        datei.close();
        {
            SingleInstance start(ordner.path());
            EXPECT_NO_THROW(EXPECT_TRUE(start.erster()));
            SingleInstance zweiter(ordner.path());
            EXPECT_FALSE(zweiter.erster()); // taken over means held
        }
        SingleInstance danach(ordner.path());
        EXPECT_NO_THROW(EXPECT_TRUE(danach.erster()));
    }
}

TEST(SingleInstance, ALivingHolderKeepsASecondStartOutAndItsFile)
{
    QTemporaryDir ordner;
    const QString datei = ordner.filePath(QStringLiteral("HV_Bovaro.lock"));
    QProcess halter;
    // One process holds it, so that killing it lets the lock go.
    halter.start(QStringLiteral("sh"),
        {QStringLiteral("-c"),
            QStringLiteral("exec 9>>\"$0\" && flock -n 9 && echo da && exec sleep 60"), datei});
    if (!halter.waitForReadyRead(20000))
        GTEST_SKIP() << "needs flock(1)";
    {
        SingleInstance start(ordner.path());
        EXPECT_NO_THROW(EXPECT_FALSE(start.erster()));
    }
    EXPECT_TRUE(QFileInfo::exists(datei));
    halter.kill();
    ASSERT_TRUE(halter.waitForFinished(10000));
    SingleInstance danach(ordner.path());
    EXPECT_TRUE(danach.erster());
}

} // namespace
