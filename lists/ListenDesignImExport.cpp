/*
 * Moves a list design between the database and an XML file. Export collects the list row, its
 * lines and both layouts in one read-only transaction and writes the file after that. Import
 * parses and checks the file first, then draws a new ID and a unique name and inserts the list
 * row, before the layout and line rows that refer to it. All writes of an import share one
 * transaction with a single commit at the end, so a failure on the way commits no partial design.
 */
#include "ListenDesignImExport.h"

#include <core/mainwindow/FHauptSymbole.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QFile>
#include <QSaveFile>

using namespace Qt::StringLiterals;

namespace {

QList<TListenDesign::Zeile> zeilen(db::Transaction &ta, const QString &sql, int liste)
{
    // Each statement passed in must contain the parameter :LISTE. The values keep their database
    // type and are stored under their column name.
    db::Query q(ta, sql);
    q.setParam(u"LISTE"_s, liste);
    q.execute();
    QList<TListenDesign::Zeile> ergebnis;
    while (q.next()) {
        TListenDesign::Zeile zeile;
        for (int i = 0; i < q.columnCount(); ++i)
            zeile.insert(q.columnName(i), q.value(i));
        ergebnis.append(zeile);
    }
    return ergebnis;
}

// The columns of the row to write (names from this program's tables, never from the file).
void schreibeZeile(db::Transaction &ta, const QString &tabelle, const TListenDesign::Zeile &z,
    std::optional<int> id)
{
    // Column list, placeholders and bound values all come from this one list and therefore match.
    // ID is taken out because an update uses it only to find the row.
    QStringList spalten = z.keys();
    spalten.removeAll(u"ID"_s);
    QString sql;
    if (id) {
        QStringList setzen;
        for (const QString &sp : std::as_const(spalten))
            setzen.append(sp + u" = :"_s + sp);
        // For columns ART and BREITE this gives "SET ART = :ART, BREITE = :BREITE".
        sql = u"UPDATE %1 SET %2 WHERE ID = :ID"_s.arg(tabelle, setzen.join(u", "_s));
    } else {
        QStringList parameter;
        for (const QString &sp : std::as_const(spalten))
            parameter.append(u":"_s + sp);
        sql = u"INSERT INTO %1 (%2) VALUES (%3)"_s.arg(
            tabelle, spalten.join(u", "_s), parameter.join(u", "_s));
    }
    db::Query q(ta, sql);
    for (const QString &sp : std::as_const(spalten))
        q.setParam(sp, z.value(sp));
    if (id)
        q.setParam(u"ID"_s, *id);
    q.execute();
}

QStringList vorhandeneNamen(db::Transaction &ta)
{
    db::Query q(ta, u"select distinct BEZEICHNUNG from T_LISTEN order by BEZEICHNUNG NULLS LAST"_s);
    q.execute();
    QStringList namen;
    while (q.next())
        namen.append(q.field(0).asString());
    return namen;
}

std::optional<int> vorhandeneZeile(
    db::Transaction &ta, const QString &tabelle, int liste, const QString &feld)
{
    // If a field occurs more than once in the layout, the row with the lowest ID is taken.
    db::Query q(
        ta, u"SELECT FIRST 1 ID FROM %1 WHERE LISTE = :L AND FELD = :F ORDER BY ID"_s.arg(tabelle));
    q.setParam(u"L"_s, liste);
    q.setParam(u"F"_s, feld);
    const db::Value v = q.scalar();
    if (std::holds_alternative<std::monostate>(v))
        return std::nullopt;
    return db::Field({}, v).asInt(0);
}

// The layout rows of the file for the new design: a user list has them from the database
// (a field it lacks is passed over); a built-in design gets a row for a field of its FELDER.
void schreibeLayout(db::Transaction &ta, const QString &tabelle, int liste, bool intern,
    const QStringList &felder, const QList<TListenDesign::Zeile> &layout,
    const TListenDesign::Zeile &neu)
{
    for (TListenDesign::Zeile z : layout) {
        const QString feld = db::Field({}, z.value(u"FELD"_s)).asString();
        std::optional<int> id = vorhandeneZeile(ta, tabelle, liste, feld);
        // With FELDER "A;B" in a built-in design, a layout row for C is skipped, while one for A
        // is created if it does not exist yet.
        if (!id && (!intern || !felder.contains(feld)))
            continue;
        if (!id) {
            // The new row starts with the default values in neu; the update below then overwrites
            // the columns the file supplies.
            TListenDesign::Zeile anlegen = neu;
            anlegen[u"LISTE"_s] = liste;
            anlegen[u"FELD"_s] = feld;
            schreibeZeile(ta, tabelle, anlegen, std::nullopt);
            // The insert does not report the ID it was given, so the row is looked up again.
            id = vorhandeneZeile(ta, tabelle, liste, feld);
        }
        // The row was found by this field name, so there is no need to write it again.
        z.remove(u"FELD"_s);
        schreibeZeile(ta, tabelle, z, id);
    }
}

} // namespace

TListenDesignImExport::TListenDesignImExport(db::Database &datenbank)
    : m_datenbank(datenbank)
{
}

