// A date typed into a record dialog that is no date: it stays as typed, the dialog names it
// where it was typed, and nothing is stored until it is mended. Over every date edit of the
// insemination, pregnancy-check and calving dialogs, typed with the keyboard.
#include "herd/HerdEreignisFixture.h"

#include <controls/HVDateEdit.h>
#include <core/data/Datenmodul.h>
#include <db/Transaction.h>
#include <herd/reproduction/FBesamungen.h>
#include <herd/reproduction/FKalbungEdit.h>
#include <herd/reproduction/FKalbungNeu.h>
#include <herd/reproduction/FTU.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

#include <functional>

using namespace Qt::StringLiterals;

namespace {

// Keeps the open dialog in the fixture, so that zeige, ok and the test bodies work on the same
// one. zeige must run before ok.
class GetippteDatenTest : public HerdEreignisFixture
{
protected:
    void TearDown() override
    {
        // A failed ASSERT leaves the test body with the dialog still open. It is destroyed here,
        // before the base fixture takes down what the dialog works on.
        m_dialog.reset();
        HerdEreignisFixture::TearDown();
    }

    // The dialog shown as the active window, its date edits in the order of its fields.
    QList<THVDateEdit *> zeige(std::unique_ptr<QDialog> dialog)
    {
        m_dialog = std::move(dialog);
        m_dialog->show();
        // Qt gives the keyboard focus only to a widget in the active window. Without this,
        // focusWidget() could not tell where Tab or Enter went.
        QApplication::setActiveWindow(m_dialog.get());
        // The edits belong to the dialog, so the returned pointers are dead once m_dialog is reset
        // or replaced. The order is that of the child objects, and Dialogfall::feld counts on it.
        QList<THVDateEdit *> edits = m_dialog->findChildren<THVDateEdit *>();
        return edits;
    }

    QPushButton *ok() const
    {
        for (QPushButton *b : m_dialog->findChildren<QPushButton *>()) {
            // Compares the caption as it is set, so a button with a mnemonic ("&Ok") would not be
            // found.
            if (b->text() == u"Ok")
                return b;
        }
        // ADD_FAILURE instead of FAIL, which returns without a value and so cannot be used in a
        // function that returns a pointer.
        ADD_FAILURE() << "no Ok button";
        return nullptr;
    }

    // Focus, select, type, Tab: as a person moves on from the field.
    static void tippe(THVDateEdit *edit, const QString &text)
    {
        edit->setFocus(Qt::TabFocusReason);
        // With the old date selected, the first key replaces it. Otherwise the typed text would be
        // mixed with what is already there.
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
    }

    std::unique_ptr<QDialog> m_dialog;
};

// One date edit of one dialog. A dialog with two edits takes two entries with the same oeffne, a
// different feld and a gespeichert that reads the matching column.
struct Dialogfall
{
    const char *name;
    int feld; // index among the dialog's date edits
    std::function<std::unique_ptr<QDialog>(GetippteDatenTest &)> oeffne;
    std::function<QString(QDialog &)> gespeichert; // the date as stored, dd.MM.yyyy
};

} // namespace

