// The remarks, picture, milk-recording and feeding pages of the animal window on a real
// database, each on a small fixture of one cow.
#include "herd/HerdSeitenFixture.h"

#include <herd/animal/FrameStammBemerkung.h>
#include <herd/animal/FrameStammBild.h>
#include <herd/animal/FrameStammFutter.h>
#include <herd/animal/FrameStammMLP.h>

#include <controls/DBMemo.h>
#include <controls/HVcxGrid.h>
#include <db/DataSet.h>

#include <db/Error.h>

#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

class HerdSeitenTest : public HerdSeitenFixture
{
protected:
    // Makes a page on its own, without the animal window. The window's save is replaced by a
    // counter, so nothing is saved through it. The page works on the fixture's m_info, and as a
    // local of the test it is gone before the fixture.
    template <class Seite> std::unique_ptr<Seite> seite()
    {
        auto s = std::make_unique<Seite>();
        s->SetAktTierInfo(&m_info);
        s->SetOnDatenSpeichern([this](bool, bool) { ++m_speichern; });
        s->resize(617, 480);
        return s;
    }

    // The grid's rows, the named columns joined by "|".
    static QStringList zeilen(const THVDBcxGrid &g, const QStringList &spalten)
    {
        // Reads the displayed text, formatting included, and looks the columns up by name, so
        // their position in the grid does not matter.
        QStringList out;
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList z;
            for (const QString &s : spalten)
                z << g.cellText(r, g.gridColumnIndex(s));
            out << z.join(u'|');
        }
        return out;
    }

    // The stored picture of the cow: its size as decoded, or an empty size.
    QSize gespeichertesBild()
    {
        // A transaction of its own sees what has been committed and nothing else, which is why the
        // tests commit before they call this.
        db::Transaction ta(m_database.admin());
        db::Query q(ta, u"SELECT BILD FROM T_TIER_BILD WHERE TIER = 1"_s);
        q.execute();
        // No record gives the invalid size -1 x -1, while a record that cannot be decoded gives 0
        // x 0 from the null image. Comparing with QSize() therefore proves that the record is
        // gone.
        if (!q.next())
            return {};
        QBuffer puffer;
        puffer.setData(q.field(0).asBytes());
        QImageReader reader(&puffer, "jpeg");
        return reader.read().size();
    }

    QString bildDatei(const QString &name, QSize groesse)
    {
        QImage bild(groesse, QImage::Format_RGB32);
        bild.fill(QColor(120, 90, 60));
        const QString datei = m_home.filePath(name);
        // The file format follows from the extension in the name, so the caller picks JPEG or BMP
        // by naming the file.
        EXPECT_TRUE(bild.save(datei));
        return datei;
    }

    static void foto(QWidget &w, const QString &name)
    {
        // Pictures are written for viewing when the variable names a folder; no check depends on
        // them.
        if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
            !ordner.isEmpty()) {
            w.grab().save(QDir(ordner).filePath(name));
        }
    }

    // Counts how often a page asked for the animal to be saved.
    int m_speichern = 0;
};

