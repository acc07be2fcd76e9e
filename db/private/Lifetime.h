#pragma once

// Private to db/ (and its tests): what the tests use to show that the handle rule of
// private/Fb.h (which calls end an interface's life) holds for the client library in use, and
// that nothing is left held.

#include <QString>

namespace db::detail {

// Firebird references that db/ holds at this moment.
[[nodiscard]] long heldFirebirdReferences();

// For each call that ends a server object: does it also release the interface on success?
// Found out with an extra reference on a scratch database at path (created and dropped).
struct ReleaseRules
{
    bool transactionCommit = false;
    bool transactionRollback = false;
    bool resultSetClose = false;
    bool statementFree = false;
    bool blobClose = false;
    bool blobCancel = false;
    bool eventsCancel = false;
    bool attachmentDetach = false;
    bool attachmentDrop = false;
    bool serviceDetach = false;
};
[[nodiscard]] ReleaseRules probeReleaseRules(const QString &path);

} // namespace db::detail
