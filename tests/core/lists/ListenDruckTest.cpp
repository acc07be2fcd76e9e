#include "core/FListeFixture.h"

#include <core/lists/ListenDruck.h>
#include <print/Paper.h>
#include <print/Preview.h>
#include <support/PaperCalls.h>

#include <db/Query.h>
#include <db/Transaction.h>

#include <QProcess>
#include <QTemporaryDir>

namespace {

class ListenDruckTest : public FListeFixture
{
protected:
    void SetUp() override
    {
        FListeFixture::SetUp();
        ResetSharedPrinter();
    }
    void TearDown() override
    {
        ResetSharedPrinter();
        FListeFixture::TearDown();
    }
    void sql(const QString &text)
    {
        db::Transaction ta(DM->Datenbank());
        db::Query q(ta, text);
        q.execute();
        ta.commit();
    }
    static const RecordedCall *text(const QList<RecordedCall> &calls, const QString &t)
    {
        for (const RecordedCall &c : calls) {
            if (c.text == t)
                return &c;
        }
        return nullptr;
    }
    static QList<RecordedCall> lines(const TPaper &paper, int page)
    {
        QList<RecordedCall> result;
        for (const RecordedCall &c : PaperCalls(paper)) {
            if (c.op == u"Line" && c.page == page)
                result << c;
        }
        return result;
    }
};

TEST_F(ListenDruckTest, SpaltenTitelUndZeilenAnIhrenPositionen)
{
    TListenDruck job(kListe, 0, QStringLiteral("Test"));
    job.PreviewPrint();
    ASSERT_EQ(job.Preview().MaxPage(), 1);
    const auto texts = PaperTexts(job.Paper(), 1);
    ASSERT_TRUE(text(texts, QStringLiteral("Kühe im Stall (Test)"))) << Dump(texts).toStdString();
    EXPECT_TRUE(text(texts, QStringLiteral("Stand: 15.03.2024")));
    const RecordedCall *titel = text(texts, QStringLiteral("Name"));
    const RecordedCall *baerbel = text(texts, QStringLiteral("Bärbel;\"Q\""));
    const RecordedCall *oehrchen = text(texts, QStringLiteral("Öhrchen"));
    ASSERT_TRUE(titel && baerbel && oehrchen) << Dump(texts).toStdString();
    // Left margin 15 mm, the name column at 15 mm from it.
    EXPECT_EQ(titel->x(), 300);
    EXPECT_EQ(baerbel->x(), 300);
    EXPECT_LT(titel->y(), baerbel->y());
    EXPECT_LT(baerbel->y(), oehrchen->y()); // ordered by KNR: 3, 7, 12
    EXPECT_EQ(baerbel->fontName, QStringLiteral("Arial"));
    EXPECT_EQ(baerbel->fontSize, 10);
    EXPECT_FALSE(baerbel->fontStyle.testFlag(FontStyle::Bold));
    ASSERT_TRUE(text(texts, QStringLiteral("02.01.2020")));

    // Below the titles and between the three rows; without vertical lines across the sheet.
    const auto l = lines(job.Paper(), 1);
    ASSERT_EQ(l.size(), 3) << Dump(l).toStdString();
    for (const RecordedCall &c : l) {
        EXPECT_EQ(c.args.value(0), 150);
        EXPECT_EQ(c.args.value(2), 2100 - 100); // A4 less the right margin, in 0.1 mm
    }
    EXPECT_LT(l[1].y(), baerbel->y());
    EXPECT_GT(l[1].y(), text(texts, QStringLiteral("3"))->y());
}

TEST_F(ListenDruckTest, ZweiZeiligerSatzFettUndLaufendeNummer)
{
    // Stored lines 2 and 5 become a two-line block; the date prints in a font without size.
    sql("UPDATE T_LISTEN_DRUCK SET ZEILE = 2 WHERE FELD <> 'Q1.GEBDAT'");
    sql("UPDATE T_LISTEN_DRUCK SET ZEILE = 5, SCHRIFT = 'Courier New', BREITE = 25 "
        "WHERE FELD = 'Q1.GEBDAT'");
    sql("INSERT INTO T_LISTEN_DRUCK (LISTE, FELD, L_POSITION, ZEILE, BREITE, TITEL, "
        "AUSRICHTUNG, SCHRIFT) VALUES (5, 'S.N1', 150, 2, 10, 'Lfd.', 'R', 'Arial;12;I')");
    sql("UPDATE T_LISTEN SET DATUM_VERGANGEN_FETT = 'Q1FAELLIG', LINIE_ZWISCHEN = 'F', "
        "SQL = 'SELECT S.ID AS TIERID, S.KNR AS Q1KNR, S.NAME AS Q1NAME, S.GEBDAT AS Q1GEBDAT, "
        "CASE WHEN S.ID = 3 THEN NULL ELSE S.GEBDAT END AS Q1FAELLIG FROM T_STAMMDATEN S "
        "WHERE #S.ID# ORDER BY S.KNR' WHERE ID = 5");
    sql("UPDATE T_STAMMDATEN SET GEBDAT = DATE '2030-01-01' WHERE ID = 1");

    TListenDruck job(kListe, 0, {});
    job.PreviewPrint();
    const auto texts = PaperTexts(job.Paper(), 1);
    const RecordedCall *name = text(texts, QStringLiteral("Bärbel;\"Q\""));
    const RecordedCall *datum = text(texts, QStringLiteral("01.01.2030"));
    const RecordedCall *zwei = text(texts, QStringLiteral("02.01.2020"));
    ASSERT_TRUE(name && datum && zwei) << Dump(texts).toStdString();
    EXPECT_GT(datum->y(), name->y());
    EXPECT_LT(datum->y(), text(texts, QStringLiteral("Öhrchen"))->y());
    EXPECT_EQ(datum->fontSize, 10);
    EXPECT_EQ(datum->fontName, QStringLiteral("Courier New"));
    // A future date is plain, a past one and an empty one are bold.
    EXPECT_FALSE(name->fontStyle.testFlag(FontStyle::Bold));
    EXPECT_TRUE(zwei->fontStyle.testFlag(FontStyle::Bold));
    EXPECT_TRUE(text(texts, QStringLiteral("Öhrchen"))->fontStyle.testFlag(FontStyle::Bold));
    // Running numbers 1..3, right-aligned at the column's right edge, italic kept.
    const RecordedCall *nummer = text(texts, QStringLiteral("2"));
    ASSERT_TRUE(nummer && text(texts, QStringLiteral("1")) && text(texts, QStringLiteral("3")));
    EXPECT_EQ(nummer->y(), name->y());
    EXPECT_EQ(nummer->x(), 150 + 1600);
    EXPECT_EQ(nummer->hAlign, Qt::AlignRight);
    EXPECT_TRUE(nummer->fontStyle.testFlag(FontStyle::Italic));
    EXPECT_TRUE(lines(job.Paper(), 1).size() == 1); // only below the titles
}

TEST_F(ListenDruckTest, LinienNachJederZeileUeberSeitenUndSenkrechteLinien)
{
    // Many rows: page breaks, running numbers across pages, a line between every two rows.
    sql("INSERT INTO T_LISTEN_DRUCK (LISTE, FELD, L_POSITION, ZEILE, BREITE, TITEL, "
        "AUSRICHTUNG, SCHRIFT) VALUES (5, 'S.N1', 150, 1, 10, 'Lfd.', 'L', 'Arial;10;')");
    sql("UPDATE T_LISTEN SET LINIE_ZWISCHEN_ZEILEN = 0, SQL = 'SELECT S.ID AS TIERID, "
        "S.KNR AS Q1KNR, S.NAME AS Q1NAME, S.GEBDAT AS Q1GEBDAT FROM T_STAMMDATEN S, "
        "T_STAMMDATEN A, T_STAMMDATEN B, T_STAMMDATEN C WHERE #S.ID# ORDER BY S.KNR' "
        "WHERE ID = 5");
    sql("INSERT INTO T_LISTEN_LINIEN (LISTE, L_POSITION, BEGINN_TITEL) VALUES (5, 200, 'T')");

    TListenDruck job(kListe, kStallA, {});
    EXPECT_TRUE(job.IsTierListe());
    job.PreviewPrint();
    ASSERT_EQ(job.Preview().MaxPage(), 2); // 2 animals x 27 rows
    const auto seite2 = PaperTexts(job.Paper(), 2);
    EXPECT_TRUE(text(seite2, QStringLiteral("54"))) << Dump(seite2).toStdString();
    EXPECT_TRUE(text(seite2, QStringLiteral("Stall Süd")));
    EXPECT_FALSE(text(PaperTexts(job.Paper(), 0), QStringLiteral("55")));
    for (int seite : {1, 2}) {
        const auto l = lines(job.Paper(), seite);
        int senkrecht = 0;
        for (const RecordedCall &c : l) {
            if (c.args.value(0) == c.args.value(2)) {
                ++senkrecht;
                EXPECT_EQ(c.args.value(0), 150 + 2000);
                continue;
            }
            // The vertical line widens the horizontal ones to its x.
            EXPECT_EQ(c.args.value(2), 150 + 2000);
        }
        EXPECT_EQ(senkrecht, 1);
        int zeilen = 0;
        for (const RecordedCall &c : PaperTexts(job.Paper(), seite))
            zeilen += c.x() == 150 + 1500 && c.text != u"Lfd." ? 1 : 0;
        // Lines between every two rows, none before a page's first row, one below the titles.
        EXPECT_EQ(l.size() - senkrecht, 1 + zeilen - 1) << seite;
    }
}

// The lines across the list end at the right margin, also on a sheet turned to landscape.
TEST_F(ListenDruckTest, WaagerechteLinienEndenAmRechtenRand)
{
    for (const QString ausrichtung : {QStringLiteral("H"), QStringLiteral("Q")}) {
        SCOPED_TRACE(ausrichtung.toStdString());
        sql(QStringLiteral("UPDATE T_LISTEN SET PAPIER_AUSRICHTUNG = '%1', LINIE_UNTER_TITEL = "
                           "'T', RAND_LINKS = 15, RAND_RECHTS = 10 WHERE ID = 5")
                .arg(ausrichtung));
        TListenDruck job(kListe, kStallA, {});
        job.PreviewPrint();
        const int rechts = (ausrichtung == u"Q" ? 2970 : 2100) - 100;
        const auto l = lines(job.Paper(), 1);
        ASSERT_FALSE(l.isEmpty());
        for (const RecordedCall &c : l) {
            EXPECT_EQ(c.args.value(0), 150);
            EXPECT_EQ(c.args.value(2), rechts);
        }
    }
}

TEST_F(ListenDruckTest, UmbruchUndGruppenAbstand)
{
    auto abstaende = [&] {
        TListenDruck job(kListe, 0, {});
        job.PreviewPrint();
        const auto texts = PaperTexts(job.Paper(), 1);
        const int y3 = text(texts, QStringLiteral("3"))->y();
        const int y7 = text(texts, QStringLiteral("7"))->y();
        const int y12 = text(texts, QStringLiteral("12"))->y();
        return std::pair(y7 - y3, y12 - y7);
    };
    sql("UPDATE T_LISTEN SET LINIE_ZWISCHEN = 'F' WHERE ID = 5");
    const auto [ohne37, ohne712] = abstaende();
    EXPECT_EQ(ohne37, ohne712);

    // "Zeile\nZwei" wrapped: its row takes two lines.
    sql("UPDATE T_LISTEN_DRUCK SET ZEILENUMBRUCH = 'T' WHERE FELD = 'Q1.NAME'");
    const auto [umbruch37, umbruch712] = abstaende();
    EXPECT_EQ(umbruch712, ohne712);
    EXPECT_GT(umbruch37, ohne37 + ohne37 / 2);

    // Every KNR is a group of its own: a gap of at least 3.5 mm before each new one.
    sql("UPDATE T_LISTEN_DRUCK SET ZEILENUMBRUCH = 'F'");
    sql("UPDATE T_LISTEN_DRUCK SET LEERZEILE = 'T' WHERE FELD = 'Q1.KNR'");
    const auto [gruppe37, gruppe712] = abstaende();
    EXPECT_EQ(gruppe37, gruppe712);
    EXPECT_GE(gruppe712 - ohne712, 35);
}

// A value and a title longer than their column are cut with "…" inside it, at the column's
// alignment; a column without a width reaches to the next one; margins larger than the sheet
// are bounded, so the rows still print on it.
TEST_F(ListenDruckTest, WerteUndTitelBleibenInIhrerSpalte)
{
    sql("UPDATE T_STAMMDATEN SET NAME = 'Wunderschöne Mi' WHERE ID = 3");
    sql("UPDATE T_LISTEN_DRUCK SET BREITE = 12, TITEL = 'Name des Tieres (Rufname)' "
        "WHERE FELD = 'Q1.NAME'");
    struct Fall
    {
        const char *ausrichtung;
        int x; // left margin + the column's left edge, its middle or its right edge
        Qt::Alignment hAlign;
    };
    for (const Fall &f : {Fall{"L", 150 + 150, Qt::AlignLeft},
             Fall{"R", 150 + 270, Qt::AlignRight}, Fall{"C", 150 + 210, Qt::AlignHCenter}}) {
        SCOPED_TRACE(f.ausrichtung);
        sql(QStringLiteral("UPDATE T_LISTEN_DRUCK SET AUSRICHTUNG = '%1' WHERE FELD = 'Q1.NAME'")
                .arg(QLatin1String(f.ausrichtung)));
        TListenDruck job(kListe, 0, {});
        job.PreviewPrint();
        job.SetzeSchriftDB(QStringLiteral("Arial;10;"), false);
        int geschnitten = 0;
        for (const RecordedCall &c : PaperTexts(job.Paper(), 1)) {
            if (!c.text.startsWith(u"Wun") && !c.text.startsWith(u"Nam"))
                continue;
            EXPECT_TRUE(c.text.endsWith(u'…')) << c.text.toStdString();
            EXPECT_EQ(c.x(), f.x) << c.text.toStdString();
            EXPECT_EQ(c.hAlign, f.hAlign);
            if (!c.fontStyle.testFlag(FontStyle::Bold)) // the title's width is its font's
                EXPECT_LE(job.Paper().TextWidth(c.text), 120) << c.text.toStdString();
            ++geschnitten;
        }
        EXPECT_EQ(geschnitten, 2) << Dump(PaperTexts(job.Paper(), 1)).toStdString();
    }

    // Without a width the name has the room up to the birth date's column: whole.
    sql("UPDATE T_LISTEN_DRUCK SET BREITE = NULL, AUSRICHTUNG = 'L' WHERE FELD = 'Q1.NAME'");
    {
        TListenDruck job(kListe, 0, {});
        job.PreviewPrint();
        EXPECT_TRUE(text(PaperTexts(job.Paper(), 1), QStringLiteral("Wunderschöne Mi")));
    }

    sql("UPDATE T_LISTEN SET RAND_LINKS = 999, RAND_RECHTS = 999, RAND_OBEN = 999, "
        "RAND_UNTEN = 999 WHERE ID = 5");
    TListenDruck job(kListe, 0, {});
    job.PreviewPrint();
    EXPECT_EQ(job.Preview().MaxPage(), 1);
    const auto texts = PaperTexts(job.Paper(), 0);
    EXPECT_TRUE(text(texts, QStringLiteral("Bärbel;\"Q\""))) << Dump(texts).toStdString();
    for (const RecordedCall &c : texts) {
        EXPECT_GE(c.x(), 0) << c.text.toStdString();
        EXPECT_LE(c.x(), 2100) << c.text.toStdString();
        EXPECT_GE(c.y(), 0) << c.text.toStdString();
        EXPECT_LE(c.y(), 2970) << c.text.toStdString();
    }
}

TEST_F(ListenDruckTest, PdfBehaeltUmlaute)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TListenDruck job(kListe, 0, {});
    job.PreviewPrint();
    const QString pdf = dir.filePath(QStringLiteral("liste.pdf"));
    job.Preview().PrintToPdf(pdf, 1, job.Preview().MaxPage());
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(out.contains(u"Kühe im Stall")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Bärbel;\"Q\"")) << out.toStdString();
    EXPECT_TRUE(out.contains(u"Öhrchen"));
    EXPECT_TRUE(out.contains(u"Stand: 15.03.2024"));
}

} // namespace
