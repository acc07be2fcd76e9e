#pragma once

// A data module connected as the program's user to a fresh database of the real schema, and
// a second connection (the administrator) standing for another window or seat.

#include <core/DatenbankVerbindung.h>
#include <core/Datenmodul.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/QtPrinters.h>
#include <support/TestDatabase.h>
#include <support/ZeilenText.h>

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

class DatenmodulFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        DM = &m_dm;
        ASSERT_TRUE(m_dm.InitDB(verbindung()));
    }

    void TearDown() override
    {
        m_dm.DeInitDB();
        DM = nullptr;
    }

    DatenbankVerbindung verbindung() const
    {
        return {m_database.path(), {TestDatabase::programUserName(), {}, {}},
            {QStringLiteral("SYSDBA"), {}, {}}};
    }

    // Runs the statements in one transaction of the second connection and commits.
    void exec(const QStringList &sql)
    {
        db::Transaction ta(m_database.admin());
        for (const QString &s : sql) {
            db::Query q(ta, s);
            q.execute();
        }
        ta.commit();
    }

    // The rows of a select as seen from the second connection: fields joined by "|", rows
    // in the select's order.
    QStringList rows(const QString &sql)
    {
        db::Transaction ta(m_database.admin(), {.isolation = db::Isolation::ReadCommitted});
        return ZeilenAlsText(ta, sql);
    }

    TestDatabase m_database;
    TDM m_dm;
};
