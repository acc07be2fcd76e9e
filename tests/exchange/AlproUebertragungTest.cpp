// Sending the herd to the parlour on a real database: the update files built for a fixture herd
// line by line against a hand computation, the withdrawal and no-tank flags, the cows that are
// not sent, the file without any value lines, and a failing parlour program.
#include "HITFixture.h"

#include <exchange/AlproUebertragung.h>

#include <QRegularExpression>
#include <QSet>

using namespace Qt::StringLiterals;

namespace {

// Records what the phase hands to the run.
class AufzeichnenderLauf : public IAlproLauf
{
public:
    void Log(const QString &text) override { log.append(text); }
    void LogFehler(const QString &text, bool abbrechen) override
    {
        log.append(u"FEHLER "_s + text);
        if (abbrechen)
            throw EAlproAbbruch();
    }
    QString AlproAusfuehren(const adis::Zeilen &anfrage) override
    {
        QStringList zeilen;
        for (const std::string &z : anfrage)
            zeilen.append(QString::fromLatin1(z));
        dateien.append(zeilen);
        if (programmFehler)
            LogFehler(u"Programm-Ausführung war nicht erfolgreich!"_s, true);
        return u"antwort.ads"_s;
    }
    bool KuhLoeschenFragen(std::uint32_t knr) override
    {
        gefragt.append(knr);
        return loeschen.contains(knr);
    }
    [[nodiscard]] QDate Heute() const override { return {2024, 3, 15}; }

    QStringList log;
    QList<QStringList> dateien;
    QList<std::uint32_t> gefragt;
    QSet<std::uint32_t> loeschen;
    bool programmFehler = false;
};

TAlproCowInfo kuh(int id, std::uint32_t knr, int ration = 0, int ziel = 0, int tage = 0)
{
    TAlproCowInfo c;
    c.DbID = id;
    c.Knr = knr;
    c.Ration = ration;
    c.RationZiel = ziel;
    c.TageBisZiel = tage;
    return c;
}

// The header's value line carries the moment of writing.
const QRegularExpression kKopfWert(
    u"^VH990001DD:     2003    \\d{14}HV Bovaro               4\\.0\\.0   ALPRO_DD660     $"_s);
const QString kKopfDefinition = u"DH99000100000000080009000020800090000308000900004060009000062400"
                                "09000080800090001208000900012080"_s;

//  Program date 15.03.2024.
//  A  KNR 11, transponder 101, calved 12.03.2024 (3 days), lactation 2; reminder 2 and
//     separating in the evening set; parlour ration 0.30 kg, no target
//  B  KNR 12, transponder 102, pregnant, dry-off planned 25.03.2024 (10 days), no ear tag;
//     parlour ration and target 3.00 kg
//  C  KNR 13, transponder 103, calved 01.10.2023, lactation 3, milk 22.75 + 25.00 + 23.21 kg
//     in the last seven days (today's morning alone and a day before the seven do not count),
//     a milk withdrawal ending today; new in the parlour
//  D  KNR 14, transponder 104, heifer (never calved); new to the parlour, yet not sent
//  E  KNR 15, transponder 105, sold; known to the parlour, deleted on Yes
//  parlour cow 99 belongs to no animal; the farmer keeps it
class AlproUebertragungTest : public HITFixture
{
protected:
    struct Herde
    {
        int a = 0, b = 0, c = 0, d = 0, e = 0;
    };