TEST_F(HerdSeitenTest, RemarksAreAddedListedStoredAndRemoved)
{
    exec({u"INSERT INTO T_BEMERKUNGEN (TIER, DATUM, BEMERKUNG) VALUES "
          "(1, '2024-01-10', 'Klauen geschnitten')"_s,
        u"INSERT INTO T_BEMERKUNGEN (TIER, DATUM, BEMERKUNG) VALUES "
        "(1, NULL, 'ohne Datum')"_s});
    auto s = seite<TframeStammBemerkung>();
    EXPECT_EQ(s->GetPageTitle(), u"Bemerkungen");
    s->DoUpdatePage(false);
    const QStringList spalten = {u"DATUM"_s, u"BEMERKUNGLISTE"_s};
    // The remark without a date comes last and shows an empty date cell.
    EXPECT_EQ(zeilen(*s->Liste(), spalten),
        (QStringList{u"10.01.2024|Klauen geschnitten"_s, u"|ohne Datum"_s}));
    EXPECT_TRUE(s->Memo()->isEnabled());

    // A new remark of today, saved with the page first; a long first line is cut in the list.
    s->HinzufuegenClick();
    EXPECT_EQ(m_speichern, 1);
    // The 250 characters exceed what the list shows, and the second line with umlauts must reach
    // the database unchanged.
    const QString text = QString(250, u'x') + u"\nzweite Zeile mit Umlauten: äöü"_s;
    s->Memo()->setPlainText(text);
    s->TestDaten();
    m_dm.TAStammdaten().commit(); // the window commits with the animal
    EXPECT_EQ(rows(u"SELECT DATUM, BEMERKUNG FROM T_BEMERKUNGEN WHERE TIER = 1 "
                   "AND DATUM = '2024-03-15'"_s),
        QStringList{u"15.03.2024|"_s + text});
    s->DoUpdatePage(true);
    // Dated between January and the undated remark, the new one is now the second row. The list
    // cuts its first line after 190 characters and leaves out the second line.
    EXPECT_EQ(
        zeilen(*s->Liste(), spalten).value(1), u"15.03.2024|"_s + QString(190, u'x') + u" ..."_s);

    // Removing asks first (No keeps it), then deletes the focused remark.
    s->Liste()->setCurrentSourceRow(0);
    boxes.press(MsgDlgBtn::No);
    s->EntfernenClick();
    boxes.press(MsgDlgBtn::Yes);
    s->EntfernenClick();
    EXPECT_EQ(boxes.texts(), QStringList(2, u"Wollen Sie diese Bemerkung wirklich löschen?"_s));
    m_dm.TAStammdaten().commit();
    // Three remarks less the one removed after Yes.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_BEMERKUNGEN"_s), QStringList{u"2"_s});
}

// An empty list has no remark to edit, so the editor is locked until one is added.
TEST_F(HerdSeitenTest, AnAnimalWithoutRemarksShowsTheEmptyListAndNoEditor)
{
    auto s = seite<TframeStammBemerkung>();
    s->DoUpdatePage(false);
    EXPECT_EQ(s->Liste()->rowCount(), 0);
    EXPECT_EQ(s->Liste()->emptyText(), u"< Keine Bemerkungen vorhanden >");
    EXPECT_FALSE(s->Memo()->isEnabled());
}

TEST_F(HerdSeitenTest, PictureIsScaledStoredReplacedOnlyWhenConfirmedAndRemoved)
{
    auto s = seite<TframeStammBild>();
    EXPECT_EQ(s->GetPageTitle(), u"Bild");
    s->DoUpdatePage(false);
    EXPECT_EQ(s->Bild()->text(), u"Kein Bild für das Tier vorhanden");

    // A queue of files: each call of the chooser takes one, and an empty queue gives an empty
    // name, as when the user cancels.
    QStringList gewaehlt = {bildDatei(u"quer.jpg"_s, {1000, 500})};
    s->DateiWaehlen = [&gewaehlt] { return gewaehlt.isEmpty() ? QString() : gewaehlt.takeFirst(); };
    s->LadenClick();
    EXPECT_TRUE(boxes.texts().isEmpty());
    m_dm.TAStammdaten().commit();
    // The proportions are kept: 1000 x 500 is reduced by 0.45 to a width of 450.
    EXPECT_EQ(gespeichertesBild(), QSize(450, 225));
    EXPECT_FALSE(s->Bild()->pixmap().isNull());
    EXPECT_EQ(s->Bild()->pixmap().size(), QSize(450, 225));

    // Replacing asks; No chooses no file at all.
    gewaehlt = {bildDatei(u"hoch.bmp"_s, {300, 600})};
    boxes.press(MsgDlgBtn::No);
    s->LadenClick();
    // The file is still in the queue, so the question comes before the chooser is opened.
    EXPECT_EQ(gewaehlt.size(), 1);
    boxes.press(MsgDlgBtn::Yes);
    s->LadenClick();
    EXPECT_EQ(boxes.texts(),
        QStringList(2,
            u"Das Tier hat bereits ein Bild.\nWollen Sie das Bild wirklich durch "
            "ein neues ersetzen?"_s));
    m_dm.TAStammdaten().commit();
    // An upright picture is limited by its height: 600 becomes 338, and 300 shrinks by the same
    // factor to 169.
    EXPECT_EQ(gespeichertesBild(), QSize(169, 338));
    // The new picture takes the place of the old record instead of adding a second one.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TIER_BILD"_s), QStringList{u"1"_s});

    // A file that is no picture is reported and the stored one stays.
    QFile kaputt(m_home.filePath(u"kaputt.jpg"_s));
    ASSERT_TRUE(kaputt.open(QIODevice::WriteOnly));
    kaputt.write("\xFF\xD8 kein JPEG");
    kaputt.close();
    // Called directly, past the question about replacing, so the third message is the error
    // itself.
    EXPECT_FALSE(s->BildLaden(kaputt.fileName()));
    EXPECT_EQ(boxes.texts().value(2), u"Laden des Bildes ist fehlgeschlagen.");
    m_dm.TAStammdaten().commit();
    EXPECT_EQ(gespeichertesBild(), QSize(169, 338));

    boxes.press(MsgDlgBtn::Yes);
    s->EntfernenClick();
    EXPECT_EQ(boxes.texts().value(3), u"Wollen Sie das Bild des Tieres wirklich löschen?");
    m_dm.TAStammdaten().commit();
    EXPECT_EQ(gespeichertesBild(), QSize());
    EXPECT_EQ(s->Bild()->text(), u"Kein Bild für das Tier vorhanden");
}

