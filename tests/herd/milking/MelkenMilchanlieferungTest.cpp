// Milk per tanker collection: which milkings each collection carries for the three collection
// times, daily and every second day (with and without the shift by a day), bucket milk apart,
// a period longer than a year; and the window on a real database: its columns, the reload one
// second after the last change, and the choices kept in the settings file.
#include "herd/HerdSeitenFixture.h"

#include <herd/HerdOeffner.h>
#include <herd/milking/FMelkenMilchanlieferung.h>
#include <herd/milking/MelkenAnlieferung.h>

#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <core/mainwindow/Openers.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

// May 2024: day d was milked d*10 kg in the morning and d*10 + 0.1 kg in the evening.
QList<TMelkTag> mai(int von, int bis)
{
    QList<TMelkTag> tage;
    for (int t = von; t <= bis; ++t) {
        tage << TMelkTag{.datum = QDate(2024, 5, t),
            .menge1 = t * 1000,
            .menge2 = t * 1000 + 10,
            .art1 = u"N"_s,
            .art2 = u"N"_s};
    }
    return tage;
}

// "date|M1|M2|M3|M4|GESAMT|EIMER" in kg, "" for a missing milking.
QString zeile(const TAnlieferungTag &t)
{
    QStringList teile{t.datum.toString(u"dd.MM."_s)};
    const auto kg = [](const std::optional<qint64> &h) {
        return h ? QString::number(double(*h) / 100.0) : QString();
    };
    for (const auto &m : t.tank)
        teile << kg(m);
    teile << kg(t.gesamt) << kg(t.eimer);
    return teile.join(u'|');
}

const TAnlieferungTag *tag(const QList<TAnlieferungTag> &tage, const QDate &datum)
{
    for (const TAnlieferungTag &t : tage) {
        if (t.datum == datum)
            return &t;
    }
    return nullptr;
}

struct AbholFall
{
    const char *name;
    TAbholung abholung;
    QString dritterMai;
};

TEST(MelkenAnlieferung, EachCollectionTimeTakesItsMilkings)
{
    const QList<AbholFall> faelle{
        {"before the morning milking: both of the day before", TAbholung::VorMorgen,
            u"03.05.|20|20.1|||40.1|40.1"_s},
        {"between: the evening before and the morning", TAbholung::ZwischenMorgenAbend,
            u"03.05.|20.1|30|||50.1|50.1"_s},
        {"after the evening milking: both of the day", TAbholung::NachAbend,
            u"03.05.|30|30.1|||60.1|60.1"_s},
    };
    for (const AbholFall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QList<TAnlieferungTag> tage = BerechneAnlieferung(
            {.von = {2024, 5, 2}, .bis = {2024, 5, 4}, .abholung = f.abholung}, mai(1, 4));
        ASSERT_EQ(tage.size(), 4); // from the day before von
        EXPECT_EQ(tage.first().datum, QDate(2024, 5, 1));
        EXPECT_EQ(zeile(*tag(tage, {2024, 5, 3})), f.dritterMai);
    }
}

TEST(MelkenAnlieferung, BucketMilkCountsOnlyInTheDeliveryWithBucketMilk)
{
    QList<TMelkTag> tage = mai(3, 3);
    tage << TMelkTag{
        .datum = {2024, 5, 3}, .menge1 = 5000, .menge2 = 700, .art1 = u"E"_s, .art2 = u"N"_s};
    const QList<TAnlieferungTag> ergebnis = BerechneAnlieferung(
        {.von = {2024, 5, 3}, .bis = {2024, 5, 3}, .abholung = TAbholung::NachAbend}, tage);
    const TAnlieferungTag *t = tag(ergebnis, {2024, 5, 3});
    ASSERT_TRUE(t);
    EXPECT_EQ(t->tank[0], 3000); // the 50 kg are not tank milk
    EXPECT_EQ(t->tank[1], 3710);
    EXPECT_EQ(t->alle[0], 8000);
    EXPECT_EQ(t->gesamt, 6710);
    EXPECT_EQ(t->eimer, 11710);
}

struct ZweiTageFall
{
    const char *name;
    bool verschieben;
    QStringList erwartet;
};

