// The livestock register of the known herd: the dialog's figures on the reference day and over
// January 2024, the period rules, the remembered choices, and the printed form read back from
// the PDF.
#include "TierbestandFixture.h"

#include <controls/HVDateEdit.h>
#include <controls/SilentAbort.h>
#include <core/mainwindow/Openers.h>
#include <lists/FViehverzeichnis.h>
#include <lists/ViehverzeichnisOeffner.h>
#include <print/Paper.h>
#include <print/Preview.h>
#include <support/PaperCalls.h>
#include <support/ScriptedResponder.h>

#include <QCheckBox>
#include <QComboBox>
#include <QProcess>
#include <QPushButton>

namespace {

constexpr int kAm = 0;
constexpr int kDurchschnitt = 1;
constexpr int kFaktor = 2;
constexpr int kGVE = 3;

class ViehverzeichnisTest : public TierbestandFixture
{
protected:
    void SetUp() override
    {
        TierbestandFixture::SetUp();
        ResetSharedPrinter();
        Einstellungen->SetValueDate(sViehverzeichnisAm, kStichtag);
        Einstellungen->SetValueDate(sViehverzeichnisVon, {2024, 1, 1});
        Einstellungen->SetValueDate(sViehverzeichnisBis, {2024, 1, 31});
        Einstellungen->SetValueInt(sViehverzeichnisGVSchluessel, kSchluessel);
    }
    void TearDown() override
    {
        ResetSharedPrinter();
        TierbestandFixture::TearDown();
    }

