/*
 * Checks how a stored list leaves the program. TdmListenExport reads a list's SQL from T_LISTEN
 * into a table of title, columns and rows, and DoExport or SchreibeExport turns such a table into
 * a file. The tests run on the fixture's database and look at both ends: the table in memory and
 * the bytes on disk. DoExport gets its format and target from a callback set through
 * SetExportZielWahl, and a ScriptedResponder answers its overwrite question.
 */
#include "core/FListeFixture.h"

#include <core/lists/ListenExport.h>
#include <support/ScriptedResponder.h>

#include <db/DataSet.h>

#include <QDomDocument>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

class ListenExportTest : public FListeFixture
{
};

TEST(ListenExportTitelTest, TitelAusDemDesign)
{
    // Design names match query columns once the dot is gone: "Q1.KNR" serves Q1KNR. Both "Q1.NAME"
    // and "Q1NAME" fit the column Q1NAME, and the earlier entry wins, giving "Name" and not
    // "Zweiter". EXTRA has no entry and keeps its own name.
    const QList<ListenFeldTitel> design = {
        {"Q1.KNR", "Nr."}, {"Q1.NAME", "Name"}, {"Q1NAME", "Zweiter"}, {"S.N1", "Lfd."}};
    EXPECT_EQ(ExportSpaltenTitel({"Q1KNR", "Q1NAME", "EXTRA", "SN1"}, design),
              QStringList({"Nr.", "Name", "EXTRA", "Lfd."}));
}

TEST_F(ListenExportTest, GespeicherteListeMitStallfilter)
{
    TdmListenExport ex(DM->Datenbank());
    const ExportTabelle alle = ex.LeseTabelle(kListe, 0, {});
    EXPECT_EQ(alle.titel, "Kühe im Stall"); // empty title: the stored one
    EXPECT_EQ(alle.spalten, QStringList({"Tier", "Nr.", "Name", "Geb.-Datum"}));
    ASSERT_EQ(alle.zeilen.size(), 3);
    EXPECT_EQ(alle.zeilen[0][2].toString(), "Zeile\nZwei");
    EXPECT_EQ(alle.zeilen[0][3].toDate(), QDate(2020, 1, 2));

    // A title passed in replaces the stored one, and the site id narrows three rows to two. The
    // row that led the full list is gone, so row 0 is now a different animal.
    const ExportTabelle stallA = ex.LeseTabelle(kListe, kStallA, "Eigener Titel");
    EXPECT_EQ(stallA.titel, "Eigener Titel");
    ASSERT_EQ(stallA.zeilen.size(), 2);
    EXPECT_EQ(stallA.zeilen[0][2].toString(), "Bärbel;\"Q\"");
}

TEST_F(ListenExportTest, GespeichertesSqlLaeuftNurLesend)
{
    // The doubled quotes store the text NAME = 'X'. It is committed before the export runs, so
    // that another transaction can read the changed list.
    db::Transaction ta(DM->Datenbank());
    db::Query q(ta, "UPDATE T_LISTEN SET SQL = 'UPDATE T_STAMMDATEN SET NAME = ''X''' "
                    "WHERE ID = :ID");
    q.setParam("ID", kListe);
    q.execute();
    ta.commit();
    TdmListenExport ex(DM->Datenbank());
    EXPECT_ANY_THROW((void)ex.LeseTabelle(kListe, 0, {}));
    // The exception alone would not prove that the update was without effect, so the names are
    // counted as well.
    db::Query namen(ta, "SELECT COUNT(*) FROM T_STAMMDATEN WHERE NAME = 'X'");
    EXPECT_EQ(namen.scalar(), db::Value(qint64(0)));
}

