// The insemination report window: which reports it lists and ticks, how each kind of report
// marks them, and what a failed mail leaves behind.

#include "BesMeldungFixture.h"

#include <core/mainwindow/Openers.h>
#include <exchange/BesMeldungMail.h>
#include <exchange/ExchangeOeffner.h>
#include <exchange/FBesamungsmeldung.h>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>

class FBesamungsmeldung : public BesMeldungFixture
{
protected:
    // Each test builds its own TfrmBesamungsmeldung after this has run. A setting the window is to
    // see on opening must therefore be changed before the window is constructed, as the tests for
    // printing and for the missing station do.
    void SetUp() override
    {
        BesMeldungFixture::SetUp();
        // A fatal assertion in the base SetUp leaves only that function, so without this check the
        // lines below would run on a half-built fixture.
        if (HasFatalFailure())
            return;
        // The order counts: GRUB becomes entry 0 and is the station a new window starts with,
        // CRVDEU becomes entry 1 and is reached with StationWaehlen(1).
        stationen(u"GRUB;CRVDEU"_s);
        setzeStation(u"GRUB"_s, u"EMail-To"_s, u"meldung@station.example"_s);
        setzeStation(u"GRUB"_s, u"EMail-From"_s, u"hof@huber.example"_s);
        setzeStation(u"GRUB"_s, u"EMail-Host"_s, u"smtp.example"_s);
        setzeStation(u"GRUB"_s, u"EMail-PromtUser"_s, u"1"_s);
        m_herde = herde(u"GRUB"_s);
        // DateiWaehlen is shared by all windows. Its value is kept here because a test may replace
        // it, and TearDown puts it back.
        m_dateiWaehlen = TfrmBesamungsmeldung::DateiWaehlen;
    }

    void TearDown() override
    {
        // The senders the tests install capture local variables by reference, so one left in place
        // would refer to variables that no longer exist.
        BesMeldungMailSenden = nullptr;
        TfrmBesamungsmeldung::DateiWaehlen = m_dateiWaehlen;
        BesMeldungFixture::TearDown();
    }

    static void stationen(const QString &codes)
    {
        Einstellungen->StartUpdate();
        Einstellungen->SetEigenbesamungStationen(codes);
        Einstellungen->EndeUpdate();
    }

    // IDs of the reports marked as sent during a test. Unsent rows have a null GESENDET, which
    // fails the comparison, and the cut-off also leaves out rows stamped before February 2024.
    QStringList gesendet()
    {
        return rows(u"SELECT ID FROM T_BESAMUNGSMELDUNG WHERE GESENDET > "
                    "TIMESTAMP '2024-02-01 00:00:00' ORDER BY ID"_s);
    }

    // Keeps the order of the window's rows, so a comparison with this list checks the sorting as
    // well as the content.
    static QList<int> ids(const TfrmBesamungsmeldung &f)
    {
        QList<int> result;
        for (const auto &z : f.Zeilen())
            result << z.satz.id;
        return result;
    }

    Herde m_herde;
    ScriptedResponder boxes;
    std::function<QString(QWidget *, const QString &)> m_dateiWaehlen;
};

TEST_F(FBesamungsmeldung, ListsThePendingReportsOfTheFirstStationAllTicked)
{
    TfrmBesamungsmeldung f;
    EXPECT_EQ(f.Besamungsstation->count(), 2);
    EXPECT_EQ(f.AktStation(), bsGrub);
    // The order C, A, B is the window's own, not that of the IDs. Later tests rely on it when they
    // address row 1 as A and row 2 as B.
    EXPECT_EQ(ids(f), QList<int>({m_herde.meldungC, m_herde.meldungA, m_herde.meldungB}));
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(f.Melden(i));
    // Compared as text: a value turned into a number on the way would lose its leading zeros and
    // show 7.
    EXPECT_EQ(f.Meldungen->item(0, 5)->text(), u"007"_s);
    EXPECT_EQ(f.Meldungen->item(2, 2)->text(), u"Max;Moritz=1"_s);
    EXPECT_TRUE(f.MeldenKnopf->isEnabled());
    // isHidden() is asked because the window is never shown here; isVisible() would be false for
    // every child and prove nothing.
    EXPECT_TRUE(f.KeineMeldungen->isHidden());
    // The focused row's details.
    f.Meldungen->setCurrentCell(2, 1);
    EXPECT_EQ(f.Pruefbulle->text(), u"ja"_s);
    EXPECT_EQ(f.Portionsteilung->text(), u"1. Hälfte"_s);
    EXPECT_EQ(f.Doppelbesamung->text(), u"nein"_s);
}