TEST_F(GetippteDatenTest, ATextThatIsNoDateIsNamedAndNothingIsStoredUntilMended)
{
    // The IDs 7, 20 and 5 are the ones the edit dialogs below are opened with. The dates lie in
    // 2023, so they can't be mistaken for the mended 01.03.2024.
    exec({u"INSERT INTO T_KALBUNGEN (ID, TIER, DATUM, NR, GESCHLECHT) "
          "VALUES (7, 10, '2023-06-01', 1, 'W')"_s,
        u"INSERT INTO T_BESAMUNGEN (ID, TIER, DATUM, NR, STIER) "
        "VALUES (20, 10, '2023-09-01', 1, 'ROMEO')"_s,
        u"INSERT INTO T_TU (ID, TIER, DATUM, ERGEBNIS) VALUES (5, 10, '2023-10-01', 'T')"_s});
    const auto besamung = [](GetippteDatenTest &) -> std::unique_ptr<QDialog> {
        auto d = std::make_unique<TfrmBesamungen>();
        d->Init(kuh, QDate(2019, 1, 1), 0, baEdit, 20, 1);
        return d;
    };
    const auto tu = [](GetippteDatenTest &) -> std::unique_ptr<QDialog> {
        auto d = std::make_unique<TfrmTU>();
        d->Init(kuh, QDate(2019, 1, 1), 0, 5, false);
        return d;
    };
    const auto kalbungEdit = [](GetippteDatenTest &) -> std::unique_ptr<QDialog> {
        auto d = std::make_unique<TfrmKalbungEdit>();
        d->Init(7, 1, kuh, QDate(2019, 1, 1));
        return d;
    };
    const auto kalbungNeu = [](GetippteDatenTest &) -> std::unique_ptr<QDialog> {
        auto d = std::make_unique<TfrmKalbungNeu>();
        d->Init(true, false, kuh, QDate(2019, 1, 1), QDate());
        return d;
    };
    // A field without a date gives an empty string, so a field that was empty before can be
    // compared like any other.
    const auto feldDatum = [](const db::DataSet &q, const QString &feld) {
        const auto datum = q.field(feld).asDate();
        return datum ? datum->toString(u"dd.MM.yyyy"_s) : QString();
    };
    const Dialogfall dialoge[] = {
        {"insemination", 0, besamung,
            [&](QDialog &d) {
                return feldDatum(static_cast<TfrmBesamungen &>(d).QBesamung(), u"DATUM"_s);
            }},
        {"pregnancy check", 0, tu,
            [&](QDialog &d) { return feldDatum(static_cast<TfrmTU &>(d).QTU(), u"DATUM"_s); }},
        {"calving edit, date", 0, kalbungEdit,
            [&](QDialog &d) {
                return feldDatum(static_cast<TfrmKalbungEdit &>(d).QKalbung(), u"DATUM"_s);
            }},
        {"calving edit, dried off", 1, kalbungEdit,
            [&](QDialog &d) {
                return feldDatum(static_cast<TfrmKalbungEdit &>(d).QKalbung(), u"TROCKEN"_s);
            }},
        {"new calving", 0, kalbungNeu,
            [&](QDialog &) {
                // Calving 7 is the seeded one, so any other row comes from this dialog. Without
                // such a row value(0) gives an empty string, which is also what alt holds before
                // the save.
                return rows(u"SELECT DATUM FROM T_KALBUNGEN WHERE ID <> 7"_s).value(0);
            }},
    };
    // February has no 31st, and 2023 is not a leap year, though 29.02.2024 would be a date. The
    // last two are incomplete: one has no dots, the other no year.
    const QString getippt[] = {u"31.02.2024"_s, u"29.02.2023"_s, u"1302"_s, u"31.2."_s};
    for (const Dialogfall &fall : dialoge) {
        for (const QString &text : getippt) {
            SCOPED_TRACE(std::string(fall.name) + " / " + text.toStdString());
            // The boxes of all rounds pile up in one list, so mid(vorher) picks out those of this
            // round.
            const int vorher = int(boxes.texts().size());
            QList<THVDateEdit *> edits = zeige(fall.oeffne(*this));
            // Has to stop the test, since at() below must not be called with an index past the
            // end.
            ASSERT_GT(edits.size(), fall.feld);
            THVDateEdit *edit = edits.at(fall.feld);
            const QString alt = fall.gespeichert(*m_dialog);

            tippe(edit, text);
            EXPECT_EQ(edit->text(), text) << "the typed text stays";
            ok()->click();
            EXPECT_TRUE(m_dialog->isVisible()) << "nothing is stored";
            EXPECT_EQ(boxes.texts().mid(vorher), QStringList{text + u" ist kein gültiges Datum"_s});
            // tippe ended with Tab, and click() does not move the focus by itself, so it is the
            // dialog that brings it back to the edit.
            EXPECT_EQ(QApplication::focusWidget(), edit) << "the box points at the field";
            EXPECT_EQ(edit->text(), text);
            EXPECT_EQ(fall.gespeichert(*m_dialog), alt);

            // Mended, it is stored.
            tippe(edit, u"1.3.24"_s);
            ok()->click();
            // Closing only hides the dialog. It must live on until gespeichert has read its
            // dataset, so the reset comes after that. If it is still open, the boxes of this round
            // say why.
            EXPECT_FALSE(m_dialog->isVisible())
                << boxes.texts().mid(vorher).join(u" / "_s).toStdString();
            EXPECT_EQ(fall.gespeichert(*m_dialog), u"01.03.2024"_s);
            m_dialog.reset();
            // A transaction still open after the dialog is gone is rolled back, so that nothing
            // pending from this round runs into the clean-up.
            if (m_dm.TAStammdaten().isActive())
                m_dm.TAStammdaten().rollback();
            // Prepares the next round. With the extra calvings gone, the "new calving" query finds
            // no row from the round before, and with the 2023 dates back, the insemination and the
            // check have to store 01.03.2024 anew.
            exec({u"DELETE FROM T_HITMELDUNGEN"_s, u"DELETE FROM T_STAELLE WHERE TIER <> 10"_s,
                u"DELETE FROM T_STAMMDATEN WHERE ID <> 10"_s,
                u"DELETE FROM T_KALBUNGEN WHERE ID <> 7"_s,
                u"UPDATE T_BESAMUNGEN SET DATUM = '2023-09-01'"_s,
                u"UPDATE T_TU SET DATUM = '2023-10-01'"_s});
        }
    }
}

