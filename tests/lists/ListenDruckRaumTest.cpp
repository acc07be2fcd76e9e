// Every list design a new farm gets, built-in and user lists, printed in portrait and landscape
// over a herd whose texts fill their columns: read back from the PDF, no word lies over another
// and none leaves the printable area. (Today is 2024-03-15.)
#include "ListenFixture.h"

#include <core/lists/FInternListeDialog.h>
#include <core/lists/FInternListeWahl.h>
#include <core/lists/ListenDruck.h>
#include <db/DataSet.h>
#include <lists/FBestandslisteParameter.h>
#include <lists/FEreignisliste.h>
#include <lists/FKalbeJournal.h>
#include <print/Preview.h>
#include <schema/DBScript.h>
#include <support/PaperCalls.h>

#include <controls/HVDateEdit.h>

#include <QCheckBox>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

namespace {

// A text of exactly `n` characters from `worte`, repeated.
QString gefuellt(const QString &worte, int n)
{
    QString t;
    while (t.size() < n)
        t += (t.isEmpty() ? QString() : u" "_s) + worte;
    return t.left(n).trimmed().leftJustified(n, u'x');
}

struct Wort
{
    QString text;
    QRectF box; // in points, from the sheet's top left corner
};

struct Seite
{
    QSizeF groesse;
    QList<Wort> woerter;
};

// The words of a PDF with their boxes, as pdftotext -bbox reads them.
QList<Seite> woerter(const QString &pdf)
{
    QProcess p;
    p.start(u"pdftotext"_s, {u"-bbox"_s, pdf, u"-"_s});
    EXPECT_TRUE(p.waitForFinished(60000));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression zeile(
        uR"re(<page width="([\d.]+)" height="([\d.]+)">|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"_s);
    QList<Seite> seiten;
    for (auto it = zeile.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        if (!m.captured(1).isEmpty()) {
            seiten.append({QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()), {}});
            continue;
        }
        if (seiten.isEmpty())
            continue;
        QString text = m.captured(7);
        text.replace(u"&amp;"_s, u"&"_s).replace(u"&lt;"_s, u"<"_s).replace(u"&gt;"_s, u">"_s);
        text.replace(u"&quot;"_s, u"\""_s).replace(u"&apos;"_s, u"'"_s);
        const QPointF a(m.captured(3).toDouble(), m.captured(4).toDouble());
        const QPointF b(m.captured(5).toDouble(), m.captured(6).toDouble());
        seiten.last().woerter.append({text, QRectF(a, b)});
    }
    return seiten;
}

constexpr double kPunktJeMm = 72.0 / 25.4;
constexpr double kSpiel = 0.6; // points: what the reader's boxes may differ from the glyphs

// What is wrong with the printed pages: words over each other, words outside the printable
// width (between the margins) or off the sheet.
QStringList fehler(const QList<Seite> &seiten, double randLinks, double randRechts)
{
    QStringList f;
    for (qsizetype s = 0; s < seiten.size(); ++s) {
        const Seite &seite = seiten.at(s);
        const double links = randLinks * kPunktJeMm - kSpiel;
        const double rechts = seite.groesse.width() - randRechts * kPunktJeMm + kSpiel;
        const auto &w = seite.woerter;
        for (qsizetype i = 0; i < w.size(); ++i) {
            const QRectF &a = w.at(i).box;
            if (a.left() < links || a.right() > rechts || a.top() < 0
                || a.bottom() > seite.groesse.height())
                f << u"Seite %1: \"%2\" (%3..%4 pt) außerhalb %5..%6 pt"_s.arg(s + 1)
                         .arg(w.at(i).text)
                         .arg(a.left(), 0, 'f', 1)
                         .arg(a.right(), 0, 'f', 1)
                         .arg(links, 0, 'f', 1)
                         .arg(rechts, 0, 'f', 1);
            for (qsizetype j = i + 1; j < w.size(); ++j) {
                const QRectF schnitt = a & w.at(j).box;
                if (schnitt.width() > kSpiel && schnitt.height() > kSpiel)
                    f << u"Seite %1: \"%2\" über \"%3\""_s.arg(s + 1).arg(w.at(i).text,
                        w.at(j).text);
            }
        }
    }
    return f;
}