TEST_F(FBesamungsmeldung, AnAdisStationIsNeverPrinted)
{
    // The stored value 2 makes the window open with printing chosen. Saving to a file stores 1, as
    // SavingMarksOnlyTheTickedReports checks.
    Einstellungen->SetValueInt(sEigenbesamungMeldungsart, 2);
    TfrmBesamungsmeldung f;
    EXPECT_TRUE(f.MeldungDrucken->isChecked());
    f.StationWaehlen(1);
    EXPECT_EQ(f.AktStation(), bsCRV);
    // Choosing this station has to do two things: block printing and move the choice on to e-mail,
    // since a ticked but disabled button would leave printing selected.
    EXPECT_FALSE(f.MeldungDrucken->isEnabled());
    EXPECT_TRUE(f.MeldungEMail->isChecked());
    EXPECT_TRUE(f.Zeilen().empty());
    EXPECT_FALSE(f.MeldenKnopf->isEnabled());
    EXPECT_FALSE(f.KeineMeldungen->isHidden());
    // Going back offers printing again. Whether it is also ticked again is left open.
    f.StationWaehlen(0);
    EXPECT_TRUE(f.MeldungDrucken->isEnabled());
}

TEST_F(FBesamungsmeldung, WithoutAStationTheListIsDisabledAndShowsTheFirstOne)
{
    // With no station set up the box is disabled, but AktStation() still has to answer. It gives
    // bsBauer, and the list shows the one report stored for that station.
    stationen(QString());
    TfrmBesamungsmeldung f;
    EXPECT_FALSE(f.Besamungsstation->isEnabled());
    EXPECT_EQ(f.AktStation(), bsBauer);
    EXPECT_EQ(ids(f), QList<int>{m_herde.andereStation});
}

TEST_F(FBesamungsmeldung, SavingMarksOnlyTheTickedReports)
{
    QTemporaryDir ordner;
    // The folder "neu" does not exist yet. The two lines read back further down show that it was
    // created on the way.
    const QString datei = ordner.filePath(u"neu/meldung.txt"_s);
    QString vorschlag;
    // Stands in for the file dialog: it records the name the window proposes and answers with the
    // path in the temporary folder.
    TfrmBesamungsmeldung::DateiWaehlen = [&](QWidget *, const QString &v) {
        vorschlag = v;
        return datei;
    };
    TfrmBesamungsmeldung f;
    f.MeldungSpeichern->setChecked(true);
    f.SetzeMelden(2, false); // B
    f.MeldenKnopf->click();
    // The proposal is built from farm number, date and time: 9876543210, 15.03.2024 and 10:20:30.
    EXPECT_TRUE(vorschlag.endsWith(u"/9876543210-15.03.2024-10-20-30.txt"_s))
        << vorschlag.toStdString();
    EXPECT_EQ(lies(datei).count('\n'), 2);
    EXPECT_EQ(gesendet(),
        QStringList({QString::number(m_herde.meldungA), QString::number(m_herde.meldungC)}));
    // The list is read again after marking, so A and C drop out and the unticked B is what
    // remains.
    EXPECT_EQ(ids(f), QList<int>{m_herde.meldungB});
    EXPECT_EQ(Einstellungen->GetValueInt(sEigenbesamungMeldungsart), 1);
    EXPECT_TRUE(boxes.shown().isEmpty());
}

TEST_F(FBesamungsmeldung, NothingTickedIsRefused)
{
    int mails = 0;
    // The comma expression counts the call and then reports success, so a report left unmarked
    // could not be put down to a failed mail.
    BesMeldungMailSenden = [&](const TBesMeldungMail &) { return ++mails, true; };
    TfrmBesamungsmeldung f;
    for (int i = 0; i < 3; ++i)
        f.SetzeMelden(i, false);
    f.MeldenKnopf->click();
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_EQ(boxes.shown()[0].text, u"Es ist keine Meldung zum Melden angehakt."_s);
    EXPECT_EQ(mails, 0);
    // This is the folder the mail attachment is written to. Its absence shows that the refusal
    // came before any file was made.
    EXPECT_FALSE(QDir(Einstellungen->Datenverzeichnis() + u"Bes-Meldungen"_s).exists());
    EXPECT_TRUE(gesendet().isEmpty());
}

