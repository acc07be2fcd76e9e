#pragma once

#include "FInternListeWahl.h"

#include <db/Transaction.h>

#include <QStandardItemModel>

#include <memory>

class QPushButton;
class THVDBcxGrid;

enum TInternListeSpalte { spAuswahl, spBezeichnung, spTitel, spId, spAnzahl };

struct TframeInternListeWahl::Private
{
    QStandardItemModel model{0, spAnzahl};
    THVDBcxGrid *grid = nullptr;
    QList<QPushButton *> knoepfe;
    bool mehrOffen = false;
    bool bildschirmAusgabe = true;
    // Open only while "Neu" runs: the new design and the host's default columns together.
    std::unique_ptr<db::Transaction> neu;
};
