// The herd's daily milking list, feeding list and milking work on a real database.
#include "herd/HerdSeitenFixture.h"

#include <controls/DbFloat.h>
#include <controls/HVcxGrid.h>
#include <core/lists/ListenExport.h>
#include <core/mainwindow/Openers.h>
#include <herd/feeding/FFutter.h>
#include <herd/milking/FMelkarbeit.h>
#include <herd/milking/FMelken.h>
#include <herd/milking/FMelkenEdit.h>
#include <herd/milking/FMelkenPlatzKorrektur.h>
#include <herd/milking/FMelkenStatus.h>
#include <herd/HerdOeffner.h>
#include <herd/milking/MelkListenDaten.h>

#include <QAction>
#include <QCheckBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

const QDate kTag(2024, 3, 15);

class MelkListenTest : public HerdSeitenFixture
{
protected:
    void SetUp() override
    {
        HerdSeitenFixture::SetUp();
        // Berta (1, KNR 7) exists. Clara (2) milks but has no row on the day, Dora (3) is dry,
        // Erna (4) was milked into the bucket in the morning; a heifer (5) and a cow sold
        // before the day (6) are no cows of the day.
        tier(2, 3, "Clara", "2019-04-01", "L");
        tier(3, 9, "Dora", "2018-04-01", "L");
        tier(4, 11, "Erna", "2019-06-01", "L");
        tier(5, 12, "Fanny", "2022-06-01", "L");
        tier(6, 2, "Gerda", "2018-06-01", "L");
        exec({u"UPDATE T_STAMMDATEN SET VERKAUFT = '2024-03-10' WHERE ID = 6"_s});
        kalbung("2024-03-01", 1);
        for (const auto &[id, datum] : std::initializer_list<std::pair<int, const char *>>{
                 {2, "2023-05-01"}, {3, "2023-01-01"}, {4, "2023-10-01"}, {6, "2022-01-01"}}) {
            exec(
                {u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (%1, '%2', 1, 'W')"_s
                        .arg(id)
                        .arg(QString::fromLatin1(datum))});
        }
        exec({u"UPDATE T_STAMMDATEN SET STATUS = 'R' WHERE ID = 3"_s,
            u"UPDATE T_STAMMDATEN SET STATUS = 'L' WHERE ID IN (1, 2, 4, 6)"_s});
    }

    void tier(int id, int knr, const char *name, const char *geboren, const char *status)
    {
        exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
              "STATUSEXT, RASSE) VALUES (%1, 'DE 01000000%2', %3, '%4', '%5', 'W', '%6', 'N', 1)"_s
                  .arg(id)
                  .arg(id, 2, 10, QLatin1Char('0'))
                  .arg(knr)
                  .arg(QString::fromLatin1(name), QString::fromLatin1(geboren),
                      QString::fromLatin1(status))});
    }

    // A milking row: columns and values as SQL text.
    void melkung(int id, const char *datum, const QString &spalten, const QString &werte)
    {
        exec({u"INSERT INTO T_MELKEN (TIER, DATUM, %1) VALUES (%2, '%3', %4)"_s.arg(
            spalten, QString::number(id), QString::fromLatin1(datum), werte)});
    }

    // The day of the milking list: Berta's 31.5 kg against a week whose 14th has only a
    // morning milking of 20 kg, Erna's morning into the bucket.
    void melkTag()
    {
        for (int tag = 9; tag <= 13; ++tag)
            melkung(1, QByteArray("2024-03-" + QByteArray::number(tag)).constData(),
                u"MENGE1, MENGE2"_s, u"15.85, 15.85"_s);
        melkung(1, "2024-03-14", u"MENGE1"_s, u"20"_s);
        melkung(1, "2024-03-15",
            u"MENGE1, MENGE2, PLATZ1, FLUSS1, START1, DAUER1, START2, DAUER2"_s,
            u"15.75, 15.75, 4, 2.4, '05:00', '00:08:00', '16:30', '00:07:00'"_s);
        melkung(4, "2024-03-15", u"MENGE1, ART1, START1, DAUER1, MENGE2, START2, DAUER2"_s,
            u"8, 'E', '06:00', '00:10:00', 9.5, '17:00', '00:09:00'"_s);
        exec({u"INSERT INTO T_MELKEN_INFO (TIER, ERINNERUNG2, NICHT_IN_TANK, BEHANDELN_FRUEH) "
              "VALUES (1, 'T', 'T', 'T')"_s,
            u"INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Melken-Erinnerung-2', 'Euter')"_s});
        Einstellungen->EinstellungenChange();
    }

    // The cells of the named columns, row by row, joined by "|".
    static QStringList zeilen(const THVDBcxGrid &g, const QStringList &spalten)
    {
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList z;
            for (const QString &s : spalten)
                z << g.cellText(r, g.gridColumnIndex(s));
            out << z.join(u'|');
        }
        return out;
    }
    static QString fuss(const THVDBcxGrid &g, const char *spalte)
    {
        return g.footerText(g.gridColumnIndex(QString::fromLatin1(spalte)));
    }
    static int zeileVon(const THVDBcxGrid &g, const QString &name)
    {
        for (int r = 0; r < g.rowCount(); ++r)
            if (g.cellText(r, g.gridColumnIndex(u"NAME"_s)) == name)
                return r;
        return -1;
    }
};