TEST(MelkenAnlieferung, EverySecondDayCarriesFourMilkings)
{
    const QList<ZweiTageFall> faelle{
        {"rows 1 to 4 May: 2 May and 4 May remain", false,
            {u"02.05.|10|10.1|20|20.1|60.2|60.2"_s, u"04.05.|30|30.1|40|40.1|140.2|140.2"_s}},
        {"shifted: 1 May dropped, 3 May carries 2 and 3 May, 4 May has no partner", true,
            {u"03.05.|20|20.1|30|30.1|100.2|100.2"_s}},
    };
    for (const ZweiTageFall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QList<TAnlieferungTag> tage
            = BerechneAnlieferung({.von = {2024, 5, 2},
                                      .bis = {2024, 5, 4},
                                      .abholung = TAbholung::NachAbend,
                                      .intervall = TAbholIntervall::ZweiTaegig,
                                      .verschieben = f.verschieben},
                mai(1, 4));
        QStringList bild;
        for (const TAnlieferungTag &t : tage)
            bild << zeile(t);
        EXPECT_EQ(bild, f.erwartet);
    }
}

TEST(MelkenAnlieferung, APeriodOfMoreThanAYearEnds365DaysAfterVon)
{
    const QDate von(2023, 1, 10);
    const TAnlieferungAbfrage abfrage = AnlieferungAbfrage(von, {2025, 6, 1});
    EXPECT_EQ(abfrage.erster, von.addDays(-2));
    EXPECT_EQ(abfrage.letzter, von.addDays(365));
    const QList<TAnlieferungTag> tage = BerechneAnlieferung({.von = von, .bis = {2025, 6, 1}}, {});
    ASSERT_FALSE(tage.isEmpty());
    EXPECT_EQ(tage.last().datum, von.addDays(365));
    EXPECT_EQ(tage.last().gesamt, 0); // a day without milk delivers 0
    // Within a year bis is the end: also a whole leap year, and the default year before bis.
    EXPECT_EQ(AnlieferungAbfrage(von, {2023, 2, 1}).letzter, QDate(2023, 2, 1));
    EXPECT_EQ(AnlieferungAbfrage({2024, 1, 1}, {2024, 12, 31}).letzter, QDate(2024, 12, 31));
    EXPECT_EQ(AnlieferungAbfrage({2023, 3, 16}, {2024, 3, 15}).letzter, QDate(2024, 3, 15));
}

// Cow 1 milked 1 to 4 March 2024 (morning d*10.25 kg, evening 11 kg; the 2nd's morning a
// bucket milking); the settings file in the fixture's home folder.
class MilchanlieferungFensterTest : public HerdSeitenFixture
{
protected:
    void SetUp() override
    {
        HerdSeitenFixture::SetUp();
        QStringList sql;
        for (int t = 1; t <= 4; ++t) {
            sql << u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2, ART1) VALUES "
                   "(1, '2024-03-0%1', %2, 11, '%3')"_s.arg(t)
                       .arg(t * 10.25)
                       .arg(t == 2 ? u"E"_s : u"N"_s);
        }
        exec(sql);
        m_alt = Oeffner();
        RegistriereHerdOeffner();
    }

    void TearDown() override
    {
        Oeffner() = m_alt;
        HerdSeitenFixture::TearDown();
    }

    TfrmMelkenMilchanlieferung *oeffne(QMdiArea &bereich)
    {
        if (!Oeffner().ZeigeMelkenMilchanlieferung) {
            ADD_FAILURE() << "not registered";
            return nullptr;
        }
        Oeffner().ZeigeMelkenMilchanlieferung(&bereich, [] {});
        const auto fenster = bereich.subWindowList();
        return fenster.isEmpty()
            ? nullptr
            : qobject_cast<TfrmMelkenMilchanlieferung *>(fenster.last()->widget());
    }

    static void setze(TfrmMelkenMilchanlieferung &w, const QDate &von, const QDate &bis)
    {
        w.Von()->setDate(von);
        w.Bis()->setDate(bis);
        Q_EMIT w.Bis()->dateChanged();
    }

    static QStringList spalten(const THVDBcxGrid &g)
    {
        QStringList s;
        for (int c = 0; c < g.gridColumnCount(); ++c) {
            if (g.gridColumn(c).visible)
                s << g.gridColumn(c).caption;
        }
        return s;
    }

    TOeffner m_alt;
};

