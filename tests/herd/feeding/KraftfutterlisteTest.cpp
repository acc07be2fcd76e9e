// The concentrate-feed list on a real database: a fixture herd in stall order computed row by
// row against a hand computation, the planned dry-off, the farm site kept by its id, the stall
// order's gaps, new cows and buttons, the shipped print design and the printed columns.
#include "herd/HerdEreignisFixture.h"

#include <controls/FloatEdit.h>
#include <controls/HVcxGrid.h>
#include <core/lists/FInternListeWahl.h>
#include <core/lists/ListenDruck.h>
#include <core/mainwindow/Openers.h>
#include <herd/feeding/FKraftfutterliste.h>
#include <herd/feeding/FKraftfutterlisteDruck.h>
#include <herd/HerdOeffner.h>
#include <herd/feeding/KraftfutterDaten.h>
#include <herd/feeding/KraftfutterKurvenBild.h>
#include <print/Preview.h>

#include <QApplication>
#include <QComboBox>
#include <QMouseEvent>
#include <QProcess>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

class KraftfutterlisteTest : public HerdEreignisFixture
{
protected:
    void SetUp() override
    {
        HerdEreignisFixture::SetUp();
        // A third site that sorts first, so a site's place in the box is not its id.
        exec({u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES "
              "(3, 'Anbindestall', 1)"_s});
    }

    void TearDown() override
    {
        m_fenster.reset();
        HerdEreignisFixture::TearDown();
    }