// Enter in a record dialog's fields moves on to the next field and from the last one to "Ok";
// only Enter on "Ok" stores. A date typed and entered never stores the calving or the check
// with the rest still untyped.
TEST_F(GetippteDatenTest, EnterWalksTheFieldsToOkAndStoresOnlyThere)
{
    exec({u"INSERT INTO T_KALBUNGEN (ID, TIER, DATUM, NR, GESCHLECHT) "
          "VALUES (7, 10, '2023-06-01', 1, 'W')"_s,
        u"INSERT INTO T_TU (ID, TIER, DATUM, ERGEBNIS) VALUES (5, 10, '2023-10-01', 'T')"_s});
    struct Fall
    {
        const char *name;
        std::function<std::unique_ptr<QDialog>()> oeffne;
        // Counts the rows with the typed date. The seeded rows are from 2023, so 0 means that
        // nothing was stored.
        const char *sql; // what the save writes
    };
    const Fall faelle[] = {
        {"new calving",
            [] {
                auto d = std::make_unique<TfrmKalbungNeu>();
                d->Init(true, true, kuh, QDate(2019, 1, 1), QDate());
                return std::unique_ptr<QDialog>(std::move(d));
            },
            "SELECT COUNT(*) FROM T_KALBUNGEN WHERE DATUM = '2024-03-01'"},
        {"pregnancy check",
            [] {
                auto d = std::make_unique<TfrmTU>();
                d->Init(kuh, QDate(2019, 1, 1), 0, 5, false);
                return std::unique_ptr<QDialog>(std::move(d));
            },
            "SELECT COUNT(*) FROM T_TU WHERE DATUM = '2024-03-01'"},
        {"calving edit",
            [] {
                auto d = std::make_unique<TfrmKalbungEdit>();
                d->Init(7, 1, kuh, QDate(2019, 1, 1));
                return std::unique_ptr<QDialog>(std::move(d));
            },
            "SELECT COUNT(*) FROM T_KALBUNGEN WHERE DATUM = '2024-03-01'"},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        const qsizetype vorher = boxes.texts().size();
        const QList<THVDateEdit *> edits = zeige(fall.oeffne());
        ASSERT_FALSE(edits.isEmpty());
        edits.first()->setFocus(Qt::TabFocusReason);
        edits.first()->selectAll();
        QTest::keyClicks(edits.first(), u"1.3.24"_s);
        QTest::keyClick(edits.first(), Qt::Key_Return);
        // Lets queued events run first, so that a move of the focus or a save that was only posted
        // is seen by the checks below.
        QApplication::processEvents();
        EXPECT_TRUE(m_dialog->isVisible()) << "Enter in the date stored";
        // 1.3.24 is a valid date, so moving on must not bring up a box.
        EXPECT_EQ(boxes.texts().mid(vorher), QStringList());
        EXPECT_NE(QApplication::focusWidget(), edits.first()) << "Enter moves on";
        // On with Enter: field after field up to the remark, whose text block keeps Enter for
        // its lines; Tab leaves it for "Ok" (past the calving's list of inseminations). Nothing
        // stored on the way.
        for (int i = 0; i < 20 && !qobject_cast<QPlainTextEdit *>(QApplication::focusWidget());
             ++i) {
            // Checked before the key is sent, because Enter on "Ok" would store. Each turn asks
            // for the focus widget again, as the last Enter has moved it.
            ASSERT_NE(QApplication::focusWidget(), ok());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QApplication::processEvents();
            ASSERT_TRUE(m_dialog->isVisible()) << "stored before Ok";
        }
        // The loop also ends after 20 steps, so a focus that goes round in circles fails here
        // instead of hanging the test.
        ASSERT_TRUE(qobject_cast<QPlainTextEdit *>(QApplication::focusWidget()));
        // One Tab is enough where "Ok" follows the remark directly; the second is for a list in
        // between.
        for (int i = 0; i < 2 && QApplication::focusWidget() != ok(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), ok())
            << QApplication::focusWidget()->metaObject()->className();
        // Reaching "Ok" is not yet pressing it, so the count must still be 0.
        EXPECT_EQ(rows(QString::fromLatin1(fall.sql)), QStringList{u"0"_s});
        // Leaves without storing. Both calving cases count the same date in the same table, so a
        // row kept from the first would spoil the count of the last.
        m_dialog->reject();
        m_dialog.reset();
        if (m_dm.TAStammdaten().isActive())
            m_dm.TAStammdaten().rollback();
    }
}