TEST_F(MelkListenTest, MilkingListShowsTheCowsOfTheDayWithTheirComputedColumns)
{
    melkTag();
    TfrmMelken w;
    w.SetzeDatum(kTag);
    THVDBcxGrid &g = *w.Liste();
    EXPECT_EQ(w.windowTitle(), u"Melken");
    EXPECT_EQ(w.GetAnzahlZeilen(), 3);
    // Ordered by the cow number; Clara without a row of the day has empty milking cells. The
    // 14th counts with its morning: the average is 30.00 and the day 105 %.
    EXPECT_EQ(zeilen(g,
                  {"KNRDISPLAY", "NAME", "INFO", "GESAMTMENGE", "PROZENT", "SCHNITT", "L_TAGE",
                      "MENGE1", "PLATZ1TEXT", "FLUSS1", "START1", "DAUER1", "MENGE2"}),
        (QStringList{u"003|Clara|||||319||||||"_s,
            u"007|Berta|Euter, Nicht in Tank, Behandeln Morgen|31,50|105 %|30,00|14|15,75|MP 4|2,4|05:00|8:00|15,75"_s,
            u"011|Erna||17,50|100 %|17,50|166|8,00|||06:00|10:00|9,50"_s}));
    EXPECT_EQ(fuss(g, "GESAMTMENGE"), u"49,00");
    EXPECT_EQ(fuss(g, "MENGE1"), u"23,75");
    // Morning 05:00 to 06:10, evening 16:30 to 17:09.
    EXPECT_EQ(w.DauerMorgen, u"01:10");
    EXPECT_EQ(w.DauerAbend, u"00:39");
    EXPECT_EQ(fuss(g, "DAUER1"), u"01:10");
    EXPECT_EQ(fuss(g, "DAUER2"), u"00:39");

    // Erna's morning block is a bucket milking; her evening and Berta's morning are not.
    const int erna = zeileVon(g, u"Erna"_s);
    const int berta = zeileVon(g, u"Berta"_s);
    for (const char *spalte : {"MENGE1", "PLATZ1TEXT", "FLUSS1", "START1", "DAUER1"}) {
        const GridCellStyle stil
            = g.cellStyle(erna, g.gridColumnIndex(QString::fromLatin1(spalte)));
        EXPECT_TRUE(stil.italic) << spalte;
        EXPECT_EQ(stil.background, QColor(255, 160, 160)) << spalte;
    }
    for (const auto &[zeile, spalte] : std::initializer_list<std::pair<int, const char *>>{
             {erna, "MENGE2"}, {erna, "NAME"}, {berta, "MENGE1"}})
        EXPECT_FALSE(g.cellStyle(zeile, g.gridColumnIndex(QString::fromLatin1(spalte))).italic)
            << spalte;

    // With the box cleared the dry cow is listed too.
    w.trockenAusblenden->click();
    EXPECT_EQ(zeilen(g, {"NAME"}), (QStringList{u"Clara"_s, u"Berta"_s, u"Dora"_s, u"Erna"_s}));
}

