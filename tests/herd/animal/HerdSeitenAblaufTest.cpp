// The farmer's path through the new pages of the animal window: a picture loaded, a remark
// written, a gap in the milkings filled, and the database holding it all after the window
// closed. With HV_BOVARO_BILDSCHIRMFOTO set the steps are saved as pictures there.
#include "herd/TierFensterFixture.h"

#include <herd/milking/FMelkenFuellen.h>
#include <herd/animal/FrameStammBemerkung.h>
#include <herd/animal/FrameStammBild.h>
#include <herd/animal/FrameStammMelken.h>

#include <controls/DBMemo.h>
#include <controls/FloatEdit.h>
#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>

#include <QCheckBox>
#include <QDir>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

class HerdSeitenAblaufTest : public TierFensterFixture
{
protected:
    // The window is held by m_fenster and the returned reference is valid until that pointer is
    // reset or filled again; a second call destroys the first window.
    TfrmStammdaten &oeffne(int tier)
    {
        m_fenster = std::make_unique<TfrmStammdaten>(nullptr);
        m_fenster->Init(tier, saEdit, {});
        m_fenster->show();
        // Focus and typed keys need an active window, which a test run without a user does not get
        // by itself.
        QApplication::setActiveWindow(m_fenster.get());
        return *m_fenster;
    }

    // Does nothing unless the variable names a folder. The folder must exist already, since the
    // result of save() is not looked at and a failure goes unnoticed.
    static void foto(QWidget &w, const QString &name)
    {
        if (const QString ordner = qEnvironmentVariable("HV_BOVARO_BILDSCHIRMFOTO");
            !ordner.isEmpty()) {
            w.grab().save(QDir(ordner).filePath(name));
        }
    }

    // Hidden buttons are skipped because the pages share one window and a caption may appear on
    // several of them. If none fits, the test is marked as failed and the caller gets a null
    // pointer.
    static QPushButton *knopf(QWidget &w, const QString &text)
    {
        for (QPushButton *b : w.findChildren<QPushButton *>()) {
            if (b->text() == text && b->isVisible())
                return b;
        }
        ADD_FAILURE() << "no button " << text.toStdString();
        return nullptr;
    }

    // A photo as a camera would give it: 1600 x 1200, a meadow and a sky.
    QString foto()
    {
        // Much larger than a page shows, so loading it also exercises the scaling.
        QImage bild(1600, 1200, QImage::Format_RGB32);
        QPainter p(&bild);
        QLinearGradient himmel(0, 0, 0, 700);
        himmel.setColorAt(0, QColor(90, 150, 230));
        himmel.setColorAt(1, QColor(200, 225, 250));
        p.fillRect(0, 0, 1600, 700, himmel);
        p.fillRect(0, 700, 1600, 500, QColor(70, 150, 60));
        p.setBrush(QColor(120, 80, 50));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(800, 720), 360, 190);
        p.setBrush(Qt::white);
        p.drawEllipse(QPoint(700, 690), 120, 80);
        // The painter must let go of the image before it is saved.
        p.end();
        const QString datei = m_ordner.filePath(u"Berta.jpg"_s);
        EXPECT_TRUE(bild.save(datei, "JPEG", 90));
        return datei;
    }

    // Removed together with the test, and the photo with it.
    QTemporaryDir m_ordner;
};

