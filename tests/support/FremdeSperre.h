#pragma once

#include <db/Database.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QString>

#include <chrono>
#include <future>
#include <memory>
#include <thread>

// Another seat holds a lock: an uncommitted change on its own connection. It is released when
// the object goes, and from a thread after `spaetestens` at the latest, so code that waits for
// the lock without limit fails its test instead of hanging it.
//
//   FremdeSperre sperre(database.admin(), u"UPDATE T_LISTEN SET TITEL = 'x' WHERE ID = -10"_s);
class FremdeSperre
{
public:
    FremdeSperre(db::Database &datenbank, const QString &sql,
        std::chrono::seconds spaetestens = std::chrono::seconds(30))
        : m_transaktion(std::make_unique<db::Transaction>(datenbank))
    {
        db::Query q(*m_transaktion, sql);
        q.execute();
        m_freigabe = std::thread([this, spaetestens, ende = m_ende.get_future()] {
            ende.wait_for(spaetestens);
            m_transaktion->rollback();
        });
    }
    ~FremdeSperre()
    {
        m_ende.set_value();
        m_freigabe.join();
    }
    FremdeSperre(const FremdeSperre &) = delete;
    FremdeSperre &operator=(const FremdeSperre &) = delete;

private:
    std::unique_ptr<db::Transaction> m_transaktion;
    std::promise<void> m_ende;
    std::thread m_freigabe;
};