    void SetUp() override
    {
        HITFixture::SetUp();
        if (HasFatalFailure())
            return;
        m_herde.a = tier(
            11, 101, u"DE 09 123 45678"_s, "2019-04-02", u"L"_s, u"DE 09 876 54321"_s, u"Rurex"_s);
        m_herde.b = tier(12, 102, u"Kuh B"_s, "2019-06-30", u"T"_s, {}, {});
        m_herde.c
            = tier(13, 103, u"DE 09 111 22222"_s, "2019-01-05", u"L"_s, u"Mama"_s, u"HB 4711"_s);
        m_herde.d = tier(14, 104, u"DE 09 111 33333"_s, "2022-05-01", u"J"_s, {}, {});
        m_herde.e = tier(15, 105, u"Kuh E"_s, "2018-01-01", u"L"_s, {}, {});
        exec(u"UPDATE T_STAMMDATEN SET TROCKEN = DATE '2024-03-25' WHERE ID = :ID"_s,
            {{u"ID"_s, m_herde.b}});
        exec(u"UPDATE T_STAMMDATEN SET VERKAUFT = DATE '2024-03-01' WHERE ID = :ID"_s,
            {{u"ID"_s, m_herde.e}});
        kalbung(m_herde.a, "2023-01-01", 1);
        kalbung(m_herde.a, "2024-03-12", 2);
        kalbung(m_herde.b, "2023-05-01", 1);
        kalbung(m_herde.c, "2023-10-01", 3);
        kalbung(m_herde.e, "2022-10-01", 1);
        exec(u"INSERT INTO T_MELKEN_INFO (TIER, ERINNERUNG2, SEPARIEREN_ABEND) "
             "VALUES (:T, 'T', 'T')"_s,
            {{u"T"_s, m_herde.a}});
        melken(m_herde.c, "2024-03-08", u"40.00"_s, u"40.00"_s);
        melken(m_herde.c, "2024-03-10", u"12.50"_s, u"10.25"_s);
        melken(m_herde.c, "2024-03-12", u"13.00"_s, u"12.00"_s);
        melken(m_herde.c, "2024-03-14", u"11.11"_s, u"12.10"_s);
        melken(m_herde.c, "2024-03-15", u"12.00"_s, {});
        behandlung(m_herde.c, "2024-03-10", 5, 0, u"J"_s);

        m_bestand.cowInfo = {kuh(m_herde.a, 11, 30, 0, 0), kuh(m_herde.b, 12, 300, 300, 0),
            kuh(m_herde.e, 15, 250, 250, 0), kuh(-1, 99, 100, 100, 0), kuh(m_herde.c, 13),
            kuh(m_herde.d, 14)};
        m_bestand.newCows = {13, 14};
        m_bestand.oldCows = {15, 99};
        m_lauf.loeschen = {15};
    }

    int tier(int knr, int transponder, const QString &nummer, const char *gebdat,
        const QString &status, const QString &mutter, const QString &vater)
    {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta,
            u"INSERT INTO T_STAMMDATEN (NUMMER, KNR, TRANSPONDER, NAME, GEBDAT, GESCHLECHT, "
            "STATUS, STATUSEXT, RASSE, MUTTERNR, VATERNR) VALUES (:N, :KNR, :TR, 'Kuh', :G, 'W', "
            ":S, 'N', 1, :M, :V) RETURNING ID"_s);
        q.setParam(u"N"_s, nummer);
        q.setParam(u"KNR"_s, knr);
        q.setParam(u"TR"_s, transponder);
        q.setParam(u"G"_s, QDate::fromString(QString::fromLatin1(gebdat), Qt::ISODate));
        q.setParam(u"S"_s, status);
        q.setParam(u"M"_s, mutter.isEmpty() ? std::optional<QString>() : mutter);
        q.setParam(u"V"_s, vater.isEmpty() ? std::optional<QString>() : vater);
        q.execute();
        const int id = q.next() ? q.field(0).asInt(0) : 0;
        q.close();
        ta.commit();
        return id;
    }

    void kalbung(int tier, const char *datum, int nr)
    {
        exec(u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (:T, :D, :NR, 'W')"_s,
            {{u"T"_s, tier}, {u"D"_s, QDate::fromString(QString::fromLatin1(datum), Qt::ISODate)},
                {u"NR"_s, nr}});
    }

    void melken(int tier, const char *datum, const QString &morgens, const QString &abends)
    {
        const auto menge = [](const QString &m) -> db::Value {
            if (m.isEmpty())
                return {};
            return db::Decimal{qint64(m.toDouble() * 100 + 0.5), 2};
        };
        exec(u"UPDATE OR INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) VALUES (:T, :D, :M1, "
             ":M2) MATCHING (TIER, DATUM)"_s,
            {{u"T"_s, tier}, {u"D"_s, QDate::fromString(QString::fromLatin1(datum), Qt::ISODate)},
                {u"M1"_s, menge(morgens)}, {u"M2"_s, menge(abends)}});
    }

