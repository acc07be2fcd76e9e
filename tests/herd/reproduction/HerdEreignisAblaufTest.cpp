// The farmer's path through the animal window with the real dialogs: an own insemination with a
// semen portion, a pregnancy check that makes the cow pregnant, a calving with two calves and
// their birth reports, the calving edited; the database and the main page's lists hold exactly
// that. With HV_BOVARO_BILDSCHIRMFOTO set to a folder every dialog is photographed there.
#include "herd/HerdEreignisFixture.h"

#include <controls/DBHVDateEdit.h>
#include <controls/HVDateEdit.h>
#include <herd/reproduction/FBesamungen.h>
#include <herd/reproduction/FKalbungEdit.h>
#include <herd/reproduction/FKalbungNeu.h>
#include <herd/bulls/FPortionWahl.h>
#include <herd/animal/FStammdaten.h>
#include <herd/reproduction/FTU.h>
#include <herd/animal/FrameStammTier.h>
#include <herd/animal/FrameStammTierAuswahlBox.h>
#include <herd/animal/TierDatensatz.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

class HerdEreignisAblaufTest : public HerdEreignisFixture
{
protected:
    // Runs f on the modal dialog of type D that the next action opens.
    template <class D> void imDialog(std::function<void(D &)> f)
    {
        QTimer::singleShot(0, [this, f] {
            auto *d = qobject_cast<D *>(QApplication::activeModalWidget());
            if (!d) {
                ADD_FAILURE() << "no dialog " << D::staticMetaObject.className();
                if (QWidget *w = QApplication::activeModalWidget())
                    static_cast<QDialog *>(w)->reject();
                return;
            }
            ++m_dialoge;
            QApplication::setActiveWindow(d);
            try {
                f(*d);
            } catch (const SilentAbort &) {
                ADD_FAILURE() << "refused: " << boxes.texts().join(u" / ").toStdString();
                d->reject();
            } catch (const std::exception &e) {
                ADD_FAILURE() << e.what();
                d->reject();
            }
        });
    }
    void foto(QWidget &w, const QString &name)
    {
        QApplication::processEvents();
        if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
            !ordner.isEmpty()) {
            w.grab().save(QDir(ordner).filePath(name + u".png"_s));
        }
    }
    void tippe(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }
    int m_dialoge = 0;
};

} // namespace

TEST_F(HerdEreignisAblaufTest, InseminationCheckCalvingWithTwoCalvesAndTheEdit)
{
    stationen(u"CRVDEU"_s);
    portion(u"CRVDEU"_s);
    kalbung(u"2023-02-01"_s, 1);
    TfrmStammdaten f(nullptr);
    f.Init(kuh, saEdit, QString());
    f.show();
    QApplication::setActiveWindow(&f);
    auto *seite = qobject_cast<TframeStammTier *>(f.Seite(TSeite::ssStammdaten));
    ASSERT_TRUE(seite);
    foto(f, u"Tieransicht-vorher"_s);
    ASSERT_TRUE(seite->NeueBesamungButton()->isEnabled());
    EXPECT_FALSE(seite->NeueKalbungButton()->isEnabled()); // status "besamt"

    // An own insemination with a semen portion.
    imDialog<TfrmBesamungen>([this](TfrmBesamungen &d) {
        tippe(d.DatumEdit(), u"1.6.23"_s);
        imDialog<TfrmPortionWahl>([this](TfrmPortionWahl &w) {
            EXPECT_EQ(w.QPortionen().rowCount(), 1);
            foto(w, u"Portion-waehlen"_s);
            w.accept();
        });
        d.PortionWaehlen();
        foto(d, u"Besamung"_s);
        d.OkClick();
    });
    seite->NeueBesamungButton()->click();
    EXPECT_EQ(rows(u"SELECT DATUM, NR, STIER, BESAMUNGSSCHEIN_NR FROM T_BESAMUNGEN"_s),
        QStringList{u"01.06.2023|1|ROMEO|0"_s});
    EXPECT_EQ(seite->Besamungen().rowCount(), 1);

    // A check: pregnant, so the status follows.
    imDialog<TfrmTU>([this](TfrmTU &d) {
        tippe(d.DatumEdit(), u"20.7.23"_s);
        foto(d, u"TU"_s);
        d.OkClick();
    });
    seite->NeueTUButton()->click();
    EXPECT_EQ(rows(u"SELECT STATUS FROM T_STAMMDATEN WHERE ID = 10"_s), QStringList{u"T"_s});
    EXPECT_EQ(seite->Besamungen().rowCount(), 2); // the insemination and the check
    ASSERT_TRUE(seite->NeueKalbungButton()->isEnabled());

    // The calving with a bull and a heifer, both reported.
    boxes.press(MsgDlgBtn::Yes);
    boxes.press(MsgDlgBtn::Yes);
    imDialog<TfrmKalbungNeu>([this](TfrmKalbungNeu &d) {
        tippe(d.Datum(), u"10.3.24"_s);
        d.SetzeAnzahl(2);
        d.Nummer(0)->setText(u"DE 09 000 00021"_s);
        d.Nummer(1)->setText(u"DE 09 000 00022"_s);
        d.Weiblich(1)->setChecked(true);
        d.Verlauf()->setCurrentIndex(1);
        foto(d, u"Kalbung"_s);
        d.OkClick();
    });
    seite->NeueKalbungButton()->click();
    EXPECT_EQ(rows(u"SELECT NR, DATUM, NUMMER, GESCHLECHT FROM T_KALBUNGEN ORDER BY NR"_s),
        (QStringList{u"1|01.02.2023||W"_s, u"2|10.03.2024|ZWICKE|MW"_s}));
    EXPECT_EQ(rows(u"SELECT S.NUMMER, S.GESCHLECHT, S.VATER, P.STALL FROM T_STAMMDATEN S JOIN "
                   "T_STAELLE P ON P.TIER = S.ID WHERE S.ID <> 10 ORDER BY S.NUMMER"_s),
        (QStringList{u"DE 09 000 00021|M|ROMEO|1"_s, u"DE 09 000 00022|W|ROMEO|1"_s}));
    EXPECT_EQ(
        rows(u"SELECT COUNT(*) FROM T_HITMELDUNGEN WHERE MELDUNG = 8"_s), QStringList{u"2"_s});
    EXPECT_EQ(seite->Kalbungen().rowCount(), 2);
    EXPECT_EQ(seite->Besamungen().rowCount(), 0); // a new lactation
    foto(f, u"Tieransicht-nachher"_s);

    // The calving edited: its insemination is there, nothing more is booked.
    seite->Kalbungen().last();
    imDialog<TfrmKalbungEdit>([this](TfrmKalbungEdit &d) {
        EXPECT_EQ(d.QBesamungen().rowCount(), 1);
        d.QKalbung().setValue(u"BEMERKUNG"_s, u"leichte Geburt"_s);
        foto(d, u"Kalbung-bearbeiten"_s);
        d.OkClick();
    });
    seite->KalbungBearbeiten();
    EXPECT_EQ(rows(u"SELECT CAST(BEMERKUNG AS VARCHAR(20)) FROM T_KALBUNGEN WHERE NR = 2"_s),
        QStringList{u"leichte Geburt"_s});
    EXPECT_EQ(rows(u"SELECT (SELECT COUNT(*) FROM T_CONTAINER_VERWENDUNG), (SELECT COUNT(*) FROM "
                   "T_BESAMUNGSMELDUNG), (SELECT COUNT(*) FROM T_TU) FROM RDB$DATABASE"_s),
        QStringList{u"1|1|1"_s});
    EXPECT_EQ(m_dialoge, 5);
    EXPECT_EQ(boxes.texts().size(), 2) << boxes.texts().join(u" / ").toStdString();
    f.close();
}

