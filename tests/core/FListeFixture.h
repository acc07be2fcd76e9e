/*
 * Fills the database with the data for list tests, in one transaction that is committed at the end
 * of SetUp. Farm sites come first, then the animals with their places, then the list with its
 * columns. The values are picked so that sorting, quoting and hidden columns show up in the
 * results.
 */
#pragma once

// A data module over a fresh database with three animals on two farm sites and one list
// design (screen and print columns) over them.

#include <support/Testumgebung.h>

#include <db/Database.h>

#include <QDate>

class FListeFixture : public Testumgebung
{
protected:
    using Testumgebung::Testumgebung;

    static constexpr int kListe = 5;
    // These must match the IDs written out in the two inserts of farm sites below.
    static constexpr int kStallA = 1;
    static constexpr int kStallB = 2;

    void SetUp() override
    {
        // Has to run first, since the transaction below needs the data module to be connected.
        Testumgebung::SetUp();
        db::Transaction ta(DM->Datenbank());
        auto exec = [&](const QString &sql, const QList<std::pair<QString, db::Value>> &p = {}) {
            db::Query q(ta, sql);
            for (const auto &[name, wert] : p)
                q.setParam(name, wert);
            q.execute();
        };
        exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (1, 'Stall Süd')");
        exec("INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (2, 'Nord')");
        // The fields are ID, KNR, name, birth date and farm site. KNR runs against the ID, so
        // sorting by it gives the animals 2, 1, 3. The names hold a semicolon, quotes, a line
        // break and umlauts, which text output has to handle.
        const QList<std::tuple<int, int, QString, QDate, int>> tiere = {
            {1, 7, "Bärbel;\"Q\"", QDate(2019, 5, 1), kStallA},
            {2, 3, "Zeile\nZwei", QDate(2020, 1, 2), kStallB},
            {3, 12, "Öhrchen", QDate(2021, 12, 31), kStallA},
        };
        for (const auto &[id, knr, name, geb, stall] : tiere) {
            exec("INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
                 "STATUSEXT, RASSE) VALUES (:ID, :NUMMER, :KNR, :NAME, :GEB, 'W', 'J', 'N', 1)",
                {{"ID", id}, {"NUMMER", QString("DE %1").arg(id)}, {"KNR", knr}, {"NAME", name},
                    {"GEB", geb}});
            exec("INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, :S, :V)",
                {{"T", id}, {"S", stall}, {"V", QDate(2022, 1, 1)}});
        }
        // Both selects are stored as text with #S.ID# in place and are not run here. A column
        // alias is the field name without its dot: Q1.KNR is selected as Q1KNR.
        exec("INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, SQL, SQL_SW, LINIE_ZWISCHEN) "
             "VALUES (:ID, 'Kühe', 'Kühe im Stall', :SQL, :SW, 'T')",
            {{"ID", kListe},
                {"SQL",
                    QString("SELECT S.ID AS TIERID, S.KNR AS Q1KNR, S.NAME AS Q1NAME, "
                            "S.GEBDAT AS Q1GEBDAT FROM T_STAMMDATEN S WHERE #S.ID# "
                            "ORDER BY S.KNR")},
                {"SW", QString("SELECT S.ID FROM T_STAMMDATEN S WHERE #S.ID# ORDER BY S.KNR")}});
        // Field, title, screen width and visibility. TIERID is part of the list but hidden.
        const QList<std::tuple<QString, QString, int, QString>> spalten = {
            {"TIERID", "Tier", 0, "F"},
            {"Q1.KNR", "Nr.", 40, "T"},
            {"Q1.NAME", "Name", 100, "T"},
            {"Q1.GEBDAT", "Geb.-Datum", 80, "T"},
        };
        int pos = 0;
        for (const auto &[feld, titel, breite, sichtbar] : spalten) {
            exec("INSERT INTO T_LISTEN_BILDSCHIRM (LISTE, FELD, BREITE, TITEL, SICHTBAR, ZEILE) "
                 "VALUES (:L, :F, :B, :T, :S, 1)",
                {{"L", kListe}, {"F", feld}, {"B", breite}, {"T", titel}, {"S", sichtbar}});
            // Only visible columns are printed, at a quarter of their screen width and with a gap
            // of 5. The widths 40, 100 and 80 become 10, 25 and 20, at the positions 0, 15 and 45.
            if (sichtbar == "T") {
                exec("INSERT INTO T_LISTEN_DRUCK (LISTE, FELD, L_POSITION, ZEILE, BREITE, TITEL, "
                     "AUSRICHTUNG, SCHRIFT) VALUES (:L, :F, :P, 1, :B, :T, 'L', 'Arial;10;')",
                    {{"L", kListe}, {"F", feld}, {"P", pos}, {"B", breite / 4}, {"T", titel}});
                pos += breite / 4 + 5;
            }
        }
        // Other connections see the data only after this commit.
        ta.commit();
    }
};