TEST_F(MelkListenTest, MilkingListFootersForNoStartsAndAcrossMidnight)
{
    melkTag();
    TfrmMelken w;
    w.SetzeDatum(QDate(2024, 3, 14));
    EXPECT_EQ(w.DauerMorgen, u"00:00");
    EXPECT_EQ(w.DauerAbend, u"00:00");
    EXPECT_EQ(fuss(*w.Liste(), "DAUER1"), u"00:00");

    // An evening from 23:30 to 00:10 took 40 minutes, not a negative or a wrapped time.
    melkung(1, "2024-03-08", u"MENGE2, START2, DAUER2"_s, u"12, '23:50', '00:20:00'"_s);
    melkung(4, "2024-03-08", u"MENGE2, START2, DAUER2"_s, u"11, '23:30', '00:10:00'"_s);
    w.SetzeDatum(QDate(2024, 3, 8));
    EXPECT_EQ(w.DauerAbend, u"00:40");
    EXPECT_EQ(w.DauerMorgen, u"00:00");

    // The first cow started before midnight, the second after it: 23:40 to 00:15.
    melkung(1, "2024-03-07", u"MENGE2, START2, DAUER2"_s, u"12, '23:40', '00:10:00'"_s);
    melkung(4, "2024-03-07", u"MENGE2, START2, DAUER2"_s, u"11, '00:05', '00:10:00'"_s);
    w.SetzeDatum(QDate(2024, 3, 7));
    EXPECT_EQ(w.DauerAbend, u"00:35");
}

TEST_F(MelkListenTest, MilkingListKeepsTheFocusedRowAndGoesToTheCowOfTheDay)
{
    melkTag();
    QMdiArea bereich;
    TfrmMelken *w = nullptr;
    ZeigeMelken(&bereich, {});
    w = qobject_cast<TfrmMelken *>(bereich.subWindowList().value(0)->widget());
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Tag(), kTag); // the program date
    THVDBcxGrid &g = *w->Liste();
    g.setCurrentSourceRow(1);
    w->UpdateListe();
    EXPECT_EQ(g.currentSourceRow(), 1);

    // Printing is switched off; "Zu Tier gehen" follows the focused cow.
    EXPECT_FALSE(w->IstDruckbar());
    EXPECT_FALSE(w->Aktion(u"actDrucken"_s)->isVisible());
    w->UpdateAktionen();
    EXPECT_TRUE(w->Aktion(u"actZuTierGehen"_s)->isEnabled());

    QString sql;
    int geoeffnet = 0;
    Oeffner().ZeigeStammdaten = [&](QWidget *, int tier, TStammdatenArt, const QString &s) {
        geoeffnet = tier;
        sql = s;
    };
    w->Aktion(u"actZuTierGehen"_s)->trigger();
    Oeffner().ZeigeStammdaten = nullptr;
    EXPECT_EQ(geoeffnet, 1);
    // The day enters the selection as a date literal, never as the locale's text; the
    // selection holds the cows of that day (the dry one too).
    EXPECT_TRUE(sql.contains(u"DATE '2024-03-15'"_s)) << sql.toStdString();
    EXPECT_EQ(rows(sql.replace(u"SELECT ID, NAME, NUMMER"_s, u"SELECT ID"_s)),
        (QStringList{u"2"_s, u"1"_s, u"3"_s, u"4"_s}));
}

