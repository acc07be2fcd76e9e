#pragma once

#include "FMLPEdit.h"
#include "MLPDaten.h"

#include <controls/IniFile.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QMap>

class QMenu;

struct TfrmMLPEdit::Private
{
    explicit Private(db::Database &datenbank)
        : TAMLP(datenbank, {.isolation = db::Isolation::ReadCommitted, .wait = false},
            QStringLiteral("TAMLP"))
        , QProbemelken(TAMLP)
        , QHerdenschnitt(TAMLP)
        , QEinzelwerte(TAMLP)
    {
    }

    db::Transaction TAMLP;
    db::DataSet QProbemelken;
    db::DataSet QHerdenschnitt;
    db::DataSet QEinzelwerte;
    IniFile ini;
    THarnstoffAnzeige harnstoff;
    bool laden = false; // while loading, row changes do not reload the details
    int wunschPM = 0; // a new test day to show after the next load
    int wunschHerde = 0;
    THVDBcxGrid *probemelken = nullptr;
    THVDBcxGrid *herde = nullptr;
    THVDBcxGrid *einzel = nullptr;
    QMap<QString, QPushButton *> knoepfe;
    QMenu *einzelMenue = nullptr;
};

// The grids' columns (FMLPEditGrids.cpp).
void MLPProbemelkenSpalten(THVDBcxGrid &grid);
void MLPHerdeSpalten(THVDBcxGrid &grid);
void MLPEinzelSpalten(
    THVDBcxGrid &grid, const db::DataSet &einzelwerte, const THarnstoffAnzeige &harnstoff);