TEST_F(MilchanlieferungFensterTest, OpensWithTheLastYearAndShowsTheDeliveries)
{
    QMdiArea bereich;
    TfrmMelkenMilchanlieferung *w = oeffne(bereich);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), u"Milchanlieferung"_s);
    EXPECT_EQ(w->Bis()->date(), QDate(2024, 3, 15));
    EXPECT_EQ(w->Von()->date(), QDate(2023, 3, 16));
    EXPECT_EQ(w->Abholung()->currentText(), u"Vor Morgen-Melkung"_s);
    EXPECT_EQ(w->Intervall()->currentText(), u"täglich"_s);
    EXPECT_FALSE(w->Aktion(u"actZuTierGehen"_s)->isVisible());
    EXPECT_FALSE(w->Aktion(u"actDrucken"_s)->isVisible());
    EXPECT_FALSE(w->IstDruckbar());

    THVDBcxGrid &g = *w->Liste();
    EXPECT_EQ(
        spalten(g), (QStringList{u"Datum"_s, u"Anlieferung"_s, u"1. Melkung"_s, u"2. Melkung"_s}));
    // The row of the 3rd carries the 2nd: its 20.50 kg morning went into the bucket.
    const QDate dritter(2024, 3, 3);
    const int r = int(w->Von()->date()->addDays(-1).daysTo(dritter));
    EXPECT_EQ(g.cellText(r, g.gridColumnIndex(u"DATUM"_s)), u"03.03.2024"_s);
    EXPECT_EQ(g.cellText(r, g.gridColumnIndex(u"M1"_s)), u""_s);
    EXPECT_EQ(g.cellText(r, g.gridColumnIndex(u"M2"_s)), u"11,0"_s);
    EXPECT_EQ(g.cellText(r, g.gridColumnIndex(u"GESAMT"_s)), u"11,0"_s);
    // Tank milk: 10.25 + 30.75 + 41 + 4 * 11 (the 20.50 kg bucket milking not).
    EXPECT_EQ(g.footerText(g.gridColumnIndex(u"GESAMT"_s)), u"126,0"_s);

    w->Eimermelkung()->setChecked(true);
    w->Intervall()->setCurrentIndex(1);
    w->UpdateTimer()->stop();
    w->UpdateListe();
    EXPECT_EQ(spalten(g),
        (QStringList{u"Datum"_s, u"Anlieferung"_s, u"Anlieferung (incl. Eimermelkung)"_s,
            u"1. Melkung"_s, u"2. Melkung"_s, u"3. Melkung"_s, u"4. Melkung"_s}));
    EXPECT_EQ(g.footerText(g.gridColumnIndex(u"EIMER"_s)), u"146,5"_s);
}

// Opened today with the default year, the last row is today's collection.
TEST_F(MilchanlieferungFensterTest, TheDefaultPeriodEndsWithTodaysCollection)
{
    exec({u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) VALUES "
          "(1, '2024-03-14', 32, 32)"_s});
    QMdiArea bereich;
    TfrmMelkenMilchanlieferung *w = oeffne(bereich);
    ASSERT_TRUE(w);
    THVDBcxGrid &g = *w->Liste();
    ASSERT_GT(g.rowCount(), 0);
    const int letzte = g.rowCount() - 1;
    EXPECT_EQ(g.cellText(letzte, g.gridColumnIndex(u"DATUM"_s)), u"15.03.2024"_s);
    EXPECT_EQ(g.cellText(letzte, g.gridColumnIndex(u"GESAMT"_s)), u"64,0"_s);
    EXPECT_EQ(g.footerText(g.gridColumnIndex(u"GESAMT"_s)), u"190,0"_s);
}

