/*
 * Checks the export of stored lists: how column titles are found, which rows and values a list
 * yields with and without a stall, that a stored statement which writes is refused, and that an
 * existing file is replaced after a Yes only. The tests read through TdmListenExport on the
 * database behind DM. SetExportZielWahl supplies format and path in place of a user, and
 * ScriptedResponder answers the boxes.
 */
#include "FListeFixture.h"

#include <core/ListenExport.h>
#include <support/ScriptedResponder.h>

#include <QFile>
#include <QTemporaryDir>

namespace {

class ListenExportTest : public FListeFixture
{
};

TEST(ListenExportTitelTest, TitelAusDemDesign)
{
    // Names match with or without the dot: "S.N1" titles SN1. Q1NAME fits two entries and the
    // earlier "Q1.NAME" wins; EXTRA fits none and keeps its own name.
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

    const ExportTabelle stallA = ex.LeseTabelle(kListe, kStallA, "Eigener Titel");
    EXPECT_EQ(stallA.titel, "Eigener Titel");
    ASSERT_EQ(stallA.zeilen.size(), 2);
    EXPECT_EQ(stallA.zeilen[0][2].toString(), "Bärbel;\"Q\"");
}

TEST_F(ListenExportTest, GespeichertesSqlLaeuftNurLesend)
{
    db::Transaction ta(DM->Datenbank());
    db::Query q(ta, "UPDATE T_LISTEN SET SQL = 'UPDATE T_STAMMDATEN SET NAME = ''X''' "
                    "WHERE ID = :ID");
    q.setParam("ID", kListe);
    q.execute();
    ta.commit();
    TdmListenExport ex(DM->Datenbank());
    EXPECT_ANY_THROW((void)ex.LeseTabelle(kListe, 0, {}));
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
        QFile f(datei);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), "alt");
    }
    antworten.press(MsgDlgBtn::Yes);
    EXPECT_TRUE(ex.DoExport(kListe, 0, {}));
    ASSERT_EQ(antworten.texts().size(), 2);
    EXPECT_TRUE(antworten.texts()[0].contains("liste.csv existiert bereits"));
    QFile f(datei);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The value holds the separator and quotes, so it is quoted and its inner quotes are doubled.
    EXPECT_TRUE(QString::fromUtf8(f.readAll()).contains("\"Bärbel;\"\"Q\"\"\""));
    // The callback refers to the local datei, so it must not outlive this test.
    SetExportZielWahl(nullptr);
}

} // namespace
