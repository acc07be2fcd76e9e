/*
 * Shows a window and saves its picture as PNG, but only when an environment variable names a
 * target folder.
 */
#include "Bildschirmfoto.h"

#include <QDir>
#include <QString>
#include <QWidget>

void bildschirmfoto(QWidget &fenster, const QString &name)
{
    const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
    if (ordner.isEmpty())
        return;
    QDir().mkpath(ordner);
    fenster.show();
    fenster.grab().save(QDir(ordner).filePath(name + QStringLiteral(".png")));
}