// After an insemination or a calving the page stores the status the event leaves, so that the
// next edit of the cow passes the record's checks.
TEST_F(HerdEreignisAblaufTest, TheStatusFollowsAnInseminationOrACalving)
{
    enum Ereignis { Besamung, Kalbung, KalbungOhneBesamung };
    struct Case
    {
        const char *vorher;
        Ereignis ereignis;
        const char *nachher;
        const char *text; // shown in the status box
        QString rindern; // "n. Rindern" afterwards
    };
    // The breed's next heat is 21 days after the insemination, moved past today (15.03.2024).
    const Case cases[] = {
        {"D", Besamung, "B", "besamt", u"22.03.2024"_s},
        {"L", Besamung, "B", "besamt", u"22.03.2024"_s},
        {"N", Besamung, "B", "besamt", u"22.03.2024"_s},
        {"B", Besamung, "B", "besamt", u"22.03.2024"_s},
        {"T", Besamung, "T", "trächtig", QString()},
        {"T", Kalbung, "L", "Leer", QString()},
        {"R", Kalbung, "L", "Leer", QString()},
        {"D", KalbungOhneBesamung, "D", "deckfähig", QString()},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.vorher) + " event " + std::to_string(c.ereignis));
        exec({u"DELETE FROM T_BESAMUNGEN"_s, u"DELETE FROM T_KALBUNGEN"_s,
            u"UPDATE T_STAMMDATEN SET STATUS = '%1', RINDERN = NULL WHERE ID = 10"_s.arg(
                QLatin1String(c.vorher))});
        kalbung(u"2023-02-01"_s, 1);
        if (QByteArray("NBTR").contains(c.vorher))
            besamung(u"2023-06-01"_s, 1);
        TfrmStammdaten f(nullptr);
        f.Init(kuh, saEdit, QString());
        f.show();
        QApplication::setActiveWindow(&f);
        auto *seite = qobject_cast<TframeStammTier *>(f.Seite(TSeite::ssStammdaten));
        ASSERT_TRUE(seite);
        if (c.ereignis == Besamung) {
            imDialog<TfrmBesamungen>([this](TfrmBesamungen &d) {
                tippe(d.DatumEdit(), u"1.3.24"_s);
                d.QBesamung().setValue(u"STIER"_s, u"FREMD"_s);
                d.OkClick();
            });
            seite->BesamungBearbeiten(true);
        } else {
            imDialog<TfrmKalbungNeu>([this](TfrmKalbungNeu &d) {
                tippe(d.Datum(), u"10.3.24"_s);
                d.Nummer(0)->setText(u"TOTGEBURT"_s);
                d.Datensatz(0)->setChecked(false);
                d.OkClick();
            });
            seite->KalbungNeu(c.ereignis == Kalbung);
        }
        EXPECT_EQ(rows(u"SELECT STATUS, RINDERN FROM T_STAMMDATEN WHERE ID = 10"_s),
            QStringList{QLatin1String(c.nachher) + u'|' + c.rindern});
        EXPECT_EQ(seite->StatusBox()->currentText(), QString::fromUtf8(c.text));
        // The next edit of any field is stored.
        f.Tier().edit();
        f.Tier().setValue(u"NAME"_s, u"Berta II"_s);
        EXPECT_TRUE(gelingt([&] { f.DatenSpeichern(true, false); }))
            << boxes.texts().join(u" / ").toStdString();
        EXPECT_EQ(
            rows(u"SELECT NAME FROM T_STAMMDATEN WHERE ID = 10"_s), QStringList{u"Berta II"_s});
        exec({u"UPDATE T_STAMMDATEN SET NAME = 'Berta' WHERE ID = 10"_s});
        f.close();
    }
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / ").toStdString();
}