    // The printout of the dialog's last calculation as pdftotext reads it (layout kept).
    static QStringList pdfZeilen(const TfrmViehverzeichnis &f)
    {
        QTemporaryDir dir;
        std::unique_ptr<TDruckViehverzeichnis> druck = f.ErstelleDruck();
        druck->PreviewPrint();
        EXPECT_EQ(druck->Preview().MaxPage(), 1);
        const QString pdf = dir.filePath(QStringLiteral("viehverzeichnis.pdf"));
        druck->Preview().PrintToPdf(pdf, 1, 1);
        if (const QByteArray kopie = qgetenv("VIEHVERZEICHNIS_PDF"); !kopie.isEmpty()) {
            QFile::remove(QString::fromLocal8Bit(kopie));
            QFile::copy(pdf, QString::fromLocal8Bit(kopie));
        }
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        EXPECT_TRUE(p.waitForFinished(60000));
        return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    }
    static QString zeile(const QStringList &zeilen, const QString &teil)
    {
        for (const QString &z : zeilen)
            if (z.contains(teil))
                return z.simplified();
        return {};
    }
};

// The figures computed by hand (see the fixture): head count on 2024-02-01, average over
// January (the cow that left on the 15th counts 14 of 31 days, the boarded heifer is a calf
// until the 13th), the key's factors and the livestock units of the averages.
TEST_F(ViehverzeichnisTest, ZahlenDesBestands)
{
    TfrmViehverzeichnis f;
    EXPECT_FALSE(f.DruckenKnopf().isEnabled()) << "nothing to print before a calculation";
    EXPECT_EQ(f.GVSchluesselBox().currentText(), QStringLiteral("Testschlüssel"));
    f.Berechnen();
    EXPECT_TRUE(f.DruckenKnopf().isEnabled());

    struct Zeile
    {
        int zeile;
        const char *am;
        const char *durchschnitt;
        const char *faktor;
        const char *gve;
    };
    const Zeile erwartet[] = {
        {0, "1,00", "1,45", "1,00", "1,45"}, // 45 / 31
        {1, "2,00", "2,42", "0,30", "0,73"}, // (31 + 31 + 13) / 31
        {2, "1,00", "1,00", "0,40", "0,40"},
        {3, "1,00", "1,00", "0,70", "0,70"},
        {4, "1,00", "1,00", "1,20", "1,20"},
        {5, "1,00", "1,00", "0,50", "0,50"},
        {6, "1,00", "0,58", "0,45", "0,26"}, // 18 / 31
        {7, "1,00", "1,00", "0,65", "0,65"}, // the animal without a breed
        {8, "1,00", "1,00", "0,55", "0,55"},
        {9, "1,00", "1,00", "0,90", "0,90"},
        {10, "", "", "0,95", ""},
        {11, "1,00", "1,00", "0,80", "0,80"},
        {12, "12,00", "12,45", "", "8,14"},
    };
    for (const Zeile &z : erwartet) {
        SCOPED_TRACE(z.zeile);
        EXPECT_EQ(f.WertText(z.zeile, kAm), QString::fromUtf8(z.am));
        EXPECT_EQ(f.WertText(z.zeile, kDurchschnitt), QString::fromUtf8(z.durchschnitt));
        EXPECT_EQ(f.WertText(z.zeile, kFaktor), QString::fromUtf8(z.faktor));
        EXPECT_EQ(f.WertText(z.zeile, kGVE), QString::fromUtf8(z.gve));
    }
    EXPECT_EQ(f.AmUeberschrift(), QStringLiteral("am 01.02.2024"));
    EXPECT_EQ(f.GVhaText(), QStringLiteral("0,81")) << "8.14 units on the default 10 ha";
    if (const QByteArray bild = qgetenv("VIEHVERZEICHNIS_BILD"); !bild.isEmpty())
        f.grab().save(QString::fromLocal8Bit(bild));
}

// The printed form shows the same figures in its rows, the key of the calculation and the
// farm's area.
TEST_F(ViehverzeichnisTest, DruckAlsPdf)
{
    TfrmViehverzeichnis f;
    f.Berechnen();
    // Choosing another key afterwards does not change what the calculation used.
    f.GVSchluesselBox().setCurrentIndex(0);
    ASSERT_EQ(f.GVSchluesselBox().currentText(), QStringLiteral("Anderer"));
    const QStringList z = pdfZeilen(f);
    const QString alles = z.join(u'\n');
    EXPECT_TRUE(alles.contains(QStringLiteral("Viehverzeichnis"))) << alles.toStdString();
    EXPECT_EQ(zeile(z, QStringLiteral("Bovaros")), QStringLiteral("Bovaros 1,00 1,45 1,00 1,45"));
    EXPECT_EQ(zeile(z, QStringLiteral("Kälber")),
        QStringLiteral("Kälber (Zucht/Mast) bis sechs Monate 2,00 2,42 0,30 0,73"));
    EXPECT_EQ(zeile(z, QStringLiteral("Mutter- und Ammenkühe")),
        QStringLiteral("Mutter- und Ammenkühe zur Kälbererzeugung 1,00 1,00 0,80 0,80"));
    EXPECT_TRUE(zeile(z, QStringLiteral("Summe")).contains(QStringLiteral("12,00 12,45")))
        << zeile(z, QStringLiteral("Summe")).toStdString();
    EXPECT_TRUE(zeile(z, QStringLiteral("Summe")).endsWith(QStringLiteral("8,14")));
    EXPECT_TRUE(alles.contains(QStringLiteral("GV Schlüssel: Testschlüssel")));
    EXPECT_FALSE(alles.contains(QStringLiteral("Anderer")));
    EXPECT_TRUE(alles.contains(QStringLiteral("GVE/ha: 0,81")));
    EXPECT_TRUE(alles.contains(QStringLiteral("Landw. Nutzfläche: 10,00 ha")));
    EXPECT_TRUE(alles.contains(QStringLiteral("am 01.02.2024")));
    EXPECT_TRUE(alles.contains(QStringLiteral("01.01.24 - 31.01.24")));
}

// A key that no longer exists: factors and units 0 (the factors still printed), and no key
// name in the printout.
TEST_F(ViehverzeichnisTest, OhneSchluessel)
{
    Einstellungen->SetValueInt(sViehverzeichnisGVSchluessel, 4711);
    TfrmViehverzeichnis f;
    // The list falls back to its first entry; the calculation stores that one.
    EXPECT_EQ(f.GVSchluesselBox().currentText(), QStringLiteral("Anderer"));
    f.GVSchluesselBox().setCurrentIndex(-1);
    f.Berechnen();
    EXPECT_EQ(f.WertText(0, kAm), QStringLiteral("1,00"));
    EXPECT_EQ(f.WertText(0, kFaktor), QString());
    EXPECT_EQ(f.WertText(12, kGVE), QString());
    EXPECT_EQ(f.GVhaText(), QString());
    const QStringList z = pdfZeilen(f);
    EXPECT_EQ(zeile(z, QStringLiteral("Bovaros")), QStringLiteral("Bovaros 1,00 1,45 0,00"));
    // No key name; the units per hectare stand on the same line.
    EXPECT_EQ(
        zeile(z, QStringLiteral("GV Schlüssel:")), QStringLiteral("GV Schlüssel: GVE/ha: 0,00"));
    EXPECT_TRUE(z.join(u'\n').contains(QStringLiteral("GVE/ha: 0,00")));
}

// Without the forecast a running year averages over the days up to today; a reference day
// after today comes from the forecast in any case; an unset reference day heads "am Stichtag".
TEST_F(ViehverzeichnisTest, ZeitraumUndStichtag)
{
    Einstellungen->SetValueDate(sViehverzeichnisAm, {});
    Einstellungen->SetValueDate(sViehverzeichnisVon, {2024, 1, 1});
    Einstellungen->SetValueDate(sViehverzeichnisBis, {2024, 12, 31});
    Einstellungen->SetValueBool(sViehverzeichnisPrognose, false);
    TfrmViehverzeichnis f;
    EXPECT_FALSE(f.PrognoseBox().isChecked());
    f.Berechnen();
    EXPECT_EQ(f.AmUeberschrift(), QStringLiteral("am Stichtag"));
    EXPECT_EQ(f.WertText(12, kAm), QString());
    // The two bulls stand every day from 1 January to 15 March: 75 days of 75.
    EXPECT_EQ(f.WertText(4, kDurchschnitt), QStringLiteral("1,00"));

    f.PrognoseBox().setChecked(true);
    f.AmEdit().setDate(QDate(2024, 6, 1));
    f.Berechnen();
    EXPECT_EQ(f.Berechnung().am, QDate(2024, 6, 1));
    // The cow, and the heifer of 2021 that is projected to calve tomorrow.
    EXPECT_EQ(f.WertText(0, kAm), QStringLiteral("2,00"));
    // The fattening male (366 days old, leaves at 500) joins the younger bull.
    EXPECT_EQ(f.WertText(2, kAm), QString());
    EXPECT_EQ(f.WertText(3, kAm), QStringLiteral("2,00"));
    EXPECT_TRUE(Einstellungen->GetValueBool(sViehverzeichnisPrognose)) << "stored";
}

// Leaving "von" or "bis" keeps the period within two years and in order.
TEST_F(ViehverzeichnisTest, ZeitraumHoechstensZweiJahre)
{
    TfrmViehverzeichnis f;
    struct Fall
    {
        QDate von, bis;
        bool vonVerlassen;
        QDate erwartetVon, erwartetBis;
    };
    const Fall faelle[] = {
        {{2012, 3, 15}, {2015, 1, 1}, true, {2012, 3, 15}, {2014, 3, 14}},
        {{2012, 3, 15}, {2012, 1, 1}, true, {2012, 3, 15}, {2012, 3, 15}},
        {{2012, 3, 15}, {2015, 1, 1}, false, {2013, 1, 2}, {2015, 1, 1}},
        {{2015, 3, 15}, {2015, 1, 1}, false, {2015, 1, 1}, {2015, 1, 1}},
        {{2014, 1, 1}, {2014, 12, 31}, true, {2014, 1, 1}, {2014, 12, 31}},
    };
    for (const Fall &fall : faelle) {
        f.VonEdit().setDate(fall.von);
        f.BisEdit().setDate(fall.bis);
        if (fall.vonVerlassen)
            f.VonGeaendert();
        else
            f.BisGeaendert();
        EXPECT_EQ(f.VonEdit().date(), fall.erwartetVon) << fall.von.toString().toStdString();
        EXPECT_EQ(f.BisEdit().date(), fall.erwartetBis) << fall.bis.toString().toStdString();
    }
}

// The main window's "Viehverzeichnis" opens this dialog once it is registered.
TEST_F(ViehverzeichnisTest, Registriert)
{
    RegistriereViehverzeichnisOeffner();
    ASSERT_TRUE(DialogVorhanden(Dialog::Viehverzeichnis));
    auto fenster = Oeffner().dialoge.at(Dialog::Viehverzeichnis)(nullptr);
    EXPECT_TRUE(qobject_cast<TfrmViehverzeichnis *>(fenster.get()));
}

// "Berechnen" without the dates it needs says so and leaves the last result as it was.
TEST_F(ViehverzeichnisTest, OhneDatenWirdNichtsBerechnetUndDasGesagt)
{
    struct Fall
    {
        const char *name;
        std::optional<QDate> am, von, bis;
        QString meldung; // empty: computed
    };
    const QString keinZeitraum
        = QStringLiteral("Für den Durchschnitt geben Sie bitte Anfang und Ende des Zeitraums ein.");
    const QString nichts = QStringLiteral(
        "Bitte geben Sie den Stichtag oder den Zeitraum für den Durchschnitt ein.");
    const Fall faelle[] = {
        {"all empty", {}, {}, {}, nichts},
        {"only von", {}, QDate(2024, 1, 1), {}, keinZeitraum},
        {"only bis", kStichtag, {}, QDate(2024, 1, 31), keinZeitraum},
        {"only the reference day", kStichtag, {}, {}, QString()},
        {"only the period", {}, QDate(2024, 1, 1), QDate(2024, 1, 31), QString()},
    };
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        TfrmViehverzeichnis f;
        f.AmEdit().setDate(fall.am);
        f.VonEdit().setDate(fall.von);
        f.BisEdit().setDate(fall.bis);
        ScriptedResponder boxes;
        bool abgebrochen = false;
        try {
            f.Berechnen();
        } catch (const SilentAbort &) {
            abgebrochen = true;
        }
        EXPECT_EQ(abgebrochen, !fall.meldung.isEmpty());
        EXPECT_EQ(
            boxes.texts(), fall.meldung.isEmpty() ? QStringList{} : QStringList{fall.meldung});
        EXPECT_EQ(f.findChild<QPushButton *>(QStringLiteral("Drucken"))->isEnabled(),
            fall.meldung.isEmpty());
    }
}

} // namespace