    void tier(int id, const QString &knr, const QString &name, const QString &status, int stall = 1,
        const QString &extra = u"NULL"_s)
    {
        exec({u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
              "STATUSEXT, RASSE, VERKAUFT) VALUES (%1, 'DE 09 000 000%1', %2, '%3', "
              "'2019-01-01', 'W', '%4', 'N', 2, %5)"_s.arg(id)
                  .arg(knr, name, status, extra),
            u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (%1, %2, '2019-01-01')"_s.arg(id).arg(
                stall)});
    }

    void kalbung(int tier, const QString &datum, int nr)
    {
        exec({u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT) VALUES (%1, '%2', %3, 'W')"_s
                  .arg(tier)
                  .arg(datum)
                  .arg(nr)});
    }

    void besamung(int tier, const QString &datum)
    {
        exec({u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER) VALUES (%1, '%2', 1, 'ROMEO')"_s
                  .arg(tier)
                  .arg(datum)});
    }

    void wert(int tier, int pm, const QString &typ, const QString &milch = u"NULL"_s,
        const QString &fett = u"NULL"_s)
    {
        exec({u"INSERT INTO T_PROBEMELKEN_WERTE (TIER, PROBEMELKEN, TYP, MILCH, FETT) VALUES "
              "(%1, %2, '%3', %4, %5)"_s.arg(tier)
                  .arg(pm)
                  .arg(typ, milch, fett)});
    }

    void aufstallung(int site, const QList<int> &tiere)
    {
        QStringList sql;
        for (int nr = 0; nr < tiere.size(); ++nr)
            sql.append(
                u"INSERT INTO T_AUFSTALLUNG (NR, TIER, BETRIEBSSTAETTE) VALUES (%1, %2, %3)"_s
                    .arg(nr)
                    .arg(tiere[nr] > 0 ? QString::number(tiere[nr]) : u"NULL"_s)
                    .arg(site));
        exec(sql);
    }

    void einstellungen(const std::function<void(TEinstellungen &)> &f)
    {
        m_einstellungen->StartUpdate();
        f(*m_einstellungen);
        m_einstellungen->EndeUpdate();
    }

    // The herd of the hand computation below, at the site "Stall" (id 1), today 15.03.2024.
    void herde()
    {
        exec({u"UPDATE T_STAMMDATEN SET KNR = 1 WHERE ID = 10"_s,
            u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (1, 1, '2024-02-01')"_s,
            u"INSERT INTO T_PROBEMELKEN (ID, NUMMER, DATUM) VALUES (2, 2, '2024-03-01')"_s});
        kalbung(10, u"2024-02-19"_s, 1);
        wert(10, 2, u"1N"_s, u"25.0"_s, u"5.60"_s);
        wert(10, 1, u"1N"_s, u"40.0"_s, u"3.00"_s); // an older test day: not used
        tier(11, u"2"_s, u"Alma"_s, u"T"_s);
        kalbung(11, u"2023-06-01"_s, 4);
        besamung(11, u"2023-09-01"_s);
        wert(11, 2, u"1N"_s, u"30.0"_s, u"4.00"_s);
        tier(12, u"3"_s, u"Cilly"_s, u"T"_s); // pregnant, but no insemination recorded
        kalbung(12, u"2023-11-20"_s, 2);
        wert(12, 2, u"1N"_s, u"15.0"_s, u"4.80"_s);
        tier(13, u"4"_s, u"Dora"_s, u"T"_s);
        exec({u"UPDATE T_STAMMDATEN SET TROCKEN = '2024-04-01' WHERE ID = 13"_s});
        kalbung(13, u"2023-10-01"_s, 1);
        besamung(13, u"2024-01-10"_s);
        wert(13, 2, u"2A"_s);
        tier(14, u"5"_s, u"Emma"_s, u"R"_s);
        kalbung(14, u"2022-08-01"_s, 1);
        besamung(14, u"2023-06-10"_s);
        tier(15, u"NULL"_s, u"Frieda"_s, u"T"_s); // a heifer
        besamung(15, u"2023-06-05"_s);
        tier(16, u"7"_s, u"Gerda"_s, u"L"_s);
        kalbung(16, u"2024-01-05"_s, 2);
        tier(17, u"8"_s, u"Hanna"_s, u"L"_s);
        kalbung(17, u"2024-03-05"_s, 3);
        wert(17, 2, u"2T"_s);
        tier(18, u"9"_s, u"Ida"_s, u"L"_s, 2); // at the other site
        kalbung(18, u"2023-12-01"_s, 1);
        tier(19, u"10"_s, u"Xenia"_s, u"L"_s, 1, u"'2024-02-01'"_s); // sold
        kalbung(19, u"2022-12-01"_s, 1);
        aufstallung(1, {10, 11, 12, 13, 14, 0, 15, 16, 17, 18, 19});
        einstellungen([](TEinstellungen &e) {
            e.SetKraftfutterlisteVorhaltung(1, 0, 0.0);
            e.SetKraftfutterlisteVorhaltung(1, 50, 2.0);
            e.SetKraftfutterlisteVorhaltung(0, 200, 1.0);
            e.SetKraftfutterlisteVorhaltung(0, 300, -1.0);
            e.SetValueInt(sAktBetriebKraftfutterliste, 1);
        });
    }

    TfrmKraftfutterliste &fenster()
    {
        if (!m_fenster)
            m_fenster = std::make_unique<TfrmKraftfutterliste>();
        return *m_fenster;
    }

    static QStringList zeilen(THVDBcxGrid &g, const QStringList &spalten)
    {
        QStringList result;
        for (int r = 0; r < g.rowCount(); ++r) {
            QStringList felder;
            for (const QString &s : spalten)
                felder.append(g.cellText(r, g.gridColumnIndex(s)));
            result.append(felder.join(u'|'));
        }
        return result;
    }

    QStringList liste()
    {
        return zeilen(*fenster().Liste,
            {u"KNR"_s, u"NAME"_s, u"LAKTAGE"_s, u"MILCH"_s, u"KRAFTFUTTER"_s, u"FETT"_s});
    }

    QStringList stall()
    {
        return zeilen(*fenster().Aufstall, {u"STALLPLATZ"_s, u"KNR"_s, u"NAME"_s});
    }

    std::unique_ptr<TfrmKraftfutterliste> m_fenster;
};

