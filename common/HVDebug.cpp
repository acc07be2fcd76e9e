#include "HVDebug.h"

#include <cstdio>
#include <ctime>
#include <mutex>

namespace {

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

void appendToFile(const std::string &file, const std::string &line)
{
    FILE *f = std::fopen(file.c_str(), "ab");
    if (!f)
        f = std::fopen(file.c_str(), "wb");
    if (!f)
        return;
    std::fwrite(line.data(), 1, line.size(), f);
    std::fclose(f);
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
    const std::string indent(20, ' ');
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r' || c == '\n') {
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

} // namespace hvdebug

void DebugMsg(std::string_view text)
{
    try {
        const std::time_t now = std::time(nullptr);
        std::tm tm {};
        localtime_r(&now, &tm);
        const std::string line = hvdebug::formatLine(text, tm.tm_mday, tm.tm_mon + 1,
                                                     tm.tm_year + 1900, tm.tm_hour, tm.tm_min,
                                                     tm.tm_sec);
        const std::lock_guard lock(logMutex());
        if (!logFile().empty())
            appendToFile(logFile(), line);
        if (viewerOn()) {
            std::fwrite(line.data(), 1, line.size() - 2, stderr);
            std::fputc('\n', stderr);
        }
    } catch (...) {
        // Out of memory while tracing: the trace is lost, the caller goes on.
    }
}

void DebugClear()
{
    try {
        const std::lock_guard lock(logMutex());
        if (!logFile().empty())
            std::remove(logFile().c_str());
    } catch (...) {
    }
}

void SetDebugLogFile(const std::string &datei)
{
    try {
        const std::lock_guard lock(logMutex());
        if (!datei.empty()) {
            logFile() = datei;
        } else {
            std::string folder = defaultFolder();
            if (!folder.empty() && folder.back() != '/')
                folder += '/';
            logFile() = folder + "debug.txt";
        }
    } catch (...) {
    }
}

std::string DebugLogFile()
{
    const std::lock_guard lock(logMutex());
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
