// The farmer's path through a group treatment with the real windows: three cows chosen, one
// treatment with a medicine that has withdrawal periods entered once in the group window, seen
// on each cow's treatments page with the end of the withdrawal, then booked there. With
// HV_BOVARO_BILDSCHIRMFOTO set to a folder every window is photographed there.
#include "herd/BehandlungFixture.h"

#include <controls/HVcxGrid.h>
#include <controls/LongWordList.h>
#include <herd/treatments/BehandlungAnwendungen.h>
#include <herd/treatments/FBehandlungEdit.h>
#include <herd/treatments/FGruppenbehandlung.h>
#include <herd/animal/FStammdaten.h>
#include <herd/treatments/FTierarzt.h>
#include <herd/animal/FrameStammTierarzt.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

namespace {

class BehandlungAblaufTest : public BehandlungFixture
{
protected:
    void foto(QWidget &w, const QString &name)
    {
        // Events are worked off first so that pending layout and painting are in the picture.
        // Without the environment variable nothing is written.
        QApplication::processEvents();
        if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
            !ordner.isEmpty()) {
            w.grab().save(QDir(ordner).filePath(name + u".png"_s));
        }
    }
};

} // namespace

// The dates expected below follow from the medicine's periods of 5 days for milk and 7 for meat,
// counted from the administration on 15.03.2024: 20.03. and 22.03.
TEST_F(BehandlungAblaufTest, AGroupTreatmentReachesEveryCowWithItsWithdrawalAndIsBooked)
{
    TLongWordList tiere;
    for (int id : {kuh, 11, 12})
        tiere.Add(quint32(id));

    // The group window opens the treatment dialog by itself once it is on screen.
    bool eingetragen = false;
    // A modal dialog holds up the code that opened it, so the answer has to come from a timer that
    // fires inside the dialog's own event loop.
    QTimer wache;
    wache.setInterval(10);
    QObject::connect(&wache, &QTimer::timeout, [&] {
        auto *d = qobject_cast<TfrmBehandlungEdit *>(QApplication::activeModalWidget());
        if (!d)
            return;
        // Stopped before the entries, as foto() works off events and a further tick would run this
        // function again inside itself.
        wache.stop();
        d->Auswahl(u"GRUND"_s)->setEditText(u"Mastitis"_s);
        d->Auswahl(u"ANWENDER"_s)->setEditText(u"Dr. Huber"_s);
        d->Auswahl(u"ARZNEIMITTEL"_s)
            ->setCurrentIndex(d->Auswahl(u"ARZNEIMITTEL"_s)->findText(u"Mastisan"_s));
        d->Auswahl(u"BELEGNUMMER"_s)->setEditText(u"R-17"_s);
        // Column 1 is the route, column 2 the amount; the date in column 0 keeps the day the
        // dialog filled in.
        d->Anwendungen()->setCellText(0, 1, u"i. m."_s);
        d->Anwendungen()->setCellText(0, 2, u"20 ml"_s);
        foto(*d, u"Behandlung-neu"_s);
        d->EintragenButton()->click();
        // Stays false if the dialog refused the entry; the messages collected in boxes then say
        // why.
        eingetragen = d->result() == QDialog::Accepted;
    });
    wache.start();
    {
        TfrmGruppenbehandlung fenster;
        fenster.Init(tiere);
        fenster.show();
        EXPECT_TRUE(QTest::qWaitFor([&] { return eingetragen; }, 10000));
        ASSERT_TRUE(eingetragen) << boxes.texts().join(u" / ").toStdString();
        // One treatment for three cows is one row, not three.
        EXPECT_EQ(fenster.frameTierarzt1()->Liste()->rowCount(), 1);
        foto(fenster, u"Gruppenbehandlung"_s);
    }
    // The join gives a row per linked cow, all of the same treatment, with the periods copied from
    // the medicine and the state J, still to be booked.
    EXPECT_EQ(rows(u"SELECT L.ARZNEIMITTEL, L.WMILCH, L.WFLEISCH, L.BESTANDSBUCH, G.TIER "
                   "FROM T_TIERARZTLEISTUNG L JOIN T_TIERARZTGRUPPE G ON G.LEISTUNG = L.ID "
                   "ORDER BY G.TIER"_s),
        (QStringList{u"Mastisan|5|7|J|10"_s, u"Mastisan|5|7|J|11"_s, u"Mastisan|5|7|J|12"_s}));

    for (int id : {kuh, 11, 12}) {
        SCOPED_TRACE(id);
        TfrmStammdaten f(nullptr);
        f.Init(id, saEdit, QString());
        f.show();
        f.SetAktSeite(TSeite::ssTierarzt);
        auto *seite = qobject_cast<TframeStammTierarzt *>(f.Seite(TSeite::ssTierarzt));
        ASSERT_TRUE(seite);
        TframeTierarzt &frame = *seite->Frame();
        ASSERT_EQ(frame.Liste()->rowCount(), 1);
        EXPECT_EQ(frame.Liste()->cellText(0, 6), u"Mastisan\nR-17"_s);
        EXPECT_EQ(seite->WartezeitLabel()->text(),
            u"Wartezeit: Milch bis 20.03.2024, Fleisch bis 22.03.2024"_s);
        foto(f, u"Tierarzt-%1"_s.arg(id));
        // Booked from the last cow's page, after the other pages were seen unbooked. The cows
        // share the treatment, so one booking covers them.
        if (id == 12) {
            ASSERT_TRUE(frame.BuchenButton()->isEnabled());
            frame.BuchenButton()->click();
            // User and document number were filled in, so booking has nothing to ask.
            EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / ").toStdString();
            EXPECT_EQ(frame.LoeschenButton()->text(), u"Stornieren"_s);
            foto(f, u"Tierarzt-gebucht"_s);
        }
    }
    EXPECT_EQ(rows(u"SELECT DISTINCT BESTANDSBUCH FROM T_TIERARZTLEISTUNG"_s), QStringList{u"B"_s});
}
