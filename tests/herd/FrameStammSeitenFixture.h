#pragma once

// The animal window's pages on a real database without the window: a small host that keeps
// the shared animal info, an animal record over T_STAMMDATEN, and the six callbacks that
// record what the page asked for. Fixture rows: two farm groups with three sites, two breeds
// (Fleckvieh with 21 days to the next heat, "Ohne" without an interval).

#include <support/Testumgebung.h>

#include <controls/DBTools.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <herd/animal/FrameStammBase.h>
#include <support/ScriptedResponder.h>

#include <QList>

#include <memory>

class FrameStammSeitenFixture : public Testumgebung
{
protected:
    FrameStammSeitenFixture()
        : Testumgebung({.rassen = {Rasse{.id = 2, .trockenstellen = 225},
                            Rasse{.id = 3,
                                .bezeichnung = QStringLiteral("Ohne"),
                                .kurz = QStringLiteral("OH"),
                                .naechstesRindern = 0,
                                .trockenstellen = 225}}})
    {
    }

    void SetUp() override
    {
        Testumgebung::SetUp();
        exec({QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
                             "VALUES (1, 'Hof', '276091111111111', 'T')"),
            QStringLiteral("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
                           "VALUES (2, 'Pacht', '276092222222222', 'F')"),
            QStringLiteral("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE, STANDARD) "
                           "VALUES (1, 'Stall', 1, 'T')"),
            QStringLiteral("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) "
                           "VALUES (2, 'Weide', 1)"),
            QStringLiteral("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) "
                           "VALUES (3, 'Pachtstall', 2)")});
        m_tier = std::make_unique<db::DataSet>(m_dm.TAStammdaten());
        m_tier->setSql({.select = QStringLiteral("SELECT * FROM T_STAMMDATEN WHERE ID = :TIER"),
            .update = QStringLiteral(
                "UPDATE T_STAMMDATEN SET NAME = :NAME, GEBDAT = :GEBDAT, GEKAUFT = :GEKAUFT, "
                "VERKAUFT = :VERKAUFT, GESCHLECHT = :GESCHLECHT, STATUS = :STATUS, "
                "RINDERN = :RINDERN, TROCKEN = :TROCKEN, VATER = :VATER, VATERNR = :VATERNR, "
                "MUTTER = :MUTTER, MUTTERNR = :MUTTERNR WHERE ID = :OLD_ID")});
        m_tier->setKeyFields({QStringLiteral("ID")});
        // As the window's record: what is posted is committed and the animal reloaded.
        m_tier->afterPost = [this](db::DataSet &) {
            m_dm.TAStammdaten().commitRetaining();
            laden(m_info.TierID);
        };
    }

    void TearDown() override
    {
        m_seiten.clear();
        m_tier.reset();
        Testumgebung::TearDown();
    }

    // An animal stored by someone else; dates as 'YYYY-MM-DD' or "" for NULL.
    void tier(int id, const QString &name, const QString &nummer, const QString &gebDat,
        const QString &geschlecht = QStringLiteral("W"),
        const QString &status = QStringLiteral("J"), int rasse = 2)
    {
        db::Transaction ta(m_database.admin());
        db::Query q(ta,
            QStringLiteral("INSERT INTO T_STAMMDATEN (ID, NUMMER, NAME, GEBDAT, GESCHLECHT, "
                           "STATUS, STATUSEXT, RASSE) VALUES (:ID, :NUMMER, :NAME, :GEBDAT, "
                           ":GESCHLECHT, :STATUS, 'N', :RASSE)"));
        q.setParam(QStringLiteral("ID"), id);
        q.setParam(QStringLiteral("NUMMER"), nummer);
        q.setParam(QStringLiteral("NAME"), name);
        q.setParam(QStringLiteral("GEBDAT"), QDate::fromString(gebDat, Qt::ISODate));
        q.setParam(QStringLiteral("GESCHLECHT"), geschlecht);
        q.setParam(QStringLiteral("STATUS"), status);
        q.setParam(QStringLiteral("RASSE"), rasse);
        q.execute();
        ta.commit();
    }

    // The page joins the host: shared info and the six callbacks.
    template <class Seite> Seite *seite(TSeite art)
    {
        auto seite = std::make_unique<Seite>();
        Seite *p = seite.get();
        p->SetAktTierInfo(&m_info);
        p->SetOnDatenSpeichern([this](bool komplett, bool) { datenSpeichern(komplett); });
        p->SetOnGeheZuTier([this](int id) {
            m_geheZu.append(id);
            laden(id);
        });
        p->SetOnGetAktSeite([this] { return m_aktSeite; });
        p->SetOnSetAktSeite([this](TSeite s) { m_seitenWechsel.append(s); });
        p->SetOnUpdateAnzeige([this] { ++m_anzeigen; });
        p->SetOnUpdateTier([this](bool force, int id) {
            m_neuLaden.append(force);
            if (force)
                m_dm.TAStammdaten().commit();
            laden(id < 0 ? m_info.TierID : id);
        });
        p->Init(*m_tier);
        m_seiten.push_back({art, std::move(seite)});
        return p;
    }

    // Loads the animal as the window does: DisableDB, reopen the record, OpenDB, EnableDB,
    // DoUpdatePage of the page shown.
    void laden(int id)
    {
        m_info.TierID = id;
        for (auto &[art, s] : m_seiten)
            s->DisableDB();
        m_tier->close();
        m_tier->setParam(QStringLiteral("TIER"), id);
        m_tier->open();
        for (auto &[art, s] : m_seiten)
            s->OpenDB();
        for (auto &[art, s] : m_seiten)
            s->EnableDB();
        for (auto &[art, s] : m_seiten) {
            if (art == m_aktSeite)
                s->DoUpdatePage(false);
        }
    }

    void datenSpeichern(bool komplett)
    {
        for (auto &[art, s] : m_seiten) {
            if (art == m_aktSeite)
                s->TestDaten();
        }
        if (!komplett || m_aktSeite == TSeite::ssBetriebsstaetten)
            return;
        for (auto &[art, s] : m_seiten) {
            if (art == TSeite::ssBetriebsstaetten)
                s->TestDaten();
        }
    }

    // Runs a save of the page; false when it was refused (after its message).
    template <class F> bool gelingt(F &&f)
    {
        try {
            f();
            return true;
        } catch (const SilentAbort &) {
            return false;
        }
    }

    std::unique_ptr<db::DataSet> m_tier;
    TAktTierInfo m_info;
    TSeite m_aktSeite = TSeite::ssStammdaten;
    QList<int> m_geheZu;
    QList<TSeite> m_seitenWechsel;
    QList<bool> m_neuLaden;
    int m_anzeigen = 0;
    std::vector<std::pair<TSeite, std::unique_ptr<TframeStammBase>>> m_seiten;
};
