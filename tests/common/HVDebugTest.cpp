/*
 * Tests the debug log from the formatting of one entry to the file on disk: time stamp and
 * indentation, choice of the file, clearing, writing from several threads, and conversion to
 * UTF-8. The log file and default folder are shared by the whole process, so each test that writes
 * sets its target first.
 */
#include <common/HVDebug.h>

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

namespace {

// Binary mode keeps the \r\n of the log as it is, since the tests search for it.
std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

} // namespace

TEST(HVDebug, FormatsStampAndIndentsFollowingLines)
{
    struct Row {
        const char *name;
        const char *text;
        const char *expected;
    };
    // LF, CRLF and CR each count as one line break. Following lines are indented by 20 blanks, the
    // width of the stamp with its trailing blank, so the text lines up.
    const Row rows[] = {
        {"one line", "Start", "05/03/2024 07:08:09 Start\r\n"},
        {"lf", "a\nb", "05/03/2024 07:08:09 a\r\n                    b\r\n"},
        {"crlf", "a\r\nb", "05/03/2024 07:08:09 a\r\n                    b\r\n"},
        {"cr", "a\rb", "05/03/2024 07:08:09 a\r\n                    b\r\n"},
        {"empty", "", "05/03/2024 07:08:09 \r\n"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hvdebug::formatLine(row.text, 5, 3, 2024, 7, 8, 9), row.expected);
    }
}

TEST(HVDebug, EmptyNameLogsToDebugTxtInDefaultFolderAndClearStartsAnew)
{
    QTemporaryDir dir;
    SetDebugDefaultFolder(dir.path().toStdString());
    SetDebugLogFile("");
    const std::string file = dir.path().toStdString() + "/debug.txt";
    EXPECT_EQ(DebugLogFile(), file);

    DebugMsg("erste");
    DebugMsg("zweite");
    EXPECT_NE(readFile(file).find("zweite"), std::string::npos);

    DebugClear();
    DebugMsg("neu");
    const std::string content = readFile(file);
    EXPECT_EQ(content.find("erste"), std::string::npos);
    EXPECT_NE(content.find(" neu\r\n"), std::string::npos);
    // Moves the log out of the temporary folder before that folder is deleted.
    SetDebugLogFile(dir.path().toStdString() + "/other.txt");
}

TEST(HVDebug, ConcurrentWritersLoseNoLine)
{
    QTemporaryDir dir;
    const std::string file = dir.path().toStdString() + "/threads.txt";
    SetDebugLogFile(file);
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
        threads.emplace_back([] {
            for (int i = 0; i < 200; ++i)
                DebugMsg("Zeile");
        });
    for (auto &t : threads)
        t.join();
    const std::string content = readFile(file);
    size_t lines = 0;
    // Counts only entries that end whole: if two threads mixed their output within a line, the
    // pattern would be missing and the sum would fall below 8 * 200 = 1600.
    for (size_t pos = 0; (pos = content.find(" Zeile\r\n", pos)) != std::string::npos; ++pos)
        ++lines;
    EXPECT_EQ(lines, 1600u);
}

TEST(HVDebug, UnwritableFileIsSilentlyIgnored)
{
    SetDebugLogFile("/nonexistent-folder/x/debug.txt");
    EXPECT_NO_THROW(DebugMsg("geht ins Leere"));
}

// The log is one encoding: Latin-1 text (of common/ and the engine) is converted, UTF-8 kept.
TEST(HVDebug, TheLogIsUtf8WhateverTheCallerPassed)
{
    struct Row
    {
        const char *name;
        std::string text;
        std::string expected;
    };
    // Text that is not valid UTF-8 as a whole is converted byte by byte: a lone C3 becomes C3 83,
    // and the three bytes of the surrogate become six. The e after \xDF is written as \x65 because
    // a hex escape would take a plain e as a further digit.
    const Row rows[] = {
        {"Latin-1", "M\xFCller Gr\xF6\xDF\x65", "M\xC3\xBCller Gr\xC3\xB6\xC3\x9F\x65"},
        {"UTF-8", "M\xC3\xBCller", "M\xC3\xBCller"},
        {"ASCII", "Tier 17", "Tier 17"},
        {"cut UTF-8 sequence is Latin-1", "Gr\xC3", "Gr\xC3\x83"},
        {"encoded surrogate is no UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(hvdebug::toUtf8(row.text), row.expected);
    }
}

// Without the DEBUG switch there is no log file for traces, but what must leave a trace still
// reaches debug.txt in the data folder, which only its owner may read.
TEST(HVDebug, WithoutALogFileOnlyWhatMustLeaveATraceIsWritten)
{
    QTemporaryDir dir;
    SetDebugDefaultFolder(dir.path().toStdString());
    ResetDebugLogFile();
    const std::string file = dir.path().toStdString() + "/debug.txt";
    DebugMsg("nur eine Spur");
    EXPECT_FALSE(QFile::exists(QString::fromStdString(file)));
    DebugMsgAlways("Fehler: Platte voll");
    const std::string content = readFile(file);
    EXPECT_NE(content.find("Fehler: Platte voll"), std::string::npos);
    EXPECT_EQ(content.find("nur eine Spur"), std::string::npos);
    // Qt reports the rights of the owner and of the current user separately, so a file only its
    // owner can read and write shows both pairs.
    EXPECT_EQ(QFile::permissions(QString::fromStdString(file)),
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // Takes the shared settings off the temporary folder, so later messages do not go there.
    SetDebugDefaultFolder({});
    SetDebugLogFile("/dev/null");
}
