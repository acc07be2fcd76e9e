#pragma once

#include <core/data/Grundeinstellungen.h>

#include <controls/IniFile.h>
#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/Testumgebung.h>

#include <QDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

// A settings object on a fresh database (as the program's user) with its files in a temporary
// HV_BOVARO_HOME, without the data module; the test's own admin connection plays the second
// seat.
class GrundeinstellungenFixture : public Testumgebung
{
protected:
    GrundeinstellungenFixture()
        : Testumgebung({.datenmodul = false})
    {
    }

    // Created on first use, connected and loaded like after the data module's connect.
    TEinstellungen &einstellungen()
    {
        if (!m_einstellungen) {
            m_einstellungen = std::make_unique<TEinstellungen>(
                m_database.programUser(), std::make_unique<FakeAutostart>(m_autostart));
            m_einstellungen->EinstellungenChange();
        }
        return *m_einstellungen;
    }
    // A new object on the same files and database (the next program start).
    TEinstellungen &neuGestartet()
    {
        m_einstellungen.reset();
        return einstellungen();
    }

    QString iniPfad() const { return QDir(m_home.path()).filePath(QStringLiteral("Bovaro.ini")); }
    IniFile ini() const { return IniFile(iniPfad()); }
    void iniSetzen(const QString &section, const QString &key, const QString &value)
    {
        IniFile file(iniPfad());
        file.setValue(section, key, value);
        file.save();
    }

    // Through the second seat (admin connection), committed.
    void exec(const QString &sql)
    {
        db::Transaction tr(m_database.admin());
        db::Query q(tr, sql);
        q.execute();
        tr.commit();
    }
    void dbSetzen(const QString &name, const QString &wert)
    {
        db::Transaction tr(m_database.admin());
        db::Query q(tr,
            QStringLiteral("UPDATE OR INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                           "VALUES (:N, :W) MATCHING (NAME)"));
        q.setParam(QStringLiteral("N"), db::Value(name));
        q.setParam(QStringLiteral("W"), db::Value(wert));
        q.execute();
        tr.commit();
    }
    // What the second seat sees committed; nullopt without a row.
    std::optional<QString> dbWert(const QString &name)
    {
        db::Transaction tr(m_database.admin(), {.isolation = db::Isolation::ReadCommitted});
        db::Query q(tr, QStringLiteral("SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = :N"));
        q.setParam(QStringLiteral("N"), db::Value(name));
        q.execute();
        if (!q.next())
            return std::nullopt;
        return q.field(0).asString();
    }
};
