#include "HandheldLinux.h"

QString HandheldLinux::nichtVerfuegbar() const
{
    return QStringLiteral("Die Synchronisation mit Palm-Handhelds (HotSync) ist auf diesem System "
                          "nicht verfügbar.");
}