TEST_F(HerdSeitenTest, OnePicturePerAnimal)
{
    // The first insert stands outside the try block because it has to succeed. The rule concerns
    // the animal, so an empty picture is enough to test it.
    exec({u"INSERT INTO T_TIER_BILD (TIER, BILD) VALUES (1, NULL)"_s});
    try {
        exec({u"INSERT INTO T_TIER_BILD (TIER, BILD) VALUES (1, NULL)"_s});
        FAIL() << "a second picture was stored";
    } catch (const db::Error &e) {
        // Checking the name of the constraint makes sure that the insert failed for this reason
        // and not for another.
        EXPECT_EQ(e.status().constraintName, u"I_TIER_BILD_EINMAL");
    }
}

TEST_F(HerdSeitenTest, MilkRecordingPageReadsTheTestDaysWithCalvingsInterleaved)
{
    kalbung("2023-02-01", 1);
    kalbung("2024-02-10", 2);
    exec({u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (1, 1, '2023-01-15')"_s,
        u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (2, 2, '2023-03-01')"_s,
        u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (3, 3, '2024-01-05')"_s,
        u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (4, 4, '2024-02-10')"_s,
        u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (5, 5, '2024-03-10')"_s,
        u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP) VALUES (1, 1, '2A')"_s,
        u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, MILCHWERT, MILCH, FETT, "
        "EIWEIS, ZELLZAHL, HARNSTOFF, LACTOSE, TROCKENMASSE, LTAGE, LMILCH, LFETT, LEIWEIS) "
        "VALUES (1, 2, '1N', 98, 31.4, 4.12, 3.45, 85, 235, 4.81, 12.9, 28, 890, 4.1, 3.45)"_s,
        u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP) VALUES (1, 3, '2T')"_s,
        // a test day on the day of the calving comes after the calving
        u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP) VALUES (1, 4, '2K')"_s,
        u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, MILCH, HARNSTOFF) "
        "VALUES (1, 5, '1N', 40.0, 198)"_s,
        u"INSERT INTO T_EINSTELLUNGEN (NAME, WERT) VALUES ('Harnstoff-Anzeige', '1')"_s});
    // Has to come before the page is made, since the page already holds its divisor and format
    // before the first DoUpdatePage().
    Einstellungen->EinstellungenChange();

    auto s = seite<TframeStammMLP>();
    EXPECT_EQ(s->GetPageTitle(), u"MLP - Daten");
    EXPECT_EQ(s->FHarnstoffDiv, 10);
    EXPECT_EQ(s->FHarnstoffFormat, u"%.1f");
    s->DoUpdatePage(false);
    const THVDBcxGrid &g = *s->Liste();
    const QStringList spalten = {u"NUMMER"_s, u"DATUM"_s, u"MILCHWERT"_s, u"MILCH"_s, u"FETT"_s,
        u"EIWEIS"_s, u"ZELLZAHL"_s, u"HARNSTOFF"_s, u"LACTOSE"_s, u"TROCKENMASSE"_s, u"LTAGE"_s,
        u"LMILCH"_s, u"LFETT"_s, u"LEIWEIS"_s};
    // Fourteen columns joined give thirteen bars. A row with two filled cells contains one of them
    // itself, so twelve are appended; an entirely blank row has all thirteen.
    const QString leer12(12, u'|');
    // Five test days, two calvings and a blank row before each calving make nine rows, sorted by
    // date. With the divisor 10 the stored urea values 235 and 198 appear as 23,5 and 19,8.
    const QStringList erwartet = {
        u"1|15.01.2023"_s + leer12,
        QString(13, u'|'), // the blank row before a lactation
        u"|01.02.2023"_s + leer12,
        u"2|01.03.2023|98|31,4|4,12|3,45|85|23,5|4,81|12,90|28|890|4,10|3,45"_s,
        u"3|05.01.2024"_s + leer12,
        QString(13, u'|'),
        u"|10.02.2024"_s + leer12,
        u"4|10.02.2024"_s + leer12,
        u"5|10.03.2024||40,0||||19,8||||||"_s,
    };
    EXPECT_EQ(zeilen(g, spalten), erwartet);
    // One text for each row, in the order of the expected list. Test days of the types 2A, 2T and
    // 2K carry a word in place of values; blank rows and normal test days have no band.
    const QStringList baender = {u"--   --   ausgefallen  --   --"_s, {},
        u"1. Laktation - Kalbung am 01.02.2023"_s, {}, u"--   --   trocken   --   --"_s, {},
        u"2. Laktation - Kalbung am 10.02.2024"_s, u"--   --   kalb   --   --"_s, {}};
    for (int r = 0; r < baender.size(); ++r)
        EXPECT_EQ(s->BandText(r), baender[r]) << r;
    // A calving is one band over all columns, a test day without results over the values.
    EXPECT_EQ(g.columnSpan(2, g.gridColumnIndex(u"NUMMER"_s)), 14);
    // From MILCH to TROCKENMASSE there are seven columns, so number and date of the test day stay
    // visible beside the band.
    EXPECT_EQ(g.columnSpan(4, g.gridColumnIndex(u"MILCH"_s)), 7);
    EXPECT_EQ(g.columnSpan(3, g.gridColumnIndex(u"MILCH"_s)), 1);
    // The page opens on its newest row, the last of nine.
    EXPECT_EQ(g.currentSourceRow(), 8);

    // Drawn without a crash: the bands and a normal row.
    s->show();
    // The drawing code runs only when the grid is painted, which grab() forces.
    EXPECT_FALSE(s->Liste()->grab().isNull());
    foto(*s, u"MLP.png"_s);
}

