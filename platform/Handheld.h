#pragma once

#include <QString>

// The handheld desktop software: installing the handheld program and setting the HotSync action
// need it. Where it is missing, nothing of it can be used and the caller shows the reason.
class Handheld
{
public:
    virtual ~Handheld();

    // Empty when the handheld software can be used here; otherwise the German reason.
    [[nodiscard]] virtual QString nichtVerfuegbar() const = 0;

    // The installed backend, else the one of this system.
    static Handheld &current();
    // Installs a backend (borrowed; tests) and returns the previous one; nullptr goes back to
    // the system's backend.
    static Handheld *install(Handheld *handheld);
};