TEST_F(MelkListenTest, MilkingListButtonsEditTheFocusedCowAndReload)
{
    melkTag();
    TfrmMelken w;
    w.SetzeDatum(kTag);
    THVDBcxGrid &g = *w.Liste();
    QStringList gezeigt;
    w.DialogZeigen = [&](QDialog &dialog) {
        gezeigt << dialog.windowTitle();
        if (auto *e = qobject_cast<TfrmMelkenEdit *>(&dialog)) {
            e->Menge(1)->setValue(12.5);
            e->OkClick();
        } else if (auto *s = qobject_cast<TfrmMelkenStatus *>(&dialog)) {
            s->Box(u"NICHT_MELKEN"_s)->click();
            s->OkClick();
        }
        return dialog.result();
    };
    // Clara has no row of the day: the amount dialog makes one for her and that day.
    g.setCurrentSourceRow(zeileVon(g, u"Clara"_s));
    w.EinzelEdit->click();
    EXPECT_EQ(rows(u"SELECT TIER, DATUM, MENGE1 FROM T_MELKEN WHERE TIER = 2"_s),
        QStringList{u"2|15.03.2024|12,50"_s});
    const int clara = zeileVon(g, u"Clara"_s);
    EXPECT_EQ(g.cellText(clara, g.gridColumnIndex(u"GESAMTMENGE"_s)), u"12,50");
    EXPECT_EQ(g.currentSourceRow(), clara);
    w.Melkstatus->click();
    EXPECT_EQ(g.cellText(clara, g.gridColumnIndex(u"INFO"_s)), u"Nicht melken");
    EXPECT_EQ(gezeigt, (QStringList{u"Milchmenge bearbeiten"_s, u"Melkstatus"_s}));

    // The stall correction opens for the shown day; the list reloads after its OK only.
    ASSERT_TRUE(w.MPKorrektur->isEnabled());
    int korrekturen = 0;
    w.DialogZeigen = [&](QDialog &dialog) {
        EXPECT_NE(qobject_cast<TfrmMelkenPlatzKorrektur *>(&dialog), nullptr);
        exec({u"UPDATE T_MELKEN SET MENGE2 = %1 WHERE TIER = 2"_s.arg(++korrekturen)});
        dialog.done(korrekturen == 1 ? QDialog::Rejected : QDialog::Accepted);
        return dialog.result();
    };
    w.MPKorrektur->click();
    EXPECT_EQ(g.cellText(clara, g.gridColumnIndex(u"MENGE2"_s)), u""_s);
    w.MPKorrektur->click();
    EXPECT_EQ(korrekturen, 2) << boxes.texts().join(u"|"_s).toStdString();
    EXPECT_EQ(rows(u"SELECT MENGE2 FROM T_MELKEN WHERE TIER = 2"_s), QStringList{u"2,00"_s});
    EXPECT_EQ(g.cellText(clara, g.gridColumnIndex(u"MENGE2"_s)), u"2,00"_s);

    // A day without cows: the buttons do nothing and write nothing.
    w.SetzeDatum(QDate(2010, 1, 1));
    EXPECT_EQ(g.rowCount(), 0);
    w.DialogZeigen = [&](QDialog &dialog) {
        gezeigt << dialog.windowTitle();
        return int(QDialog::Rejected);
    };
    w.EinzelEdit->click();
    w.Melkstatus->click();
    EXPECT_EQ(gezeigt.size(), 2);
    EXPECT_EQ(
        rows(u"SELECT COUNT(*) FROM T_MELKEN WHERE DATUM = '2010-01-01'"_s), QStringList{u"0"_s});
}

