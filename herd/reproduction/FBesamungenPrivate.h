#pragma once

// The state of the insemination dialog, shared by its units (not part of its interface).

#include "BesamungRegeln.h"
#include "FBesamungen.h"

#include <db/DataSet.h>

class QGroupBox;
class TDBAuswahlBox;
class TDBFloatEdit;
class TDBMemo;

struct TfrmBesamungen::Ui
{
    QRadioButton *fremd = nullptr;
    QRadioButton *eigen = nullptr;
    QWidget *artPanel = nullptr;
    TDBHVDateEdit *datum = nullptr;
    TDBFloatEdit *nr = nullptr;
    QPushButton *nrInfo = nullptr;
    TDBHVBaseEdit *stier = nullptr;
    TDBHVBaseEdit *hbNr = nullptr;
    TDBMemo *bemerkung = nullptr;
    TBemerkungsWahl *bemerkungen = nullptr;
    QGroupBox *eigenPanel = nullptr;
    QLabel *portion = nullptr;
    QPushButton *portionWahl = nullptr;
    QComboBox *teilung = nullptr;
    TDBFloatEdit *scheinNr = nullptr;
    TDBFloatEdit *besNrBy = nullptr;
    QPushButton *besNrInfo = nullptr;
    TDBFloatEdit *ejakulatNr = nullptr;
    TDBAuswahlBox *doppel = nullptr;
    TDBAuswahlBox *pruefbulle = nullptr;
    QGroupBox *stiereGruppe = nullptr;
    THVDBcxGrid *stiere = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *naechste = nullptr;
};

struct TfrmBesamungen::Private
{
    db::Transaction *ta = nullptr;
    std::unique_ptr<db::DataSet> qBesamung;
    std::unique_ptr<db::DataSet> qStiere;
    int tier = 0;
    QDate geburt;
    int kalbung = 0;
    TBesamungenArt art = baNeu;
    TLaktation laktation;
    TBesamungsstation station = bsCRV;
    int aktPortion = -1;
    QList<TScheinNummer> ausstehend;
    // The values of the row being saved, as entered.
    QList<std::pair<QString, db::Value>> werte;
    // A new insemination's values whose row could not be set up again after a failed save
    // (the server gone); the next save sets them up first.
    QList<std::pair<QString, db::Value>> eingabe;
    bool stierPerPfeil = false; // the list's bull was chosen with Up/Down after the typing
};