class ListenDruckRaumTest : public Testumgebung
{
protected:
    ListenDruckRaumTest()
        : Testumgebung({.einstellungen = Einstellungsart::Geladen, .rassen = {Rasse{}}})
    {
    }

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(Testumgebung::SetUp());
        ResetSharedPrinter();
        db::Transaction ta(m_database.admin());
        const Ausfuehren x(ta);
        // Every text as long as its column allows.
        x(u"INSERT INTO T_BETRIEBSSTAETTEN (ID, BEZEICHNUNG) VALUES (1, :B)"_s,
            {{u"B"_s, gefuellt(u"Milchviehstall Oberes Weidenfeld am Mühlenbach"_s, 50)}});
        const QString namen[6] = {u"Annemarie-Luis"_s, u"Mathilde-Wilma"_s, u"Wunderschön-Mi"_s,
            u"Gertrude-Maxim"_s, u"Waltraud-Emmy"_s, u"Henriette-Marg"_s};
        for (int i = 0; i < 6; ++i) {
            const int id = i + 1;
            x(u"INSERT INTO T_STAMMDATEN (ID, NUMMER, KNR, NAME, GEBDAT, GESCHLECHT, STATUS, "
              "STATUSEXT, RASSE, VATER, GEKAUFT, GEKAUFTBEM) VALUES (:ID, :NR, :KNR, :NAME, :GEB, "
              ":G, :S, 'N', 1, :VATER, :GEKAUFT, :BEM)"_s,
                {{u"ID"_s, id}, {u"NR"_s, u"DE 09 8765 4321 %1"_s.arg(9000 + id)},
                    {u"KNR"_s, 990 + id}, {u"NAME"_s, m_namen.emplace_back(namen[i].leftJustified(15, u'W'))},
                    {u"GEB"_s, QDate(2019 + i % 3, 3, 1)}, {u"G"_s, u"W"_s},
                    {u"S"_s, i % 2 ? u"T"_s : u"B"_s}, {u"VATER"_s, u"Goldwyn-Sohn-MM"_s},
                    {u"GEKAUFT"_s, QDate(2024, 1, 2 + i)},
                    {u"BEM"_s, gefuellt(u"Zukauf vom Zuchtbetrieb Wiesengrund"_s, 50)}});
            x(u"INSERT INTO T_STAELLE (TIER, STALL, VON) VALUES (:T, 1, '2019-01-01')"_s,
                {{u"T"_s, id}});
            x(u"INSERT INTO T_KALBUNGEN (TIER, DATUM, NR, GESCHLECHT, NUMMER, VERLAUF) VALUES "
              "(:T, :D, 1, 'MWW', :NR, :V)"_s,
                {{u"T"_s, id}, {u"D"_s, QDate(2024, 2, 1 + i)},
                    {u"NR"_s, u"DE 09 8765 4321 %1"_s.arg(8000 + id)},
                    {u"V"_s, gefuellt(u"Schwergeburt mit Zughilfe Tierarzt"_s, 50)}});
            for (int b = 1; b <= 2; ++b)
                x(u"INSERT INTO T_BESAMUNGEN (TIER, DATUM, NR, STIER, NUMMER) VALUES "
                  "(:T, :D, :NR, 'Goldwyn-Sohn-MM', 'DE0912345678901')"_s,
                    {{u"T"_s, id}, {u"D"_s, QDate(2023, 4, 1).addDays(21 * b + i)}, {u"NR"_s, b}});
        }
        x(u"UPDATE T_STAMMDATEN SET VERKAUFT = '2024-03-10', VERKAUFTBEM = :BEM WHERE ID = 6"_s,
            {{u"BEM"_s, gefuellt(u"Verkauf zur Zucht an Betrieb Mustermann"_s, 50)}});
        ta.commit();

        // The user lists a new database starts with (the test template has none).
        db::Transaction vorlagen(m_database.admin());
        db::Query(vorlagen,
            u"DELETE FROM T_EINSTELLUNGEN WHERE NAME IN ('ListenVorlagen', "
            "'ListenVorlageTermine')"_s)
            .execute();
        for (const char *datei : {"530-listen-vorlagen.sql", "842-termine-listen.sql"}) {
            QFile f(QStringLiteral(BOVARO_SOURCE_DIR "/schema/objects/") + QLatin1String(datei));
            ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << datei;
            ExecuteDBScript(vorlagen, QString::fromUtf8(f.readAll()));
        }
        vorlagen.commit();
    }

    void TearDown() override
    {
        ResetSharedPrinter();
        Testumgebung::TearDown();
    }

    QList<QString> m_namen; // the herd's names, 15 characters each

    // Names, ear tags and cow numbers of the herd that are not printed whole.
    QStringList nichtGanz(const QList<Seite> &seiten) const
    {
        QStringList f;
        for (const Seite &seite : seiten) {
            for (const Wort &w : seite.woerter) {
                for (const QString &n : m_namen) {
                    if (w.text.startsWith(n.left(6)) && w.text != n)
                        f << w.text;
                }
                // The groups of an ear tag ("DE 09 8765 4321 9001") and the cow numbers.
                static const QRegularExpression teil(u"^(DE|09|87|43|90|80|99)"_s);
                if (w.text.endsWith(u'…') && teil.match(w.text).hasMatch())
                    f << w.text;
            }
        }
        return f;
    }

    static void exec(const QString &sql)
    {
        db::Transaction ta(DM->Datenbank());
        db::Query(ta, sql).execute();
        ta.commit();
    }

    // The design printed to a PDF in `dir`: over the dialog's rows or, without one, its own SQL.
    static QString pdf(const QTemporaryDir &dir, int liste, const TfrmInternListeDialog *dialog,
        const db::DataSet *daten, bool tiere, const QString &name)
    {
        const QString datei = dir.filePath(name + u".pdf"_s);
        std::unique_ptr<TListenDruck> job;
        if (dialog)
            job = std::make_unique<TListenDruck>(liste, 1, dialog->Designs->TitelExt,
                *dialog->Designs->Query, tiere);
        else if (daten)
            job = std::make_unique<TListenDruck>(liste, 1, QString(), *daten, false);
        else
            job = std::make_unique<TListenDruck>(liste, 1, QString());
        job->PreviewPrint();
        job->Preview().PrintToPdf(datei, 1, job->Preview().MaxPage());
        const QString bilder = qEnvironmentVariable("HV_BOVARO_BILDER");
        if (!bilder.isEmpty())
            QFile::copy(datei, bilder + u"/druckraum-"_s + name + u".pdf"_s);
        return datei;
    }
};

