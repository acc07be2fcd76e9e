#pragma once

#include <string>
#include <string_view>

// The program's trace channel. Built into both the program and the server function library,
// so it is Qt-free, thread-safe and never throws: a trace must not break what it traces.
// Text is Latin-1 (as everywhere in common/).

// Appends the message to the log file (when one is set) and sends it to the viewer sink.
void DebugMsg(std::string_view text);
// Deletes the log file (the next message starts it anew).
void DebugClear();
// Sets the log file; an empty name means "debug.txt" in the default log folder.
void SetDebugLogFile(const std::string &datei);
// The current log file, empty when none is set.
std::string DebugLogFile();
// The folder an empty log-file name resolves to (the data folder); set at start-up.
void SetDebugDefaultFolder(const std::string &ordner);
// The stand-in for the external debug viewer: standard error. Off until switched on.
void SetDebugViewer(bool ein);

namespace hvdebug {
// The file line for one message: "dd/mm/yyyy hh:nn:ss text", CR LF line breaks, every line
// after the first indented by 20 blanks; ends with CR LF.
std::string formatLine(std::string_view text, int day, int month, int year, int hour, int minute,
                       int second);
} // namespace hvdebug