TEST_F(ListenExportTest, UeberschreibenNurNachJa)
{
    QTemporaryDir dir;
    const QString datei = dir.filePath("liste.csv");
    {
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("alt");
    }
    // The callback stands in for the target dialog. It is set globally and holds datei by
    // reference, so it must be taken out again before the test's locals go.
    SetExportZielWahl([&](ExportFormat &format, QString &ziel) {
        format = ExportFormat::CSV;
        ziel = datei;
        return true;
    });
    ScriptedResponder antworten;
    antworten.press(MsgDlgBtn::No);
    TdmListenExport ex(DM->Datenbank());
    EXPECT_FALSE(ex.DoExport(kListe, 0, {}));
    {
        // After No, DoExport returns false and the old content is still there. The inner block
        // closes the file before the next export writes to it.
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "alt");
    }
    // The same responder goes on collecting, so the two texts counted below are one question from
    // each DoExport call.
    antworten.press(MsgDlgBtn::Yes);
    EXPECT_TRUE(ex.DoExport(kListe, 0, {}));
    ASSERT_EQ(antworten.texts().size(), 2);
    EXPECT_TRUE(antworten.texts()[0].contains("liste.csv existiert bereits"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The name Bärbel;"Q" holds the separator and quotes, so the CSV field is wrapped in quotes
    // and each inner quote is doubled.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("\"Bärbel;\"\"Q\"\"\""));
    SetExportZielWahl(nullptr);
}

// Milk amounts as the engine stores them (NUMERIC(9, 2)) and a BOOLEAN the engine computes.
class ListenExportZahlenTest : public FListeFixture
{
protected:
    static constexpr int kMilchListe = 6;
    // The aliases carry no dot, as the query returns them, and #S.ID# is the marker for the site
    // filter. Q1VIEL is false for 12.50 and true for 1234.56, so both boolean texts occur.
    static constexpr const char *kSql
        = "SELECT S.KNR AS Q1KNR, M.MENGE1 AS Q1MENGE1, M.FLUSS1 AS Q1FLUSS1, "
          "M.MENGE1 > 100 AS Q1VIEL FROM T_MELKEN M JOIN T_STAMMDATEN S ON S.ID = M.TIER "
          "WHERE #S.ID# ORDER BY S.KNR";

    void SetUp() override
    {
        FListeFixture::SetUp();
        exec({"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, FLUSS1) "
              "VALUES (1, DATE '2024-03-14', 12.50, 0.05)",
            "INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, FLUSS1) "
            "VALUES (3, DATE '2024-03-14', 1234.56, NULL)"});
        db::Transaction ta(m_database.admin());
        db::Query q(ta,
            "INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, SQL) "
            "VALUES (:ID, 'Milch', 'Milch', :SQL)");
        q.setParam("ID", kMilchListe);
        // Bound as a parameter, so the SQL text needs no quoting inside the INSERT.
        q.setParam("SQL", QString(kSql));
        q.execute();
        ta.commit();
    }

    static QString lies(const QString &datei)
    {
        // A file that cannot be opened yields an empty text, which then fails the checks on its
        // content.
        QFile f(datei);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

    // The cells of the first sheet: reference ("B4") -> type attribute and value.
    static QMap<QString, std::pair<QString, QString>> xlsxZellen(const QString &datei)
    {
        // An xlsx file is a ZIP archive, and -p sends the one member to standard output. Without
        // unzip or without the sheet the output is no XML, and the map comes back empty.
        QProcess p;
        p.start("unzip", {"-p", datei, "xl/worksheets/sheet1.xml"});
        p.waitForFinished();
        QDomDocument doc;
        QMap<QString, std::pair<QString, QString>> zellen;
        if (!doc.setContent(p.readAllStandardOutput()))
            return zellen;
        const QDomNodeList c = doc.elementsByTagName("c");
        for (int i = 0; i < c.size(); ++i) {
            const QDomElement e = c.at(i).toElement();
            zellen.insert(e.attribute("r"), {e.attribute("t"), e.firstChildElement("v").text()});
        }
        return zellen;
    }
};

// The amounts leave in every format as the grid shows them; in the spreadsheet as numbers.
TEST_F(ListenExportZahlenTest, NumerischeSpaltenInJedemFormat)
{
    db::Transaction ta(DM->Datenbank());
    db::DataSet gezeigt(ta);
    // The marker is not valid SQL, so it is replaced here by a condition that holds for each row.
    gezeigt.setSql({.select = QString(kSql).replace("#S.ID#", "1 = 1")});
    gezeigt.open();
    TdmListenExport ex(DM->Datenbank());
    const struct
    {
        const char *weg;
        ExportTabelle tabelle;
    } wege[] = {{"stored SQL", ex.LeseTabelle(kMilchListe, 0, "Milch")},
        {"rows on screen", ex.LeseTabelle(kMilchListe, 0, "Milch", &gezeigt)}};
    QTemporaryDir dir;
    for (const auto &weg : wege) {
        SCOPED_TRACE(weg.weg);
        ASSERT_EQ(weg.tabelle.zeilen.size(), 2);
        for (const ExportFormatInfo &f : ExportFormate()) {
            // The clipboard has no file to read back, and the workbook is checked cell by cell
            // further down.
            if (f.format == ExportFormat::Zwischenablage || f.format == ExportFormat::Excel)
                continue;
            SCOPED_TRACE(f.name.toStdString());
            const QString datei = dir.filePath("milch." + f.endung);
            SchreibeExport(weg.tabelle, f.format, datei);
            const QString text = lies(datei);
            for (const char *erwartet : {"12,5", "1234,56", "0,05", "Wahr", "Falsch"})
                EXPECT_TRUE(text.contains(erwartet)) << erwartet << "\n" << text.toStdString();
        }
        const QString xlsx = dir.filePath("milch.xlsx");
        SchreibeExport(weg.tabelle, ExportFormat::Excel, xlsx);
        const auto zellen = xlsxZellen(xlsx);
        // Title in row 1, headings in row 3, the animals in rows 4 and 5.
        ASSERT_TRUE(zellen.contains("B4")) << "unzip missing or no sheet";
        // A cell without a type attribute is a number in the sheet's XML, and its value uses a
        // point whatever the locale: 12.50 is stored as 12.5, while the text formats show 12,5.
        EXPECT_EQ(zellen["B4"], std::make_pair(QString(), QString("12.5")));
        EXPECT_EQ(zellen["C4"], std::make_pair(QString(), QString("0.05")));
        EXPECT_EQ(zellen["B5"], std::make_pair(QString(), QString("1234.56")));
        EXPECT_FALSE(zellen.contains("C5")); // NULL stays an empty cell
    }
    // gezeigt reads through this transaction, so it stays open until both ways have been checked.
    ta.commit();
}

} // namespace
