/*
 * Gives fixed answers for a system without the handheld software: queries find nothing, the calls
 * for the manager's start and end, the marker and the lock do nothing, and registering the conduit
 * throws.
 */
#include "HandheldLinux.h"

#include <stdexcept>

QString HandheldLinux::nichtVerfuegbar() const
{
    return QStringLiteral("Die Synchronisation mit Palm-Handhelds (HotSync) ist auf diesem System "
                          "nicht verfügbar.");
}

// Nothing to load: the answers below are the desktop software's answers when it is absent.
bool HandheldLinux::bibliothekenLaden(QString &)
{
    // Success here does not mean the software is present; desktopPfad() reports its absence with
    // -1.
    return true;
}

int HandheldLinux::desktopPfad(QString &pfad)
{
    pfad.clear();
    return -1;
}

int HandheldLinux::benutzerAnzahl()
{
    return 0;
}

bool HandheldLinux::benutzer(int, QString &name)
{
    name.clear();
    return false;
}

bool HandheldLinux::dateiInstallieren(const QString &, const QString &)
{
    return false;
}

unsigned HandheldLinux::apiStatus()
{
    // 0 equals neither kApiBereit nor kApiUnbekannt.
    return 0;
}

bool HandheldLinux::synchronisiertGerade()
{
    return false;
}

void HandheldLinux::hotsyncManagerBeenden() { }

void HandheldLinux::hotsyncManagerStarten() { }

void HandheldLinux::conduitRegistrieren()
{
    // Throws instead of returning quietly, so a registration cannot pass for done.
    throw std::runtime_error("Der HotSync-Manager ist auf diesem System nicht vorhanden.");
}

bool HandheldLinux::markerVorhanden()
{
    return false;
}

void HandheldLinux::markerLoeschen() { }

void HandheldLinux::installationSperren() { }

void HandheldLinux::installationFreigeben() { }