TEST_F(MelkListenTest, FeedingListShowsCallsAgainstTheRation)
{
    melkTag();
    exec({u"INSERT INTO T_FUTTERABRUF (TIER, DATUM, SORTE1, RATION1) VALUES (1, '2024-03-15', 2.70, 3.00)"_s,
        u"INSERT INTO T_FUTTERABRUF (TIER, DATUM, SORTE1, RATION1) VALUES (3, '2024-03-15', 1.00, 0)"_s,
        u"INSERT INTO T_FUTTERABRUF (TIER, DATUM, SORTE1, RATION1) VALUES (4, '2024-03-14', 5.00, 5.00)"_s});
    melkung(2, "2024-03-15", u"MENGE1"_s, u"9.25"_s);
    TfrmFutter w;
    w.SetzeDatum(kTag);
    EXPECT_EQ(w.windowTitle(), u"Füttern");
    const THVDBcxGrid &g = *w.Liste();
    // The dry cow is listed; a ration of 0 gives no percentage; Erna's call of another day is
    // not hers today; Clara's morning alone is her day's milk.
    EXPECT_EQ(zeilen(g, {"NAME", "MENGE", "SCHNITT", "L_TAGE", "SORTE1", "PROZENT", "RATION1"}),
        (QStringList{u"Clara|9,25|9,25|319|||"_s, u"Berta|31,50|30,00|14|2,70|90 %|3,00"_s,
            u"Dora|||439|1,00||0,00"_s, u"Erna|17,50|17,50|166|||"_s}));
    EXPECT_EQ(fuss(g, "SORTE1"), u"3,70");
    EXPECT_EQ(fuss(g, "RATION1"), u"3,00");
    EXPECT_EQ(fuss(g, "MENGE"), u"58,25");
}

class MelkarbeitTest : public MelkListenTest
{
protected:
    static QStringList spalten(int n)
    {
        const QString nr = QString::number(n);
        return {u"KUHZAHL"_s + nr, u"MILCH"_s + nr, u"EIMER"_s + nr, u"KUHSTUNDE"_s + nr,
            u"BOVARO"_s + nr, u"START"_s + nr, u"ENDE"_s + nr, u"DAUER"_s + nr};
    }
};

TEST_F(MelkarbeitTest, SummarisesEachMilkingOfADay)
{
    // 60 cows on the 10th, 05:00 to 07:30, the last ten into the bucket; in the evening only
    // amounts without times. On the 11th every morning amount went into the bucket.
    QStringList sql;
    for (int i = 0; i < 60; ++i) {
        const int id = 100 + i;
        sql << u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
               "STATUSEXT, RASSE) VALUES (%1, 'DE 0200000%1', %1, 'Kuh', '2019-01-01', 'W', 'L', "
               "'N', 1)"_s.arg(id);
        const QTime start = QTime(5, 0).addSecs(i * 140);
        sql << u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, ART1, START1, DAUER1, MENGE2) "
               "VALUES (%1, '2024-03-10', 10, '%2', '%3', '00:08:00', 11)"_s.arg(id)
                   .arg(i >= 50 ? u"E"_s : u"N"_s, start.toString(u"HH:mm:ss"_s));
        if (i < 3)
            sql << u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, ART1) VALUES (%1, '2024-03-11', 7, 'E')"_s
                       .arg(id);
    }
    // The last cow started 07:17:40 and took 12:20, to 07:30.
    sql << u"UPDATE T_MELKEN SET DAUER1 = '00:12:20' WHERE TIER = 159 AND DATUM = '2024-03-10'"_s;
    exec(sql);

    TfrmMelkarbeit w;
    w.SetzeZeitraum(QDate(2024, 3, 11), QDate(2024, 3, 1)); // swapped into order
    EXPECT_EQ(w.windowTitle(), u"Melkarbeit");
    const THVDBcxGrid &g = *w.Liste();
    EXPECT_EQ(zeilen(g, {"DATUM", "GESAMTMENGE", "GESAMTEIMER", "GESAMTDAUER"}),
        (QStringList{u"10.03.2024|1160,0|100,0|2:30"_s, u"11.03.2024||21,0|"_s}));
    EXPECT_EQ(zeilen(g, spalten(1)),
        (QStringList{u"60|500,0|100,0|24,0|10,0|05:00|07:30|2:30"_s, u"3||21,0||7,0|||"_s}));
    // No start times: start, end, duration and cows per hour stay empty.
    EXPECT_EQ(zeilen(g, spalten(2)), (QStringList{u"60|660,0|||11,0|||"_s, u"0|||||||"_s}));
    EXPECT_FALSE(w.Aktion(u"actZuTierGehen"_s)->isVisible());
}

