#pragma once

#include <QString>

// The handheld desktop software: installing the handheld program, following its HotSync runs
// and setting the HotSync action need it. Where it is missing, nothing of it can be used and the
// caller shows the reason. The calls mirror the desktop software's own libraries, so the
// installation wizard reads as the desktop software's documentation describes the steps.
class Handheld
{
public:
    virtual ~Handheld();

    // Empty when the handheld software can be used here; otherwise the German reason.
    [[nodiscard]] virtual QString nichtVerfuegbar() const = 0;

    // Loads the desktop software's libraries; false and the German reason when one of them or
    // one of their functions is missing.
    virtual bool bibliothekenLaden(QString &fehler) = 0;
    // The desktop software's folder; a negative answer means it is not installed.
    virtual int desktopPfad(QString &pfad) = 0;
    [[nodiscard]] virtual int benutzerAnzahl() = 0;
    // The index-th user; false when the call fails.
    virtual bool benutzer(int index, QString &name) = 0;
    // Queues a file for the user's handheld at the next HotSync; false when refused.
    virtual bool dateiInstallieren(const QString &benutzer, const QString &datei) = 0;

    // The HotSync manager: its API status, whether a synchronisation runs, closing and starting.
    static constexpr unsigned kApiBereit = 0x10000001;
    static constexpr unsigned kApiUnbekannt = 0x10000003;
    [[nodiscard]] virtual unsigned apiStatus() = 0;
    [[nodiscard]] virtual bool synchronisiertGerade() = 0;
    virtual void hotsyncManagerBeenden() = 0;
    virtual void hotsyncManagerStarten() = 0;

    // Registers the herd program's conduit with the HotSync manager; throws std::runtime_error
    // with the system's text on failure.
    virtual void conduitRegistrieren() = 0;
    // The conduit's sign that it served a HotSync, kept per user.
    [[nodiscard]] virtual bool markerVorhanden() = 0;
    virtual void markerLoeschen() = 0;
    // The installation's lock, by which the conduit tells that an installation is under way.
    virtual void installationSperren() = 0;
    virtual void installationFreigeben() = 0;

    // The installed backend, else the one of this system.
    static Handheld &current();
    // Installs a backend (borrowed; tests) and returns the previous one; nullptr goes back to
    // the system's backend.
    static Handheld *install(Handheld *handheld);
};
