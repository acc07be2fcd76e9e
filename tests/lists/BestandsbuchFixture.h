#pragma once

// The stock book on a real database: the data module and a settings object as the program's
// user, and treatments of March 2024 (today is 2024-03-15) in every state:
//   kEinzelJ  J  Berta (KNR 11), three administrations, M 5 / F 21
//   kEinzelB  B  Clara (KNR 12), one administration, no amount
//   kEinzelS  S  an animal without cow number or name (cancelled)
//   kEinzelN  N  Berta, not in the stock book
//   kHerde    J  the whole herd of 202 animals, seven administrations, F 120
//   kFuenf    J  five animals whose ear tags are too wide for their column (they wrap),
//                 between Berta's and Clara's entries
//   kJanuar   J  Clara in January, outside the period

#include "ListenFixture.h"

#include <controls/DBTools.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Grundeinstellungen.h>
#include <db/Error.h>
#include <support/ScriptedResponder.h>

#include <memory>

class BestandsbuchFixture : public Testumgebung
{
protected:
    static constexpr int kEinzelJ = 1;
    static constexpr int kEinzelB = 2;
    static constexpr int kEinzelS = 3;
    static constexpr int kEinzelN = 4;
    static constexpr int kHerde = 5;
    static constexpr int kFuenf = 6;
    static constexpr int kJanuar = 7;
    static constexpr int kHerdenGroesse = 202;
    static inline const QDate kVon{2024, 3, 1};
    static inline const QDate kBis{2024, 3, 31};

    BestandsbuchFixture()
        : Testumgebung({.einstellungen = Einstellungsart::Geladen, .rassen = {Rasse{}}})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());

        db::Transaction ta(m_database.admin());
        const Ausfuehren x(ta);
        const auto tier = [&](int id, std::optional<int> knr, const QString &name,
                              const QString &nummer) {
            x("INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
              "STATUSEXT, RASSE) VALUES (:ID, :NR, :KNR, :NAME, '2019-01-01', 'W', 'B', 'N', 1)",
                {{"ID", id}, {"NR", nummer}, {"KNR", knr ? db::Value(*knr) : db::Value()},
                    {"NAME", name.isEmpty() ? db::Value() : db::Value(name)}});
        };
        tier(1, 11, "Berta", "DE 09 000 00001");
        tier(2, 12, "Clara", "DE 09 000 00002");
        tier(3, std::nullopt, {}, "DE 09 000 00003");
        for (int i = 0; i < kHerdenGroesse; ++i)
            tier(100 + i, 100 + i, {},
                QStringLiteral("DE 09 000 %1").arg(100 + i, 5, 10, QChar('0')));
        for (int i = 0; i < 5; ++i)
            tier(400 + i, 400 + i, {}, QStringLiteral("DE 09 000 4 000%1 XYZ").arg(i));

        const auto behandlung
            = [&](int id, const QString &zustand, const QString &mittel, int milch, int fleisch) {
                  x("INSERT INTO T_TIERARZTLEISTUNG (ID, BESTANDSBUCH, STANDORT, ANWENDER, "
                    "ARZNEIMITTEL, WMILCH, WFLEISCH, BELEGNUMMER) VALUES (:ID, :Z, 'Stall Süd', "
                    "'Dr. Huber', :M, :WM, :WF, :B)",
                      {{"ID", id}, {"Z", zustand}, {"M", mittel}, {"WM", milch}, {"WF", fleisch},
                          {"B", QStringLiteral("R-%1").arg(id)}});
              };
        const auto anwendung
            = [&](int leistung, const QDate &datum, const QString &verab, const QString &menge) {
                  x("INSERT INTO T_TIERARZTANWENDUNG (LEISTUNG, DATUM, VERABREICHUNG, MENGE) "
                    "VALUES (:L, :D, :V, :M)",
                      {{"L", leistung}, {"D", datum},
                          {"V", verab.isEmpty() ? db::Value() : db::Value(verab)},
                          {"M", menge.isEmpty() ? db::Value() : db::Value(menge)}});
              };
        const auto gruppe = [&](int leistung, int tierId) {
            x("INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) VALUES (:T, :L)",
                {{"T", tierId}, {"L", leistung}});
        };
        behandlung(kEinzelJ, "J", "Penicillin", 5, 21);
        gruppe(kEinzelJ, 1);
        anwendung(kEinzelJ, {2024, 3, 1}, "i. m.", "10 ml");
        anwendung(kEinzelJ, {2024, 3, 2}, "i. m.", "10 ml");
        anwendung(kEinzelJ, {2024, 3, 3}, {}, "5 ml");
        behandlung(kEinzelB, "B", "Oxytocin", 0, 0);
        gruppe(kEinzelB, 2);
        anwendung(kEinzelB, {2024, 3, 5}, "i. v.", {});
        behandlung(kEinzelS, "S", "Metacam", 5, 15);
        gruppe(kEinzelS, 3);
        anwendung(kEinzelS, {2024, 3, 6}, "s. c.", "15 ml");
        behandlung(kEinzelN, "N", "Jodsalbe", 0, 0);
        gruppe(kEinzelN, 1);
        anwendung(kEinzelN, {2024, 3, 7}, "äußerlich", {});
        behandlung(kHerde, "J", "Ivomec", 0, 120);
        for (int i = 0; i < kHerdenGroesse; ++i)
            gruppe(kHerde, 100 + i);
        for (int i = 0; i < 7; ++i)
            anwendung(
                kHerde, QDate(2024, 3, 10).addDays(i), "oral", QStringLiteral("%1 ml").arg(i + 1));
        behandlung(kFuenf, "J", "Eutersalbe", 3, 0);
        for (int i = 0; i < 5; ++i)
            gruppe(kFuenf, 400 + i);
        anwendung(kFuenf, {2024, 3, 4}, "äußerlich", "1 Tube");
        behandlung(kJanuar, "J", "Calcium", 0, 3);
        gruppe(kJanuar, 2);
        anwendung(kJanuar, {2024, 1, 10}, "i. v.", "500 ml");
        ta.commit();
    }

    QStringList rows(const QString &sql, const QList<std::pair<QString, db::Value>> &p = {})
    {
        return ZeilenVon(sql, p);
    }

    // Runs the statement as the program's user and commits; the error's German text (from
    // T_DB_FEHLER), or empty when it went through.
    QString exec(const QString &sql, const QList<std::pair<QString, db::Value>> &p = {})
    {
        db::Transaction ta(DM->Datenbank());
        try {
            db::Query q(ta, sql);
            for (const auto &[n, v] : p)
                q.setParam(n, v);
            q.execute();
            ta.commit();
            return {};
        } catch (const db::Error &e) {
            ta.rollback();
            QString text;
            return DBFehlerText(e, text) ? text : QStringLiteral("<ohne Text> ") + e.what();
        }
    }

    QString zustand(int leistung)
    {
        return rows(
            "SELECT BESTANDSBUCH FROM T_TIERARZTLEISTUNG WHERE ID = :ID", {{"ID", leistung}})
            .value(0);
    }
};
