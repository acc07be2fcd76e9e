#pragma once

// A fresh database per test, in a temporary folder, on the embedded engine.

#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>

#include "support/QtPrinters.h"

// Readable failure messages for db types (Qt ones: support/QtPrinters.h).
namespace db {
inline void PrintTo(const Decimal &d, std::ostream *os)
{
    *os << "Decimal(" << d.toString().toStdString() << ")";
}
inline void PrintTo(const Bytes &b, std::ostream *os)
{
    *os << "Bytes(" << b.data.toHex().toStdString() << ")";
}
} // namespace db

class DbFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        m_db.create(path(), credentials());
    }

    static db::Credentials credentials() { return {.user = QStringLiteral("SYSDBA")}; }
    QString path(const QString &name = QStringLiteral("test.fdb")) const
    {
        return m_dir.filePath(name);
    }

    // Runs statements in a transaction of their own and commits.
    void exec(std::initializer_list<const char *> statements)
    {
        db::Transaction tr(m_db);
        for (const char *sql : statements) {
            db::Query q(tr, QString::fromUtf8(sql));
            q.execute();
        }
        tr.commit();
    }

    // The first column of the first row, read in a transaction of its own.
    db::Value scalar(const QString &sql)
    {
        db::Transaction tr(m_db, {.isolation = db::Isolation::ReadCommitted});
        db::Query q(tr, sql);
        return q.scalar();
    }

    QTemporaryDir m_dir;
    db::Database m_db;
};