TEST_F(HerdSeitenAblaufTest, PictureRemarkAndGapFilledThroughTheWindow)
{
    tier(1, u"W"_s, u"L"_s, 7);
    // Cow 1 has milkings on the 10th, 11th and 14th, and the 11th lacks its first amount. That
    // gives the gap filler both kinds of gap: missing days and a missing value on an existing day.
    exec({u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (1, '2024-03-01', 1, "
          "'W')"_s,
        u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) VALUES (1, '2024-03-10', 14, 13)"_s,
        u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) VALUES (1, '2024-03-11', NULL, 12)"_s,
        u"INSERT INTO T_MELKEN (TIER, DATUM, MENGE1, MENGE2) VALUES (1, '2024-03-14', 15, 14)"_s});
    TfrmStammdaten &f = oeffne(1);
    ASSERT_TRUE(f.SeiteWaehlbar(TSeite::ssBild));
    ASSERT_TRUE(f.SeiteWaehlbar(TSeite::ssBemerkung));
    ASSERT_TRUE(f.SeiteWaehlbar(TSeite::ssMelken));

    // The picture.
    f.SetAktSeite(TSeite::ssBild);
    auto *bildSeite = qobject_cast<TframeStammBild *>(f.Seite(TSeite::ssBild));
    ASSERT_TRUE(bildSeite);
    foto(f, u"Tieransicht-Bild-leer.png"_s);
    const QString datei = foto();
    // Takes the place of the file dialog, which would wait for a user.
    bildSeite->DateiWaehlen = [datei] { return datei; };
    QTest::mouseClick(bildSeite->LadenButton(), Qt::LeftButton);
    // No message may have appeared; if one did, its text is printed with the failure.
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
    foto(f, u"Tieransicht-Bild.png"_s);

    // The remark, typed as the farmer types it; leaving the page stores it.
    f.SetAktSeite(TSeite::ssBemerkung);
    auto *bemerkung = qobject_cast<TframeStammBemerkung *>(f.Seite(TSeite::ssBemerkung));
    ASSERT_TRUE(bemerkung);
    QTest::mouseClick(knopf(*bemerkung, u"Hinzufügen"_s), Qt::LeftButton);
    QTest::keyClicks(bemerkung->Memo(), u"Linke Klaue vorne gekuehlt."_s);
    // Return must start a new line inside the remark and must not press a button of the window.
    // The stored text is checked for that line break at the end.
    QTest::keyClick(bemerkung->Memo(), Qt::Key_Return);
    QTest::keyClicks(bemerkung->Memo(), u"Morgen Tierarzt fragen."_s);
    foto(f, u"Tieransicht-Bemerkung.png"_s);

    // The gap filler from the milking page: the 12th and 13th are missing, the 11th has no
    // morning milking.
    f.SetAktSeite(TSeite::ssMelken);
    auto *melken = qobject_cast<TframeStammMelken *>(f.Seite(TSeite::ssMelken));
    ASSERT_TRUE(melken);
    ASSERT_EQ(melken->Liste()->rowCount(), 3);
    foto(f, u"Tieransicht-Melken-vorher.png"_s);
    // Runs in place of the modal display, during the click on the gap filler button below. The
    // captured locals are therefore still alive, and the dialog can be operated step by step.
    melken->ZeigeDialog = [&](QDialog &dialog) {
        auto *fuellen = qobject_cast<TfrmMelkenFuellen *>(&dialog);
        EXPECT_TRUE(fuellen);
        // EXPECT_TRUE does not stop the function, so the null case has to leave here by itself.
        if (!fuellen)
            return int(QDialog::Rejected);
        dialog.show();
        fuellen->Von()->setFocus();
        fuellen->Von()->selectAll();
        // Typed in the short form with a two-digit year; Tab leaves the field, as a user would,
        // before the next one is filled.
        QTest::keyClicks(fuellen->Von(), u"10.3.24"_s);
        QTest::keyClick(fuellen->Von(), Qt::Key_Tab);
        fuellen->Bis()->selectAll();
        QTest::keyClicks(fuellen->Bis(), u"13.3.24"_s);
        QTest::keyClick(fuellen->Bis(), Qt::Key_Tab);
        fuellen->Fuellen(1)->click();
        fuellen->Menge(1)->setFocus();
        fuellen->Menge(1)->selectAll();
        // A decimal comma, as the German entry field takes it; it is stored as 12,50.
        QTest::keyClicks(fuellen->Menge(1), u"12,5"_s);
        fuellen->Fuellen(2)->click();
        fuellen->Menge(2)->setFocus();
        fuellen->Menge(2)->selectAll();
        QTest::keyClicks(fuellen->Menge(2), u"11"_s);
        QTest::keyClick(fuellen->Menge(2), Qt::Key_Tab);
        foto(dialog, u"Lueckenfueller.png"_s);
        QTest::mouseClick(knopf(dialog, u"Ok"_s), Qt::LeftButton);
        // The page learns from this result whether Ok was pressed, just as from a dialog shown
        // modally.
        return dialog.result();
    };
    QTest::mouseClick(melken->LueckenfuellerButton(), Qt::LeftButton);
    // Three days were there, and the 12th and 13th are new. The 11th was completed in its existing
    // row.
    EXPECT_EQ(melken->Liste()->rowCount(), 5);
    foto(f, u"Tieransicht-Melken.png"_s);

    f.close(); // as the close box: saves and commits
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
    // Destroys the window, so the checks that follow rest on the database alone. The reference f
    // must not be used after this.
    m_fenster.reset();
    // The length shows that a real picture was stored and not an empty record.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_TIER_BILD WHERE TIER = 1 "
                   "AND OCTET_LENGTH(BILD) > 1000"_s),
        QStringList{u"1"_s});
    EXPECT_EQ(rows(u"SELECT DATUM, BEMERKUNG FROM T_BEMERKUNGEN WHERE TIER = 1"_s),
        QStringList{u"15.03.2024|Linke Klaue vorne gekuehlt.\nMorgen Tierarzt fragen."_s});
    // Filled amounts are marked T, entered ones F. On the 11th the first amount becomes 12,5 while
    // the entered 12 is not overwritten by the 11. The 10th lies in the range but has no gap, and
    // the 14th lies outside it.
    EXPECT_EQ(rows(u"SELECT DATUM, MENGE1, MENGE1_MOD, MENGE2, MENGE2_MOD FROM T_MELKEN "
                   "WHERE TIER = 1 ORDER BY DATUM"_s),
        (QStringList{u"10.03.2024|14,00|F|13,00|F"_s, u"11.03.2024|12,50|T|12,00|F"_s,
            u"12.03.2024|12,50|T|11,00|T"_s, u"13.03.2024|12,50|T|11,00|T"_s,
            u"14.03.2024|15,00|F|14,00|F"_s}));
}

} // namespace
