/*
 * Chooses the backend that current() hands out: the installed one, or the Linux one built at first
 * use.
 */
#include "Handheld.h"

#include "HandheldLinux.h"

namespace {
Handheld *installiert = nullptr;
}

Handheld::~Handheld() = default;

Handheld &Handheld::current()
{
    static HandheldLinux system;
    return installiert ? *installiert : system;
}

Handheld *Handheld::install(Handheld *handheld)
{
    Handheld *vorher = installiert;
    installiert = handheld;
    return vorher;
}
