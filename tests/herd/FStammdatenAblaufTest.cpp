// The farmer's path through the animal window with the program's own pages: a new animal typed
// in and stored, opened again by its id, a status that a check forbids, and the database
// holding what the screen shows.
#include "TierFensterFixture.h"

#include <herd/FrameStammTierAuswahlBox.h>

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBVoRadioButton.h>

#include <QDir>
#include <QListWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class FStammdatenAblaufTest : public TierFensterFixture
{
protected:
    template <class T> T *feld(const QString &name, const QString &wert = {})
    {
        for (T *w : m_fenster->findChildren<T *>()) {
            if (w->link().fieldName() != name)
                continue;
            if constexpr (std::is_same_v<T, TDBVoRadioButton>) {
                if (w->valueChecked() != wert)
                    continue;
            }
            return w;
        }
        ADD_FAILURE() << "no control for " << name.toStdString();
        return nullptr;
    }

    void tippe(QLineEdit *edit, const QString &text)
    {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    void waehle(TDBAuswahlBox *box, const QString &text)
    {
        const int i = box->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        box->setCurrentIndex(i);
        Q_EMIT box->activated(i);
    }

    // What the main page shows: ear tag, birth date, sex, breed, status.
    QString bildschirm()
    {
        return QStringList{feld<TDBHVBaseEdit>(u"NUMMER"_s)->text(),
            feld<TDBHVDateEdit>(u"GEBDAT"_s)->text(),
            feld<TDBVoRadioButton>(u"GESCHLECHT"_s, u"W"_s)->isChecked() ? u"W"_s : u"M"_s,
            feld<TDBAuswahlBox>(u"RASSE"_s)->currentText(),
            feld<TDBAuswahlBox>(u"STATUS"_s)->currentText()}
            .join(u'|');
    }

    QString datenbank(int id)
    {
        return rows(QStringLiteral("SELECT T.NUMMER, T.GEBDAT, T.GESCHLECHT, R.BEZEICHNUNG, "
                                   "S.BESCHREIBUNG FROM T_STAMMDATEN T JOIN T_RASSEN R ON "
                                   "R.ID = T.RASSE JOIN T_STATUS_IDX S ON S.STATUS = T.STATUS "
                                   "WHERE T.ID = %1")
                       .arg(id))
            .value(0);
    }
};

TEST_F(FStammdatenAblaufTest, NewAnimalStoredReopenedAndAForbiddenStatusRefused)
{
    exec({u"INSERT INTO T_RASSEN (ID, BEZEICHNUNG, VERWENDET, RASSE_KURZ, "
          "KALB_BESAMEN_ANZEIGEN, NAECHSTES_RINDERN, KUH_BESAMEN_ANZEIGEN, "
          "TRAECHTIG_UNTERSUCHUNG, TROCKENSTELLEN, SOLL_KALBEN) VALUES "
          "(3, 'Holstein', 'T', 'HF', 450, 21, 60, 42, 225, 280)"_s});
    m_fenster = std::make_unique<TfrmStammdaten>(nullptr);
    TfrmStammdaten &f = *m_fenster;
    f.Init(0, saNeu, QString());
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.windowTitle(), u"Stammdaten"_s);

    tippe(feld<TDBHVBaseEdit>(u"NUMMER"_s), u"DE 09 123 45678"_s);
    tippe(feld<TDBHVDateEdit>(u"GEBDAT"_s), u"2.5.23"_s);
    feld<TDBVoRadioButton>(u"GESCHLECHT"_s, u"W"_s)->click();
    waehle(feld<TDBAuswahlBox>(u"RASSE"_s), u"Holstein"_s);
    f.OkClick();
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
    const int id = f.Tier().tierId();
    ASSERT_GT(id, 0);
    EXPECT_EQ(bildschirm(), u"DE 09 123 45678|02.05.2023|W|Holstein|Jungrind"_s);
    EXPECT_EQ(datenbank(id), bildschirm());
    EXPECT_EQ(f.windowTitle(), u"DE 09 123 45678 - Stammdaten"_s);

    // She calves (entered elsewhere); the window is opened again by her id.
    exec({QStringLiteral("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES "
                         "(%1, '2024-02-20', 1, 'W')")
            .arg(id),
        QStringLiteral("UPDATE T_STAMMDATEN SET STATUS = 'L', KNR = 12 WHERE ID = %1")
            .arg(id)});
    m_fenster.reset();
    m_fenster = std::make_unique<TfrmStammdaten>(nullptr);
    TfrmStammdaten &g = *m_fenster;
    g.Init(id, saEdit, QString());
    g.show();
    EXPECT_EQ(g.windowTitle(), u"012 - DE 09 123 45678 - Stammdaten"_s);
    EXPECT_TRUE(g.IstKuh());
    EXPECT_TRUE(g.SeiteWaehlbar(TSeite::ssBetriebsstaetten));
    EXPECT_TRUE(g.SeiteWaehlbar(TSeite::ssMelken));
    EXPECT_EQ(g.findChild<QListWidget *>(u"Seiten"_s)->count(), 3);
    EXPECT_EQ(g.StatusText(), u"Leer"_s);
    EXPECT_EQ(datenbank(id), bildschirm());

    // "Jungrind" for a cow: check 15; the user undoes the edit.
    boxes.press(MsgDlgBtn::Cancel); // "Rückgängig"
    boxes.press(MsgDlgBtn::Yes);
    try {
        waehle(feld<TDBAuswahlBox>(u"STATUS"_s), u"Jungrind"_s);
    } catch (const SilentAbort &) {
    }
    ASSERT_GE(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts().value(0).startsWith(u"Der Status \"Jungrind\" macht wegen "
                                                  "vorhandener\nBesamungen bzw. Kalbungen "
                                                  "keinen Sinn."_s));
    QApplication::processEvents();
    EXPECT_EQ(g.GetAktSeite(), TSeite::ssStammdaten);
    EXPECT_EQ(datenbank(id), u"DE 09 123 45678|02.05.2023|W|Holstein|Leer"_s);
    EXPECT_EQ(datenbank(id), bildschirm());

    if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
        !ordner.isEmpty()) {
        g.grab().save(QDir(ordner).filePath(u"Tieransicht.png"_s));
        g.SetAktSeite(TSeite::ssBetriebsstaetten);
        g.grab().save(QDir(ordner).filePath(u"Tieransicht-Betriebsstaetten.png"_s));
        g.SetAktSeite(TSeite::ssMelken);
        g.grab().save(QDir(ordner).filePath(u"Tieransicht-Melken.png"_s));
    }
    g.hide();
}

} // namespace
