#pragma once

#include <db/Value.h>

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;
class QWidget;
namespace db {
class Transaction;
}

// The layout rows a layout dialog edits: read once, changed in memory, written back by ID.
struct TLayoutZeilen
{
    using Zeile = QMap<QString, db::Value>;
    QList<Zeile> zeilen;
    QList<bool> geaendert;

    void lesen(db::Transaction &ta, const QString &sql, int liste);
    // UPDATE tabelle SET <spalten> WHERE ID = :ID for every changed row.
    void schreiben(db::Transaction &ta, const QString &tabelle, const QStringList &spalten);
    [[nodiscard]] QString text(int zeile, const QString &spalte) const;
    void setzen(int zeile, const QString &spalte, const db::Value &wert);
};

// Editors of one column of a row: a flag ("T"/"F"), a code from a fixed list, a whole number
// that may be empty (NULL), a text (empty is NULL).
[[nodiscard]] db::Value FlagWert(const QCheckBox &box);
[[nodiscard]] db::Value ZahlWert(const QLineEdit &edit);
[[nodiscard]] db::Value TextWert(const QLineEdit &edit);
void ZeigeFlag(QCheckBox &box, const QString &wert);
void ZeigeZahl(QLineEdit &edit, const db::Value &wert);
// A choice of codes: the item data holds the code.
void ZeigeCode(QComboBox &box, const QString &code);
[[nodiscard]] QString CodeWert(const QComboBox &box);
// A line edit for whole numbers from min to max that may stay empty.
QLineEdit *ZahlEdit(int min, int max, QWidget *eltern);
// A read-only pick list (15 rows) in a grid cell, showing text.
QComboBox *AuswahlZelle(
    QTableWidget &grid, int zeile, int spalte, const QStringList &texte, const QString &text);

// Enter in a condition or sort grid: on to the next cell, from the last cell of a row to the
// first of the next; on the last row the question "Weitere Einschränkung eingeben?" (Yes
// appends a row through anhaengen, No moves on to the next control). The key is consumed.
void GitterEnterEinrichten(QTableWidget &grid, const std::function<void()> &anhaengen);
