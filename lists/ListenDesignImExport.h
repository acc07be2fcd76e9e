#pragma once

#include <db/Value.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <stdexcept>

namespace db {
class Database;
}

// A refused exchange file (or a failed write): the German message for the user (UTF-8).
class ListenDateiFehler : public std::runtime_error
{
public:
    explicit ListenDateiFehler(const QString &text)
        : std::runtime_error(text.toStdString())
    {
    }
};

// One design as the exchange file carries it: the T_LISTEN row and its screen, print and line
// rows, each a map of column name to value (NULL as std::monostate).
struct TListenDesign
{
    using Zeile = QMap<QString, db::Value>;
    bool intern = false; // a built-in design (ID <= 0)
    Zeile liste;
    QList<Zeile> bildschirm;
    QList<Zeile> druck;
    QList<Zeile> linien;
};

// The "Listen Austauschformat" (version 1), without the database: writing and reading the XML
// text. Reading checks the root, the version and the kind of list (intern: the built-in list
// kind the caller expects, empty for a user list) and throws ListenDateiFehler with the
// designed messages. A file with a document type definition is refused, so no entity of the
// file is ever expanded. A NULL column is left out (integers) or written empty (texts) and
// reads back as NULL.
namespace ListenXml {
// A design's file is a few KB; a larger file is refused before it is read.
inline constexpr qsizetype kMaxDateiGroesse = 2 * 1024 * 1024;
[[nodiscard]] QByteArray Schreiben(const TListenDesign &design);
[[nodiscard]] TListenDesign Lesen(const QByteArray &daten, const QString &intern);
} // namespace ListenXml

// The smallest form of name that no design has: the name itself, or the name shortened to fit
// 50 characters with " (n)" for the smallest free n >= 2.
[[nodiscard]] QString EindeutigerListenName(const QString &name, const QStringList &vorhanden);

// Writes a design to a file and reads a file as a new design, each in a transaction of its
// own on the database (nothing of a refused file is stored).
class TListenDesignImExport
{
public:
    explicit TListenDesignImExport(db::Database &datenbank);

    void ExportListe(int liste, const QString &dateiname);
    // Returns the new design's ID. intern: the built-in list kind, empty for a user list.
    [[nodiscard]] int ImportListe(const QString &dateiname, const QString &intern);

private:
    db::Database &m_datenbank;
};
