/*
 * Tests how a query and a list design turn into grid columns, cell texts, painted cells and the
 * reaction to Enter. oeffne() builds a read-only transaction, a data set on it and a grid on top;
 * the tests then look up columns by caption and compare texts, pixels or callbacks. The grid
 * refers to the data set and that to the transaction, so they are taken down in reverse. The
 * queries sort by KNR, which fixes the row numbers used in the expectations.
 */
#include "core/FListeFixture.h"

#include <controls/ImageList.h>
#include <core/lists/ListenGrid.h>
#include <core/lists/ListenGridStatus.h>
#include <db/DataSet.h>

#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTest>

#include <memory>
#include <optional>

namespace {

// Exposes the two painting hooks.
class PruefGrid : public THVDBcxGridBovaro
{
public:
    using THVDBcxGridBovaro::StatusZeichnen;
    using THVDBcxGridBovaro::ZelleZeichnen;
};

class FListeGridTest : public FListeFixture
{
protected:
    void TearDown() override
    {
        grid.reset();
        daten.reset();
        ta.reset();
        FListeFixture::TearDown();
    }

    void oeffne(const QString &sql, const QList<ListenDesignZeile> &design, bool kurz = false)
    {
        // A test may call this repeatedly. The old grid and data set go first, because assigning
        // ta below destroys the transaction they were built on.
        grid.reset();
        daten.reset();
        ta = std::make_unique<db::Transaction>(
            DM->Datenbank(), db::TransactionOptions{.readOnly = true});
        daten = std::make_unique<db::DataSet>(*ta);
        daten->setSql({.select = sql});
        daten->open();
        grid = std::make_unique<PruefGrid>();
        grid->setDataSet(*daten);
        grid->SetDesign(design);
        grid->SetMultiLineShort(kurz);
        // Comes last, since the columns and texts depend on the data set, design and short mode
        // set above.
        grid->UpdateGrid();
    }

    // Finds a column by its exact caption, or returns -1. A stacked column carries the titles of
    // its fields joined by line breaks, so the caller passes for instance "Menge\nLeer"; the
    // untitled status column has to be addressed by index.
    int spalte(const QString &caption) const
    {
        for (int c = 0; c < grid->gridColumnCount(); ++c) {
            if (grid->gridColumn(c).caption == caption)
                return c;
        }
        return -1;
    }

