// The help pages built into the program: each context leads to a page and section that exist,
// the links between pages resolve, every page is reachable from the contents, the windows'
// contexts have pages of their own, and the menu paths the pages name are the real ones.

#include "core/FHauptFixture.h"

#include <core/help/Hilfe.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

const QString kQuelle = u":/hilfe"_s;

QString lies(const QString &name)
{
    QFile datei(kQuelle + u'/' + name);
    if (!datei.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(datei.readAll());
}

QStringList seiten()
{
    (void)HilfeSeite(HilfeKontexte::Inhalt); // registers the built-in resource
    return QDir(kQuelle).entryList({u"*.html"_s}, QDir::Files);
}

QSet<QString> abschnitte(const QString &text)
{
    QSet<QString> ids;
    static const QRegularExpression id(uR"re( id="([^"]+)")re"_s);
    for (auto it = id.globalMatch(text); it.hasNext();)
        ids.insert(it.next().captured(1));
    return ids;
}

// Empty when "seite.html#abschnitt" (or "#abschnitt" within vonSeite) names a page of the help
// and, if given, one of its sections; else what is wrong.
QString zielFehler(const QString &ziel, const QString &vonSeite)
{
    const qsizetype raute = ziel.indexOf(u'#');
    const QString seite = raute == 0 ? vonSeite : ziel.left(raute);
    const QString text = lies(seite);
    if (text.isEmpty())
        return u"Seite fehlt: "_s + seite;
    if (raute >= 0 && !abschnitte(text).contains(ziel.mid(raute + 1)))
        return u"Abschnitt fehlt: "_s + ziel;
    return {};
}

QStringList links(const QString &text)
{
    QStringList ziele;
    static const QRegularExpression href(uR"re(href="([^"]+)")re"_s);
    for (auto it = href.globalMatch(text); it.hasNext();)
        ziele.append(it.next().captured(1));
    return ziele;
}

struct Kontext
{
    int nummer;
    QString ziel;
};

// The table as it stands in the resource, with the lines that are neither comment nor entry.
std::vector<Kontext> kontextTabelle(QStringList &ungueltig)
{
    (void)HilfeSeite(HilfeKontexte::Inhalt);
    std::vector<Kontext> tabelle;
    const QStringList zeilen = lies(u"kontexte.txt"_s).split(u'\n');
    for (const QString &roh : zeilen) {
        const QString zeile = roh.simplified();
        if (zeile.isEmpty() || zeile.startsWith(u'#'))
            continue;
        const QStringList teile = zeile.split(u' ');
        bool ok = false;
        const int nummer = teile.value(0).toInt(&ok);
        if (!ok || nummer <= 0 || teile.size() != 2)
            ungueltig.append(zeile);
        else
            tabelle.push_back({nummer, teile.at(1)});
    }
    return tabelle;
}

} // namespace

TEST(Hilfe, EveryContextOpensAPageAndSectionThatExist)
{
    QStringList ungueltig;
    const std::vector<Kontext> tabelle = kontextTabelle(ungueltig);
    EXPECT_TRUE(ungueltig.isEmpty()) << ungueltig.join(u" | "_s).toStdString();
    ASSERT_FALSE(tabelle.empty());
    QSet<int> gesehen;
    for (const Kontext &k : tabelle) {
        SCOPED_TRACE(k.nummer);
        EXPECT_FALSE(gesehen.contains(k.nummer)) << "doppelt";
        gesehen.insert(k.nummer);
        EXPECT_EQ(HilfeSeite(k.nummer).toStdString(), k.ziel.toStdString());
        const QString fehler = zielFehler(k.ziel, {});
        EXPECT_TRUE(fehler.isEmpty()) << fehler.toStdString();
    }
    EXPECT_EQ(HilfeSeite(987654).toStdString(), "inhalt.html"); // no page of its own: the contents
}

TEST(Hilfe, EveryLinkBetweenPagesResolvesAndEveryPageIsReachable)
{
    const QStringList alle = seiten();
    ASSERT_TRUE(alle.contains(u"inhalt.html"_s));
    for (const QString &seite : alle) {
        const QString text = lies(seite);
        for (const QString &ziel : links(text)) {
            if (ziel == u"hilfe.css"_s)
                continue;
            const QString fehler = zielFehler(ziel, seite);
            EXPECT_TRUE(fehler.isEmpty()) << seite.toStdString() << ": " << fehler.toStdString();
        }
        EXPECT_EQ(abschnitte(text).size(), text.count(u" id=\""_s))
            << "doppelter Abschnitt in " << seite.toStdString();
    }
    // From the contents, following links, the reader reaches every page.
    QSet<QString> erreicht{u"inhalt.html"_s};
    QStringList offen{u"inhalt.html"_s};
    while (!offen.isEmpty()) {
        const QString seite = offen.takeLast();
        for (const QString &ziel : links(lies(seite))) {
            const QString naechste = ziel.section(u'#', 0, 0);
            if (naechste.endsWith(u".html"_s) && !erreicht.contains(naechste)) {
                erreicht.insert(naechste);
                offen.append(naechste);
            }
        }
    }
    for (const QString &seite : alle)
        EXPECT_TRUE(erreicht.contains(seite)) << seite.toStdString();
}

// The contexts the windows set (a window names its context in its own source, which the test
// cannot read): each must lead to a page other than the contents.
TEST(Hilfe, TheWindowsContextsHaveAPageOfTheirOwn)
{
    const std::vector<std::pair<int, const char *>> fenster = {
        {HilfeKontexte::SchnellerEinstieg, "Schneller Einstieg"},
        {HilfeKontexte::Support, "Support"},
        {HilfeKontexte::Hauptfenster, "Hauptfenster"},
        {1000, "Tier-Auswahl"},
        {2200, "Tieransicht, Seite Stammdaten"},
        {2210, "Besamungen, Trächtigkeitsuntersuchung"},
        {2220, "Kalbung"},
        {2300, "Tieransicht, Betriebsstätten"},
        {2310, "Neue Betriebsstätte"},
        {2400, "Tieransicht, Tierarzt"},
        {2410, "Neue Behandlung"},
        {2420, "Gruppenbehandlung"},
        {2500, "Tieransicht, MLP - Daten"},
        {2600, "Tieransicht, Bemerkungen"},
        {2700, "Tierstatistik"},
        {2710, "Laktationsgrafik"},
        {2720, "Besamungsindex eines Tieres"},
        {2730, "Zwischenkalbezeit eines Tieres"},
        {2800, "Stammdaten drucken"},
        {2900, "Tieransicht, Bild"},
        {4000, "HIT Meldung"},
        {5100, "ADIS-ADED Import"},
        {5200, "HIT Import"},
        {7000, "Milchanlieferungen"},
        {8000, "MLP-Daten"},
        {8300, "Einzelwerte bearbeiten"},
        {10100, "Listen-Auswahl"},
        {10300, "Betriebsstätte für Listen"},
        {10500, "Kraftfutterliste"},
        {10600, "Ereignisliste"},
        {10700, "Kalbe-Journal"},
        {10800, "Bestandsliste"},
        {10900, "Viehverzeichnis"},
        {11000, "Bestandsbuch"},
        {11010, "Bestandsbuch, buchen"},
        {11100, "Gesendete HIT Meldungen"},
        {11110, "Erledigte Termine"},
        {11120, "Gesendete Besamungsmeldungen"},
        {11300, "Liste-Bearbeiten, Sortierung"},
        {11320, "Listen Design Bildschirm-Ausgabe"},
        {11330, "Listen Design Druck-Ausgabe"},
        {12100, "Statistik Milchanlieferung"},
        {12200, "Statistik Tierbestand"},
        {12300, "Statistik Besamungsindex"},
        {12400, "Statistik Zwischenkalbezeit"},
        {13100, "Grundeinstellungen"},
        {13110, "Grundeinstellungen Betrieb"},
        {13120, "Betriebsgruppen"},
        {13130, "Betriebsstätten"},
        {13140, "Rassen"},
        {13150, "Fruchtbarkeit"},
        {13155, "Eigenbesamung (Einstellungen)"},
        {13160, "Termine global"},
        {13170, "Prognosen"},
        {13180, "GV Schlüssel"},
        {13190, "HI Tier"},
        {13191, "HI Tier System"},
        {13192, "Farben"},
        {13193, "Sicherung"},
        {13194, "Updates"},
        {13200, "Termin Verwaltung"},
        {13210, "Fester Termin"},
        {13220, "Tierbezogener Termin"},
        {13300, "Bullen Stammdaten"},
        {13400, "Medikamente"},
        {13500, "Suchmasken"},
        {13700, "Datensicherung"},
        {13800, "Datenrücksicherung"},
        {13910, "Android App installieren"},
        {14010, "Palm Anwendung installieren"},
        {14100, "Besamungscontainer, Stammbaum"},
        {14300, "Besamungsmeldung"},
    };
    for (const auto &[kontext, name] : fenster) {
        SCOPED_TRACE(name);
        const QString ziel = HilfeSeite(kontext);
        EXPECT_NE(ziel.toStdString(), "inhalt.html") << kontext;
        const QString fehler = zielFehler(ziel, {});
        EXPECT_TRUE(fehler.isEmpty()) << kontext << ": " << fehler.toStdString();
    }
}

// A context with a section opens the written page with the section as the address's fragment.
TEST_F(FHauptFixture, HelpOpensTheSectionOfAContext)
{
    UrlRecorder browser;
    ZeigeHilfe(13193); // the settings' backup category
    ZeigeHilfe(HilfeKontexte::Support);
    ASSERT_EQ(browser.opened.size(), 2);
    EXPECT_TRUE(browser.opened[0].toLocalFile().endsWith(u"/hilfe/einstellungen.html"_s));
    EXPECT_EQ(browser.opened[0].fragment().toStdString(), "sicherung");
    EXPECT_TRUE(browser.opened[1].toLocalFile().endsWith(u"/hilfe/support.html"_s));
    EXPECT_FALSE(browser.opened[1].hasFragment());
    for (const QUrl &seite : std::as_const(browser.opened))
        EXPECT_TRUE(QFileInfo::exists(seite.toLocalFile())) << seite.toString().toStdString();
}

namespace {

QString ohneKuerzel(QString text)
{
    text.replace(u"&&"_s, u"\x01"_s);
    text.remove(u'&');
    text.replace(u'\x01', u'&');
    return text;
}

void sammlePfade(const QMenu *menue, const QString &pfad, QSet<QString> &pfade)
{
    pfade.insert(pfad);
    for (QAction *a : menue->actions()) {
        if (a->isSeparator())
            continue;
        const QString unter = pfad + u" › "_s + ohneKuerzel(a->text());
        if (a->menu())
            sammlePfade(a->menu(), unter, pfade);
        else
            pfade.insert(unter);
    }
}

} // namespace

// The pages mark menu paths as <span class="menue">A › B</span>; each must be a path of the
// real menu bar, so a renamed or moved entry cannot leave a page sending the user nowhere.
TEST_F(FHauptFixture, TheMenuPathsThePagesNameExist)
{
    QSet<QString> pfade;
    for (QAction *a : haupt().menuBar()->actions())
        if (a->menu())
            sammlePfade(a->menu(), ohneKuerzel(a->text()), pfade);
    ASSERT_TRUE(pfade.contains(u"Setup › Ersterfassung › HIT Bestand Import"_s));

    static const QRegularExpression span(uR"re(<span class="menue">(.*?)</span>)re"_s,
        QRegularExpression::DotMatchesEverythingOption);
    int gefunden = 0;
    for (const QString &seite : seiten()) {
        const QString text = lies(seite);
        for (auto it = span.globalMatch(text); it.hasNext();) {
            const QString pfad = it.next().captured(1).simplified().replace(u"&amp;"_s, u"&"_s);
            ++gefunden;
            EXPECT_TRUE(pfade.contains(pfad)) << seite.toStdString() << ": " << pfad.toStdString();
        }
    }
    EXPECT_GT(gefunden, 0);
}
