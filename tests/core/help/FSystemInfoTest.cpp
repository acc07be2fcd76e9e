/*
 * Checks the system information, version and credits windows, and the functions that collect and
 * format the list of program files. The first two tests call those functions directly and need no
 * window. The others use a fixture that writes a database path and a small SQL script to disk,
 * then sets the global Einstellungen before a window is built. The script test lets the window run
 * the script and then looks at the database over a separate connection.
 */
#include "core/GrundeinstellungenFixture.h"

#include <core/help/FInformation.h>
#include <core/help/FSystemInfo.h>
#include <core/help/FVersionInfo.h>
#include <core/help/FilesVersionInfo.h>
#include <support/ScriptedResponder.h>

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QFile>
#include <QLabel>
#include <QTableWidget>
#include <QTest>

namespace {

// The fields are padded to start at columns 20 and 40. "HV_Bovaro," has 10 characters and gets 10
// blanks. "libQt6Widgets.so.6.4.2," has 23, so a single blank follows and the version starts at
// column 24; its own padding shrinks from 14 blanks to 10, which brings the path back to column
// 40.
TEST(FilesVersionInfoTest, ClipboardTextPadsShortNamesOnly)
{
    const std::vector<TFileInfo> dateien = {
        {QStringLiteral("HV_Bovaro"), QStringLiteral("/opt/hv"), QStringLiteral("4.0.0"), {}, true},
        {QStringLiteral("libQt6Widgets.so.6.4.2"), QStringLiteral("/usr/lib"),
            QStringLiteral("6.4.2"), {}, true},
    };
    const QString text
        = VersionsText(QStringLiteral("/opt/hv/"), QStringLiteral("/daten/Bovaro.fdb"),
            QStringLiteral("4.0.0"), QStringLiteral("Debian"), dateien);
    EXPECT_EQ(text,
        QStringLiteral("Programmverzeichnis: /opt/hv/\r\n"
                       "Datenbank:           /daten/Bovaro.fdb\r\n"
                       "Programmversion:     4.0.0\r\n"
                       "Betriebssystem:      Debian\r\n"
                       "\r\n"
                       "Dateien:\r\n"
                       "========\r\n"
                       "\r\n"
                       "HV_Bovaro,          4.0.0,              /opt/hv\r\n"
                       "libQt6Widgets.so.6.4.2, 6.4.2,          /usr/lib\r\n"
                       "\r\n"
                       "Ende der Dateiliste.\r\n"
                       "\r\n"));
}

TEST(FilesVersionInfoTest, ProgramAndServerLibraryFirstEachLibraryOnce)
{
    const QString programm = QCoreApplication::applicationFilePath();
    const QString udf = QStringLiteral(BOVARO_BINARY_DIR "/udf/bovaro_udf.so");
    // Stops here when the server library has not been built, since the checks below would
    // otherwise fail for a misleading reason.
    ASSERT_TRUE(QFileInfo::exists(udf));
    // Both need the C++ library.
    ASSERT_TRUE(TFilesVersionInfo::Needed(udf).contains(QStringLiteral("libstdc++.so.6")));
    const std::vector<TFileInfo> dateien = SammleDateiVersionen(programm, udf, false);
    // The program, the server library and at least one library they depend on.
    ASSERT_GE(dateien.size(), 3u);
    EXPECT_EQ(dateien[0].Filename, QFileInfo(programm).fileName());
    EXPECT_EQ(dateien[1].Filename, QStringLiteral("bovaro_udf.so"));
    EXPECT_EQ(dateien[1].Description, QStringLiteral("Server-Funktionen von HV Bovaro"));
    // Both files need this library, so collecting dependencies without removing duplicates would
    // count it twice.
    int cxx = 0;
    for (const TFileInfo &d : dateien) {
        if (d.Filename.startsWith(QStringLiteral("libstdc++.so"))) {
            ++cxx;
            EXPECT_FALSE(d.Version.isEmpty());
        }
    }
    EXPECT_EQ(cxx, 1);
    // A plain text file has no dependencies to list, and its module name is simply the file name
    // without the directory.
    EXPECT_TRUE(TFilesVersionInfo::Needed(QStringLiteral("/etc/hostname")).isEmpty());
    EXPECT_EQ(TFilesVersionInfo::GetModuleByName(QStringLiteral("/etc/hostname")),
        QStringLiteral("hostname"));
}

class FSystemInfoTest : public GrundeinstellungenFixture
{
protected:
    void SetUp() override
    {
        GrundeinstellungenFixture::SetUp();
        m_database.detachAll();
        IniFile ini(iniPfad());
        // The path goes into the settings file before the settings object is built; the window
        // test expects to read the same path back.
        ini.setValue(QStringLiteral("Datenbank"), QStringLiteral("Pfad"), m_database.path());
        ini.save();
        m_einstellungen = std::make_unique<TEinstellungen>(
            m_leer, std::make_unique<FakeAutostart>(m_autostart));
        // A plain pointer to the object that m_einstellungen owns, so it must not outlive that
        // object.
        Einstellungen = m_einstellungen.get();
        m_skript = QDir(m_home.path()).filePath(QStringLiteral("reparatur.sql"));
        QFile f(m_skript);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The script has two statements, split by the "-=#=-" line, and a TEST line naming the
        // table it creates. The umlaut shows whether the UTF-8 text reaches the database intact.
        // The file is closed, and so flushed, when f leaves the scope.
        f.write("TEST: TABLE(T_SKRIPT_PROBE)\nCREATE TABLE T_SKRIPT_PROBE (NAME VARCHAR(20));\n"
                "-=#=-\nINSERT INTO T_SKRIPT_PROBE VALUES ('Grünland');\n");
    }
    void TearDown() override
    {
        // Cleared before the base class cleans up, so that the global does not point to a
        // destroyed settings object.
        Einstellungen = nullptr;
        GrundeinstellungenFixture::TearDown();
    }
    // Tells three states apart: "keine Tabelle" without the table, an empty string for a table
    // without rows, otherwise the name in the first row.
    QString probe()
    {
        db::Database datenbank;
        // A fresh attachment sees committed data only, so work left open by the window would not
        // count as done.
        datenbank.attach(m_database.path(), {QStringLiteral("SYSDBA"), {}, {}});
        db::Transaction ta(datenbank);
        db::Query q(ta,
            QStringLiteral("SELECT COUNT(*) FROM RDB$RELATIONS WHERE RDB$RELATION_NAME = "
                           "'T_SKRIPT_PROBE'"));
        // The system table is asked first because a SELECT on a missing table would raise an
        // error.
        q.execute();
        if (!q.next() || q.field(0).asInt(0) == 0)
            return QStringLiteral("keine Tabelle");
        db::Query w(ta, QStringLiteral("SELECT NAME FROM T_SKRIPT_PROBE"));
        w.execute();
        return w.next() ? w.field(0).asString() : QString();
    }