// "Von" after "Bis" gives no days: the list says why instead of standing empty without a word,
// and a period that fits again shows the days.
TEST_F(MilchanlieferungFensterTest, VonNachBisSagtWarumDieListeLeerIst)
{
    QMdiArea bereich;
    TfrmMelkenMilchanlieferung *w = oeffne(bereich);
    ASSERT_TRUE(w);
    THVDBcxGrid &g = *w->Liste();
    const QString leer = g.emptyText();
    setze(*w, {2024, 3, 4}, {2024, 3, 1});
    w->UpdateTimer()->stop();
    w->UpdateListe();
    EXPECT_EQ(g.rowCount(), 0);
    EXPECT_EQ(g.emptyText(),
        u"Das Datum \"Von\" (04.03.2024) liegt nach dem Datum \"Bis\" "
        "(01.03.2024)."_s);
    setze(*w, {2024, 3, 1}, {2024, 3, 4});
    w->UpdateTimer()->stop();
    w->UpdateListe();
    EXPECT_GT(g.rowCount(), 0);
    EXPECT_EQ(g.emptyText(), leer);
}

TEST_F(MilchanlieferungFensterTest, QuickChangesReloadOnceASecondAfterTheLast)
{
    QMdiArea bereich;
    TfrmMelkenMilchanlieferung *w = oeffne(bereich);
    ASSERT_TRUE(w);
    const int geladen = w->Ladevorgaenge();
    ASSERT_EQ(geladen, 1);
    setze(*w, {2024, 3, 1}, {2024, 3, 5});
    w->Abholung()->setCurrentIndex(2);
    w->Verschiebung()->setChecked(true);
    w->Eimermelkung()->setChecked(true);
    EXPECT_EQ(w->Ladevorgaenge(), geladen);
    EXPECT_TRUE(w->UpdateTimer()->isActive());
    EXPECT_EQ(w->UpdateTimer()->interval(), 1000);

    QElapsedTimer uhr;
    uhr.start();
    while (w->Ladevorgaenge() == geladen && uhr.elapsed() < 5000)
        QApplication::processEvents(QEventLoop::AllEvents, 50);
    EXPECT_GE(uhr.elapsed(), 900);
    EXPECT_EQ(w->Ladevorgaenge(), geladen + 1);
    EXPECT_FALSE(w->UpdateTimer()->isActive());
    // After the evening: the 29 Feb row up to the 5 March row.
    ASSERT_EQ(w->Tage().size(), 6);
    EXPECT_EQ(w->Tage().at(2).datum, QDate(2024, 3, 2));
    EXPECT_EQ(w->Tage().at(2).eimer, 2050 + 1100);
}

TEST_F(MilchanlieferungFensterTest, TheChoicesAreKeptForTheNextWindow)
{
    {
        QMdiArea bereich;
        TfrmMelkenMilchanlieferung *w = oeffne(bereich);
        ASSERT_TRUE(w);
        setze(*w, {2024, 2, 1}, {2024, 3, 10});
        w->Abholung()->setCurrentIndex(1);
        w->Intervall()->setCurrentIndex(1);
        w->Verschiebung()->setChecked(true);
        w->UpdateTimer()->stop();
        ASSERT_TRUE(bereich.subWindowList().first()->close());
    }
    QMdiArea bereich;
    TfrmMelkenMilchanlieferung *w = oeffne(bereich);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Von()->date(), QDate(2024, 2, 1));
    EXPECT_EQ(w->Bis()->date(), QDate(2024, 3, 10));
    EXPECT_EQ(w->Abholung()->currentIndex(), 1);
    EXPECT_EQ(w->Intervall()->currentIndex(), 1);
    EXPECT_FALSE(w->Verschiebung()->isChecked()); // not a kept choice
    EXPECT_EQ(w->Tage().last().datum, QDate(2024, 3, 10));
}

} // namespace

namespace {

// A picture of the window for a look by eye: only when HV_BOVARO_BILDER names a folder (run
// under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(MilchanlieferungFensterTest, Bildschirmfoto)
{
    const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDER");
    if (ordner.isEmpty())
        GTEST_SKIP() << "HV_BOVARO_BILDER not set";
    QMdiArea bereich;
    bereich.resize(1000, 400);
    bereich.show();
    TfrmMelkenMilchanlieferung *w = oeffne(bereich);
    ASSERT_TRUE(w);
    setze(*w, {2024, 2, 28}, {2024, 3, 6});
    w->Intervall()->setCurrentIndex(1);
    w->Eimermelkung()->setChecked(true);
    w->UpdateTimer()->stop();
    w->UpdateListe();
    QApplication::processEvents();
    bereich.grab().save(ordner + u"/milchanlieferung.png"_s);
}

} // namespace
