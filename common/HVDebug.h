#pragma once

#include <string>
#include <string_view>

// The program's trace channel. Built into both the program and the server function library,
// so it is Qt-free, thread-safe and never throws: a trace must not break what it traces.
// The log is UTF-8: a message that is not valid UTF-8 (Latin-1 text of common/ or of the
// engine) is converted as Latin-1. The log file is created readable by its owner only.

// A trace: appended to the log file (when one is set, the DEBUG switch) and sent to the viewer
// sink (when it is on).
void DebugMsg(std::string_view text);
// What must leave a trace in every run (errors, warnings, escaped exceptions): appended to the
// log file, without one to debug.txt in the default log folder, and written to standard error.
void DebugMsgAlways(std::string_view text);
// Deletes the log file (the next message starts it anew).
void DebugClear();
// Sets the log file; an empty name means "debug.txt" in the default log folder.
void SetDebugLogFile(const std::string &datei);
// No log file for traces (DebugMsgAlways still writes to debug.txt in the default folder).
void ResetDebugLogFile();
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
// The text as UTF-8: valid UTF-8 stays as it is, anything else is read as Latin-1.
std::string toUtf8(std::string_view text);
} // namespace hvdebug
