#pragma once

// The state of the animal main page, shared by its units (not part of its interface).

#include <controls/IniFile.h>
#include <db/DataSet.h>

#include <optional>

struct TframeStammTier::Private
{
    Private();

    db::DataSet *qTier = nullptr; // the window's animal record (borrowed)
    db::DataSet qBesamungen;
    db::DataSet qKalbungen;
    db::DataSet qSchnellWeiter;
    IniFile layouts;
    QMetaObject::Connection tierFelder;
    std::optional<int> gewaehlteRasse; // the breed the user picked last
    int schnellPos = 0; // quick-next row (its ID) kept across a reload
    bool statusTaste = false; // a key is down in the status list
    bool statusModified = false; // the status changed and is not yet saved
    bool kalbungMenue = false;
    bool besamungMenue = false;
};