TEST_F(KraftfutterlisteTest, ListeDerHerdeWieVonHandGerechnet)
{
    herde();
    // Group 1: provision 0 at day 0, 2 at day 50; group 0: 1 at day 200, -1 at day 300; else
    // the defaults (effectivity 2 at 0 and 1 at 40 litres over 15 litres base feed).
    const QStringList erwartet{
        // day 25, first lactation: (1 + 10) / (2 - 10/40) = 6.29; fat (5.6 - 4.5) * 2 = 2.2
        u"001|Berta|  25|25,0|      6,3 kg|++"_s,
        // day 288, fourth lactation: (1 - 88/50 + 15) / (2 - 15/40) = 8.76; the breed's
        // dry-off 225 days after the insemination of 01.09.2023 is 13.04.2024, 29 days ahead
        u"002|Alma|288|30,0  trockenst.|      8,8 kg|"_s,
        // pregnant without insemination: no expected calving, no dry-off is due
        u"003|Cilly|116|15,0|         ----|"_s,
        // the stored dry-off 01.04.2024 counts, not the breed's rule (22.08.2024)
        u"004|Dora|166|Ausfall  trockenst.||"_s,
        // dry, expected calving 26.03.2024: feeding up from 12.03.2024
        u"005|Emma||trocken|   anfüttern|"_s, u"|||||"_s,
        // heifer, expected calving 21.03.2024
        u"|Frieda|Kalb||   anfüttern|"_s, u"007|Gerda|  70|k. A.||"_s,
        // calved after the test day
        u"008|Hanna|  10|Kalb||"_s, u"||||========|"_s, u"|Gesamt|||    15,0 kg|"_s};
    EXPECT_EQ(liste(), erwartet);
    EXPECT_EQ(fenster().Betriebsstaette->currentText(), u"Stall"_s);
    EXPECT_TRUE(boxes.texts().isEmpty());
}

TEST_F(KraftfutterlisteTest, BetriebsstaetteWirdAlsIdGespeichert)
{
    herde();
    fenster().Betriebsstaette->setCurrentIndex(3); // "Weide", id 2: saved at the change
    EXPECT_EQ(m_einstellungen->GetValueInt(sAktBetriebKraftfutterliste), 2);
    // Weide's order is new: only its cow, after the marker row.
    EXPECT_EQ(stall(), (QStringList{u"||* Neue Tiere *"_s, u"001|009|Ida"_s}));
    // Site 1's order was saved when the site changed, the marker row as a gap.
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_AUFSTALLUNG WHERE BETRIEBSSTAETTE = 1"_s),
        QStringList{u"9"_s});
    m_fenster.reset();
    exec({u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG, GRUPPE) VALUES (4, 'Alm', 1)"_s});
    EXPECT_EQ(fenster().Betriebsstaette->currentText(), u"Weide"_s);
    // An id that is gone shows all sites.
    m_fenster.reset();
    einstellungen([](TEinstellungen &e) { e.SetValueInt(sAktBetriebKraftfutterliste, 77); });
    EXPECT_EQ(fenster().Betriebsstaette->currentIndex(), 0);
}

