/*
 * Formats the version constants as text and tells whether the user can write to the program's
 * folder. The form of IstAdmin without arguments finds that folder through the link to the running
 * executable and hands it to the other form.
 */
#include "ProgVersion.h"

#include <cstdio>
#include <filesystem>

#include <unistd.h>

std::string GetProgVersion()
{
    return std::to_string(progversion::kHaupt) + '.' + std::to_string(progversion::kNeben) + '.'
        + std::to_string(progversion::kRelease);
}

std::string GetProgVersionKurz()
{
    return std::to_string(progversion::kHaupt) + '.' + std::to_string(progversion::kNeben);
}

std::string GetProgVersionNum()
{
    char text[32];
    // The fixed width keeps the parts apart: 4, 12 and 3 would give "4012003".
    std::snprintf(text, sizeof text, "%d%03d%03d", progversion::kHaupt, progversion::kNeben,
        progversion::kRelease);
    return text;
}

bool IstAdmin()
{
    std::error_code fehler;
    const auto programm = std::filesystem::read_symlink("/proc/self/exe", fehler);
    if (fehler)
        return false;
    return IstAdmin(programm.parent_path().string());
}

bool IstAdmin(const std::string &programmOrdner)
{
    // The error code overload reports a failed lookup as false instead of throwing.
    std::error_code fehler;
    if (programmOrdner.empty() || !std::filesystem::is_directory(programmOrdner, fehler))
        return false;
    // access() asks with the real user's rights, which is the question here.
    return access(programmOrdner.c_str(), W_OK) == 0;
}
