// The herd charts as the farmer sees them: on the real windows at the smallest and at a usual
// size, every text the chart draws lies whole inside the visible picture, no label is
// shortened, date labels are full German dates and months, and turned labels do not overlap.
#include "StatistikFixture.h"

#include <core/data/EinstellungTabelle.h>
#include <lists/FMilchanlieferungStatistik.h>
#include <lists/FTierbestandStatistik.h>
#include <lists/FZwischenkalbezeitStatistik.h>
#include <lists/Milchanlieferung.h>
#include <lists/Tierbestand.h>
#include <lists/ZwischenkalbezeitBestand.h>
#include <support/TextFlaechenCanvas.h>

#include <QApplication>
#include <QMainWindow>
#include <QMdiArea>
#include <QMenuBar>
#include <QRegularExpression>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class AchsenbeschriftungTest : public StatistikFixture
{
protected:
    void SetUp() override
    {
        StatistikFixture::SetUp();
        // Two years of deliveries up to 145 000 kg a month: six-digit right labels.
        for (int i = 0; i < 24; ++i) {
            x("INSERT INTO T_MILCHANLIEFERUNG (MONAT, MENGE, FETT, EIWEIS, KEIMZAHL, ZELLZAHL, "
              "PREIS37, PREISEIGEN, MILCHGELD, WAEHRUNG) VALUES (:M, :MENGE, 4.10, 3.45, 20, "
              "180, 45.50, 46.20, 60000, 'EUR')",
                {{"M", QDate(2023, 1, 1).addMonths(i)}, {"MENGE", qint64(120000 + 1000 * i)}});
        }
        for (int id = 1; id <= 12; ++id) {
            tier(id, 1, QDate(2018, 1, 1));
            besamung(id, QDate(2021, 6, 1).addDays(id));
            kalbung(id, QDate(2022, 3, 10).addDays(id), 1);
            besamung(id, QDate(2022, 6, 1).addDays(id), 2);
            kalbung(id, QDate(2023, 3, 12).addDays(id), 2);
        }
        commit();
        Lesen();
        Einstellungen->SetValueDate(sMilchanlieferungStatVon, QDate(2023, 1, 1));
        Einstellungen->SetValueDate(sMilchanlieferungStatBis, QDate(2024, 12, 1));
        Einstellungen->SetValueBool(sTierbestandStatPrognose, true);
        Einstellungen->SetValueInt(sTierbestandStatArt, 0);
    }

    // The window's chart redrawn through a canvas that notes where each text went; fails the
    // test for every text not whole inside the visible part of the chart's picture.
    void pruefe(TfrmGesamtbestandStatistik &fenster, TStatistik &grafik, const QString &name)
    {
        SCOPED_TRACE(name.toStdString());
        auto canvas = std::make_shared<TextFlaechenCanvas>(fenster.Zeichenflaeche());
        grafik.SetzeCanvas(canvas);
        grafik.Update();
        fenster.BildAktualisieren();
        QApplication::processEvents();
        BildAblegen(fenster, name);

        auto *bild = fenster.findChild<QWidget *>(QStringLiteral("Statistik"));
        ASSERT_TRUE(bild);
        const QRectF sichtbar = QRectF(bild->visibleRegion().boundingRect())
                                    .intersected(QRectF(QPointF(0, 0), fenster.Bild().size()));
        ASSERT_FALSE(sichtbar.isEmpty());
        ASSERT_FALSE(canvas->texte().isEmpty());
        static const QRegularExpression datum(QStringLiteral("^\\d\\d\\.(\\d\\d\\.)?\\d{4}$"));
        QList<const TextFlaechenCanvas::Text *> gedreht;
        for (const TextFlaechenCanvas::Text &t : canvas->texte()) {
            const QRectF r = t.umriss();
            EXPECT_TRUE(sichtbar.adjusted(-0.5, -0.5, 0.5, 0.5).contains(r))
                << '"' << t.text.toStdString() << "\" at " << r.x() << ',' << r.y() << ' '
                << r.width() << 'x' << r.height() << " outside " << sichtbar.width() << 'x'
                << sichtbar.height();
            EXPECT_FALSE(t.text.trimmed().endsWith(QStringLiteral("..."))
                         || t.text.contains(QChar(0x2026)))
                << '"' << t.text.toStdString() << '"';
            if (t.flaeche.first().y() != t.flaeche.at(1).y()) { // a turned label: a date
                EXPECT_TRUE(datum.match(t.text).hasMatch()) << '"' << t.text.toStdString() << '"';
                gedreht << &t;
            }
        }
        for (qsizetype i = 1; i < gedreht.size(); ++i) {
            EXPECT_FALSE(gedreht.at(i - 1)->flaeche.intersects(gedreht.at(i)->flaeche))
                << '"' << gedreht.at(i - 1)->text.toStdString() << "\" and \""
                << gedreht.at(i)->text.toStdString() << "\" overlap";
        }
    }
};

TEST_F(AchsenbeschriftungTest, JedeBeschriftungStehtGanzImSichtbarenBild)
{
    struct Zeitraum
    {
        QDate von, bis;
    };
    // The main window as the program makes it (the menu bar takes a maximised window's title),
    // at a small and a usual size.
    const QSize groessen[] = {{800, 600}, {1280, 960}};
    const Zeitraum tierbestand[] = {{QDate(2024, 1, 1), QDate(2024, 12, 31)},
        {QDate(2024, 3, 1), QDate(2024, 3, 20)}, {QDate(2023, 10, 1), QDate(2024, 3, 1)}};
    for (const QSize &groesse : groessen) {
        const QString g = QStringLiteral("%1x%2").arg(groesse.width()).arg(groesse.height());
        QMainWindow haupt;
        haupt.menuBar()->addMenu(u"&Datei"_s);
        auto *mdiBereich = new QMdiArea(&haupt);
        QMdiArea &mdi = *mdiBereich;
        haupt.setCentralWidget(mdiBereich);
        haupt.resize(groesse);
        haupt.show();
        QApplication::processEvents();
        {
            auto *f = TfrmMilchanlieferungStatistik::Oeffne(&mdi, {});
            ASSERT_TRUE(f);
            pruefe(*f, *f->Grafik(), u"milch-"_s + g);
        }
        {
            auto *f = TfrmZwischenkalbezeitStatistik::Zeige(&mdi, {});
            ASSERT_TRUE(f);
            pruefe(*f, *f->Grafik(), u"zwkz-"_s + g);
        }
        int n = 0;
        for (const Zeitraum &z : tierbestand) {
            Einstellungen->SetValueDate(sTierbestandStatVon, z.von);
            Einstellungen->SetValueDate(sTierbestandStatBis, z.bis);
            auto *f = TfrmTierbestandStatistik::Oeffne(&mdi, {});
            ASSERT_TRUE(f);
            pruefe(*f, *f->Grafik(), u"tierbestand-%1-"_s.arg(++n) + g);
        }
        mdi.closeAllSubWindows();
    }
}

} // namespace
