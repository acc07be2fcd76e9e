/*
 * Builds a database herd, station settings and a stopped clock, so that report exports give the
 * same bytes on each run. SetUp freezes BesMeldungJetzt and enters the settings; TearDown gives
 * the clock back. herde() clears the tables, makes the animals through kuh() and kalbung() and the
 * inseminations through besamung(), and returns the ids a test needs. kuh() and besamung() commit
 * their own transactions, so a test opens the one for its export after herde() has run. The
 * settings are not touched by herde() and carry over from one herd to the next.
 */
#pragma once

// A small herd with three own inseminations waiting to be reported to one breeding station,
// and the stations' settings as the farmer enters them.
//
//   C  "DE 09 111 22222"  KNR 7     first-calving cow, certificate 99, 10.03.2024, half 2
//   A  "DE 09 123 45678"  KNR 12    cow, certificate 123456, 01.03.2024, double insemination
//   B  "DE 09 876 54321"  KNR 234   heifer, no certificate, 05.03.2024, test bull "Max;Moritz=1"
//
// (in the order the reports are written). Besides, an insemination of another station and a
// report already sent, neither of which may be reported.

#include "HITFixture.h"

#include <exchange/BesMeldung.h>

#include <QDateTime>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

class BesMeldungFixture : public HITFixture
{
protected:
    struct Herde
    {
        int a = 0, b = 0, c = 0; // the animals
        int meldungA = 0, meldungB = 0, meldungC = 0; // their pending reports
        int andereStation = 0, schonGesendet = 0;
    };

    void SetUp() override
    {
        HITFixture::SetUp();
        // A fatal failure in the base SetUp ends just that function, so it has to be noticed here,
        // before Einstellungen is used.
        if (HasFatalFailure())
            return;
        // The stopped time shows up in the results: GESENDET becomes 15.03.2024 10:20:30, and a
        // file is named 9876543210-15.03.2024-10-20-30.txt.
        BesMeldungJetzt = [] { return QDateTime(QDate(2024, 3, 15), QTime(10, 20, 30)); };
        Einstellungen->StartUpdate();
        Einstellungen->SetValueString(sBetriebName, u"Hof Huber"_s);
        Einstellungen->SetValueString(sBetriebOrt, u"Musterdorf"_s);
        const auto setze = [](const QString &station, const QList<std::pair<QString, QString>> &w) {
            for (const auto &[name, wert] : w)
                Einstellungen->SetEigenbesamung(station, name, wert);
        };
        // A farm number beyond the 32-bit range (it must not turn into 0).
        setze(u"GRUB"_s,
            {{u"Betriebsnummer"_s, u"9876543210"_s}, {u"Computeraussenstelle"_s, u"12"_s},
                {u"StaendigerBesamer"_s, u"345"_s}, {u"Vertragsbesamer"_s, u"6789"_s},
                {u"TatsVertreter"_s, u"1"_s}});
        setze(u"HOECHSTAEDT"_s,
            {{u"Betriebsnummer"_s, u"9876543210"_s}, {u"Besamer"_s, u"Hans Huber"_s}});
        setze(u"RUW"_s,
            {{u"Betriebsnummer"_s, u"123456"_s}, {u"EBBPersNr"_s, u"42"_s},
                {u"RegionalNr"_s, u"7"_s}});
        setze(u"CRVDEU"_s,
            {{u"Ausgabe-ADIS"_s, u"1"_s}, {u"Betriebsnummer-LKV"_s, u"276091234567"_s}});
        Einstellungen->EndeUpdate();
    }

    void TearDown() override
    {
        // The clock is shared by the whole process, so a frozen one would leak into whichever test
        // runs next.
        BesMeldungJetzt = [] { return QDateTime::currentDateTime(); };
        HITFixture::TearDown();
    }

    // Changes one setting on top of those from SetUp. The new value holds until it is set again,
    // also across a new herde().
    void setzeStation(const QString &station, const QString &name, const QString &wert)
    {
        Einstellungen->StartUpdate();
        Einstellungen->SetEigenbesamung(station, name, wert);
        Einstellungen->EndeUpdate();
    }

