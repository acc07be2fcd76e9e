#pragma once

#include <QString>
#include <QStringList>

// Opens a program, file or address as the desktop does. An executable file (a path, or a bare
// name found on PATH) is started with `parameter` as its argument list, in `verzeichnis` when
// given, and left running; each parameter reaches the program as it stands, never through a
// shell. Any other existing file goes to the desktop's program for its type, and an address
// ("https://...", "mailto:...") to the desktop's handler. A relative path is taken from
// `verzeichnis` when given. False when nothing could be started.
bool StarteDatei(
    const QString &datei, const QStringList &parameter = {}, const QString &verzeichnis = {});

// True when the file exists and begins with the zip local-file-header signature "PK\3\4".
// Never throws: a file that cannot be read gives false.
bool IstZipDatei(const QString &datei);
