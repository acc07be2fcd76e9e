/*
 * Keeps the state of the list designer in one place for the dialog class and its page builders.
 * TListenEntwurf is the design as it will be stored; Private adds the transaction, the field
 * catalogue and the widgets. The builders set the widget pointers, which are null until then.
 * Pages are filled from the design and read back into it, and the database sees only the design,
 * never the widgets.
 */
#pragma once

#include "FListenDesign.h"
#include "ListenLayoutDaten.h"

#include <db/Database.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

#include <optional>

// The design row the wizard edits (the definition columns of T_LISTEN).
struct TListenEntwurf
{
    // 0 until the design has a row; Speichern() takes that as the sign to insert.
    int id = 0;
    QString bezeichnung;
    QString titel;
    int quelle[3] = {0, 0, 0}; // 0: none
    // The first two join sources 1 and 2, the others sources 2 and 3; the last digit names the
    // source the field belongs to. No value is stored as NULL.
    std::optional<int> feld12_1, feld12_2, feld23_2, feld23_3;
    QString dist = QStringLiteral("F");
    QString felder;
    QString bedingungen;
    QString sortierung;
    QString menue = QStringLiteral("F");
    // Counts from 0; no value means no toolbar symbol.
    std::optional<int> symbol;
};

struct TfrmListenDesign::Private
{
    explicit Private(db::Database &db)
        : ta(db)
    {
    }

    db::Transaction ta; // TAListenEdit: the catalogue, P_GEN_SQL and the save
    TListenEntwurf entwurf;
    int listeIdAnfang = 0;
    // Gets the id of the stored list only after a successful commit.
    int ergebnis = 0;
    bool aktualisiere = false;

    QList<TFeldEintrag> komplett;
    TFeldAuswahl auswahl;

    QStackedWidget *seiten = nullptr;
    QPushButton *zurueck = nullptr;
    QPushButton *weiter = nullptr;
    QPushButton *speichern = nullptr;

    QComboBox *quelle[3] = {};
    QComboBox *feld12_1 = nullptr;
    QComboBox *feld12_2 = nullptr;
    QComboBox *feld23_2 = nullptr;
    QComboBox *feld23_3 = nullptr;

    QListWidget *verfuegbar = nullptr;
    QListWidget *sichtbar = nullptr;

    QTableWidget *bedingungen = nullptr;
    QTableWidget *sortierungen = nullptr;
    QCheckBox *distinct = nullptr;

    QTableWidget *test = nullptr;

    QLineEdit *bezeichnung = nullptr;
    QLineEdit *titel = nullptr;
    QCheckBox *menue = nullptr;
    QCheckBox *symbolCheck = nullptr;
    QLabel *symbolBild = nullptr;
    QLabel *symbolAnzahl = nullptr;
    QPushButton *symbolVorher = nullptr;
    QPushButton *symbolNachher = nullptr;

    [[nodiscard]] QString feldVonKombi(const QString &kombi) const;
    [[nodiscard]] QString kombiVonFeld(const QString &feld) const;
    [[nodiscard]] bool angeboten(const QString &feld) const;
};

// Page builders (FListenDesignSeiten.cpp).
QWidget *BaueQuellenSeite(TfrmListenDesign::Private &d, QWidget *eltern);
QWidget *BaueAusgabeSeite(TfrmListenDesign::Private &d, QWidget *eltern);
QWidget *BaueOptionenSeite(TfrmListenDesign::Private &d, QWidget *eltern);
QWidget *BaueTestSeite(TfrmListenDesign::Private &d, QWidget *eltern);
QWidget *BaueSpeichernSeite(TfrmListenDesign::Private &d, QWidget *eltern);
