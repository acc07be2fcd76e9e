#pragma once

#include "Handheld.h"

// Linux has no handheld desktop software: its folder is never found, it has no users, no
// HotSync manager and no conduit, and every request is refused.
class HandheldLinux final : public Handheld
{
public:
    [[nodiscard]] QString nichtVerfuegbar() const override;

    bool bibliothekenLaden(QString &fehler) override;
    int desktopPfad(QString &pfad) override;
    int benutzerAnzahl() override;
    bool benutzer(int index, QString &name) override;
    bool dateiInstallieren(const QString &benutzer, const QString &datei) override;
    unsigned apiStatus() override;
    bool synchronisiertGerade() override;
    void hotsyncManagerBeenden() override;
    void hotsyncManagerStarten() override;
    void conduitRegistrieren() override;
    bool markerVorhanden() override;
    void markerLoeschen() override;
    void installationSperren() override;
    void installationFreigeben() override;
};
