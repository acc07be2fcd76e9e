/*
 * Checks the window for herd charts and the chart's base class with a small chart made for the
 * purpose. ZaehlGrafik notes how often, where and how large it was drawn; ZaehlFenster owns one
 * for the screen and creates a second for paper in DruckVorschau(). The tests show the chart with
 * ZeigeGrafik() and then look at these notes, at the window's bitmap or at the calls of a
 * recording canvas. The animals counted come from the database that FListeFixture provides.
 */
#include "core/FListeFixture.h"

#include <core/statistics/Bestandstatistik.h>
#include <core/statistics/FGesamtbestandStatistik.h>
#include <db/Error.h>
#include <db/Query.h>
#include <print/MyCanvas.h>
#include <print/PaintPanel.h>
#include <print/PreviewForm.h>
#include <support/PaperCalls.h>
#include <support/RecordingCanvas.h>

#include <QApplication>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTimer>

namespace {

// A herd chart: the animals counted through its own query, the diagram filled in a colour
// and the count written in its middle.
class ZaehlGrafik final : public TBestandstatistik
{
public:
    // The chart for the screen: it draws with the painter of the window's bitmap.
    ZaehlGrafik(QPainter &painter, db::Transaction *ta, QSize mdi)
        : TBestandstatistik(painter, ta, mdi)
    {
    }
    // The chart for paper: it is given no painter and is drawn through Drucken().
    ZaehlGrafik(db::Transaction *ta, bool farbe)
        : TBestandstatistik(ta, farbe)
    {
    }

    QColor farbe = Qt::red;
    // Update() draws at once, except inside the setup function of ZeigeGrafik(), where it only
    // marks the chart as changed.
    void SetFarbeDerFlaeche(const QColor &f)
    {
        farbe = f;
        Update();
    }
    // Takes over the appearance only; the drawing counter and the noted sizes stay separate for
    // screen and paper.
    void Copy(const ZaehlGrafik &quelle) { farbe = quelle.farbe; }

    int gezeichnet = 0;
    QSize gezeichnetGroesse;
    QPoint gezeichnetPosition;
    int stift = 0;
    // BerechneDiagrammPos() has to come first, because DiagrammPos() is read further down. Size,
    // position and pen width are copied into fields so that a test can still read them after the
    // drawing.
    void Zeichnen() override
    {
        ++gezeichnet;
        BerechneDiagrammPos();
        gezeichnetGroesse = Groesse();
        gezeichnetPosition = Position();
        // On paper the width is given in millimetres and converted, so it does not depend on the
        // resolution; on the screen it is one pixel.
        stift = Druck() ? MMZuPixel(0.4) : 1;
        db::Query &q = *Query();
        q.setSql(QStringLiteral("SELECT COUNT(*) FROM T_STAMMDATEN"));
        const int anzahl = db::Field(QString(), q.scalar()).asInt(0);
        Canvas()->SetzeBrush(farbe, Qt::SolidPattern);
        // DiagrammPos holds the corners: right and bottom are the far edges.
        const QRect r = DiagrammPos();
        // The width is therefore right minus left: corners at 0 and 630 give 630, where
        // QRect::width() would give 631.
        Canvas()->FillRect(QRect(r.left(), r.top(), r.right() - r.left(), r.bottom() - r.top()));
        SetzeStandardPen();
        TextAusgabe(QString::number(anzahl), Qt::AlignHCenter, r.center().x(), r.center().y(),
            TVAlignment::tvaCenter, 0);
    }
    QString GetTitel() const override { return QStringLiteral("Tierzahl"); }
};

class ZaehlFenster final : public TfrmGesamtbestandStatistik
{
public:
    // The base class is constructed first, so its drawing surface, transaction and MDI size exist
    // when the chart is built from them.
    explicit ZaehlFenster(QSize mdi)
        : TfrmGesamtbestandStatistik(mdi)
        , grafik(Zeichenflaeche(), &Transaktion(), MDIGroesse())
    {
    }

    // The paper chart lives only during this call, so its results are copied into the window's
    // fields before it goes. Drucken() returns once the preview is closed.
    void DruckVorschau() override
    {
        ZaehlGrafik druck(&Transaktion(), true);
        druck.Copy(grafik);
        druckGrafik = &druck;
        druck.Drucken();
        druckGezeichnet = druck.gezeichnet;
        druckGroesse = druck.gezeichnetGroesse;
        druckPosition = druck.gezeichnetPosition;
        druckStift = druck.stift;
        druckFarbe = druck.farbe;
        druckGrafik = nullptr;
    }

