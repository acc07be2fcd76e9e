#pragma once

#include <QString>

#include <compare>
#include <span>

// A schema version V.S as stored in T_EINSTELLUNGEN ("Version" and "Unterversion").
struct SchemaVersion
{
    int version = 0;
    int subversion = 0;

    [[nodiscard]] QString toString() const; // "1.27"
    friend auto operator<=>(const SchemaVersion &, const SchemaVersion &) = default;
};

// One step of the update chain: the script "upd-V1-S1-V2-S2-P.sql" of the archive brings the
// schema from one version to the next. A step from a version to itself is the first part of a
// transition whose second part follows at once.
struct UpdateStep
{
    SchemaVersion from;
    SchemaVersion to;
    int part = 1;

    [[nodiscard]] QString entryName() const; // lower case, as in the archive
};

namespace UpdateSteps {

inline constexpr SchemaVersion baseVersion{1, 0}; // where a new database starts
inline constexpr SchemaVersion programVersion{2, 1}; // what this program needs

// The archive entry that creates a new database at the base version.
[[nodiscard]] QString baseEntryName();
// The archive entry holding objects/ alone (the last step runs it too): what a database at the
// program's version is renewed from when its procedures, triggers and views differ.
[[nodiscard]] QString objectsEntryName();
// The 31 steps from 1.0 to 2.1, in the order they run.
[[nodiscard]] std::span<const UpdateStep> chain();

} // namespace UpdateSteps
