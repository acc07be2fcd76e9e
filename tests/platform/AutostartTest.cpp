/*
 * Checks the autostart entry on real files in temporary folders, so the user's own autostart
 * folder stays untouched. The first test follows one entry through its life: absent, written,
 * written again, removed. The second calls the static execLine directly and needs no folder. The
 * last makes creating the folder impossible and expects an exception.
 */
#include <platform/AutostartXdg.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A file that cannot be opened gives an empty string, so a missing entry shows up as failed text
// checks in the caller.
QString readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

} // namespace

TEST(AutostartXdg, EnableWritesAnEntryThatStartsTheProgramAndDisableRemovesIt)
{
    QTemporaryDir config;
    // The folder does not exist yet: enable makes it.
    AutostartXdg autostart(QDir(config.path()).filePath(QStringLiteral("autostart")));
    EXPECT_FALSE(autostart.isEnabled());
    autostart.disable(); // nothing to remove

    autostart.enable(QStringLiteral("/opt/hv-bovaro/HV_Bovaro"), {QStringLiteral("-Hinweise")});
    EXPECT_TRUE(autostart.isEnabled());
    const QString text = readFile(autostart.entryPath());
    EXPECT_TRUE(text.startsWith(u"[Desktop Entry]\n"));
    EXPECT_TRUE(text.contains(u"\nType=Application\n"));
    EXPECT_TRUE(text.contains(u"\nExec=/opt/hv-bovaro/HV_Bovaro -Hinweise\n"));

    autostart.enable(QStringLiteral("/opt/hv-bovaro/HV_Bovaro"), {QStringLiteral("-Hinweise")});
    EXPECT_TRUE(autostart.isEnabled()); // again: replaced, not doubled
    autostart.disable();
    EXPECT_FALSE(autostart.isEnabled());
    EXPECT_FALSE(QFile::exists(autostart.entryPath()));
}

TEST(AutostartXdg, ExecLineQuotesWhatTheDesktopEntryRulesReserve)
{
    struct Row
    {
        const char *name;
        QString program;
        QString expected;
    };
    // Reserved characters pass through two layers: quoting puts a backslash before $ and the quote
    // mark, then the entry's string escaping doubles that backslash. So a$b"c stands in the file
    // with two backslashes before each. A percent sign starts a field code and is doubled, without
    // needing quotes.
    const Row rows[] = {
        {"plain", QStringLiteral("/usr/bin/HV_Bovaro"),
            QStringLiteral("/usr/bin/HV_Bovaro -Hinweise")},
        {"blank", QStringLiteral("/home/bauer/HV Bovaro/HV_Bovaro"),
            QStringLiteral("\"/home/bauer/HV Bovaro/HV_Bovaro\" -Hinweise")},
        {"dollar and quote", QStringLiteral("/x/a$b\"c"),
            QStringLiteral("\"/x/a\\\\$b\\\\\"c\" -Hinweise")},
        {"percent", QStringLiteral("/x/100%"), QStringLiteral("/x/100%% -Hinweise")},
        {"umlaut", QStringLiteral("/home/müller/HV_Bovaro"),
            QStringLiteral("/home/müller/HV_Bovaro -Hinweise")},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(AutostartXdg::execLine(row.program, {QStringLiteral("-Hinweise")}), row.expected);
    }
}

TEST(AutostartXdg, AFolderThatCannotBeMadeGivesAGermanError)
{
    QTemporaryDir config;
    // A plain file takes the parent's place, so no folder can be made below it.
    const QString blocker = QDir(config.path()).filePath(QStringLiteral("datei"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    AutostartXdg autostart(QDir(blocker).filePath(QStringLiteral("autostart")));
    try {
        autostart.enable(QStringLiteral("/usr/bin/HV_Bovaro"), {});
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error &e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).startsWith(u"Der Autostart-Eintrag "));
    }
}
