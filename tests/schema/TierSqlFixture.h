/*
 * Gives each test a TestDatabase and one open transaction on its admin connection, with a breed
 * stored first because the animals are written with RASSE 1. The helpers work through ta(), so a
 * test sees its own uncommitted rows, while a second transaction sees them only after
 * ta().commit(). Statements go from UTF-8 text through bind to the engine, and zahl and heute read
 * through scalar. Call tier first: kalbung, besamung and tu take the id it returns.
 */
#pragma once

// A fresh database with a few animals for the SQL tests of the animal's schema objects: rows go
// in through bound parameters, results come back through the engine as the program reads them.

#include <db/Database.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <support/TestDatabase.h>

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <utility>
#include <variant>

class TierSqlFixture : public ::testing::Test
{
protected:
    using Param = std::pair<const char *, db::Value>;

    void SetUp() override
    {
        // The order matters: the transaction needs the admin connection, and exec needs the
        // transaction.
        m_database = std::make_unique<TestDatabase>();
        m_ta = std::make_unique<db::Transaction>(m_database->admin());
        exec("INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
             "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
             "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) "
             "VALUES (1, 'Fleckvieh', 'T', 'FV', 450, 21, 50, 42, 230, 290)");
    }
    void TearDown() override
    {
        // The transaction was opened on a connection of the database object, so it has to go
        // first.
        m_ta.reset();
        m_database.reset();
    }

    db::Transaction &ta() { return *m_ta; }
    TestDatabase &database() { return *m_database; }

    void exec(const char *sql, std::initializer_list<Param> params = {})
    {
        db::Query query(ta(), QString::fromUtf8(sql));
        bind(query, params);
        query.execute();
    }

    db::Value scalar(const char *sql, std::initializer_list<Param> params = {})
    {
        db::Query query(ta(), QString::fromUtf8(sql));
        bind(query, params);
        return query.scalar();
    }

    // The first column of the first row as a number (-1 for NULL or no row).
    int zahl(const char *sql, std::initializer_list<Param> params = {})
    {
        // Wrapping the value in a Field reuses the conversion of query results. A COUNT(*) is
        // never negative, so -1 cannot be mistaken for one.
        return db::Field(QString(), scalar(sql, params)).asInt(-1);
    }

    // The rows of a select: fields trimmed and joined by "|".
    QStringList zeilen(const char *sql, std::initializer_list<Param> params = {})
    {
        db::Query query(ta(), QString::fromUtf8(sql));
        bind(query, params);
        query.execute();
        QStringList result;
        while (query.next()) {
            QStringList felder;
            // Trimming removes the blanks that pad CHAR columns: a row of 7 and 'FV  ' becomes
            // "7|FV".
            for (int i = 0; i < query.columnCount(); ++i)
                felder << query.field(i).asString().trimmed();
            result << felder.join(u'|');
        }
        return result;
    }

    static void bind(db::Query &query, std::initializer_list<Param> params)
    {
        // Names come without the colon: {"T", 7} fills :T.
        for (const auto &[name, value] : params)
            query.setParam(QString::fromUtf8(name), value);
    }

    // A new animal; returns its id.
    int tier(
        const QString &nummer, QDate gebdat, const char *geschlecht = "W", const char *status = "J")
    {
        // RETURNING hands back the generated key, so the insert yields a row that is fetched like
        // that of a select.
        db::Query query(ta(),
            QStringLiteral("INSERT INTO T_STAMMDATEN (NUMMER, NAME, GEBDAT, GESCHLECHT, STATUS, "
                           "STATUSEXT, RASSE) VALUES (:NUMMER, :NAME, :GEBDAT, :GESCHLECHT, "
                           ":STATUS, 'N', 1) RETURNING ID"));
        query.setParam(QStringLiteral("NUMMER"), nummer);
        // "DE 09 123 45678" gets the name "5678"; "STALL-7" gets "LL-7".
        query.setParam(QStringLiteral("NAME"), nummer.right(4));
        query.setParam(QStringLiteral("GEBDAT"), gebdat);
        query.setParam(QStringLiteral("GESCHLECHT"), QString::fromLatin1(geschlecht));
        query.setParam(QStringLiteral("STATUS"), QString::fromLatin1(status));
        query.execute();
        // An ASSERT would not compile here, as it returns without a value. A refused insert has
        // already thrown from execute(), which the tests for duplicate tags rely on.
        EXPECT_TRUE(query.next());
        return query.field(0).asInt(-1);
    }

    void kalbung(int tierId, QDate datum, int nr, const char *geschlecht = "W")
    {
        // NR is written as given; a test of the table's own numbering has to insert without it.
        exec("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) "
             "VALUES (:TIER, :DATUM, :NR, :G)",
            {{"TIER", tierId}, {"DATUM", datum}, {"NR", nr},
                {"G", QString::fromLatin1(geschlecht)}});
    }

    void besamung(int tierId, QDate datum, int nr, const QString &stier = QStringLiteral("ROMEO"),
        const QString &hbnr = QStringLiteral("HB1"))
    {
        exec("INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) "
             "VALUES (:TIER, :DATUM, :NR, :STIER, :HBNR)",
            {{"TIER", tierId}, {"DATUM", datum}, {"NR", nr}, {"STIER", stier}, {"HBNR", hbnr}});
    }

    void tu(int tierId, QDate datum, const char *ergebnis)
    {
        exec("INSERT INTO T_TU (TIER, DATUM, ERGEBNIS) VALUES (:TIER, :DATUM, :E)",
            {{"TIER", tierId}, {"DATUM", datum}, {"E", QString::fromLatin1(ergebnis)}});
    }

    // The server's day, which the procedures count from.
    QDate heute() { return std::get<QDate>(scalar("SELECT CURRENT_DATE FROM RDB$DATABASE")); }

private:
    // Declared before the transaction, so that destruction in reverse order also ends the
    // transaction first.
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<db::Transaction> m_ta;
};