    void behandlung(int tier, const char *datum, int wmilch, int wmilchKalb, const QString &bb)
    {
        db::Transaction ta(DM->Datenbank());
        db::Query l(ta,
            u"INSERT INTO T_TIERARZTLEISTUNG (BESTANDSBUCH, ARZNEIMITTEL, WMILCH, WMILCHKALB) "
            "VALUES (:BB, 'Mittel', :W, :WK) RETURNING ID"_s);
        l.setParam(u"BB"_s, bb);
        l.setParam(u"W"_s, wmilch);
        l.setParam(u"WK"_s, wmilchKalb);
        l.execute();
        const int leistung = l.next() ? l.field(0).asInt(0) : 0;
        l.close();
        db::Query a(ta, u"INSERT INTO T_TIERARZTANWENDUNG (LEISTUNG, DATUM) VALUES (:L, :D)"_s);
        a.setParam(u"L"_s, leistung);
        a.setParam(u"D"_s, QDate::fromString(QString::fromLatin1(datum), Qt::ISODate));
        a.execute();
        db::Query g(ta, u"INSERT INTO T_TIERARZTGRUPPE (TIER, LEISTUNG) VALUES (:T, :L)"_s);
        g.setParam(u"T"_s, tier);
        g.setParam(u"L"_s, leistung);
        g.execute();
        ta.commit();
    }

    void uebertragen()
    {
        db::Transaction ta(DM->Datenbank());
        DatenUebertragen(
            m_lauf, m_bestand, ta, AlproUebertragungEinstellungenLesen(*Einstellungen));
        EXPECT_FALSE(ta.isActive());
    }

    // The files without their header, which is checked here.
    QList<QStringList> dateienOhneKopf()
    {
        QList<QStringList> ohne;
        for (const QStringList &datei : m_lauf.dateien) {
            EXPECT_GE(datei.size(), 2);
            if (datei.size() < 2)
                continue;
            EXPECT_EQ(datei[0], kKopfDefinition);
            EXPECT_TRUE(kKopfWert.match(datei[1]).hasMatch()) << datei[1].toStdString();
            ohne.append(datei.mid(2));
        }
        return ohne;
    }

    // The 390012 line of a cow.
    QString melkstatus(std::uint32_t knr)
    {
        const QString anfang = u"VN390012"_s + u"%1"_s.arg(knr, 6, 10, QLatin1Char('0'));
        for (const QStringList &datei : m_lauf.dateien)
            for (const QString &z : datei)
                if (z.startsWith(anfang))
                    return z.mid(anfang.size());
        return {};
    }

    Herde m_herde;
    TAlproBestand m_bestand;
    AufzeichnenderLauf m_lauf;
};

const QString kStammdatenDefinition
    = u"DN390002003000010600030000205000300003030003000330800030034815"
      "000303923020003039241500030392515000303926010"_s;
const QString kMelkstatusDefinition
    = u"DN39001200300001060003000470100030004801000300049010003000500100030005601000300057010"
      "0030006502000300066020003000680100030006901000300077020003000780200030008001000300081"
      "01000300089020003000900200030009201000300093010003000960100030010102000300102020"_s;

