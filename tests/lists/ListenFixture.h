#pragma once

// A data module over a fresh database with a breed (Fleckvieh, 1), two farm sites and a few
// animals whose dates lie relative to today (the designer's figures count from the server's
// date):
//   1 "Berta"  cow, pregnant, dry-off due in 10 days (inseminated 210 days ago)
//   2 "Clara"  cow, pregnant, dry-off in 120 days
//   3 "Dora"   heifer of 20 months, not inseminated
//   4 "Emil"   male calf
//   5 "Frida"  cow, departed

#include <controls/ProgrammDatum.h>
#include <core/lists/ListenTools.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <support/Testumgebung.h>
#include <support/ZeilenText.h>

#include <QDate>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>

#include "support/QtPrinters.h"

// Rows of a select over the program's connection, fields joined by "|".
inline QStringList ZeilenVon(const QString &sql, const QList<std::pair<QString, db::Value>> &p = {})
{
    db::Transaction ta(DM->Datenbank(), {.isolation = db::Isolation::ReadCommitted});
    db::Query q(ta, sql);
    for (const auto &[n, v] : p)
        q.setParam(n, v);
    return ZeilenAlsText(q);
}

// Statements with named parameters in one transaction: how the set-ups write their herds.
class Ausfuehren
{
public:
    explicit Ausfuehren(db::Transaction &ta)
        : m_ta(ta)
    {
    }

    void operator()(const QString &sql, const QList<std::pair<QString, db::Value>> &p = {}) const
    {
        db::Query q(m_ta, sql);
        for (const auto &[n, v] : p)
            q.setParam(n, v);
        q.execute();
    }

private:
    db::Transaction &m_ta;
};

class ListenFixture : public Testumgebung
{
protected:
    ListenFixture()
        : Testumgebung({.rassen = {Rasse{}}})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        // The herd's ages and days count to the program date, as the views do.
        const QDate heute = ProgrammDatum();
        db::Transaction ta(m_database.admin());
        const Ausfuehren x(ta);
        x("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (1, 'Stall Süd')");
        struct Tier
        {
            int id;
            int knr;
            const char *name;
            const char *geschlecht;
            const char *status;
            int alterTage;
        };
        const Tier tiere[] = {{1, 11, "Berta", "W", "T", 2000}, {2, 12, "Clara", "W", "T", 1500},
            {3, 13, "Dora", "W", "J", 610}, {4, 14, "Emil", "M", "J", 30},
            {5, 15, "Frida", "W", "L", 3000}};
        for (const Tier &t : tiere) {
            x("INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
              "STATUSEXT, RASSE) VALUES (:ID, :NR, :KNR, :NAME, :GEB, :G, :S, 'N', 1)",
                {{"ID", t.id}, {"NR", QStringLiteral("DE 0%1").arg(t.id)}, {"KNR", t.knr},
                    {"NAME", QString::fromUtf8(t.name)}, {"GEB", heute.addDays(-t.alterTage)},
                    {"G", QString::fromUtf8(t.geschlecht)}, {"S", QString::fromUtf8(t.status)}});
            x("INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, 1, :V)",
                {{"T", t.id}, {"V", heute.addDays(-t.alterTage)}});
        }
        x("UPDATE T_STAMMDATEN SET VERKAUFT = :D WHERE ID = 5", {{"D", heute.addDays(-5)}});
        using TierTage = std::pair<int, int>;
        for (const auto &[tier, tage] : {TierTage{1, 400}, TierTage{2, 300}, TierTage{5, 900}})
            x("INSERT INTO T_KALBUNGEN (TIER, DATUM, GESCHLECHT) VALUES (:T, :D, 'W')",
                {{"T", tier}, {"D", heute.addDays(-tage)}});
        for (const auto &[tier, tage] : {TierTage{1, 210}, TierTage{2, 100}})
            x("INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) VALUES (:T, :D, 1, 'Waldbrand')",
                {{"T", tier}, {"D", heute.addDays(-tage)}});
        ta.commit();
    }

    QStringList rows(const QString &sql, const QList<std::pair<QString, db::Value>> &p = {})
    {
        return ZeilenVon(sql, p);
    }

    void exec(const QString &sql, const QList<std::pair<QString, db::Value>> &p = {})
    {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta, sql);
        for (const auto &[n, v] : p)
            q.setParam(n, v);
        q.execute();
        ta.commit();
    }

    // A user list as the wizard stores it; returns its ID.
    int neueListe(const QString &name, const QString &felder, const QString &bedingungen = {},
        const QString &sortierung = {}, int quelle2 = 0, int feld12_1 = 0, int feld12_2 = 0)
    {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta,
            "INSERT INTO T_LISTEN (BEZEICHNUNG, TITEL, QUELLE1, QUELLE2, FELD12_1, "
            "FELD12_2, FELDER, BEDINGUNGEN, SORTIERUNG) VALUES (:N, :N, 1, :Q2, "
            ":F1, :F2, :F, :B, :S) RETURNING ID");
        q.setParam("N", name);
        q.setParam("Q2", quelle2 ? std::optional<int>(quelle2) : std::nullopt);
        q.setParam("F1", feld12_1 ? std::optional<int>(feld12_1) : std::nullopt);
        q.setParam("F2", feld12_2 ? std::optional<int>(feld12_2) : std::nullopt);
        q.setParam("F", felder);
        q.setParam("B", bedingungen);
        q.setParam("S", sortierung);
        q.execute();
        const int id = q.next() ? q.field(0).asInt(0) : 0;
        q.close();
        ta.commit();
        return id;
    }

    // The animals (names) the stored SQL of a list shows, for all farm sites.
    QStringList namenDerListe(int liste, const QString &spalte = "Q1NAME")
    {
        const QString sql = rows("SELECT SQL FROM T_LISTEN WHERE ID = :L", {{"L", liste}}).value(0);
        db::Transaction ta(DM->Datenbank(),
            {.isolation = db::Isolation::ReadCommitted, .wait = false, .readOnly = true});
        db::Query q(ta, BetriebsstaettenFilter(sql, 0));
        q.execute();
        QStringList namen;
        while (q.next())
            namen.append(q.field(spalte).asString());
        return namen;
    }
};
