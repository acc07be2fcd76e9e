/*
 * Checks what a list window puts on paper and into a CSV file. SetUp() adds a built-in copy of the
 * user list, so the same design can be opened under two ids; the tests then run a print job and
 * read back the calls recorded on the preview paper. Export needs no dialog because a hook
 * supplies format and target. Printer and hook outlive a single test, so TearDown() resets both.
 */
#include "core/FListeFixture.h"

#include <core/lists/FListeNormal.h>
#include <core/lists/ListenDruck.h>
#include <core/lists/ListenExport.h>
#include <print/Paper.h>
#include <print/Preview.h>
#include <support/PaperCalls.h>

#include <QFile>
#include <QMdiArea>
#include <QTemporaryDir>

#include <memory>

namespace {

// Printing and exporting from a list window, and the status pictures of printed lists.
class FListeDruckTest : public FListeFixture
{
protected:
    // Far below the ids of the designs a new database ships.
    static constexpr int kIntern = -1000;

    void SetUp() override
    {
        // The base fixture comes first, since the INSERT statements below copy list 5 out of its
        // database.
        FListeFixture::SetUp();
        ResetSharedPrinter();
        bereich = std::make_unique<QMdiArea>();
        // A built-in design that is a copy of the user list.
        exec({"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, SQL, SQL_SW, LINIE_ZWISCHEN) "
              "SELECT -1000, BEZEICHNUNG, TITEL, SQL, SQL_SW, LINIE_ZWISCHEN FROM T_LISTEN "
              "WHERE ID = 5",
            "INSERT INTO T_LISTEN_BILDSCHIRM (LISTE, FELD, BREITE, TITEL, SICHTBAR, ZEILE) "
            "SELECT -1000, FELD, BREITE, TITEL, SICHTBAR, ZEILE FROM T_LISTEN_BILDSCHIRM "
            "WHERE LISTE = 5 ORDER BY ID",
            "INSERT INTO T_LISTEN_DRUCK (LISTE, FELD, L_POSITION, ZEILE, BREITE, TITEL, "
            "AUSRICHTUNG, SCHRIFT) SELECT -1000, FELD, L_POSITION, ZEILE, BREITE, TITEL, "
            "AUSRICHTUNG, SCHRIFT FROM T_LISTEN_DRUCK WHERE LISTE = 5 ORDER BY ID"});
    }
    void TearDown() override
    {
        // The hook set by a test refers to that test's local variables, so it is removed here. The
        // area goes before the base fixture, as its list windows still use the database.
        SetExportZielWahl(nullptr);
        bereich.reset();
        ResetSharedPrinter();
        FListeFixture::TearDown();
    }

    // Returns which of the three animal names were printed, in the fixed order given here rather
    // than in page order, so the result compares directly with QuellFall::namen. A name with a
    // line break also counts when its first line stands alone: "Zeile" is reported as
    // "Zeile\nZwei".
    static QStringList namen(const QList<RecordedCall> &texte)
    {
        QStringList gefunden;
        for (const QString n : {"Bärbel;\"Q\"", "Zeile\nZwei", "Öhrchen"}) {
            for (const RecordedCall &c : texte) {
                if (c.text == n || (n.contains('\n') && c.text == n.section('\n', 0, 0)))
                    gefunden << n;
            }
        }
        gefunden.removeDuplicates();
        return gefunden;
    }

