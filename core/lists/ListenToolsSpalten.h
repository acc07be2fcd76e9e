#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One row of a list's screen design (P_GET_LISTE_BILDSCHIRM_FELDER), in design order.
struct ListenDesignZeile
{
    QString feld;                // field reference ("Q1.KNR", "S.N1", "S.F2")
    std::optional<int> breite{}; // pixels at 96 dpi
    QString autoBreite{};        // 'T': takes part in automatic widths
    QString titel{};
    QString ausrichtung{};       // 'C', 'R', else left
    QString sichtbar{};          // 'F': hidden
    QString tierId{};            // 'T': holds the animal id
    std::optional<int> zeile{};  // line inside a stacked cell
    QString ueberschrift{};      // 'T': heading column
    QString displayFormat{};
    QString wert{};              // text of a fixed value
};

// What one line of a grid cell shows.
struct ListenZellenZeile
{
    enum class Art { Leer, Feld, LaufendeNummer, FesterWert };
    Art art = Art::Leer;
    QString feld{}; // Feld: the result column
    QString wert{}; // FesterWert: the text
};

// One grid column built from the design.
struct ListenSpalte
{
    QString name;                    // result column, special reference, or the first line's
    QList<ListenZellenZeile> zeilen; // index 0 = line 1; several lines: a stacked cell
    QString titel;                   // "\n" between the titles of the lines
    int breite = 80;
    Qt::Alignment ausrichtung = Qt::AlignLeft;
    bool groesseAenderbar = false;
    bool sortierbar = true;
    bool sichtbar = true;
    bool status = false; // drawn as a status icon
    bool erledigen = false; // done flag of an appointment list (check box for 'T')

    [[nodiscard]] bool gestapelt() const { return zeilen.size() > 1; }
};

struct ListenGridAufbau
{
    QList<ListenSpalte> spalten;
    QString tierId;             // result column of the animal id; empty when none
    int ueberschrift = -1;      // index of the (hidden) heading column
    bool terminliste = false;
    QString erledigenFeld, terminIdFeld, terminFeld; // result columns of an appointment list
    int erledigenSpalte = -1;
    bool gestapelt = false;     // stacked cells exist: the header grows with them
    bool autoBreite = false;    // at least one column takes part in automatic widths
    QList<std::pair<QString, QString>> displayFormate; // result column -> format
};

// Builds the columns of a list grid from its screen design over the result columns of the
// list query. pixelProZoll scales the designed widths (96 = none); clientBreite > 0 narrows
// columns to it minus 50. A design row whose field the query lacks makes no column; query
// columns no design row names keep a plain column at the end.
[[nodiscard]] ListenGridAufbau BaueListenSpalten(const QList<ListenDesignZeile> &design,
                                                 const QStringList &abfrageFelder,
                                                 int pixelProZoll = 96, int clientBreite = 0);

// The text of a stacked cell: lines joined by "\n"; kurz drops trailing empty lines.
[[nodiscard]] QString ListenZellenText(const QStringList &zeilen, bool kurz);
