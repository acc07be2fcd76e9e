/*
 * Installs the German Qt translation and checks the texts of a button box and a calendar. The
 * translator and the default locale apply to the whole process, so a local guard undoes both for
 * the tests that follow.
 */
#include <controls/QtUebersetzung.h>

#include <QCalendarWidget>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QLocale>
#include <QPushButton>
#include <QTranslator>

#include <gtest/gtest.h>

// Qt's standard buttons and the calendar speak German, although the test program runs with
// the C locale (as a machine set to English would).
TEST(QtUebersetzung, StandardButtonsAndCalendarSpeakGerman)
{
    QTranslator *uebersetzung = DeutscheQtOberflaeche();
    // Set up before the assertion, because a failing ASSERT returns from the test and the
    // destructor still has to run. The widgets below are declared later and so are destroyed
    // before the translator goes.
    struct Zurueck
    {
        QTranslator *t;
        ~Zurueck()
        {
            if (t)
                QCoreApplication::removeTranslator(t);
            delete t;
            QLocale::setDefault(QLocale::c());
        }
    } zurueck{uebersetzung};
    ASSERT_NE(uebersetzung, nullptr) << "qtbase_de.qm missing (package qt6-translations-l10n)";

    QDialogButtonBox knoepfe(QDialogButtonBox::Ok | QDialogButtonBox::Cancel
        | QDialogButtonBox::Save | QDialogButtonBox::Close);
    const auto text = [&](QDialogButtonBox::StandardButton b) {
        // A button text can carry an & for its shortcut key, which would spoil the comparison.
        return knoepfe.button(b)->text().remove(u'&');
    };
    EXPECT_EQ(text(QDialogButtonBox::Cancel), "Abbrechen");
    EXPECT_EQ(text(QDialogButtonBox::Save), "Speichern");
    EXPECT_EQ(text(QDialogButtonBox::Close), "Schließen");

    QCalendarWidget kalender;
    EXPECT_EQ(kalender.locale().language(), QLocale::German);
    EXPECT_EQ(kalender.locale().standaloneMonthName(3), "März");
    EXPECT_EQ(kalender.firstDayOfWeek(), Qt::Monday);
}
