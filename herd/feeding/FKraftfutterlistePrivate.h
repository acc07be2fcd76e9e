#pragma once

#include "FKraftfutterliste.h"
#include "KraftfutterDaten.h"

#include <controls/IniFile.h>
#include <db/DataSet.h>
#include <db/Transaction.h>

#include <QStandardItemModel>

// Columns of the stall grid's and the list grid's models.
enum AufstallSpalte { asId, asPlatz, asKnr, asName, asNummer };
enum ListeSpalte { lsId, lsKnr, lsName, lsLaktage, lsMilch, lsKraftfutter, lsFett };

struct TfrmKraftfutterliste::Private
{
    explicit Private(db::Database &datenbank)
        : TAKraftfutterliste(datenbank, {.isolation = db::Isolation::ReadCommitted, .wait = false},
            QStringLiteral("TAKraftfutterliste"))
        , QKraftfutterliste(TAKraftfutterliste)
    {
    }

    // Runs f in TAKraftfutterliste and commits at once; rolls back when f throws.
    template <class F> void inTransaktion(F &&f)
    {
        TAKraftfutterliste.start();
        try {
            f(TAKraftfutterliste);
            TAKraftfutterliste.commit();
        } catch (...) {
            TAKraftfutterliste.rollback();
            throw;
        }
    }

    db::Transaction TAKraftfutterliste;
    db::DataSet QKraftfutterliste; // the rows handed to printing
    TLongWordList FBetriebsstaettenIDs;
    int FAktBetriebsstaette = 0; // index of the site whose stall order is shown
    int FKorrAktLakt = 1;
    TKraftfutterKurve kurve; // the group being edited
    QStandardItemModel aufstallModel;
    QStandardItemModel hinzuModel;
    QStandardItemModel listeModel;
    QList<TKraftfutterZeile> zeilen;
    QList<TAufstallPlatz> kalbinnen; // the rows of the pop-up
    IniFile layouts;
    bool laden = false; // the boxes are being filled: their change signals do nothing
};