TEST_F(ListenDruckRaumTest, JedesMitgelieferteDesignBleibtInSpaltenUndBlatt)
{
    TfrmEreignisliste ereignisse;
    ereignisse.von->setDate(QDate(2023, 1, 1));
    ereignisse.bis->setDate(QDate(2024, 3, 31));
    ereignisse.UpdateData();
    TfrmKalbeJournal journal;
    journal.von->setDate(QDate(2023, 1, 1));
    journal.bis->setDate(QDate(2024, 3, 31));
    journal.UpdateData();
    TfrmBestandslisteParameter bestand;
    bestand.AlterVon->setChecked(false);
    bestand.AlterBis->setChecked(false);
    bestand.UpdateData();
    const QHash<QString, const TfrmInternListeDialog *> dialoge{
        {u"EREIGNISLISTE"_s, &ereignisse}, {u"KALBEJOURNAL"_s, &journal},
        {u"BESTANDSLISTEPARAMETER"_s, &bestand}};

    const QStringList designs = ZeilenVon(
        u"SELECT ID, TRIM(COALESCE(BEDINGUNGEN, '')), FELDER, RAND_LINKS, RAND_RECHTS, "
        "PAPIER_AUSRICHTUNG FROM T_LISTEN ORDER BY ID"_s);
    // Seven user lists and the built-in designs of the event list, the calving journal, the herd
    // list and the program's own lists.
    ASSERT_GE(designs.size(), 12) << designs.join(u'\n').toStdString();
    QTemporaryDir dir;
    db::Transaction lesen(DM->Datenbank(), {.readOnly = true});
    int gedruckt = 0;
    for (const QString &z : designs) {
        const QStringList f = z.split(u'|');
        const int liste = f[0].toInt();
        const QString art = f[1];
        // A built-in design without a dialog here prints rows that fill each of its fields
        // with a long text of ordinary words.
        std::unique_ptr<db::DataSet> daten;
        if (liste < 0 && !dialoge.contains(art)) {
            QStringList spalten;
            for (const QString &feld : f[2].split(u';', Qt::SkipEmptyParts))
                spalten << u"CAST('%1' AS VARCHAR(60)) AS \"%2\""_s.arg(
                    gefuellt(u"Wiederholung nach Umrindern am Vortag"_s, 60),
                    FeldOhnePunkt(feld.trimmed()).toUpper());
            daten = std::make_unique<db::DataSet>(lesen);
            daten->setSql({.select = u"SELECT "_s + spalten.join(u", "_s)
                    + u" FROM RDB$DATABASE UNION ALL SELECT "_s + spalten.join(u", "_s)
                    + u" FROM RDB$DATABASE"_s});
            daten->open();
        }
        for (const QString ausrichtung : {u"H"_s, u"Q"_s}) {
            SCOPED_TRACE(QString(z + u' ' + ausrichtung).toStdString());
            exec(u"UPDATE T_LISTEN SET PAPIER_AUSRICHTUNG = '%1' WHERE ID = %2"_s.arg(ausrichtung)
                    .arg(liste));
            const QString name = u"%1-%2"_s.arg(liste).arg(ausrichtung);
            const QList<Seite> seiten
                = woerter(pdf(dir, liste, dialoge.value(art), daten.get(),
                    art == u"BESTANDSLISTEPARAMETER", name));
            ASSERT_FALSE(seiten.isEmpty());
            EXPECT_GT(seiten.constFirst().woerter.size(), 5);
            const QStringList falsch = fehler(seiten, f[3].toDouble(), f[4].toDouble());
            EXPECT_TRUE(falsch.isEmpty())
                << falsch.size() << " Fehler\n" << falsch.mid(0, 12).join(u'\n').toStdString();
            // As shipped, a list of the herd prints its names, ear tags and cow numbers whole.
            if (!daten && ausrichtung == f[5])
                EXPECT_EQ(nichtGanz(seiten), QStringList());
            ++gedruckt;
        }
    }
    EXPECT_EQ(gedruckt, designs.size() * 2);
}

} // namespace