TEST_F(KraftfutterlisteTest, AufstallungMitLueckenNeuenKuehenUndKnoepfen)
{
    herde();
    // Ida (site 2) and Xenia (sold) are left out; Jule is a new cow of the site.
    tier(20, u"6"_s, u"Jule"_s, u"L"_s);
    kalbung(20, u"2023-05-01"_s, 1);
    EXPECT_EQ(stall(),
        (QStringList{u"001|001|Berta"_s, u"002|002|Alma"_s, u"003|003|Cilly"_s, u"004|004|Dora"_s,
            u"005|005|Emma"_s, u"||"_s, u"006||Frieda"_s, u"007|007|Gerda"_s, u"008|008|Hanna"_s,
            u"||* Neue Tiere *"_s, u"009|006|Jule"_s}));
    TfrmKraftfutterliste &f = fenster();
    f.Aufstall->setCurrentSourceRow(0);
    f.NachOben(); // nothing above the first row
    f.NachUnten();
    EXPECT_EQ(f.Aufstall->currentSourceRow(), 1);
    f.Aufstall->setCurrentSourceRow(10);
    f.NachUnten(); // nothing below the last row
    f.LeerzeileEinfuegen();
    EXPECT_EQ(f.Aufstall->currentSourceRow(), 11);
    // Removing the gap asks with "Nein" focused; removing a cow names her.
    boxes.press(MsgDlgBtn::Yes);
    f.TierEntfernen();
    f.Aufstall->setCurrentSourceRow(4);
    boxes.press(MsgDlgBtn::No);
    f.TierEntfernen();
    ASSERT_EQ(boxes.shown().size(), 2);
    EXPECT_EQ(boxes.shown()[0].defaultButton, 1);
    EXPECT_EQ(boxes.texts()[1],
        u"Wollen Sie wirklich das Tier\n\n005   Emma   DE 09 000 00014\n\naus der "
        "Aufstallungsliste entfernen?"_s);
    EXPECT_EQ(f.AufstallungIds(), (QList<int>{11, 10, 12, 13, 14, 0, 15, 16, 17, 0, 20}));
    EXPECT_EQ(stall().first(2), (QStringList{u"001|002|Alma"_s, u"002|001|Berta"_s}));

    // The order is saved with the settings: one row per place, gaps as NULL.
    f.SpeichereEinstellungen();
    EXPECT_EQ(rows(u"SELECT NR, TIER FROM T_AUFSTALLUNG WHERE BETRIEBSSTAETTE = 1 "
                   "ORDER BY NR"_s),
        (QStringList{u"0|11"_s, u"1|10"_s, u"2|12"_s, u"3|13"_s, u"4|14"_s, u"5|"_s, u"6|15"_s,
            u"7|16"_s, u"8|17"_s, u"9|"_s, u"10|20"_s}));

    // Refill: every cow by cow number, no heifer, no marker; saved only with the next save.
    f.ListeAuffuellen();
    EXPECT_EQ(stall(),
        (QStringList{u"001|001|Berta"_s, u"002|002|Alma"_s, u"003|003|Cilly"_s, u"004|004|Dora"_s,
            u"005|005|Emma"_s, u"006|006|Jule"_s, u"007|007|Gerda"_s, u"008|008|Hanna"_s}));
    EXPECT_EQ(rows(u"SELECT COUNT(*) FROM T_AUFSTALLUNG WHERE BETRIEBSSTAETTE = 1"_s),
        QStringList{u"11"_s});
}

TEST_F(KraftfutterlisteTest, TraechtigeKalbinnenHinzufuegen)
{
    herde();
    TfrmKraftfutterliste &f = fenster();
    // Frieda is in the order already: nothing to add.
    f.TierHinzufuegen();
    EXPECT_EQ(boxes.texts(), QStringList{u"Es sind keine trächtigen Kalbinnen vorhanden!"_s});
    tier(21, u"NULL"_s, u"Kira"_s, u"T"_s);
    tier(22, u"NULL"_s, u"Lotte"_s, u"B"_s); // inseminated, not pregnant
    f.TierHinzufuegen();
    ASSERT_TRUE(f.Hinzufugen->isVisible());
    EXPECT_EQ(zeilen(*f.Hinzufugen, {u"NAME"_s}), QStringList{u"Kira"_s});
    f.HinzufuegenGewaehlt(0);
    EXPECT_FALSE(f.Hinzufugen->isVisible());
    EXPECT_EQ(stall().last(), u"009||Kira"_s);
    EXPECT_EQ(f.AufstallungIds().last(), 21);
}