TEST_F(FBesamungsmeldung, AMailMarksTheReportsOnlyWhenItWentOut)
{
    QList<TBesMeldungMail> mails;
    // Captured by reference, so setting it to true later changes the answer of the sender already
    // installed.
    bool erfolg = false;
    BesMeldungMailSenden = [&](const TBesMeldungMail &m) {
        mails << m;
        return erfolg;
    };
    TfrmBesamungsmeldung f;
    f.MeldungEMail->setChecked(true);
    f.MeldenKnopf->click();
    ASSERT_EQ(mails.size(), 1);
    // Refers into mails, which the second click makes longer. The append may move the elements, so
    // m must not be used after that click.
    const TBesMeldungMail &m = mails[0];
    const QString pfad
        = Einstellungen->Datenverzeichnis() + u"Bes-Meldungen/9876543210-15.03.2024-10-20-30.txt"_s;
    EXPECT_EQ(m.anhang, pfad);
    EXPECT_EQ(m.anhangName, u"9876543210-15.03.2024-10-20-30.txt"_s);
    EXPECT_EQ(m.station, u"GRUB"_s);
    EXPECT_EQ(m.an, u"meldung@station.example"_s);
    EXPECT_EQ(m.von, u"hof@huber.example"_s);
    EXPECT_EQ(m.server, u"smtp.example"_s);
    EXPECT_TRUE(m.benutzerAbfragen);
    EXPECT_EQ(m.betreff, u"Besamungsmeldungen, Station Grub"_s);
    EXPECT_EQ(m.text.at(0), u"Besamungsmeldungen"_s);
    // The farm number beyond 32 bits, not 0.
    EXPECT_TRUE(m.text.contains(u"Betriebsnummer: 9876543210"_s))
        << m.text.join(u'|').toStdString();
    // The file is written before the mail is tried, so it holds all three lines although the
    // sending failed.
    EXPECT_EQ(lies(pfad).count('\n'), 3);
    ASSERT_EQ(boxes.shown().size(), 1);
    EXPECT_TRUE(boxes.shown()[0].text.startsWith(u"Die Besamungsmeldungen wurden in die Datei"_s));
    // The mail failed: nothing is marked, the list stays.
    EXPECT_TRUE(gesendet().isEmpty());
    EXPECT_EQ(f.Zeilen().size(), 3u);

    // A second try that goes out marks them.
    erfolg = true;
    f.MeldenKnopf->click();
    EXPECT_EQ(gesendet().size(), 3);
    EXPECT_TRUE(f.Zeilen().empty());
}

TEST_F(FBesamungsmeldung, WithoutTheMailSenderNothingIsMarked)
{
    TfrmBesamungsmeldung f;
    f.MeldungEMail->setChecked(true);
    f.MeldenKnopf->click();
    // The first box names the file written, the second says that sending is not possible. The
    // ASSERT protects the access to index 1.
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_TRUE(boxes.shown()[1].text.startsWith(u"Der Versand per e-Mail ist"_s));
    EXPECT_TRUE(gesendet().isEmpty());
}

TEST_F(FBesamungsmeldung, DeletingAReportAsksFirst)
{
    TfrmBesamungsmeldung f;
    f.Meldungen->setCurrentCell(1, 1); // A
    // The answer has to be set before trigger(), because the question is asked and answered inside
    // that call.
    boxes.press(MsgDlgBtn::No);
    f.actMeldungLoeschen->trigger();
    EXPECT_EQ(f.Zeilen().size(), 3u);
    boxes.press(MsgDlgBtn::Yes);
    f.actMeldungLoeschen->trigger();
    EXPECT_EQ(ids(f), QList<int>({m_herde.meldungC, m_herde.meldungB}));
    // Asks the table itself, as a report merely taken out of the window's list would pass the
    // check above.
    EXPECT_EQ(
        rows(u"SELECT COUNT(*) FROM T_BESAMUNGSMELDUNG WHERE ID = %1"_s.arg(m_herde.meldungA)),
        QStringList{u"0"_s});
}

TEST_F(FBesamungsmeldung, TheMainWindowOpensIt)
{
    // The registration makes the dialog known to the main window; the check then asks for its
    // entry without opening a window.
    RegistriereExchangeOeffner();
    EXPECT_TRUE(DialogVorhanden(Dialog::Besamungsmeldung));
}

// A picture of the window for a look by eye: only when HV_BOVARO_BILDER names a folder (run
// under xvfb-run with QT_QPA_PLATFORM=xcb).
TEST_F(FBesamungsmeldung, Bildschirmfoto)
{
    const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDER");
    if (ordner.isEmpty())
        GTEST_SKIP() << "HV_BOVARO_BILDER not set";
    TfrmBesamungsmeldung f;
    // One row is unticked so that the picture shows both states of the tick box.
    f.SetzeMelden(1, false);
    f.show();
    // Lets the pending layout and paint events run before the window is grabbed.
    QApplication::processEvents();
    f.grab().save(ordner + u"/besamungsmeldung.png"_s);
    // Station 1 has no reports, so the second picture shows the window with its empty list.
    f.StationWaehlen(1);
    QApplication::processEvents();
    f.grab().save(ordner + u"/besamungsmeldung-leer.png"_s);
}