TEST_F(MelkarbeitTest, MidnightAndMissingDurations)
{
    // Evening of the 12th from 23:30 to 00:10 the next morning; on the 13th the morning has
    // starts but no durations.
    melkung(1, "2024-03-12", u"MENGE2, START2, DAUER2"_s, u"12, '23:50', '00:20:00'"_s);
    melkung(4, "2024-03-12", u"MENGE2, START2, DAUER2"_s, u"12, '23:30', '00:10:00'"_s);
    melkung(1, "2024-03-13", u"MENGE1, START1"_s, u"10, '05:10'"_s);
    melkung(4, "2024-03-13", u"MENGE1, START1"_s, u"10, '05:40'"_s);
    // On the 14th one duration is known; the cow that started later still counts.
    melkung(1, "2024-03-14", u"MENGE1, START1, DAUER1"_s, u"10, '05:00', '00:10:00'"_s);
    melkung(4, "2024-03-14", u"MENGE1, START1"_s, u"10, '05:45'"_s);
    TfrmMelkarbeit w;
    w.SetzeZeitraum(QDate(2024, 3, 12), QDate(2024, 3, 14));
    const THVDBcxGrid &g = *w.Liste();
    EXPECT_EQ(zeilen(g, spalten(2)).value(0), u"2|24,0||3,0|12,0|23:30|00:10|0:40"_s);
    EXPECT_EQ(zeilen(g, spalten(1)).mid(1),
        (QStringList{u"2|20,0|||10,0|05:10||"_s, u"2|20,0||2,7|10,0|05:00|05:45|0:45"_s}));
    EXPECT_EQ(zeilen(g, {"GESAMTDAUER"}), (QStringList{u"0:40"_s, u""_s, u"0:45"_s}));

    // Starts on both sides of midnight: the ones after it belong to the end of the milking.
    melkung(1, "2024-03-05", u"MENGE2, START2, DAUER2"_s, u"12, '23:40', '00:10:00'"_s);
    melkung(4, "2024-03-05", u"MENGE2, START2, DAUER2"_s, u"12, '00:05', '00:10:00'"_s);
    w.SetzeZeitraum(QDate(2024, 3, 5), QDate(2024, 3, 5));
    EXPECT_EQ(zeilen(g, spalten(2)), QStringList{u"2|24,0||3,4|12,0|23:40|00:15|0:35"_s});
}

// A milking's span from its rows; starts more than 12 hours apart went past midnight.
TEST(MelkZeitraum, SammlerUeberMitternacht)
{
    struct Fall
    {
        const char *name;
        std::vector<std::pair<QTime, QTime>> zeilen; // start, duration (invalid: none)
        QString start, ende;
        std::optional<int> dauer;
    };
    const Fall faelle[] = {
        {"morning", {{QTime(5, 0), QTime(0, 10)}, {QTime(6, 0), QTime(0, 20)}}, u"05:00"_s,
            u"06:20"_s, 4800},
        {"starts on both sides", {{QTime(23, 40), QTime(0, 10)}, {QTime(0, 5), QTime(0, 10)}},
            u"23:40"_s, u"00:15"_s, 2100},
        {"only the end past midnight",
            {{QTime(23, 30), QTime(0, 10)}, {QTime(23, 50), QTime(0, 20)}}, u"23:30"_s, u"00:10"_s,
            2400},
        {"long but one day", {{QTime(6, 0), QTime(0, 10)}, {QTime(17, 0), QTime(0, 30)}},
            u"06:00"_s, u"17:30"_s, 41400},
        {"no duration after midnight", {{QTime(23, 40), QTime(0, 10)}, {QTime(0, 5), QTime()}},
            u"23:40"_s, u"00:05"_s, 1500},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        MelkZeitraumSammler s;
        for (const auto &[start, dauer] : f.zeilen)
            s.add(start, dauer.isValid() ? std::optional<QTime>(dauer) : std::nullopt);
        const MelkZeitraum z = s.ergebnis();
        EXPECT_EQ(z.startZeit() ? z.startZeit()->toString(u"HH:mm"_s) : QString(), f.start);
        EXPECT_EQ(z.endeZeit() ? z.endeZeit()->toString(u"HH:mm"_s) : QString(), f.ende);
        EXPECT_EQ(z.dauer(), f.dauer);
    }
}