void TListenDesignImExport::ExportListe(int liste, const QString &dateiname)
{
    TListenDesign design;
    {
        // The inner block ends the transaction before the file is written, so no database work
        // stays open during disk access.
        db::Transaction ta(m_datenbank, {.readOnly = true});
        const QList<TListenDesign::Zeile> listen
            = zeilen(ta, u"select * from T_LISTEN where ID = :LISTE"_s, liste);
        if (listen.isEmpty())
            throw ListenDateiFehler(u"Die Liste gibt es nicht mehr."_s);
        design.liste = listen.constFirst();
        // Built-in designs have IDs of 0 and below, in line with the falling generator used by
        // ImportListe.
        design.intern = liste <= 0;
        design.linien = zeilen(ta,
            u"select BEGINN_TITEL, L_POSITION, ART, BREITE from T_LISTEN_LINIEN "
            "where LISTE = :LISTE order by ID"_s,
            liste);
        design.druck
            = zeilen(ta, u"select * from T_LISTEN_DRUCK WHERE LISTE = :LISTE order by ID"_s, liste);
        design.bildschirm = zeilen(
            ta, u"select * from T_LISTEN_BILDSCHIRM WHERE LISTE = :LISTE order by ID"_s, liste);
        ta.commit();
    }
    try {
        const QByteArray text = ListenXml::Schreiben(design);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // export leaves an existing file untouched. The length comparison catches a write that was
        // cut short.
        QSaveFile datei(dateiname);
        if (!datei.open(QIODevice::WriteOnly) || datei.write(text) != text.size()
            || !datei.commit())
            throw ListenDateiFehler(datei.errorString());
    } catch (const std::exception &e) {
        throw ListenDateiFehler(u"Konnte den Export nicht durchführen.\n\nFehlermeldung:\n"_s
            + QString::fromUtf8(e.what()));
    }
}

int TListenDesignImExport::ImportListe(const QString &dateiname, const QString &intern)
{
    // Reading and checking are finished before the transaction starts, so a rejected file uses up
    // no ID.
    QFile datei(dateiname);
    if (!datei.open(QIODevice::ReadOnly))
        throw ListenDateiFehler(u"Die Datei \"%1\" kann nicht gelesen werden.\n%2"_s.arg(
            dateiname, datei.errorString()));
    // One byte more than allowed is enough to refuse a file that is too large.
    TListenDesign design = ListenXml::Lesen(datei.read(ListenXml::kMaxDateiGroesse + 1), intern);
    TListenDesign::Zeile &l = design.liste;
    const db::Value symbol = l.value(u"SYMBOL"_s);
    // Valid numbers run from 0 to the symbol count less one. Only an integer is checked; a symbol
    // without a value passes.
    if (const auto *nr = std::get_if<int>(&symbol); nr && (*nr < 0 || *nr >= ListenSymbolAnzahl()))
        throw ListenDateiFehler(u"Das Symbol der Liste ist ungültig."_s);

    db::Transaction ta(m_datenbank);
    // Built-in designs count downwards and user lists upwards, so the two ranges stay apart.
    // Firebird generators are not rolled back: an import that fails later leaves a gap in the
    // numbers.
    const int id = db::Field({},
        db::Query(ta,
            design.intern ? u"SELECT GEN_ID(G_LISTEN_ID_INTERN, -1) "
                            "FROM RDB$DATABASE"_s
                          : u"SELECT GEN_ID(G_LISTEN_ID, 1) "
                            "FROM RDB$DATABASE"_s)
            .scalar())
                       .asInt(0);
    l[u"ID"_s] = id;
    // The existing names are read in the same transaction, before the new row is inserted, so the
    // design is not compared with itself.
    l[u"BEZEICHNUNG"_s] = EindeutigerListenName(
        db::Field({}, l.value(u"BEZEICHNUNG"_s)).asString(), vorhandeneNamen(ta));
    // The ID goes in as a column of its own: schreibeZeile leaves ID out of the column list.
    TListenDesign::Zeile zeile = l;
    zeile.remove(u"ID"_s);
    zeile[u"ID_NEU"_s] = id;
    {
        QStringList spalten = zeile.keys();
        // ID_NEU is no column of the table; it only feeds the ID placeholder that the statement
        // names explicitly.
        spalten.removeAll(u"ID_NEU"_s);
        QStringList parameter;
        for (const QString &sp : std::as_const(spalten))
            parameter.append(u":"_s + sp);
        db::Query q(ta,
            u"INSERT INTO T_LISTEN (ID, %1) VALUES (:ID_NEU, %2)"_s.arg(
                spalten.join(u", "_s), parameter.join(u", "_s)));
        // Taken from the full row, so ID_NEU is bound along with the columns.
        const QStringList alle = zeile.keys();
        for (const QString &sp : alle)
            q.setParam(sp, zeile.value(sp));
        q.execute();
    }
    const QStringList felder = db::Field({}, l.value(u"FELDER"_s)).asString().split(u';');
    // Has to follow the insert of the list row, because schreibeLayout expects a user list's
    // layout rows to exist by then.
    schreibeLayout(ta, u"T_LISTEN_BILDSCHIRM"_s, id, design.intern, felder, design.bildschirm,
        {{u"AUSRICHTUNG"_s, u"L"_s}, {u"SICHTBAR"_s, u"F"_s}, {u"AUTOBREITE"_s, u"T"_s},
            {u"UEBERSCHRIFT"_s, u"F"_s}});
    schreibeLayout(ta, u"T_LISTEN_DRUCK"_s, id, design.intern, felder, design.druck,
        {{u"AUSRICHTUNG"_s, u"L"_s}, {u"SICHTBAR"_s, u"F"_s}, {u"ZEILENUMBRUCH"_s, u"F"_s},
            {u"LEERZEILE"_s, u"F"_s}, {u"SCHRIFTSCHMAL"_s, u"F"_s}});
    for (TListenDesign::Zeile linie : std::as_const(design.linien)) {
        // The export leaves the list ID out of the lines, so each one is given the ID of the new
        // list here.
        linie[u"LISTE"_s] = id;
        schreibeZeile(ta, u"T_LISTEN_LINIEN"_s, linie, std::nullopt);
    }
    ta.commit();
    return id;
}
