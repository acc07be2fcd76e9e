/*
 * Holds what the print layout dialog works on: its transaction, the rows being edited and the
 * pointers to its widgets, so that the dialog class and the widget builder can share them.
 * BaueDruckDialog fills the widget pointers, which are null before it runs, so it must come before
 * any code that shows or reads a value. The horizontal lines are described in one table, whose
 * index also selects the matching check box.
 */
#pragma once

#include "FListenDesignDruck.h"
#include "ListenLayoutDaten.h"

#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>
#include <QTabWidget>

struct TfrmListenDesignDruck::Private
{
    explicit Private(db::Database &db)
        : ta(db)
    {
    }
    db::Transaction ta; // TADruck
    int liste = 0;
    // Not deleted by this struct; the data set has to outlive its use here.
    const db::DataSet *daten = nullptr;
    TLayoutZeilen listeZeile; // the list's print columns (one row)
    TLayoutZeilen felder;
    TLayoutZeilen linien;
    // Starts at -1, which is no valid row, as does linie.
    int feld = -1;
    int linie = -1;
    bool zeigt = false;

    QTabWidget *tabs = nullptr;
    // Allgemein
    QComboBox *ausrichtung = nullptr;
    QComboBox *stand = nullptr;
    QLabel *kopfSchrift = nullptr;
    QCheckBox *minimal = nullptr;
    QComboBox *datum = nullptr;
    // Felder
    QListWidget *felderListe = nullptr;
    QLineEdit *position = nullptr;
    QLineEdit *zeile = nullptr;
    QLineEdit *breite = nullptr;
    QLineEdit *titel = nullptr;
    QComboBox *feldAusrichtung = nullptr;
    QCheckBox *sichtbar = nullptr;
    QLabel *titelSchrift = nullptr;
    QLabel *schrift = nullptr;
    QCheckBox *schmal = nullptr;
    QCheckBox *umbruch = nullptr;
    QCheckBox *leerzeile = nullptr;
    QLabel *formatLabel = nullptr;
    QLineEdit *format = nullptr;
    // Papier
    QComboBox *papier = nullptr;
    // Order is left, right, top, bottom, the same as in Rand(i).
    QLineEdit *rand[4] = {};
    // Rahmen
    QCheckBox *horizontal[4] = {};
    QSpinBox *zwischenZeilen = nullptr;
    QListWidget *linienListe = nullptr;
    QLineEdit *linienPosition = nullptr;
    QComboBox *beginn = nullptr;
};

// Builds the four tabs and the buttons of the dialog (FListenDesignDruckUi.cpp).
void BaueDruckDialog(TfrmListenDesignDruck &dialog, TfrmListenDesignDruck::Private &d);

// The four horizontal lines: flag, kind and width columns of T_LISTEN.
struct THorizontaleLinie
{
    const char16_t *text;
    const char16_t *flag;
    const char16_t *art;
    const char16_t *breite;
};
[[nodiscard]] const THorizontaleLinie (&HorizontaleLinien())[4];
