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
        // The page stores the choice once the list has finished reporting it; what that
        // save throws is what the program's handler would get.
        try {
            QApplication::processEvents();
        } catch (const SilentAbort &) {
            abgebrochen = true;
        }
    }

    bool abgebrochen = false;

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

    // Opened again by her id: a heifer, so the milking page cannot be chosen yet.
    f.close();
    EXPECT_FALSE(f.isVisible());
    m_fenster.reset();
    m_fenster = std::make_unique<TfrmStammdaten>(nullptr);
    TfrmStammdaten &g = *m_fenster;
    g.Init(id, saEdit, QString());
    g.show();
    EXPECT_EQ(g.windowTitle(), u"DE 09 123 45678 - Stammdaten"_s);
    EXPECT_FALSE(g.IstKuh());
    EXPECT_TRUE(g.SeiteWaehlbar(TSeite::ssBetriebsstaetten));
    EXPECT_FALSE(g.SeiteWaehlbar(TSeite::ssMelken));
    EXPECT_EQ(g.findChild<QListWidget *>(u"Seiten"_s)->count(), 3);
    EXPECT_EQ(g.StatusText(), u"Jungrind"_s);

    // A click on a status stores it at once.
    waehle(feld<TDBAuswahlBox>(u"STATUS"_s), u"deckfähig"_s);
    EXPECT_EQ(datenbank(id), u"DE 09 123 45678|02.05.2023|W|Holstein|deckfähig"_s);
    EXPECT_EQ(datenbank(id), bildschirm());

    // Meanwhile her calving is entered at another seat; "Jungrind" makes no sense any more
    // (check 15). The user undoes the edit.
    exec({QStringLiteral("INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES "
                         "(%1, '2024-02-20', 1, 'W')")
            .arg(id)});
    boxes.press(MsgDlgBtn::Abort); // "Rückgängig"
    boxes.press(MsgDlgBtn::Yes);
    waehle(feld<TDBAuswahlBox>(u"STATUS"_s), u"Jungrind"_s);
    EXPECT_TRUE(abgebrochen);
    QApplication::processEvents(); // the reload after the undo
    EXPECT_EQ(boxes.texts().value(0),
        u"Der Status \"Jungrind\" macht wegen vorhandener\nBesamungen bzw. Kalbungen keinen "
        "Sinn.\n\nDrücken Sie auf Rückgängig, um die gesamte \nBearbeitung rückgängig zu "
        "machen."_s);
    EXPECT_EQ(g.GetAktSeite(), TSeite::ssStammdaten);
    EXPECT_EQ(g.Tier().state(), db::DataSetState::Browse);
    EXPECT_EQ(datenbank(id), u"DE 09 123 45678|02.05.2023|W|Holstein|deckfähig"_s);
    EXPECT_EQ(datenbank(id), bildschirm());
    // The reload after the undo sees the calving: she is a cow now.
    EXPECT_TRUE(g.IstKuh());
    EXPECT_TRUE(g.SeiteWaehlbar(TSeite::ssMelken));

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