TEST_F(HerdSeitenTest, MilkRecordingPageOfAnAnimalWithoutResults)
{
    auto s = seite<TframeStammMLP>();
    // Without the setting the urea values are shown undivided.
    EXPECT_EQ(s->FHarnstoffDiv, 1);
    s->DoUpdatePage(false);
    EXPECT_EQ(s->Liste()->rowCount(), 0);
    EXPECT_EQ(s->Liste()->emptyText(), u"< Keine MLP Daten vorhanden >");
}

TEST_F(HerdSeitenTest, FeedingPageShowsTheLactationsDaysWithTheirShares)
{
    kalbung("2024-03-01", 1);
    kalbung("2024-03-08", 2);
    // The count is set by hand because no animal is loaded that would supply it.
    m_info.AnzahlKalbungen = 2;
    // Milkings: the 5th has its morning milking only, the 7th has none.
    melkung("2024-03-01", "10", "10");
    melkung("2024-03-02", "12", "12");
    melkung("2024-03-05", "8", "NULL");
    melkung("2024-03-06", "10", "10");
    melkung("2024-03-08", "11", "11");
    melkung("2024-03-09", "10", "12");
    // Date, amount eaten and ration, kept as text so that NULL can be put into the statement. The
    // day before the first calving must not appear in either lactation.
    const char *futter[][3] = {{"2024-02-28", "3", "4"}, {"2024-03-01", "2", "4"},
        {"2024-03-05", "4.9", "4"}, {"2024-03-06", "2.45", "10"}, {"2024-03-07", "4", "4"},
        {"2024-03-08", "0", "4"}, {"2024-03-09", "4", "NULL"}};
    QStringList sql;
    for (const auto &f : futter) {
        sql << u"INSERT INTO T_FUTTERABRUF (TIER, DATUM, SORTE1, RATION1) VALUES (1, '%1', %2, %3)"_s
                   .arg(QString::fromLatin1(f[0]), QString::fromLatin1(f[1]),
                       QString::fromLatin1(f[2]));
    }
    exec(sql);

    auto s = seite<TframeStammFutter>();
    EXPECT_EQ(s->GetPageTitle(), u"Fütterung");
    s->DoUpdatePage(false);
    // One entry for each calving, with the latest chosen at first.
    ASSERT_EQ(s->Laktation()->count(), 2);
    EXPECT_EQ(s->Laktation()->currentText(), u"2. Laktation");
    // The second lactation: from its calving up to today + 1000 days.
    EXPECT_EQ(s->KalbungDatum(), QDate(2024, 3, 8));
    EXPECT_EQ(s->LaktationBis(), QDate(2026, 12, 10));
    const QStringList spalten = {u"DATUM"_s, u"MENGE"_s, u"PROZENT"_s, u"SCHNITT"_s, u"L_TAGE"_s,
        u"SORTE1"_s, u"PROZENT1"_s, u"RATION1"_s};
    // SCHNITT averages the days with milk among the last seven, the day itself included. For 9
    // March these are 8, 20, 22 and 22, which gives 18, and 22 is 122 % of that. A share of the
    // ration is left blank when nothing was eaten or no ration is set.
    EXPECT_EQ(zeilen(*s->Liste(), spalten),
        (QStringList{u"08.03.2024|22,00|119 %|18,50|0|0,00||4,00"_s,
            u"09.03.2024|22,00|122 %|18,00|1|4,00||"_s}));
    EXPECT_EQ(s->Liste()->currentSourceRow(), 1);

    // The first lactation: from the first calving through the day of the second one.
    s->Laktation()->setCurrentIndex(0);
    // Changing the index from code does not send activated(), so the signal of a user's choice is
    // sent by hand.
    Q_EMIT s->Laktation()->activated(0);
    EXPECT_EQ(s->KalbungDatum(), QDate(2024, 3, 1));
    EXPECT_EQ(s->LaktationBis(), QDate(2024, 3, 8));
    // The 8th belongs to both lactations, as day 7 here and day 0 in the second. 2 March was
    // milked but has no feeding record and so no row. Shares are rounded with halves going up: 4.9
    // of 4 is 122.5 and shows 123 %, 2.45 of 10 is 24.5 and shows 25 %.
    EXPECT_EQ(zeilen(*s->Liste(), spalten),
        (QStringList{u"01.03.2024|20,00|100 %|20,00|0|2,00|50 %|4,00"_s,
            // one milking counts as the day's milk and in the average
            u"05.03.2024|8,00|46 %|17,33|4|4,90|123 %|4,00"_s,
            u"06.03.2024|20,00|111 %|18,00|5|2,45|25 %|10,00"_s,
            // no milking that day: no milk, no share
            u"07.03.2024||||6|4,00|100 %|4,00"_s, u"08.03.2024|22,00|119 %|18,50|7|0,00||4,00"_s}));
    s->show();
    foto(*s, u"Fuetterung.png"_s);
}

} // namespace