    db::Database m_leer;
    QString m_skript;
};

TEST_F(FSystemInfoTest, WindowShowsWhereThingsAre)
{
    TfrmSystemInfo fenster;
    EXPECT_EQ(fenster.windowTitle(), QStringLiteral("System-Informationen"));
    EXPECT_EQ(fenster.Datenbank()->text(), m_database.path());
    EXPECT_EQ(
        fenster.findChild<QLabel *>(QStringLiteral("Version"))->text(), QStringLiteral("4.0.0"));
}

// The rounds that must change nothing come first: once "Yes" has created the table, probe() could
// no longer show that they left the database alone.
TEST_F(FSystemInfoTest, ScriptRunsOnlyAfterTheWarning)
{
    TfrmSystemInfo fenster;
    fenster.SkriptSelect = [this](QWidget *) { return m_skript; };
    {
        SCOPED_TRACE("No");
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::No);
        fenster.AdvBitBtn1Click();
        ASSERT_EQ(boxes.texts().size(), 1);
        EXPECT_TRUE(boxes.texts().at(0).startsWith(QStringLiteral("Achtung!\n\nDas ausführen")));
        EXPECT_TRUE(
            boxes.texts().at(0).contains(m_skript + QStringLiteral("\n\nwirklich ausführen?")));
        EXPECT_EQ(boxes.shown().at(0).defaultButton, 1);
        EXPECT_EQ(probe(), QStringLiteral("keine Tabelle"));
    }
    {
        SCOPED_TRACE("cancelled choice");
        // An empty path stands for a cancelled file choice, which must end the action before the
        // warning appears.
        fenster.SkriptSelect = [](QWidget *) { return QString(); };
        ScriptedResponder boxes;
        fenster.AdvBitBtn1Click();
        EXPECT_TRUE(boxes.texts().isEmpty());
    }
    {
        SCOPED_TRACE("Yes");
        fenster.SkriptSelect = [this](QWidget *) { return m_skript; };
        ScriptedResponder boxes;
        boxes.press(MsgDlgBtn::Yes);
        fenster.AdvBitBtn1Click();
        // Text 0 is the warning, text 1 the closing message.
        EXPECT_EQ(boxes.texts().at(1),
            QStringLiteral("Das Datenbank-Skript wurde ausgeführt.\nBeenden Sie HV Bovaro und "
                           "starten Sie das\nProgramm ggfs. erneut."));
        EXPECT_EQ(probe(), QStringLiteral("Grünland"));
    }
}

// The window opens at once and reads the files once it shows.
TEST_F(FSystemInfoTest, VersionWindowListsAndCopies)
{
    TfrmVersionInfo fenster;
    EXPECT_EQ(fenster.Liste()->rowCount(), 0) << "nothing read before the window shows";
    fenster.show();
    // show() returns before the files are read. The reading waits for the event loop, which
    // QTRY_VERIFY below keeps running until rows arrive.
    EXPECT_EQ(fenster.Liste()->rowCount(), 0);
    QTRY_VERIFY(fenster.Liste()->rowCount() > 2);
    EXPECT_EQ(fenster.Liste()->item(0, 0)->text(),
        QFileInfo(QCoreApplication::applicationFilePath()).fileName());
    fenster.ZwischenablageClick();
    const QString text = QApplication::clipboard()->text();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Programmverzeichnis: "))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("Ende der Dateiliste.\r\n\r\n")));
}

// The same click handler opens and closes the panel. isHidden() is used because the window itself
// is not shown here: isVisible() would be false in both states.
TEST_F(FSystemInfoTest, CreditsScrollExactlyWhileShown)
{
    TfrmInformation fenster;
    EXPECT_TRUE(fenster.DankPanel()->isHidden());
    EXPECT_FALSE(fenster.scrollt());
    fenster.DankesworteClick();
    EXPECT_FALSE(fenster.DankPanel()->isHidden());
    EXPECT_TRUE(fenster.scrollt());
    fenster.DankesworteClick();
    EXPECT_TRUE(fenster.DankPanel()->isHidden());
    EXPECT_FALSE(fenster.scrollt());
}

} // namespace