TEST_F(KraftfutterlisteTest, EffektivitaetNullWirdGemeldet)
{
    herde();
    einstellungen([](TEinstellungen &e) {
        e.SetKraftfutterlisteEffektivitaet(0, 0, 4.0);
        e.SetKraftfutterlisteEffektivitaet(0, 40, 1.0);
        e.SetKraftfutterlisteEffektivitaet(1, 0, 4.0);
        e.SetKraftfutterlisteEffektivitaet(1, 40, 1.0);
    });
    exec({u"UPDATE T_PROBEMELKEN_WERTE SET MILCH = 75 WHERE TIER = 11 AND PROBEMELKEN = 2"_s});
    const QStringList l = liste();
    EXPECT_EQ(l[1], u"002|Alma|288|75,0  trockenst.|Eff. ungültig|"_s);
    ASSERT_EQ(boxes.texts().size(), 1);
    EXPECT_TRUE(boxes.texts()[0].contains(u"\n002 Alma (75,0 l)\n"_s))
        << boxes.texts()[0].toStdString();
    // Berta's amount still counts: (1 + 10) / (4 - 10 * 3/40) = 3.38
    EXPECT_EQ(l.last(), u"|Gesamt|||      3,4 kg|"_s);
}

TEST_F(KraftfutterlisteTest, KurvenZiehenUndJeGruppeSpeichern)
{
    TfrmKraftfutterliste &f = fenster();
    auto ziehen = [](TKraftfutterKurvenBild &bild, int griff, const QList<int> &hoehen) {
        QPoint p = bild.griffMitte(griff);
        QMouseEvent druck(
            QEvent::MouseButtonPress, p, bild.mapToGlobal(p), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(&bild, &druck);
        for (const int y : hoehen) {
            p.setY(y);
            QMouseEvent zug(
                QEvent::MouseMove, p, bild.mapToGlobal(p), Qt::NoButton, Qt::LeftButton, {});
            QApplication::sendEvent(&bild, &zug);
        }
        QMouseEvent los(
            QEvent::MouseButtonRelease, p, bild.mapToGlobal(p), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(&bild, &los);
    };
    // 34 pixels per unit of effectivity from 1 at y 117: y 49 is 3; far above stops at 4.
    ziehen(*f.ImgEff, 0, {49});
    EXPECT_DOUBLE_EQ(f.ImgEff->wert(0), 3.0);
    ziehen(*f.ImgEff, 0, {-80});
    EXPECT_DOUBLE_EQ(f.ImgEff->wert(0), 4.0);
    EXPECT_EQ(f.ImgEff->hinweis(0), u"Effektivität 1 : 4,00"_s);
    // Provision at day 300 pulled below the chart: -4 litres.
    ziehen(*f.ImgVorhaltung, 5, {400});
    EXPECT_DOUBLE_EQ(f.ImgVorhaltung->wert(5), -4.0);
    EXPECT_EQ(f.ImgVorhaltung->hinweis(5), u"Kraftfuttervorhaltung für -4,00 l Milch"_s);

    // Choosing another group stores the first lactation's curve and shows the later one's.
    f.LakAuswahl->setCurrentIndex(2);
    EXPECT_DOUBLE_EQ(m_einstellungen->GetKraftfutterlisteEffektivitaet(1, 0), 4.0);
    EXPECT_DOUBLE_EQ(m_einstellungen->GetKraftfutterlisteVorhaltung(1, 300), -4.0);
    EXPECT_DOUBLE_EQ(m_einstellungen->GetKraftfutterlisteEffektivitaet(0, 0), 2.0);
    EXPECT_DOUBLE_EQ(f.ImgEff->wert(0), 2.0);
    EXPECT_DOUBLE_EQ(f.ImgVorhaltung->wert(5), 0.0);
}

TEST_F(KraftfutterlisteTest, NeueDatenbankBringtEinDruckdesign)
{
    const QStringList design = rows(u"SELECT ID, BEZEICHNUNG, FELDER FROM T_LISTEN "
                                    "WHERE BEDINGUNGEN = 'KRAFTFUTTERLISTE'"_s);
    ASSERT_EQ(design.size(), 1);
    const int id = design[0].section(u'|', 0, 0).toInt();
    EXPECT_LT(id, 0);
    EXPECT_EQ(design[0].section(u'|', 1),
        u"Kraftfutterliste|KNR;NAME;NUMMER;LAKTAGE;MILCH;KRAFTFUTTER;FETT"_s);
    EXPECT_EQ(rows(u"SELECT FELD, L_POSITION, BREITE, TITEL FROM T_LISTEN_DRUCK WHERE LISTE = %1 "
                   "ORDER BY L_POSITION"_s.arg(id)),
        (QStringList{u"KNR|0|15|KNR"_s, u"NAME|15|30|Name"_s, u"NUMMER|45|35|Nummer"_s,
            u"LAKTAGE|80|25|Lak. Tage"_s, u"MILCH|105|25|Milch"_s,
            u"KRAFTFUTTER|130|25|Kraftfutter"_s, u"FETT|155|15|Fett"_s}));
    TfrmKraftfutterlisteDruck druck;
    EXPECT_EQ(druck.Frame->Designs(), QList<int>{id});
    // The main window's "Kraftfutterliste" opens the dialog once the herd records register.
    RegistriereHerdOeffner();
    EXPECT_TRUE(DialogVorhanden(Dialog::Kraftfutterliste));
}

TEST_F(KraftfutterlisteTest, GedruckteListeHatDieGewaehltenSpalten)
{
    herde();
    const int id = rows(u"SELECT ID FROM T_LISTEN WHERE BEDINGUNGEN = 'KRAFTFUTTERLISTE'"_s)
                       .value(0)
                       .toInt();
    // The farmer takes the ear tag out of the design and moves the fat next to the name.
    exec({u"DELETE FROM T_LISTEN_DRUCK WHERE LISTE = %1 AND FELD = 'NUMMER'"_s.arg(id),
        u"UPDATE T_LISTEN_DRUCK SET L_POSITION = 48 WHERE LISTE = %1 AND FELD = 'FETT'"_s.arg(id)});
    TfrmKraftfutterliste &f = fenster();
    db::Transaction ta(m_dm.Datenbank());
    db::DataSet daten(ta);
    ta.start();
    KraftfutterDaten::LiesDruckZeilen(ta, f.Zeilen(), daten);
    ta.commit();
    EXPECT_EQ(daten.rowCount(), 11); // kept after the commit emptied the print table
    EXPECT_TRUE(rows(u"SELECT * FROM T_KRAFTFUTTERLISTE_DRUCK"_s).isEmpty());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TListenDruck job(id, f.BetriebsstaetteId(), {}, daten, true);
    job.PreviewPrint();
    const QString pdf = dir.filePath(u"kraftfutter.pdf"_s);
    job.Preview().PrintToPdf(pdf, 1, job.Preview().MaxPage());
    QProcess p;
    p.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QStringList text = QString::fromUtf8(p.readAllStandardOutput()).split(u'\n');
    auto zeile = [&text](const QString &anfang) {
        for (const QString &z : text) {
            if (z.simplified().startsWith(anfang))
                return z.simplified();
        }
        return QString();
    };
    EXPECT_EQ(zeile(u"KNR"_s), u"KNR Name Fett Lak. Tage Milch Kraftfutter"_s);
    EXPECT_EQ(zeile(u"001"_s), u"001 Berta ++ 25 25,0 6,3 kg"_s);
    EXPECT_EQ(zeile(u"002"_s), u"002 Alma 288 30,0 trockenst. 8,8 kg"_s);
    EXPECT_EQ(zeile(u"Gesamt"_s), u"Gesamt 15,0 kg"_s);
    EXPECT_FALSE(text.join(u'\n').contains(u"DE 09 000"_s));
    EXPECT_TRUE(text.join(u'\n').contains(u"Stall"_s)); // the farm site in the footer
}

} // namespace