    // Returns the new animal's id, or 0 if the insert gave no row. Nothing here says cow or
    // heifer; that follows from the calvings added later.
    int kuh(const QString &nummer, qint64 nummerNum, int knr, const QString &name)
    {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta,
            u"INSERT INTO T_STAMMDATEN (NUMMER, NUMMER_NUM, KNR, NAME, GEBDAT, GESCHLECHT, "
            "STATUS, STATUSEXT, RASSE) VALUES (:N, :NN, :KNR, :NAME, DATE '2020-01-01', 'W', "
            "'J', 'N', 1) RETURNING ID"_s);
        q.setParam(u"N"_s, nummer);
        q.setParam(u"NN"_s, nummerNum);
        q.setParam(u"KNR"_s, knr);
        q.setParam(u"NAME"_s, name);
        q.execute();
        const int id = q.next() ? q.field(0).asInt(0) : 0;
        q.close();
        // Committed at once, so that the later inserts and the export, which run in other
        // transactions, find the animal.
        ta.commit();
        return id;
    }

    // The number of calvings decides the kind of animal in the reports: none gives R, one gives E,
    // two give K.
    void kalbung(int tier, const char *datum, int nr)
    {
        exec(u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (:T, :D, :NR, 'W')"_s,
            {{u"T"_s, tier}, {u"D"_s, QDate::fromString(QString::fromLatin1(datum), Qt::ISODate)},
                {u"NR"_s, nr}});
    }

    // The values in which the inseminations differ. nr and besNrBy are separate counts: for B they
    // are 1 and 2, and the CRVDEU value list carries the 1 where the other three carry the 2.
    // teilung is "F" for an undivided portion, "1" or "2" for a half.
    struct Besamung
    {
        const char *datum;
        int nr;
        QString stier;
        QString hbnr;
        // Without a value the column stays empty, and the layouts treat that differently: GRUB's
        // value list gets a 0, RUW's gets nothing after the equals sign.
        std::optional<int> schein;
        int besNrBy;
        std::optional<int> ejakulat;
        const char *doppel;
        const char *pruef;
        const char *teilung;
    };

    // An insemination with the portion of the station it used and its pending report; the
    // report's id.
    int besamung(int tier, const QString &station, const Besamung &b)
    {
        db::Transaction ta(DM->Datenbank());
        // Runs one INSERT with RETURNING in the surrounding transaction and gives the new id, or 0
        // if no row came back.
        const auto eins = [&](const QString &sql, const QList<std::pair<QString, db::Value>> &p) {
            db::Query q(ta, sql);
            for (const auto &[n, v] : p)
                q.setParam(n, v);
            q.execute();
            const int id = q.next() ? q.field(0).asInt(0) : 0;
            q.close();
            return id;
        };
        // Bull, delivery, portion, insemination and use go in one after the other because later
        // rows carry the ids of earlier ones.
        const int bulle = eins(u"INSERT INTO T_BULLEN_STAMM (NAME, HBNR, RASSE) VALUES (:N, :H, 1) "
                               "RETURNING ID"_s,
            {{u"N"_s, b.stier}, {u"H"_s, b.hbnr}});
        const int lieferung = eins(
            u"INSERT INTO T_CONTAINER_LIEFERUNG (DATUM) VALUES (DATE '2024-01-01') RETURNING ID"_s,
            {});
        // The station stands on the portion, not on the insemination or its report. The use row
        // inserted further down is what ties a pending report to its station.
        const int portion = eins(u"INSERT INTO T_CONTAINER_PORTION (LIEFERUNG, BULLE, "
                                 "ANZAHL_GESAMT, STATION) VALUES (:L, :B, 10, :S) RETURNING ID"_s,
            {{u"L"_s, lieferung}, {u"B"_s, bulle}, {u"S"_s, station}});
        db::Query q(ta,
            u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER, BESAMUNGSSCHEIN_NR, "
            "BES_NR_BY, EJAKULAT_NR, DOPPELBESAMUNG, PRUEFBULLE) VALUES (:T, :D, :NR, :S, :H, "
            ":SCHEIN, :BY, :EJ, :DB, :PB) RETURNING ID"_s);
        q.setParam(u"T"_s, tier);
        q.setParam(u"D"_s, QDate::fromString(QString::fromLatin1(b.datum), Qt::ISODate));
        q.setParam(u"NR"_s, b.nr);
        q.setParam(u"S"_s, b.stier);
        q.setParam(u"H"_s, b.hbnr);
        q.setParam(u"SCHEIN"_s, b.schein);
        q.setParam(u"BY"_s, b.besNrBy);
        q.setParam(u"EJ"_s, b.ejakulat);
        q.setParam(u"DB"_s, QString::fromLatin1(b.doppel));
        q.setParam(u"PB"_s, QString::fromLatin1(b.pruef));
        q.execute();
        const int besamungId = q.next() ? q.field(0).asInt(0) : 0;
        q.close();
        eins(u"INSERT INTO T_CONTAINER_VERWENDUNG (ART, BESAMUNG, DATUM, PORTIONSTEILUNG, "
             "PORTION) VALUES ('B', :B, :D, :T, :P) RETURNING ID"_s,
            {{u"B"_s, besamungId},
                {u"D"_s, QDate::fromString(QString::fromLatin1(b.datum), Qt::ISODate)},
                {u"T"_s, QString::fromLatin1(b.teilung)}, {u"P"_s, portion}});
        // GESENDET as NULL makes the report pending. WERTE starts empty and is filled by the
        // export.
        const int meldung = eins(u"INSERT INTO T_BESAMUNGSMELDUNG (BESAMUNG, TIER, GESENDET, "
                                 "WERTE) VALUES (:B, :T, NULL, '') RETURNING ID"_s,
            {{u"B"_s, besamungId}, {u"T"_s, tier}});
        ta.commit();
        return meldung;
    }

    // The herd anew (what an earlier call made is removed first).
    Herde herde(const QString &station)
    {
        // The reports need their own entry: deleting an insemination leaves its report in place
        // and merely empties the report's BESAMUNG.
        for (const char *tabelle : {"T_BESAMUNGSMELDUNG", "T_CONTAINER_LIEFERUNG", "T_BESAMUNGEN",
                 "T_KALBUNGEN", "T_BULLEN_STAMM", "T_STAMMDATEN"})
            exec(u"DELETE FROM "_s + QString::fromLatin1(tabelle));
        Herde h;
        h.a = kuh(u"DE 09 123 45678"_s, 276000912345678, 12, u"Berta"_s);
        h.b = kuh(u"DE 09 876 54321"_s, 276000987654321, 234, u"Cilly"_s);
        h.c = kuh(u"DE 09 111 22222"_s, 276000911122222, 7, u"Dora"_s);
        kalbung(h.a, "2022-01-10", 1);
        kalbung(h.a, "2023-02-01", 2);
        kalbung(h.c, "2023-05-01", 1);
        // The reports are made in the order A, B, C, so their ids rise that way, while the files
        // hold C, A, B. An export that simply followed the ids would fail the comparison.
        h.meldungA = besamung(h.a, station,
            {"2024-03-01", 2, u"Rurex"_s, u"DE 09/123456"_s, 123456, 1, 4711, "T", "F", "F"});
        h.meldungB = besamung(h.b, station,
            {"2024-03-05", 1, u"Max;Moritz=1"_s, u"12345678"_s, std::nullopt, 2, std::nullopt, "F",
                "T", "1"});
        h.meldungC = besamung(h.c, station,
            {"2024-03-10", 3, u"Zorro"_s, u"FR 12-654321"_s, 99, 3, 12, "F", "F", "2"});
        // The foreign station has to differ from the one under test: BAUER, or GRUB when BAUER
        // itself is asked for.
        const QString andere = station == u"BAUER" ? u"GRUB"_s : u"BAUER"_s;
        h.andereStation = besamung(
            h.a, andere, {"2024-02-01", 1, u"Anders"_s, u"11111111"_s, 5, 1, 1, "F", "F", "F"});
        h.schonGesendet = besamung(
            h.c, station, {"2024-01-15", 1, u"Alt"_s, u"22222222"_s, 6, 1, 1, "F", "F", "F"});
        // The sending time lies before 1 February 2024, the limit by which gesendet() in the
        // export tests leaves this report out.
        exec(u"UPDATE T_BESAMUNGSMELDUNG SET GESENDET = TIMESTAMP '2024-01-16 08:00:00', "
             "STATION = :S WHERE ID = :ID"_s,
            {{u"S"_s, station}, {u"ID"_s, h.schonGesendet}});
        return h;
    }

    static QByteArray lies(const QString &pfad)
    {
        // A missing file gives a text with its path, so that a failed comparison names it and the
        // file is not mistaken for an empty one.
        QFile f(pfad);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<fehlt: ") + pfad.toUtf8();
    }
};