    std::unique_ptr<QMdiArea> bereich;
};

struct QuellFall
{
    const char *name;
    int liste;
    QStringList namen; // printed and exported
};

// A built-in list prints and exports the rows on screen; a user list runs its SQL again.
TEST_F(FListeDruckTest, DruckUndExportAusDemFenster)
{
    // Replaces the window's rows with KNR 12 alone, so screen and stored SQL give different
    // results: one animal against three.
    const QString nurOehrchen = QStringLiteral(
        "SELECT S.ID AS TIERID, S.KNR AS Q1KNR, S.NAME AS Q1NAME, S.GEBDAT AS Q1GEBDAT "
        "FROM T_STAMMDATEN S WHERE S.KNR = 12");
    const QuellFall faelle[] = {
        {"eingebaut", kIntern, {"Öhrchen"}},
        {"Benutzerliste", kListe, {"Bärbel;\"Q\"", "Zeile\nZwei", "Öhrchen"}},
    };
    QTemporaryDir ordner;
    for (const QuellFall &f : faelle) {
        SCOPED_TRACE(f.name);
        TfrmListeNormal *fenster = ZeigeListe(
            bereich.get(), f.liste, 0, "Probe", nurOehrchen, {}, true, false, {}, true, {});
        ASSERT_TRUE(fenster);
        EXPECT_EQ(fenster->GetAnzahlZeilen(), 1);

        const std::unique_ptr<TListenDruck> job = fenster->DruckJob();
        job->PreviewPrint();
        const auto texte = PaperTexts(job->Paper(), 0);
        EXPECT_EQ(namen(texte), f.namen) << Dump(texte).toStdString();
        bool titel = false;
        for (const RecordedCall &c : texte)
            titel = titel || c.text == "Kühe im Stall (Probe)";
        EXPECT_TRUE(titel);

        // The list id in the name keeps the two cases from writing to the same file.
        const QString datei = ordner.filePath(QString("%1.csv").arg(f.liste));
        SetExportZielWahl([&](ExportFormat &format, QString &ziel) {
            format = ExportFormat::CSV;
            ziel = datei;
            return true;
        });
        fenster->Exportieren();
        QFile csv(datei);
        ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
        const QString inhalt = QString::fromUtf8(csv.readAll());
        EXPECT_TRUE(inhalt.contains("Öhrchen"));
        // This name holds both the separator and quotes, so the field is quoted and its inner
        // quotes doubled. It is expected just for the user list, the case with three names.
        EXPECT_EQ(inhalt.contains("\"Bärbel;\"\"Q\"\"\""), f.namen.size() == 3)
            << inhalt.toStdString();
        bereich->closeAllSubWindows();
    }
}

TEST_F(FListeDruckTest, StatusbilderImDruck)
{
    // The nested IIF gives each animal another kind of status: 'x' for KNR 3, '2' for KNR 7 and
    // NULL for KNR 12. Quotes are doubled because the SELECT is itself stored as an SQL string.
    exec({"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, SQL) VALUES (6, 'Status', 'Tiere', "
          "'SELECT S.ID AS TIERID, IIF(S.KNR = 3, ''x'', IIF(S.KNR = 12, NULL, ''2'')) "
          "AS Q1STATUSIDX, S.KNR AS Q1KNR FROM T_STAMMDATEN S ORDER BY S.KNR')",
        "INSERT INTO T_LISTEN_DRUCK (LISTE, FELD, L_POSITION, ZEILE, BREITE, TITEL, "
        "AUSRICHTUNG, SCHRIFT) VALUES (6, 'Q1.STATUSIDX', 20, 1, 5, 'Status', 'L', 'Arial;10;')",
        "INSERT INTO T_LISTEN_DRUCK (LISTE, FELD, L_POSITION, ZEILE, BREITE, TITEL, "
        "AUSRICHTUNG, SCHRIFT) VALUES (6, 'Q1.KNR', 30, 1, 10, 'KNR', 'L', 'Arial;10;')"});
    TListenDruck job(6, 0, {});
    job.PreviewPrint();
    QList<RecordedCall> bilder;
    for (const RecordedCall &c : PaperCalls(job.Paper())) {
        if (c.op == u"StretchDraw")
            bilder << c;
    }
    // Only the integer status (KNR 7) has a picture; "x" and NULL have none.
    ASSERT_EQ(bilder.size(), 1) << Dump(bilder).toStdString();
    const auto texte = PaperTexts(job.Paper(), 1);
    // Points into texte, which stays unchanged until the end of the test.
    const RecordedCall *sieben = nullptr;
    for (const RecordedCall &c : texte) {
        if (c.text == "7")
            sieben = &c;
        EXPECT_NE(c.text, "Status"); // the status column has no title
        EXPECT_NE(c.text, "x");
    }
    ASSERT_TRUE(sieben);
    const RecordedCall &b = bilder.first();
    // At the column's x (left margin 15 mm + 20 mm), one line high and as wide, on its row.
    EXPECT_EQ(b.args.value(0), 350);
    EXPECT_EQ(b.args.value(1), sieben->y());
    // The arguments are left, top, right and bottom in tenths of a millimetre: 15 mm + 20 mm gives
    // the 350 above.
    EXPECT_EQ(b.args.value(2) - b.args.value(0), b.args.value(3) - b.args.value(1));
    EXPECT_EQ(b.args.value(3) - b.args.value(1), job.Zeilenhoehe());
}

} // namespace