TEST_F(AlproUebertragungTest, UpdateDateienWieVonHandGerechnet)
{
    uebertragen();
    EXPECT_EQ(m_lauf.gefragt, (QList<std::uint32_t>{15, 99}));
    ASSERT_EQ(m_lauf.dateien.size(), 2);
    const QList<QStringList> dateien = dateienOhneKopf();
    const QStringList erste{
        // new cows: C only (D is a heifer); 1, born 05.01.2019, KNR 13
        u"DN390001003000030300030003308000303910060"_s,
        u"VN39000100120190105000013"_s,
        // deletions: 15 on Yes, 99 kept
        u"DN39000200312007060"_s,
        u"VN390002000015"_s,
        // master data: KNR, transponder, 1, birth, ear tag, breed, dam, sire, 1; B without an
        // ear tag and C's dam without one give fifteen zeros
        kStammdatenDefinition,
        u"VN3900020000110010100120190402DE 09 123 4567801DE 09 876 54321Rurex          1"_s,
        u"VN390002000012001020012019063000000000000000001000000000000000               1"_s,
        u"VN3900020000130010300120190105DE 09 111 2222201000000000000000HB 4711        1"_s,
        // milking: A just calved (no tank), reminder 2, separating evenings; B is still milked
        // until her planned dry-off date; C under withdrawal
        kMelkstatusDefinition,
        u"VN39001200001101000000001100140000000100000"_s,
        u"VN39001200001200000000000000000000000000000"_s,
        u"VN39001200001300000000001100140000000000000"_s,
        // rations: A from 0.30 kg and the new C start at 2.00 kg
        u"DN3900200030000106000300197042"_s,
        u"VN3900200000110200"_s,
        u"VN3900200000130200"_s,
        u"EN"_s,
        u"ZN"_s,
    };
    EXPECT_EQ(dateien.value(0), erste);
    // Targets travel alone: A 4.00 kg in 8 days, B 0.00 kg in 12 days, C 70.96 / 3 kg milk:
    // 8.6533 / (2 - 8.6533 / 40) = 4.8514 kg in |485 - 200| * 0.04 + 0.5 = 11 days.
    const QStringList zweite{
        u"DN390020003000010600030019804200300202020"_s,
        u"VN390020000011040008"_s,
        u"VN390020000012000012"_s,
        u"VN390020000013048511"_s,
        u"EN"_s,
        u"ZN"_s,
    };
    EXPECT_EQ(dateien.value(1), zweite);
    EXPECT_EQ(m_lauf.log,
        (QStringList{u"Daten an ALPRO Prozessor übertragen:"_s, u"- Neue Kühe in Alpro anlegen"_s,
            u"- Nicht mehr vorhandene Kühe löschen"_s, u"- Verbleibende Kühe aktualisieren"_s,
            u"      - Stammdaten"_s, u"      - Status-Informationen Melken"_s,
            u"      - Fütterung"_s, u"Übermittlung starten"_s, u"Übermittlung starten"_s,
            u"Übermittlung fertig"_s}));
}

} // namespace

namespace {

struct WartezeitFall
{
    const char *name;
    const char *anwendung;
    int wmilch;
    int wmilchKalb;
    const char *bestandsbuch;
    bool abendGemolken;
    bool nichtInTank;
};

// In milk on a day: calved, present, and not dried off since; a dry-off date still ahead is a
// plan (B), and without a day the procedure asks about today.
TEST_F(AlproUebertragungTest, LaktierendAmTag)
{
    struct Fall
    {
        int tier;
        const char *tag;
        const char *erwartet;
    };
    const Fall faelle[] = {{m_herde.a, "2024-03-15", "T"}, {m_herde.b, "2024-03-15", "T"},
        {m_herde.b, "2024-03-25", "F"}, {m_herde.b, "2024-03-26", "F"},
        {m_herde.d, "2024-03-15", "F"}, {m_herde.e, "2024-03-15", "F"}};
    db::Transaction ta(DM->Datenbank());
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(std::to_string(fall.tier) + " " + fall.tag);
        db::Query q(ta, u"SELECT ISTLAKTIEREND FROM P_IST_LAKTIEREND(:T, :D)"_s);
        q.setParam(u"T"_s, fall.tier);
        q.setParam(u"D"_s, QDate::fromString(QString::fromLatin1(fall.tag), Qt::ISODate));
        q.execute();
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.field(0).asString(), QString::fromLatin1(fall.erwartet));
        q.close();
    }
    // Today (the engine's date, long after the planned dry-off): B is dry.
    db::Query heute(ta, u"SELECT ISTLAKTIEREND FROM P_IST_LAKTIEREND(:T)"_s);
    heute.setParam(u"T"_s, m_herde.b);
    heute.execute();
    ASSERT_TRUE(heute.next());
    EXPECT_EQ(heute.field(0).asString(), u"F"_s);
    heute.close();
    ta.commit();
}

