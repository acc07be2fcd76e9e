#include "EngineRoot.h"

#include <ibase.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace db {

EngineRoot useEngineRootBesideProgram()
{
    namespace fs = std::filesystem;
    std::error_code fehler;
    const fs::path programm = fs::read_symlink("/proc/self/exe", fehler);
    const fs::path ordner = programm.parent_path() / "firebird";
    // Set even when the folder is missing: the system's settings must never apply silently.
    setenv("FIREBIRD", ordner.c_str(), 1);
    const bool vollstaendig = fs::is_regular_file(ordner / "firebird.conf", fehler);
    return {QString::fromStdString(ordner.string()), vollstaendig};
}

void shutDownEngine(int timeoutMs)
{
    fb_shutdown(static_cast<unsigned>(timeoutMs), fb_shutrsn_app_stopped);
}

} // namespace db
