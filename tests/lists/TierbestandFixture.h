#pragma once

// A herd with known births, calvings and departures on a real database (today is 2024-03-15),
// seen on the reference day kStichtag = 2024-02-01 and over January 2024:
//   1 cow, calved 2021-04-01 and 2023-05-10, pregnant (inseminated 2023-08-01)   abBovaro
//   2 cow, left on 2024-01-15 (14 days of January)                                 -
//   3 suckler cow, calved 2022-06-01                                               abMutterkuh
//   4 male calf, born 2024-01-01                                                   abM03
//   5 female calf, born 2023-09-01                                                 abW36
//   6 heifer, born 2023-05-01                                                      abW61
//   7 boarded heifer, born 2022-10-01                                              abP12
//   8 heifer, born 2021-06-01                                                      abWu2
//   9 breeding bull, born 2022-12-01                                               abM12
//  10 breeding bull, born 2021-01-01                                               abMu2
//  11 fattening male, born 2023-06-01                                              abM61
//  12 heifer of a breed that is not in the breed table, born 2022-03-01           abW12
//  13 cow on a site whose farm group does not count for livestock units            -
//  14 heifer bought on 2024-02-10                                                  -
//  15 boarded heifer, born 2023-07-16 (182 days old on 2024-01-14)                abP61
// Livestock-unit key kSchluessel "Testschlüssel" with a different factor for every column;
// a second key "Anderer" with all factors 2.

#include "ListenFixture.h"

#include <core/data/Grundeinstellungen.h>

#include <memory>

class TierbestandFixture : public Testumgebung
{
protected:
    static inline const QDate kStichtag{2024, 2, 1};
    static constexpr int kSchluessel = 5;
    static constexpr int kAndererSchluessel = 6;

    TierbestandFixture()
        : Testumgebung({.einstellungen = Einstellungsart::Geladen, .rassen = {Rasse{}}})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());

        db::Transaction ta(m_database.admin());
        const Ausfuehren x(ta);
        x("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
          "VALUES (1, 'Hof', '091234567', 'T')");
        x("INSERT INTO T_BETRIEBSGRUPPEN (ID, BEZEICHNUNG, NUMMER, GV) "
          "VALUES (2, 'Nachbar', '097654321', 'F')");
        x("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (1, 'Stall', 1)");
        x("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (2, 'Weide', 2)");
        x("INSERT INTO T_GV_SCHLUESSEL (ID, BEZEICHNUNG, BOVARO, KALB6M, M6M1J, M1J2J, MU2J, "
          "W6M1J, P6M1J, W1J2J, P1J2J, WU2J, PU2J, MUTTERKUH) VALUES (:ID, 'Testschlüssel', "
          "1.0, 0.3, 0.4, 0.7, 1.2, 0.5, 0.45, 0.65, 0.55, 0.9, 0.95, 0.8)",
            {{"ID", kSchluessel}});
        x("INSERT INTO T_GV_SCHLUESSEL (ID, BEZEICHNUNG, BOVARO, KALB6M, M6M1J, M1J2J, MU2J, "
          "W6M1J, P6M1J, W1J2J, P1J2J, WU2J, PU2J, MUTTERKUH) VALUES (:ID, 'Anderer', "
          "2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2, 2)",
            {{"ID", kAndererSchluessel}});

        struct Tier
        {
            int id;
            const char *geschlecht;
            const char *status;
            const char *statusExt;
            QDate geb;
            int rasse = 1;
            QDate gekauft = {};
            QDate verkauft = {};
            int stall = 1;
        };
        const Tier tiere[] = {
            {1, "W", "T", "N", {2019, 3, 1}},
            {2, "W", "A", "N", {2018, 1, 1}, 1, {}, {2024, 1, 15}},
            {3, "W", "L", "M", {2017, 5, 1}},
            {4, "M", "J", "N", {2024, 1, 1}},
            {5, "W", "J", "N", {2023, 9, 1}},
            {6, "W", "J", "N", {2023, 5, 1}},
            {7, "W", "D", "P", {2022, 10, 1}},
            {8, "W", "D", "N", {2021, 6, 1}},
            {9, "M", "Z", "N", {2022, 12, 1}},
            {10, "M", "Z", "N", {2021, 1, 1}},
            {11, "M", "M", "N", {2023, 6, 1}},
            {12, "W", "D", "N", {2022, 3, 1}, 99},
            {13, "W", "A", "N", {2018, 4, 1}, 1, {}, {}, 2},
            {14, "W", "D", "N", {2022, 8, 1}, 1, {2024, 2, 10}},
            {15, "W", "J", "P", {2023, 7, 16}},
        };
        const auto datum = [](const QDate &d) { return d.isValid() ? db::Value(d) : db::Value(); };
        for (const Tier &t : tiere) {
            x("INSERT INTO T_STAMMDATEN (ID, NUMMER, GEBDAT, GESCHLECHT, STATUS, STATUSEXT, "
              "RASSE, GEKAUFT, VERKAUFT) VALUES (:ID, :NR, :GEB, :G, :S, :SE, :R, :K, :V)",
                {{"ID", t.id}, {"NR", QStringLiteral("DE 09 000 %1").arg(t.id, 5, 10, QChar('0'))},
                    {"GEB", t.geb}, {"G", QString::fromLatin1(t.geschlecht)},
                    {"S", QString::fromLatin1(t.status)}, {"SE", QString::fromLatin1(t.statusExt)},
                    {"R", t.rasse}, {"K", datum(t.gekauft)}, {"V", datum(t.verkauft)}});
            x("INSERT INTO T_STAELLE (TIER, STALL, VON, BIS) VALUES (:T, :S, :VON, :BIS)",
                {{"T", t.id}, {"S", t.stall}, {"VON", t.gekauft.isValid() ? t.gekauft : t.geb},
                    {"BIS", datum(t.verkauft)}});
        }
        const auto kalbung = [&](int tier, int nr, const QDate &d, const QDate &trocken) {
            x("INSERT INTO T_KALBUNGEN (TIER, NR, DATUM, GESCHLECHT, TROCKEN) "
              "VALUES (:T, :NR, :D, 'W', :TR)",
                {{"T", tier}, {"NR", nr}, {"D", d}, {"TR", datum(trocken)}});
        };
        kalbung(1, 1, {2021, 4, 1}, {});
        kalbung(1, 2, {2023, 5, 10}, {2023, 3, 20});
        kalbung(2, 1, {2020, 2, 1}, {});
        kalbung(3, 1, {2022, 6, 1}, {});
        kalbung(13, 1, {2020, 6, 1}, {});
        x("INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR) VALUES (1, '2023-08-01', 1)");
        ta.commit();
    }
};