TEST_F(AlproUebertragungTest, WartezeitSperrtDenTankBisZumAbendDesLetztenTages)
{
    // C calved on 01.10.2023; today is 15.03.2024.
    const WartezeitFall faelle[] = {
        {"ends today, no evening milking yet", "2024-03-10", 5, 0, "J", false, true},
        {"ends today, evening milking recorded", "2024-03-10", 5, 0, "J", true, false},
        {"ends tomorrow", "2024-03-10", 6, 0, "J", true, true},
        {"ended yesterday", "2024-03-10", 4, 0, "J", false, false},
        {"long withdrawal", "2023-09-25", 400, 0, "J", true, true},
        // the calving six days after the treatment does not end it early
        {"not ended by an early calving", "2023-09-25", 400, 5, "J", true, true},
        {"calving period longer than the withdrawal", "2023-09-25", 10, 20, "J", false, false},
        {"calving period runs past today", "2023-09-25", 10, 170, "J", true, true},
        {"calving before the treatment does not count", "2024-03-10", 5, 170, "J", true, false},
        {"dry-cow treatment, period after calving", "2023-09-20", 0, 170, "J", true, true},
        {"dry-cow treatment, period over", "2023-09-20", 0, 5, "J", false, false},
        // last: a cancelled stock-book entry cannot be removed again
        {"cancelled in the stock book", "2024-03-10", 6, 0, "S", false, false},
    };
    for (const WartezeitFall &f : faelle) {
        SCOPED_TRACE(f.name);
        exec(u"DELETE FROM T_TIERARZTLEISTUNG"_s);
        behandlung(
            m_herde.c, f.anwendung, f.wmilch, f.wmilchKalb, QString::fromLatin1(f.bestandsbuch));
        melken(m_herde.a, "2024-03-15", u"10.00"_s, f.abendGemolken ? u"9.00"_s : QString());
        m_lauf.dateien.clear();
        uebertragen();
        const QString flags = f.nichtInTank ? u"110014"_s : u"000000"_s;
        // C is in milk and calved long ago: only the withdrawal can keep her milk out.
        EXPECT_EQ(melkstatus(13), u"0000000000"_s + flags + u"0000000000000"_s);
    }
}

TEST_F(AlproUebertragungTest, OhneWertzeilenEineDateiMitStammdatenUndMelkstatus)
{
    // The parlour knows every cow and already has what is computed for her.
    m_bestand.cowInfo = {kuh(m_herde.a, 11, 400, 400, 0), kuh(m_herde.b, 12, 0, 0, 0),
        kuh(m_herde.c, 13, 485, 485, 0), kuh(m_herde.d, 14)};
    m_bestand.newCows.clear();
    m_bestand.oldCows.clear();
    uebertragen();
    ASSERT_EQ(m_lauf.dateien.size(), 1);
    QStringList arten;
    for (const QString &z : dateienOhneKopf().value(0))
        arten.append(z.left(8));
    EXPECT_EQ(arten,
        (QStringList{u"DN390002"_s, u"VN390002"_s, u"VN390002"_s, u"VN390002"_s, u"DN390012"_s,
            u"VN390012"_s, u"VN390012"_s, u"VN390012"_s, u"EN"_s, u"ZN"_s}));
    EXPECT_EQ(m_lauf.log.count(u"Übermittlung starten"_s), 1);
    EXPECT_TRUE(m_lauf.gefragt.isEmpty());
}

TEST_F(AlproUebertragungTest, UngueltigeEffektivitaetLaesstRationStehen)
{
    // The later lactations' effectivity falls below 0 at C's 8.65 litres above the base feed.
    Einstellungen->StartUpdate();
    Einstellungen->SetKraftfutterlisteEffektivitaet(0, 40, -10.0);
    Einstellungen->EndeUpdate();
    uebertragen();
    ASSERT_EQ(m_lauf.dateien.size(), 2);
    const QList<QStringList> dateien = dateienOhneKopf();
    EXPECT_EQ(dateien.value(0).filter(u"VN390020"_s), QStringList{u"VN3900200000110200"_s});
    EXPECT_EQ(dateien.value(1).filter(u"VN390020"_s),
        (QStringList{u"VN390020000011040008"_s, u"VN390020000012000012"_s}));
    EXPECT_TRUE(m_lauf.log.contains(u"FEHLER       - Kuh 13: Effektivität bei dieser Milchmenge "
                                    "ungültig, Ration bleibt unverändert"_s));
}