TEST(MelkZeitraum, SpanRule)
{
    struct Fall
    {
        const char *name;
        std::optional<qint64> erster, letzter, ende;
        std::optional<int> dauer;
        QString endeZeit;
    };
    const Fall faelle[] = {
        {"no start", std::nullopt, std::nullopt, std::nullopt, std::nullopt, {}},
        {"starts only", 18000, 19000, std::nullopt, std::nullopt, {}},
        {"plain", 18000, 26000, 27000, 9000, u"07:30"_s},
        {"across midnight", 84600, 85800, 87000, 2400, u"00:10"_s},
        {"end before a later start", 18000, 20700, 18600, 2700, u"05:45"_s},
    };
    for (const Fall &f : faelle) {
        const MelkZeitraum z = MelkZeitraumAus(f.erster, f.letzter, f.ende);
        EXPECT_EQ(z.dauer(), f.dauer) << f.name;
        EXPECT_EQ(z.endeZeit() ? z.endeZeit()->toString(u"HH:mm"_s) : QString(), f.endeZeit)
            << f.name;
    }
    EXPECT_EQ(MelkDauerText(9000, false), u"2:30");
    EXPECT_EQ(MelkDauerText(2400, true), u"00:40");
}

TEST_F(MelkListenTest, OpenersEnableTheMainWindowActions)
{
    RegistriereMelkListenOeffner();
    EXPECT_TRUE(Oeffner().ZeigeMelken);
    EXPECT_TRUE(Oeffner().ZeigeFutter);
    EXPECT_TRUE(Oeffner().ZeigeMelkarbeit);
    QMdiArea bereich;
    int gemeldet = 0;
    Oeffner().ZeigeMelkarbeit(&bereich, [&] { ++gemeldet; });
    Oeffner().ZeigeFutter(&bereich, [&] { ++gemeldet; });
    EXPECT_EQ(bereich.subWindowList().size(), 2);
    EXPECT_GE(gemeldet, 2);
    Oeffner().ZeigeMelken = nullptr;
    Oeffner().ZeigeFutter = nullptr;
    Oeffner().ZeigeMelkarbeit = nullptr;
}

TEST_F(MelkListenTest, ExportWritesTheColumnsAsShown)
{
    melkTag();
    TfrmMelken w;
    w.SetzeDatum(kTag);
    const ExportTabelle t = GridExportTabelle(*w.Liste(), w.windowTitle());
    EXPECT_EQ(t.titel, u"Melken");
    ASSERT_TRUE(t.spalten.contains(u"Morgen Menge"_s));
    const int menge = int(t.spalten.indexOf(u"Morgen Menge"_s));
    const int tag = int(t.spalten.indexOf(u"Tag/7-Tage"_s));
    ASSERT_EQ(t.zeilen.size(), 3);
    EXPECT_EQ(t.zeilen[1][menge].toString(), u"15,75");
    EXPECT_EQ(t.zeilen[1][tag].toString(), u"105 %");
}

} // namespace
