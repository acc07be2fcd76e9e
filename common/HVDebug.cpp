/*
 * Writes time-stamped trace lines to a log file, to stderr, or to both. A message is first made
 * valid UTF-8 and laid out as a CRLF line, then written under one mutex that also guards the file
 * name, the default folder and the viewer switch. DebugMsg() writes only where tracing has been
 * turned on, while DebugMsgAlways() falls back to the default folder and also prints to stderr.
 * Failures to write are swallowed, so tracing does not stop the caller.
 */
#include "HVDebug.h"

#include <cstdio>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Created on first use, so messages from static initialisers in other sources find it ready. It is
// not recursive: helpers called with the lock held must not take it again.
std::mutex &logMutex()
{
    static std::mutex m;
    return m;
}

// Guarded by logMutex().
std::string &logFile()
{
    static std::string f;
    return f;
}
std::string &defaultFolder()
{
    static std::string f;
    return f;
}
bool &viewerOn()
{
    static bool on = false;
    return on;
}

// Opens the file anew for each line, so a changed name or a removed file takes effect with the
// next message. Mode 0600 applies only when the file is created.
void appendToFile(const std::string &file, const std::string &line)
{
    // The log may name databases, users and paths: for its owner only.
    const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    size_t done = 0;
    while (done < line.size()) {
        // write() may take only part of the line, hence the loop; on an error the rest of the line
        // is dropped.
        const ssize_t n = ::write(fd, line.data() + done, line.size() - done);
        if (n <= 0)
            break;
        done += size_t(n);
    }
    ::close(fd);
}

// Reads the folder without locking, so the caller must hold logMutex(). An empty result means that
// no default folder is set.
std::string defaultLogFile()
{
    std::string folder = defaultFolder();
    if (folder.empty())
        return {};
    if (folder.back() != '/')
        folder += '/';
    return folder + "debug.txt";
}

std::string stampedLine(std::string_view text)
{
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    // Runs before the lock is taken, so it needs the reentrant localtime_r rather than localtime
    // with its shared buffer.
    localtime_r(&now, &tm);
    return hvdebug::formatLine(hvdebug::toUtf8(text), tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900,
        tm.tm_hour, tm.tm_min, tm.tm_sec);
}

void toStderr(const std::string &line)
{
    // Leaves out the closing CRLF that formatLine() always adds; a line shorter than two bytes
    // would make the length wrap around.
    std::fwrite(line.data(), 1, line.size() - 2, stderr);
    std::fputc('\n', stderr);
}

// Length of the UTF-8 sequence starting at text[i], 0 when it is not valid UTF-8.
size_t utf8Length(std::string_view text, size_t i)
{
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char c = byte(i);
    size_t n = 0;
    unsigned min = 0;
    if (c < 0x80)
        return 1;
    if ((c & 0xE0) == 0xC0) {
        n = 2;
        min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
        n = 3;
        min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
        n = 4;
        min = 0x10000;
    } else {
        return 0;
    }
    if (i + n > text.size())
        return 0;
    // Keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07 for four.
    // For C3 BC this gives 3, and the loop makes it 3 * 64 + 60 = 252, the letter \374.
    unsigned cp = c & (0x7F >> n);
    for (size_t k = 1; k < n; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80)
            return 0;
        cp = (cp << 6) | (byte(i + k) & 0x3F);
    }
    // Refuses overlong forms (C0 80 decodes to 0, below 0x80), values past the Unicode range and
    // UTF-16 surrogates.
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
        return 0;
    return n;
}

} // namespace

namespace hvdebug {

std::string formatLine(std::string_view text, int day, int month, int year, int hour, int minute,
                       int second)
{
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%02d/%02d/%04d %02d:%02d:%02d", day, month, year, hour,
                  minute, second);
    std::string line(stamp);
    line += ' ';
    // The stamp's 19 characters plus one space, so continuation lines start under the text of the
    // first.
    const std::string indent(20, ' ');
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
            // CRLF counts as one break, as does a lone CR or LF.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            line += "\r\n";
            line += indent;
        } else {
            line += c;
        }
    }
    line += "\r\n";
    return line;
}

std::string toUtf8(std::string_view text)
{
    for (size_t i = 0; i < text.size();) {
        const size_t n = utf8Length(text, i);
        // One invalid sequence makes the whole text count as Latin-1, including parts that were
        // valid UTF-8. There FC becomes C3 BC: FC >> 6 is 3, and its low six bits are 3C.
        if (n == 0) {
            std::string out;
            out.reserve(text.size() * 2);
            for (const char ch : text) {
                const auto c = static_cast<unsigned char>(ch);
                if (c < 0x80) {
                    out += ch;
                } else {
                    out += static_cast<char>(0xC0 | (c >> 6));
                    out += static_cast<char>(0x80 | (c & 0x3F));
                }
            }
            return out;
        }
        i += n;
    }
    return std::string(text);
}

} // namespace hvdebug

void DebugMsg(std::string_view text)
{
    try {
        const std::string line = stampedLine(text);
        const std::lock_guard lock(logMutex());
        if (!logFile().empty())
            appendToFile(logFile(), line);
        if (viewerOn())
            toStderr(line);
    } catch (...) {
        // Out of memory while tracing: the trace is lost, the caller goes on.
    }
}

void DebugMsgAlways(std::string_view text)
{
    try {
        const std::string line = stampedLine(text);
        const std::lock_guard lock(logMutex());
        const std::string file = logFile().empty() ? defaultLogFile() : logFile();
        if (!file.empty())
            appendToFile(file, line);
        toStderr(line);
    } catch (...) {
    }
}

void DebugClear()
{
    try {
        const std::lock_guard lock(logMutex());
        // Removes only a file set by SetDebugLogFile(); what DebugMsgAlways() wrote to the default
        // folder without one stays.
        if (!logFile().empty())
            std::remove(logFile().c_str());
    } catch (...) {
    }
}

void SetDebugLogFile(const std::string &datei)
{
    try {
        const std::lock_guard lock(logMutex());
        // An empty name still turns logging on. The default folder is resolved now, so it must be
        // set beforehand; a later change does not move the log. Without one, debug.txt lands in
        // the working directory.
        logFile() = datei.empty() ? defaultLogFile() : datei;
        if (logFile().empty())
            logFile() = "debug.txt";
    } catch (...) {
    }
}

void ResetDebugLogFile()
{
    const std::lock_guard lock(logMutex());
    // Ends file output for DebugMsg(), but DebugMsgAlways() goes on in the default folder if one
    // is set.
    logFile().clear();
}

std::string DebugLogFile()
{
    const std::lock_guard lock(logMutex());
    // The copy is made before the lock is released, so the caller's string is unaffected by later
    // changes.
    return logFile();
}

void SetDebugDefaultFolder(const std::string &ordner)
{
    try {
        const std::lock_guard lock(logMutex());
        defaultFolder() = ordner;
    } catch (...) {
    }
}

void SetDebugViewer(bool ein)
{
    const std::lock_guard lock(logMutex());
    viewerOn() = ein;
}