TEST_F(AlproUebertragungTest, EineKuhDieNichtInIhrFeldPasstBleibtDraussenDieAnderenGehen)
{
    // F: a cow number of seven digits, wider than the parlour's field.
    const int f = tier(1234567, 106, u"DE 09 111 44444"_s, "2019-02-02", u"L"_s, {}, {});
    kalbung(f, "2023-06-01", 1);
    m_bestand.newCows.append(1234567);
    m_bestand.cowInfo.push_back(kuh(f, 1234567));
    uebertragen();
    ASSERT_EQ(m_lauf.dateien.size(), 2);
    const QStringList erste = dateienOhneKopf().value(0);
    for (const QString &z : erste)
        EXPECT_FALSE(z.contains(u"1234567"_s)) << z.toStdString();
    // Everybody else as always.
    EXPECT_EQ(erste.filter(u"VN390001"_s), QStringList{u"VN39000100120190105000013"_s});
    EXPECT_EQ(erste.filter(u"VN390002"_s).size(), 4);
    EXPECT_EQ(erste.filter(u"VN390012"_s).size(), 3);
    EXPECT_EQ(m_lauf.log.filter(u"FEHLER"_s),
        QStringList{u"FEHLER - Kuh 1234567 (DE 09 111 44444): Die Kuhnummer hat mehr als 6 "
                    "Stellen, die Kuh wird nicht an den Melkstand übertragen"_s});
}

// A parlour cow whose number is wider than the field: her deletion line is left out with a red
// line naming her; everything else, the milking status with its tank block too, goes.
TEST_F(AlproUebertragungTest, EineZuBreiteKuhDesMelkstandsFehltBeimLoeschenNurSelbst)
{
    m_bestand.oldCows.append(7654321);
    m_lauf.loeschen.insert(7654321);
    ASSERT_NO_THROW(uebertragen());
    ASSERT_EQ(m_lauf.dateien.size(), 2);
    const QStringList erste = dateienOhneKopf().value(0);
    for (const QString &z : erste)
        EXPECT_FALSE(z.contains(u"7654321"_s)) << z.toStdString();
    EXPECT_EQ(erste.filter(u"VN390002000015"_s).size(), 1); // E is deleted as before
    EXPECT_EQ(erste.filter(u"VN390012"_s).size(), 3);
    EXPECT_FALSE(m_lauf.gefragt.contains(7654321u));
    const QStringList fehler = m_lauf.log.filter(u"FEHLER"_s);
    ASSERT_EQ(fehler.size(), 1);
    EXPECT_TRUE(fehler[0].startsWith(u"FEHLER - Kuh 7654321: "_s)) << fehler[0].toStdString();
    EXPECT_TRUE(fehler[0].endsWith(u"Die Löschung wird nicht an den Melkstand übertragen"_s))
        << fehler[0].toStdString();
}

TEST_F(AlproUebertragungTest, ZweiTiereMitEinemTransponderGehenBeideNicht)
{
    exec(u"UPDATE T_STAMMDATEN SET TRANSPONDER = 101 WHERE ID = :ID"_s, {{u"ID"_s, m_herde.b}});
    uebertragen();
    const QStringList erste = dateienOhneKopf().value(0);
    EXPECT_TRUE(erste.filter(u"VN390002000011"_s).isEmpty());
    EXPECT_TRUE(erste.filter(u"VN390002000012"_s).isEmpty());
    EXPECT_EQ(erste.filter(u"VN390002000013"_s).size(), 1);
    EXPECT_EQ(m_lauf.log.filter(u"FEHLER"_s),
        QStringList{u"FEHLER - Kuh 11 (DE 09 123 45678) und Kuh 12 (Kuh B) haben denselben "
                    "Transponder 101: keine von beiden wird an den Melkstand übertragen, bis "
                    "das berichtigt ist"_s});
}

TEST_F(AlproUebertragungTest, FehlgeschlagenesProgrammBeendetDiePhase)
{
    m_lauf.programmFehler = true;
    db::Transaction ta(DM->Datenbank());
    EXPECT_THROW(DatenUebertragen(
                     m_lauf, m_bestand, ta, AlproUebertragungEinstellungenLesen(*Einstellungen)),
        EAlproAbbruch);
    EXPECT_FALSE(ta.isActive());
    // The targets' file is not built after the rations' file failed.
    EXPECT_EQ(m_lauf.dateien.size(), 1);
    EXPECT_FALSE(m_lauf.log.contains(u"Übermittlung fertig"_s));
}

} // namespace