    ZaehlGrafik grafik;
    ZaehlGrafik *druckGrafik = nullptr;
    int druckGezeichnet = 0;
    QSize druckGroesse;
    QPoint druckPosition;
    int druckStift = 0;
    QColor druckFarbe;
};

class FGesamtbestandStatistikTest : public FListeFixture
{
protected:
    // The printer is shared between tests, so its state is reset before the fixture is taken down.
    void TearDown() override
    {
        ResetSharedPrinter();
        FListeFixture::TearDown();
    }
};

TEST_F(FGesamtbestandStatistikTest, ZeichnetEinmalInDieMindestgroesseOhneHauptfenster)
{
    struct Fall
    {
        const char *name;
        QSize mdi;
        QSize bild;
    };
    // An area of 300 x 200 is raised to the minimum of 630 x 400. For 900 x 700 the frame takes 2
    // pixels on each side, which leaves 896 x 696.
    const Fall faelle[] = {
        {"kleiner MDI-Bereich", {300, 200}, {630, 400}},
        // The window's frame around the picture (2 pixels a side) is not the chart's.
        {"grosser MDI-Bereich", {900, 700}, {896, 696}},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        auto fenster = std::make_unique<ZaehlFenster>(fall.mdi);
        auto canvas = std::make_shared<RecordingCanvas>();
        // Has to be set before ZeigeGrafik(), otherwise the only drawing would not be recorded.
        fenster->grafik.SetzeCanvas(canvas);
        fenster->ZeigeGrafik(
            fenster->grafik, [&] { fenster->grafik.SetFarbeDerFlaeche(Qt::blue); });
        // The setter inside the bracket only marks: one drawing, with the colour set.
        EXPECT_EQ(fenster->grafik.gezeichnet, 1);
        EXPECT_EQ(fenster->Bild().size(), fall.bild);
        const auto fill = canvas->calls("FillRect");
        ASSERT_EQ(fill.size(), 1) << Dump(canvas->calls()).toStdString();
        EXPECT_EQ(fill.at(0).args, QList<int>({0, 0, fall.bild.width(), fall.bild.height()}));
        // The chart starts out red, so blue proves that the setup function ran before the drawing.
        EXPECT_EQ(canvas->calls("SetzeBrush").at(0).color, QColor(Qt::blue));
        // Three animals, read through the window's own transaction.
        EXPECT_EQ(canvas->texts(), QStringList{"3"});
        EXPECT_EQ(canvas->calls("SetzePen").at(0).args.value(0), 1);
    }
}

TEST_F(FGesamtbestandStatistikTest, DieGrafikLandetAufDerBitmapDesFensters)
{
    // Less 2 pixels of frame on each side this gives a picture of 700 x 500.
    ZaehlFenster fenster({704, 504});
    fenster.ZeigeGrafik(fenster.grafik);
    const QImage &bild = fenster.Bild();
    ASSERT_EQ(bild.size(), QSize(700, 500));
    // The points lie near the corners, away from the number written in the middle.
    EXPECT_EQ(bild.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(bild.pixelColor(695, 495), QColor(Qt::red));
    // A later change draws again on the same bitmap.
    fenster.grafik.SetFarbeDerFlaeche(Qt::green);
    EXPECT_EQ(fenster.grafik.gezeichnet, 2);
    EXPECT_EQ(fenster.Bild().pixelColor(5, 5), QColor(Qt::green));
}

TEST_F(FGesamtbestandStatistikTest, DruckenZeichnetEineZweiteGrafikAufDasPapier)
{
    ZaehlFenster fenster({800, 600});
    fenster.ZeigeGrafik(fenster.grafik, [&] { fenster.grafik.SetFarbeDerFlaeche(Qt::blue); });
    EXPECT_TRUE(fenster.IstDruckbar());
    const THauptKind *kind = qobject_cast<THauptKind *>(&fenster);
    ASSERT_TRUE(kind); // the main window finds the print command through the interface

    int tinte = 0;
    QString titel;
    // Queued before the preview opens and run by its modal event loop. It must close the preview,
    // or DruckVorschau() below would not return.
    QTimer::singleShot(0, [&] {
        auto *vorschau = qobject_cast<TfmPreview *>(QApplication::activeModalWidget());
        ASSERT_TRUE(vorschau);
        const QImage &seite = vorschau->PaintPanel().ResultImage();
        // Every fourth pixel in both directions is enough. Strong blue with little red counts as
        // chart; white paper does not, because its red is high as well.
        for (int y = 0; y < seite.height(); y += 4) {
            for (int x = 0; x < seite.width(); x += 4)
                tinte += seite.pixelColor(x, y).blue() > 200 && seite.pixelColor(x, y).red() < 60;
        }
        vorschau->close();
    });
    fenster.DruckVorschau();
    EXPECT_GT(tinte, 100) << "the chart is on the page";
    EXPECT_EQ(fenster.druckGezeichnet, 1);
    EXPECT_EQ(fenster.druckFarbe, QColor(Qt::blue));
    // Landscape A4 with 20 mm margins, in tenths of a millimetre.
    EXPECT_EQ(fenster.druckPosition, QPoint(200, 200));
    // Tenths of a millimetre: 2970 less twice 200 gives 2570, and 2100 less twice 200 gives 1700.
    EXPECT_EQ(fenster.druckGroesse, QSize(2970 - 400, 2100 - 400));
    EXPECT_GT(fenster.druckStift, 1); // 0.4 mm on paper
    EXPECT_EQ(fenster.grafik.gezeichnet, 1); // the screen chart is left alone
}

TEST_F(FGesamtbestandStatistikTest, AktivierungMeldetDieAnzahlUndSchliessenGibtFrei)
{
    QMdiArea mdi;
    mdi.resize(640, 480);
    mdi.show();
    EXPECT_EQ(TfrmGesamtbestandStatistik::MDIGroesseVon(&mdi), mdi.viewport()->size());
    EXPECT_EQ(TfrmGesamtbestandStatistik::MDIGroesseVon(nullptr), QSize());

    int meldungen = 0;
    // The windows delete themselves on closing; a QPointer turns null then and makes this visible.
    QPointer<ZaehlFenster> erstes = new ZaehlFenster(QSize(640, 480));
    erstes->SetOnAnzahlChanged([&meldungen] { ++meldungen; });
    erstes->Anzeigen(&mdi);
    EXPECT_EQ(meldungen, 1);
    // Without a notification activating does nothing.
    QPointer<ZaehlFenster> zweites = new ZaehlFenster(QSize(640, 480));
    zweites->Anzeigen(&mdi);
    EXPECT_EQ(meldungen, 1);
    // Index 0 is the window created first, the one with the notification, so activating it again
    // raises the count to 2.
    mdi.setActiveSubWindow(mdi.subWindowList().at(0));
    EXPECT_EQ(meldungen, 2);

    mdi.subWindowList().at(0)->close();
    // Closing only schedules the deletion, and no event loop runs here to carry it out, so it is
    // forced.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(erstes.isNull());
    EXPECT_FALSE(zweites.isNull());
    mdi.closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(zweites.isNull());
}

TEST_F(FGesamtbestandStatistikTest, DatenbankfehlerBeimZeichnenGehenWeiter)
{
    ZaehlFenster fenster({640, 480});
    fenster.grafik.SetzeCanvas(std::make_shared<RecordingCanvas>());
    // A chart whose query is refused: the error reaches the caller.
    class Kaputt final : public TBestandstatistik
    {
    public:
        Kaputt(QPainter &p, db::Transaction *ta)
            : TBestandstatistik(p, ta, {640, 480})
        {
        }
        void Zeichnen() override
        {
            // The table does not exist, so the database refuses the statement and the error arises
            // in the middle of the drawing.
            Query()->setSql(QStringLiteral("SELECT X FROM T_GIBT_ES_NICHT"));
            Query()->execute();
        }
        QString GetTitel() const override { return {}; }
    } kaputt(fenster.Zeichenflaeche(), &fenster.Transaktion());
    EXPECT_ANY_THROW(fenster.ZeigeGrafik(kaputt));
}

// The charts only read: their transaction refuses a write, so it never holds a lock another
// seat would wait for.
TEST_F(FGesamtbestandStatistikTest, DieTransaktionDerGrafikenLiestNur)
{
    ZaehlFenster fenster({640, 480});
    // Only execute() stands inside the check, so creating the query must succeed and the refusal
    // has to come from running it.
    db::Query q(
        fenster.Transaktion(), QStringLiteral("UPDATE T_STAMMDATEN SET NAME = 'x' WHERE ID = 1"));
    EXPECT_THROW(q.execute(), db::Error);
    fenster.Transaktion().rollback();
}

} // namespace
