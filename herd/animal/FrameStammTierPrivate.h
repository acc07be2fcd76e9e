#pragma once

// The state of the animal main page, shared by its units (not part of its interface).

#include <controls/IniFile.h>
#include <db/DataSet.h>

#include <optional>

// The focused row of a list (insemination, check or calving), kept across a reload.
struct TListenZeile
{
    bool vorhanden = false;
    db::Value id;
    db::Value nr;
    QString bt; // B insemination, else pregnancy check; empty for calvings
};
[[nodiscard]] TListenZeile ListenZeile(const db::DataSet &q);
void GeheZuZeile(db::DataSet &q, const TListenZeile &zeile);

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
    int geoeffnetFuer = -1; // the animal the two lists were opened for
    bool statusTaste = false; // a key is down in the status list
    bool statusModified = false; // the status changed and is not yet saved
    bool kalbungMenue = false;
    bool besamungMenue = false;
};
