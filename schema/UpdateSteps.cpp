/*
 * Holds the fixed table of update steps and derives the names of the archive entries from it. The
 * table's order is the order of the chain, and each step starts at the version where the one
 * before it ended.
 */
#include "UpdateSteps.h"

#include <array>

namespace {

constexpr UpdateStep step(int v1, int s1, int v2, int s2, int part = 1)
{
    return UpdateStep{{v1, s1}, {v2, s2}, part};
}

// Some versions take two steps: 1.9 to 1.9 leaves the version unchanged, then part 2 leads to
// 1.10. Part 1 must stand first, since both start at 1.9.
constexpr std::array steps = {
    step(1, 0, 1, 1),
    step(1, 1, 1, 2),
    step(1, 2, 1, 3),
    step(1, 3, 1, 4),
    step(1, 4, 1, 5),
    step(1, 5, 1, 6),
    step(1, 6, 1, 7),
    step(1, 7, 1, 8),
    step(1, 8, 1, 9),
    step(1, 9, 1, 9),
    step(1, 9, 1, 10, 2),
    step(1, 10, 1, 11),
    step(1, 11, 1, 12),
    step(1, 12, 1, 13),
    step(1, 13, 1, 14),
    step(1, 14, 1, 15),
    step(1, 15, 1, 16),
    step(1, 16, 1, 17),
    step(1, 17, 1, 17),
    step(1, 17, 1, 18, 2),
    step(1, 18, 1, 19),
    step(1, 19, 1, 19),
    step(1, 19, 1, 20, 2),
    step(1, 20, 1, 21),
    step(1, 21, 1, 22),
    step(1, 22, 1, 23),
    step(1, 23, 1, 24),
    step(1, 24, 1, 25),
    step(1, 25, 1, 26),
    step(1, 26, 1, 27),
    step(1, 27, 2, 1),
};
static_assert(steps.size() == 31);

} // namespace

QString SchemaVersion::toString() const
{
    return QStringLiteral("%1.%2").arg(version).arg(subversion);
}

QString UpdateStep::entryName() const
{
    // Part 2 from 1.9 to 1.10 gives "upd-1-9-1-10-2.sql".
    return QStringLiteral("upd-%1-%2-%3-%4-%5.sql")
        .arg(from.version)
        .arg(from.subversion)
        .arg(to.version)
        .arg(to.subversion)
        .arg(part);
}

namespace UpdateSteps {

QString baseEntryName()
{
    return QStringLiteral("basis-1-0.sql");
}

QString objectsEntryName()
{
    return QStringLiteral("objekte.sql");
}

std::span<const UpdateStep> chain()
{
    // The span refers to the static table, so it stays valid for the whole run.
    return steps;
}

} // namespace UpdateSteps