    std::unique_ptr<db::Transaction> ta;
    std::unique_ptr<db::DataSet> daten;
    std::unique_ptr<PruefGrid> grid;
};

// Rows in KNR order: 3 (id 2), 7 (id 1), 12 (id 3).
const QString kSql = QStringLiteral(
    "SELECT S.ID AS TIERID, S.KNR AS Q1KNR, S.NAME AS Q1NAME, "
    "CAST(S.KNR * 1.5 AS NUMERIC(9,2)) AS Q1MENGE, CAST(NULL AS VARCHAR(10)) AS Q1LEER, "
    "IIF(S.KNR = 3, 'Gruppe A', NULL) AS Q1KOPF, IIF(S.KNR = 12, 'x', '2') AS Q1STATUSIDX "
    "FROM T_STAMMDATEN S ORDER BY S.KNR");

// Fields with zeile 1 start a column and those with a higher zeile are stacked under it: KNR, NAME
// and F1 share one, MENGE and LEER another. S.N1 gives the running number and S.F1 the constant in
// wert; neither is in the query. Q1.KOPF supplies the heading band and TIERID the hidden animal
// id.
QList<ListenDesignZeile> gestapeltesDesign()
{
    return {
        {.feld = "S.N1", .titel = "Nr.", .zeile = 1},
        {.feld = "Q1.STATUSIDX", .zeile = 1},
        {.feld = "Q1.KNR", .titel = "KNR", .zeile = 1},
        {.feld = "Q1.NAME", .titel = "Name", .zeile = 2},
        {.feld = "S.F1", .titel = "Fest", .zeile = 3, .wert = "fest"},
        {.feld = "Q1.MENGE", .breite = 60, .titel = "Menge", .zeile = 1, .displayFormat = "0.00"},
        {.feld = "Q1.LEER", .titel = "Leer", .zeile = 2},
        {.feld = "Q1.KOPF", .zeile = 1, .ueberschrift = "T"},
        {.feld = "TIERID", .sichtbar = "F", .tierId = "T", .zeile = 1},
    };
}

TEST_F(FListeGridTest, DesignWirdZuSpaltenMitGestapeltenZellen)
{
    oeffne(kSql, gestapeltesDesign());
    ASSERT_EQ(grid->rowCount(), 3);
    const int nr = spalte("Nr.");
    const int stapel = spalte("KNR\nName\nFest");
    const int menge = spalte("Menge\nLeer");
    ASSERT_GE(nr, 0);
    ASSERT_GE(stapel, 0);
    ASSERT_GE(menge, 0);

    EXPECT_EQ(grid->cellText(0, nr), "1");
    EXPECT_EQ(grid->cellText(2, nr), "3");
    // The name of KNR 3 has a line break of its own, so this text runs over four lines while the
    // column's lines stays at 3, the number of stacked fields.
    EXPECT_EQ(grid->cellText(0, stapel), "3\nZeile\nZwei\nfest");
    EXPECT_EQ(grid->cellText(2, stapel), "12\nÖhrchen\nfest");
    EXPECT_EQ(grid->gridColumn(stapel).lines, 3);
    EXPECT_FALSE(grid->gridColumn(stapel).sortable);
    // The number format reaches the stacked line; the empty second line stays.
    EXPECT_EQ(grid->cellText(1, menge), "10,50\n");
    EXPECT_EQ(grid->TierID(), "TIERID");
    grid->setCurrentSourceRow(1);
    EXPECT_EQ(grid->AktTierID(), 1);

    // The heading column is kept, hidden.
    const int kopf = grid->Aufbau().ueberschrift;
    ASSERT_GE(kopf, 0);
    EXPECT_FALSE(grid->gridColumn(kopf).visible);
}

TEST_F(FListeGridTest, KurzeZellenOhneLeereZeilenAmEnde)
{
    oeffne(kSql, gestapeltesDesign(), true);
    // In normal mode this cell reads "10,50\n" (7 * 1.5 above an empty LEER); short mode drops the
    // trailing break.
    EXPECT_EQ(grid->cellText(1, spalte("Menge\nLeer")), "10,50");
}

TEST_F(FListeGridTest, UeberschriftsbandUndStatusbild)
{
    oeffne(kSql, gestapeltesDesign());
    grid->resize(600, 300);
    QImage bild(200, 40, QImage::Format_ARGB32);
    bild.fill(Qt::white);
    QPainter painter(&bild);
    QStyleOptionViewItem zelle;
    zelle.initFrom(grid.get());
    zelle.rect = QRect(0, 0, 200, 40);
    zelle.backgroundBrush = QBrush(Qt::white);

    // Row 0 holds a heading: the whole row is one band; row 1 has none.
    EXPECT_TRUE(grid->ZelleZeichnen(&painter, zelle, 0, 2));
    EXPECT_FALSE(grid->ZelleZeichnen(&painter, zelle, 1, 2));

    const int status = 1; // after the running number
    ASSERT_EQ(grid->gridColumn(status).caption, QString());
    grid->SetStatusIcon(&StatusBilder(StatusBildArt::Klein));
    // Wipes the heading band, so that the pixel checked below comes from the status picture.
    bild.fill(Qt::white);
    EXPECT_TRUE(grid->StatusZeichnen(&painter, zelle, 1, status));
    painter.end();
    // KNR 7 has status '2', hence picture 2. Centred in the 200 x 40 cell, a 16 pixel picture
    // starts at (92, 12), which puts its pixel (8, 8) at (100, 20).
    const QImage soll = StatusBilder(StatusBildArt::Klein).image(2).toImage();
    EXPECT_EQ(bild.pixelColor(100, 20), soll.pixelColor(8, 8));
    // A value that is no number is drawn as text by the grid.
    QPainter p2(&bild);
    EXPECT_FALSE(grid->StatusZeichnen(&p2, zelle, 2, status));
}

// Appointment rows: KNR 3 (id 2) 'F', KNR 7 (id 1) 'T', KNR 12 (id 3) 'F'.
const QString kTerminSql
    = QStringLiteral("SELECT S.ID AS TIERID, S.KNR AS Q1KNR, 10 + S.ID AS Q1TERMIN_ID, "
                     "DATE '2024-03-01' AS Q1TERMIN, IIF(S.KNR = 7, 'T', 'F') AS Q1ERLEDIGEN "
                     "FROM T_STAMMDATEN S ORDER BY S.KNR");

// One key press and its expected effect. The defaults describe Enter on the done flag of KNR 7 in
// an appointment list; a case names just what differs. geoeffnetesTier 0 and an empty
// erledigtTermin mean that the callback is not expected.
struct TerminFall
{
    const char *name;
    bool mitTerminId = true;
    bool erledigenSichtbar = true;
    int zeile = 1;
    bool aufErledigen = true; // Enter on the done-flag column, else on KNR
    bool terminliste = true;
    int geoeffnetesTier = 0;
    std::optional<int> erledigtTermin{};
};

TEST_F(FListeGridTest, DoppelklickOeffnetTierOderErledigtTermin)
{
    // KNR 7 is animal 1 with appointment 10 + 1 = 11; KNR 3 is animal 2 with flag 'F'. Without
    // Q1.TERMIN_ID in the design the flag column has no special role, so Enter opens the animal
    // even on a 'T'.
    const TerminFall faelle[] = {
        {.name = "Haken erledigt", .erledigtTermin = 11},
        {.name = "F oeffnet Tier", .zeile = 0, .geoeffnetesTier = 2},
        {.name = "andere Spalte", .aufErledigen = false, .geoeffnetesTier = 1},
        {.name = "ohne TERMIN_ID",
            .mitTerminId = false,
            .terminliste = false,
            .geoeffnetesTier = 1},
        {.name = "Erledigen versteckt",
            .erledigenSichtbar = false,
            .aufErledigen = false,
            .geoeffnetesTier = 1},
    };
    for (const TerminFall &f : faelle) {
        SCOPED_TRACE(f.name);
        QList<ListenDesignZeile> design = {
            {.feld = "TIERID", .sichtbar = "F", .tierId = "T"},
            {.feld = "Q1.KNR", .titel = "KNR"},
            {.feld = "Q1.TERMIN", .titel = "Termin"},
            {.feld = "Q1.ERLEDIGEN", .titel = "Erl.", .sichtbar = f.erledigenSichtbar ? "T" : "F"},
        };
        if (f.mitTerminId)
            design.append(ListenDesignZeile{.feld = "Q1.TERMIN_ID", .titel = "Id"});
        oeffne(kTerminSql, design);
        // The callbacks write to these locals by reference; the next oeffne() replaces the grid
        // that holds them.
        int tier = 0;
        std::optional<int> termin;
        int terminTier = -1;
        QDate datum;
        grid->OnTierOpen = [&](int t) { tier = t; };
        grid->OnErledigen = [&](const QDate &d, int id, int t) {
            datum = d;
            termin = id;
            terminTier = t;
        };
        EXPECT_EQ(grid->IsTerminliste(), f.terminliste);
        const int erledigen = grid->Aufbau().erledigenSpalte;
        EXPECT_EQ(erledigen >= 0, f.terminliste && f.erledigenSichtbar);
        const int spalteKlick = f.aufErledigen ? spalte("Erl.") : spalte("KNR");
        ASSERT_GE(spalteKlick, 0);
        grid->setCurrentIndex(grid->model()->index(f.zeile, spalteKlick));
        QTest::keyClick(grid.get(), Qt::Key_Return);
        EXPECT_EQ(tier, f.geoeffnetesTier);
        EXPECT_EQ(termin, f.erledigtTermin);
        if (f.erledigtTermin) {
            EXPECT_EQ(terminTier, 1);
            EXPECT_EQ(datum, QDate(2024, 3, 1));
        }
    }
}

} // namespace
