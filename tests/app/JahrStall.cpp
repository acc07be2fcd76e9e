/*
 * Plays the barn side of a farm's year through the application's own windows: the farm settings,
 * the herd, a semen delivery, drying off, calvings, inseminations, pregnancy checks and a
 * treatment. A phase usually queries the database for the animals that are due, opens their
 * windows, enters the data, and then compares the stored rows with what was entered. The handler
 * for a dialog is registered with ImDialog before the click or trigger that opens that dialog, and
 * nested dialogs follow the same order. The phases pass nothing to each other directly; they share
 * the database and the current day kept by Hof. So the settings come before the semen delivery,
 * whose portion must carry the station, and the herd and the delivery come before the
 * inseminations.
 */
#include "JahrStall.h"

#include "Hof.h"

#include <controls/DBHVBaseEdit.h>
#include <controls/DBHVDateEdit.h>
#include <controls/DBVoCheckbox.h>
#include <controls/DBVoRadioButton.h>
#include <controls/HVDateEdit.h>
#include <controls/HVcxGrid.h>
#include <core/settings/FBetriebsgruppe.h>
#include <core/settings/FBetriebsstaette.h>
#include <core/settings/FGrundeinstellungen.h>
#include <core/mainwindow/FHaupt.h>
#include <core/settings/FSettingBetrieb.h>
#include <core/settings/FSettingEigenbesamung.h>
#include <core/data/Grundeinstellungen.h>
#include <core/mainwindow/Openers.h>
#include <db/DataSet.h>
#include <herd/treatments/FBehandlungEdit.h>
#include <herd/reproduction/FBesamungen.h>
#include <herd/bulls/FBullenStammdaten.h>
#include <herd/bulls/FContainer.h>
#include <herd/bulls/FContainerLieferung.h>
#include <herd/bulls/FContainerPortion.h>
#include <herd/reproduction/FKalbungNeu.h>
#include <herd/bulls/FPortionWahl.h>
#include <herd/animal/FStammdaten.h>
#include <herd/reproduction/FTU.h>
#include <herd/selection/FTierWahl.h>
#include <herd/treatments/FTierarzt.h>
#include <herd/animal/FrameStammTier.h>
#include <herd/animal/FrameStammTierAuswahlBox.h>
#include <herd/animal/FrameStammTierarzt.h>
#include <herd/animal/TierDatensatz.h>
#include <support/Eingabe.h>
#include <support/ScriptedResponder.h>

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>

using namespace Qt::StringLiterals;

namespace {

// Code of the station picked in BetriebEinrichten. The settings check there and the portion stored
// by SamenLieferung must both show it.
constexpr auto kStation = "CRVDEU";
// SamenLieferung enters the bull under this name, and Besamungen counts the day's inseminations by
// it, so both have to use the same text.
constexpr auto kBulle = "ROMEO";

// Throws instead of asserting, because a fatal test assertion can only leave a function that
// returns void, and this one has to return a reference.
TframeStammTier &hauptseite(TfrmStammdaten &f)
{
    auto *seite = qobject_cast<TframeStammTier *>(f.Seite(TSeite::ssStammdaten));
    if (!seite)
        throw std::runtime_error("no main page in the animal window");
    return *seite;
}

int ganzzahl(const QString &text)
{
    return text.toInt();
}

// Reads dates in the form in which query rows deliver them. Other text, including an empty string,
// gives an invalid date, which Trockenstellen relies on to notice a missing value. Dates going
// into the SQL are written in ISO form instead.
QDate datum(const QString &text)
{
    return QDate::fromString(text, u"dd.MM.yyyy"_s);
}

// The animals of a kind (%1, a condition on S) due to calve by a day (%2): id and due date.
const QString kSollKalben
    = u"SELECT S.ID, (SELECT FIRST 1 G.SOLL_KALBEN FROM P_GET_SOLL_KALBEN(S.ID) G) FROM "
      "T_STAMMDATEN S WHERE %1 AND (SELECT FIRST 1 G.SOLL_KALBEN FROM P_GET_SOLL_KALBEN(S.ID) "
      "G) <= '%2' ORDER BY S.ID"_s;

// One animal of the starting herd. An invalid date means that the step does not apply:
// HerdeErfassen enters no history without a kalbung, and it looks at besamung only for animals
// that have one.
struct Tier
{
    // Must be unique in the herd, because HerdeErfassen finds the animal's ID again by this
    // number.
    QString nummer;
    QString name;
    int knr; // 0: none
    QDate geboren;
    QString geschlecht; // W, M
    QString rasse;
    QString status; // as the choice box shows it
    QDate kalbung; // the last calving before the takeover (cows)
    QDate besamung; // the insemination that made her pregnant (pregnant cows)
};

// The herd of the takeover day.
QList<Tier> herde()
{
    // The numbers of animals built here, 20 cows, 8 heifers and 2 males, are repeated as fixed
    // results in HerdeErfassen. A change to the herd has to be carried over to those checks.
    QList<Tier> tiere;
    // The position in this list decides the ear tag, barn number, birth date, breed and calving
    // date, so moving a name gives that cow another history.
    const QStringList kuehe{u"Alma"_s, u"Berta"_s, u"Cilli"_s, u"Dora"_s, u"Elsa"_s, u"Frieda"_s,
        u"Gerti"_s, u"Hanni"_s, u"Irma"_s, u"Jutta"_s, u"Kathi"_s, u"Liesl"_s, u"Mona"_s,
        u"Nelli"_s, u"Olga"_s, u"Paula"_s, u"Resi"_s, u"Sissi"_s, u"Traudl"_s, u"Uschi"_s};
    // Fleckvieh stands twice so that the rotation over four entries gives it to half of the cows:
    // 10 of 20, with 5 for each of the other breeds.
    const QStringList rassen{
        u"Fleckvieh"_s, u"Fleckvieh"_s, u"Braunvieh"_s, u"Holstein-Schwarzbunt"_s};
    for (int i = 0; i < kuehe.size(); ++i) {
        Tier t;
        t.nummer = u"DE 09 470 %1"_s.arg(10001 + i, 5, 10, QLatin1Char('0'));
        t.name = kuehe.at(i);
        t.knr = i + 1;
        // Years run from 2016 to 2022 and days from 5 to 24, so the date exists in whichever month
        // comes up, February included. The last cow, i = 19, gets 24 August 2021.
        t.geboren = QDate(2016 + i % 7, 1 + i % 12, 5 + i);
        t.geschlecht = u"W"_s;
        t.rasse = rassen.at(i % rassen.size());
        t.status = u"deckfähig"_s;
        // Calvings from January to October 2024; the first eight were inseminated 75 days
        // later and are pregnant, due from February to May.
        t.kalbung = QDate(2024, 1, 10).addDays(14 * i);
        // For i = 7 the calving is on 17 April 2024 and the insemination on 1 July 2024. From i =
        // 8 on the date stays invalid and the cow starts out open.
        if (i < 8)
            t.besamung = t.kalbung.addDays(75);
        tiere.append(t);
    }
    const QStringList rinder{u"Anni"_s, u"Bella"_s, u"Conny"_s, u"Daisy"_s, u"Emmi"_s, u"Fanny"_s,
        u"Gina"_s, u"Heidi"_s};
    for (int i = 0; i < rinder.size(); ++i) {
        Tier t;
        // The heifers' numbers start at 10101, clear of the cows' 10001 to 10020.
        t.nummer = u"DE 09 470 %1"_s.arg(10101 + i, 5, 10, QLatin1Char('0'));
        t.name = rinder.at(i);
        // Continues after the cows' barn numbers 1 to 20.
        t.knr = 21 + i;
        // Births are 45 days apart, from 1 March 2023 to 10 January 2024 for i = 7.
        t.geboren = QDate(2023, 3, 1).addDays(45 * i);
        t.geschlecht = u"W"_s;
        t.rasse = u"Fleckvieh"_s;
        // The first four can be picked by Besamungen, which accepts animals without a calving when
        // they are ready for service. The four young ones stay out of it as long as they keep this
        // status.
        t.status = i < 4 ? u"deckfähig"_s : u"Jungrind"_s;
        tiere.append(t);
    }
    // Barn number 0 and the two empty dates keep the males out of the barn number entry and the
    // calving history.
    tiere.append({u"DE 09 470 10201"_s, u"Max"_s, 0, QDate(2022, 5, 3), u"M"_s, u"Fleckvieh"_s,
        u"Zuchtstier"_s, {}, {}});
    tiere.append({u"DE 09 470 10202"_s, u"Moritz"_s, 0, QDate(2024, 6, 20), u"M"_s, u"Fleckvieh"_s,
        u"Masttier"_s, {}, {}});
    return tiere;
}

// The main page's lists and buttons follow the saved record.
void neuesTierEintragen(TfrmStammdaten &f, const Tier &t)
{
    Tippe(DatenFeld<TDBHVBaseEdit>(f, u"NUMMER"_s), t.nummer);
    Tippe(DatenFeld<TDBHVBaseEdit>(f, u"NAME"_s), t.name);
    // With 0 the field is left untouched, so no zero is typed as a barn number.
    if (t.knr > 0)
        Tippe(DatenFeld<TDBHVBaseEdit>(f, u"KNR"_s), QString::number(t.knr));
    Tippe(DatenFeld<TDBHVDateEdit>(f, u"GEBDAT"_s), t.geboren.toString(u"d.M.yyyy"_s));
    // The column has one radio button per value; the third argument selects the button for W or M.
    DatenFeld<TDBVoRadioButton>(f, u"GESCHLECHT"_s, t.geschlecht)->click();
    Waehle(DatenFeld<TDBAuswahlBox>(f, u"RASSE"_s), t.rasse);
    Waehle(DatenFeld<TDBAuswahlBox>(f, u"STATUS"_s), t.status);
}

// "Kalbung ohne Besamung eingeben" of the calving list's menu: a calving before the takeover,
// its calf no longer on the farm.
void fruehereKalbung(TframeStammTier &seite, const QDate &tag)
{
    // The entry is looked up by its visible text in the menus below the page. Renaming it in the
    // program makes the assertion below fail before a null action is triggered.
    QAction *ohneBesamung = nullptr;
    for (QMenu *menue : seite.findChildren<QMenu *>()) {
        for (QAction *a : menue->actions()) {
            if (a->text() == u"Kalbung ohne Besamung eingeben")
                ohneBesamung = a;
        }
    }
    ASSERT_NE(ohneBesamung, nullptr);
    ASSERT_TRUE(ohneBesamung->isEnabled());
    ImDialog<TfrmKalbungNeu>([tag](TfrmKalbungNeu &d) {
        Tippe(d.Datum(), tag.toString(u"d.M.yyyy"_s));
        // Unticking the calf's record and clearing its number keeps the calf from becoming an
        // animal. The status counts at the end of HerdeErfassen still add up to 30.
        d.Datensatz(0)->setChecked(false);
        d.Nummer(0)->clear();
        d.OkClick();
    });
    ohneBesamung->trigger();
}

// A bought-in insemination with the bull's name, as the farmer copies it from the certificate.
void fremdeBesamung(TframeStammTier &seite, const QDate &tag, const QString &stier)
{
    ASSERT_TRUE(seite.NeueBesamungButton()->isEnabled());
    ImDialog<TfrmBesamungen>([tag, stier](TfrmBesamungen &d) {
        // The switch to a bought-in insemination is clicked only where the dialog shows it;
        // otherwise the entry goes on with the fields as they are.
        if (d.Fremdbesamung()->isVisible())
            d.Fremdbesamung()->click();
        Tippe(d.DatumEdit(), tag.toString(u"d.M.yyyy"_s));
        Tippe(d.StierEdit(), stier);
        d.OkClick();
    });
    seite.NeueBesamungButton()->click();
}

// Enters one pregnancy check. HerdeErfassen uses it for the history and
// Traechtigkeitsuntersuchungen for the checks during the year; the latter also verifies the status
// that results from it.
void untersuchung(TframeStammTier &seite, const QDate &tag, bool traechtig)
{
    ASSERT_TRUE(seite.NeueTUButton()->isEnabled());
    ImDialog<TfrmTU>([tag, traechtig](TfrmTU &d) {
        Tippe(d.DatumEdit(), tag.toString(u"d.M.yyyy"_s));
        // The result goes straight into the dialog's record as T for pregnant or N for not
        // pregnant, while the date is typed into its field.
        d.QTU().setValue(u"ERGEBNIS"_s, traechtig ? u"T"_s : u"N"_s);
        d.OkClick();
    });
    seite.NeueTUButton()->click();
}

} // namespace

void BetriebEinrichten(Hof &hof)
{
    QAction *aktion = hof.haupt().aktion(u"actGrundeinstellungen"_s);
    ASSERT_TRUE(aktion && aktion->isEnabled());
    // All settings pages are worked through in one opening of the window and confirmed together by
    // the last OkClick. The database checks therefore have to wait until trigger() has returned.
    ImDialog<TfrmGrundeinstellungen>([](TfrmGrundeinstellungen &d) {
        d.ZeigeKategorie(gkBetrieb);
        auto *betrieb = dynamic_cast<TframeSettingBetrieb *>(d.Seite(gkBetrieb));
        ASSERT_NE(betrieb, nullptr);
        Tippe(betrieb->BetriebName, u"Moserhof"_s);
        Tippe(betrieb->BetriebAdresse, u"Dorfstraße 4"_s);
        Tippe(betrieb->BetriebPLZ, u"83646"_s);
        Tippe(betrieb->BetriebOrt, u"Bad Tölz"_s);
        Hof::bildschirmfoto(d, u"Grundeinstellungen-Betrieb"_s);

        d.ZeigeKategorie(gkBetriebsgruppen);
        auto *gruppen = dynamic_cast<TframeSettingBetriebsgruppen *>(d.Seite(gkBetriebsgruppen));
        ASSERT_NE(gruppen, nullptr);
        // The new database has its farm group and its standard site: the group is the farm.
        ASSERT_EQ(gruppen->Daten()->rowCount(), 1);
        // The group's dialog opens inside BearbeitenClick, so its handler has to be in place
        // first.
        ImDialog<TfrmBetriebsgruppe>([](TfrmBetriebsgruppe &g) {
            EXPECT_EQ(g.Bezeichnung()->text(), u"Betrieb"_s);
            Tippe(g.Bezeichnung(), u"Moserhof"_s);
            Tippe(g.Nummer(), u"09 123 456 7890"_s); // as on the farm's papers
            g.OkClick();
        });
        gruppen->BearbeitenClick();
        d.ZeigeKategorie(gkBetriebsstaetten);
        auto *staetten = dynamic_cast<TframeSettingBetriebsstaetten *>(d.Seite(gkBetriebsstaetten));
        ASSERT_NE(staetten, nullptr);
        EXPECT_EQ(staetten->Daten()->rowCount(), 1);

        // Own insemination: the station is picked in its dialog.
        d.ZeigeKategorie(gkEigenbesamung);
        auto *eigen = dynamic_cast<TframeSettingEigenbesamung *>(d.Seite(gkEigenbesamung));
        ASSERT_NE(eigen, nullptr);
        ImDialog<TfrmBesamungsstation>([](TfrmBesamungsstation &s) {
            // Matches the start of the entry, so the rest of the displayed text may vary. findText
            // gives -1 when nothing matches, which the next check stops before an index is set.
            const int i = s.Station()->findText(u"CRV"_s, Qt::MatchStartsWith);
            ASSERT_GE(i, 0);
            s.Station()->setCurrentIndex(i);
            s.OkClick();
        });
        eigen->BesamungsstationHinzuClick();
        Hof::bildschirmfoto(d, u"Grundeinstellungen-Eigenbesamung"_s);
        EXPECT_TRUE(d.OkClick());
    });
    aktion->trigger();

    // The number was typed with spaces as 09 123 456 7890; it must be stored without them and with
    // 276 in front.
    EXPECT_EQ(hof.zeilen(u"SELECT BEZEICHNUNG, NUMMER FROM T_BETRIEBSGRUPPEN"_s),
        QStringList{u"Moserhof|276091234567890"_s});
    EXPECT_EQ(hof.zeilen(u"SELECT B.BEZEICHNUNG, B.STANDARD, G.BEZEICHNUNG FROM "
                         "T_BETRIEBSSTAETTEN B JOIN T_BETRIEBSGRUPPEN G ON G.ID = B.GRUPPE"_s),
        QStringList{u"Stall|T|Moserhof"_s});
    EXPECT_EQ(hof.zeilen(u"SELECT WERT FROM T_EINSTELLUNGEN WHERE NAME = 'Betrieb-Name'"_s),
        QStringList{u"Moserhof"_s});
    // The station was picked by its displayed text, but the settings have to hold its code.
    EXPECT_TRUE(Einstellungen->GetEigenbesamungStationen().contains(QLatin1String(kStation)))
        << Einstellungen->GetEigenbesamungStationen().toStdString();
}

void HerdeErfassen(Hof &hof)
{
    const QList<Tier> tiere = herde();
    // No answers are prepared, because entering the herd should raise no message box. The last
    // check of the function requires that none was recorded.
    ScriptedResponder boxes;
    QAction *aktion = hof.haupt().aktion(u"actStammdatenNeu"_s);
    ASSERT_TRUE(aktion && aktion->isEnabled());
    ImDialog<TfrmStammdaten>([&tiere](TfrmStammdaten &f) {
        for (int i = 0; i < tiere.size(); ++i) {
            // The action already opens the window on a new record, so a further one is requested
            // only from the second animal on.
            if (i > 0)
                f.NeuClick();
            neuesTierEintragen(f, tiere.at(i));
            if (i == 0)
                Hof::bildschirmfoto(f, u"Tier-neu"_s);
        }
        f.OkClick();
        f.close();
    });
    aktion->trigger();
    // 30 animals, of which 28 are female: 20 cows and 8 heifers.
    EXPECT_EQ(hof.zeilen(u"SELECT COUNT(*), SUM(CASE WHEN GESCHLECHT = 'W' THEN 1 ELSE 0 END) "
                         "FROM T_STAMMDATEN"_s),
        QStringList{u"30|28"_s});
    // Each animal stands at the standard site from its birth on.
    EXPECT_EQ(hof.zeilen(u"SELECT COUNT(DISTINCT TIER) FROM T_STAELLE"_s), QStringList{u"30"_s});

    // The history of the cows: the last calving, and for the pregnant ones the insemination
    // and the positive check.
    for (const Tier &t : tiere) {
        if (!t.kalbung.isValid())
            continue;
        const QStringList id
            = hof.zeilen(u"SELECT ID FROM T_STAMMDATEN WHERE NUMMER = '%1'"_s.arg(t.nummer));
        ASSERT_EQ(id.size(), 1) << t.nummer.toStdString();
        // Each cow's window is opened anew by ID, and her history is entered in the order of its
        // days. The first cow calved on 10 January 2024, was inseminated on 25 March and checked
        // on 6 May.
        hof.imTierfenster(ganzzahl(id.first()), [&t](TfrmStammdaten &f) {
            TframeStammTier &seite = hauptseite(f);
            fruehereKalbung(seite, t.kalbung);
            if (t.besamung.isValid()) {
                // The earlier calving has just been entered. Choosing the status again lets the
                // insemination start from it, whatever the calving left behind.
                Waehle(DatenFeld<TDBAuswahlBox>(f, u"STATUS"_s), u"deckfähig"_s);
                fremdeBesamung(seite, t.besamung, u"RUMBA"_s);
                // The farmer marks her inseminated; the positive check makes her pregnant.
                Waehle(DatenFeld<TDBAuswahlBox>(f, u"STATUS"_s), u"besamt"_s);
                untersuchung(seite, t.besamung.addDays(42), true);
            }
        });
    }
    EXPECT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_KALBUNGEN"_s), QStringList{u"20"_s});
    // D is the 12 open cows and the 4 older heifers, J the 4 young ones, T the 8 cows with a
    // positive check, and M and Z one male each.
    EXPECT_EQ(hof.zeilen(u"SELECT STATUS, COUNT(*) FROM T_STAMMDATEN GROUP BY STATUS"_s),
        (QStringList{u"D|16"_s, u"J|4"_s, u"M|1"_s, u"T|8"_s, u"Z|1"_s}));
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
}

void SamenLieferung(Hof &hof)
{
    QAction *bullen = hof.haupt().aktion(u"actBullenStammdaten"_s);
    ASSERT_TRUE(bullen && bullen->isEnabled());
    // The bull has to be stored first, because the portion entered further down refers to him by
    // ID.
    ImDialog<TfrmBullenStammdaten>([](TfrmBullenStammdaten &d) {
        d.NeuerBulle();
        Tippe(&d.Name(), QLatin1String(kBulle));
        Tippe(&d.HBNr(), u"DE 0948 1234"_s);
        d.SpeichereDatensatz();
        d.accept();
    });
    bullen->trigger();
    const QStringList bulle
        = hof.zeilen(u"SELECT ID FROM T_BULLEN_STAMM WHERE NAME = '%1'"_s.arg(kBulle));
    ASSERT_EQ(bulle.size(), 1);

    QAction *container = hof.haupt().aktion(u"actBesamungscontainer"_s);
    ASSERT_TRUE(container && container->isEnabled());
    const int bulleId = ganzzahl(bulle.first());
    ImDialog<TfrmContainer>([bulleId](TfrmContainer &c) {
        // The delivery is confirmed with the values the dialog proposes, and the query below
        // expects today's date from it. It comes before the portion, which is stored with a
        // reference to it.
        ImDialog<TfrmContainerLieferung>([](TfrmContainerLieferung &l) { l.OkClick(); });
        c.LieferungNeu();
        ImDialog<TfrmContainerPortion>([bulleId](TfrmContainerPortion &p) {
            p.SetzeBulle(bulleId);
            // The station is not entered along with the amount, yet the stored portion must name
            // kStation.
            p.Datensatz().setValue(u"ANZAHL_GESAMT"_s, 40);
            p.OkClick();
        });
        c.PortionNeu();
        Hof::bildschirmfoto(c, u"Container"_s);
        c.accept();
    });
    container->trigger();
    EXPECT_EQ(hof.zeilen(u"SELECT L.DATUM, P.ANZAHL_GESAMT, P.STATION FROM T_CONTAINER_PORTION P "
                         "JOIN T_CONTAINER_LIEFERUNG L ON L.ID = P.LIEFERUNG"_s),
        QStringList{hof.heute().toString(u"dd.MM.yyyy"_s) + u"|40|" + QLatin1String(kStation)});
}

void Trockenstellen(Hof &hof)
{
    // Cows due within the next eight weeks are dried off.
    const QDate bis = hof.heute().addDays(56);
    // Cows that already have a dry date are left out, so a later call handles just the newly due
    // ones. With nobody due the loop does nothing.
    const QStringList kuehe = hof.zeilen(
        kSollKalben.arg(u"S.STATUS = 'T' AND S.TROCKEN IS NULL"_s, bis.toString(Qt::ISODate)));
    for (const QString &zeile : kuehe) {
        // A row joins its columns with a bar: the ID comes first, the due date second.
        const int id = ganzzahl(zeile.section(u'|', 0, 0));
        hof.imTierfenster(id, [](TfrmStammdaten &f) {
            TframeStammTier &seite = hauptseite(f);
            ASSERT_TRUE(seite.TrockenEdit()->isEnabled());
            seite.TrockenClick();
        });
        const QStringList trocken
            = hof.zeilen(u"SELECT TROCKEN FROM T_STAMMDATEN WHERE ID = %1"_s.arg(id));
        // If no row or no date comes back, value(0) or the conversion yields something invalid and
        // the check fails instead of comparing it. The dry date must lie strictly before the due
        // date.
        const QDate tag = datum(trocken.value(0));
        const QDate soll = datum(zeile.section(u'|', 1, 1));
        EXPECT_TRUE(tag.isValid() && tag < soll) << trocken.value(0).toStdString();
    }
}

void Kalbungen(Hof &hof)
{
    // The calves born on their mother's calving day, and the queued birth reports.
    static const QString kKaelberUndMeldungen
        = u"SELECT (SELECT COUNT(*) FROM T_STAMMDATEN K JOIN T_STAMMDATEN M ON M.NUMMER = "
          "K.MUTTERNR JOIN T_KALBUNGEN C ON C.TIER = M.ID AND C.DATUM = K.GEBDAT), (SELECT "
          "COUNT(*) FROM T_HITMELDUNGEN WHERE MELDUNG = 8) FROM "
          "RDB$DATABASE"_s;
    // Calves and birth reports pile up over the year, so the counts are taken before the calvings
    // and only the increase is compared at the end.
    const QStringList vorher = hof.zeilen(kKaelberUndMeldungen);
    ScriptedResponder boxes;
    // Takes the cows due today and also those whose due day has passed since the last call.
    const QStringList kuehe = hof.zeilen(
        kSollKalben.arg(u"S.STATUS IN ('T', 'R')"_s, hof.heute().toString(Qt::ISODate)));
    int kaelber = 0;
    for (const QString &zeile : kuehe) {
        const int id = ganzzahl(zeile.section(u'|', 0, 0));
        // The calving is dated on the due day, not on the day the phase runs.
        const QDate tag = datum(zeile.section(u'|', 1, 1));
        // An ID divisible by 3 gives twins: cow 6 has two calves, cow 7 has one. This keeps the
        // mix repeatable without random numbers.
        const int anzahl = id % 3 == 0 ? 2 : 1;
        // One Yes is queued for each calf before the dialog opens, as the questions come up while
        // it is being confirmed.
        for (int i = 0; i < anzahl; ++i)
            boxes.press(MsgDlgBtn::Yes); // the birth report
        kaelber += anzahl;
        hof.imTierfenster(id, [tag, anzahl, id](TfrmStammdaten &f) {
            TframeStammTier &seite = hauptseite(f);
            ASSERT_TRUE(seite.NeueKalbungButton()->isEnabled());
            ImDialog<TfrmKalbungNeu>([tag, anzahl, id](TfrmKalbungNeu &d) {
                Tippe(d.Datum(), tag.toString(u"d.M.yyyy"_s));
                d.SetzeAnzahl(anzahl);
                // The sex alternates with the sum of ID and calf index. For cow 6 the first calf
                // is male (6 is even) and the second female (7 is odd), so twins are of mixed sex.
                for (int k = 0; k < anzahl; ++k) {
                    EXPECT_FALSE(d.Nummer(k)->text().isEmpty()); // the proposed ear tag
                    ((id + k) % 2 ? d.Weiblich(k) : d.Maennlich(k))->setChecked(true);
                }
                d.OkClick();
            });
            seite.NeueKalbungButton()->click();
            // A new lactation: the farmer marks her empty.
            Waehle(DatenFeld<TDBAuswahlBox>(f, u"STATUS"_s), u"Leer"_s);
            EXPECT_EQ(f.StatusText(), u"Leer"_s);
        });
    }
    // An answer left over would mean that fewer birth reports were offered than calves were born.
    EXPECT_EQ(boxes.pending(), 0) << boxes.texts().join(u" / "_s).toStdString();
    // Every calf is an animal that knows its mother, and its birth report waits to be sent.
    const QStringList nachher = hof.zeilen(kKaelberUndMeldungen);
    ASSERT_EQ(nachher.size(), 1);
    EXPECT_EQ(nachher.first().section(u'|', 0, 0).toInt(),
        vorher.value(0).section(u'|', 0, 0).toInt() + kaelber);
    EXPECT_EQ(nachher.first().section(u'|', 1, 1).toInt(),
        vorher.value(0).section(u'|', 1, 1).toInt() + kaelber);
}

void Besamungen(Hof &hof)
{
    ScriptedResponder boxes;
    // The day limits the selection below: a cow's latest calving must be at least 50 days back. On
    // 1 March 2025 that admits calvings up to 10 January 2025. Animals without a calving need
    // status D or N.
    const QString heute = hof.heute().toString(Qt::ISODate);
    // Cows 50 days after calving that are not inseminated yet, heifers ready for service.
    const QStringList tiere = hof.zeilen(
        u"SELECT S.ID FROM T_STAMMDATEN S WHERE S.GESCHLECHT = 'W' AND S.VERKAUFT IS NULL AND "
        "((S.STATUS IN ('L', 'D', 'N') AND EXISTS (SELECT 1 FROM T_KALBUNGEN K WHERE K.TIER = "
        "S.ID) AND (SELECT MAX(K.DATUM) FROM T_KALBUNGEN K WHERE K.TIER = S.ID) <= "
        "DATEADD(-50 DAY TO CAST('%1' AS DATE))) OR (S.STATUS IN ('D', 'N') AND NOT EXISTS "
        "(SELECT 1 FROM T_KALBUNGEN K WHERE K.TIER = S.ID))) ORDER BY S.ID"_s.arg(heute));
    // Reports from earlier calls may still be in the table, so the check below adds this call's
    // animals to the number found here.
    const int vorher = hof.zeilen(u"SELECT COUNT(*) FROM T_BESAMUNGSMELDUNG"_s).value(0).toInt();
    for (const QString &zeile : tiere) {
        hof.imTierfenster(ganzzahl(zeile), [tag = hof.heute()](TfrmStammdaten &f) {
            TframeStammTier &seite = hauptseite(f);
            // After a calving the cow may stand at a status in which no insemination can be
            // entered. She is then marked ready for service first, as the farmer would do.
            if (!seite.NeueBesamungButton()->isEnabled())
                Waehle(DatenFeld<TDBAuswahlBox>(f, u"STATUS"_s), u"deckfähig"_s);
            ASSERT_TRUE(seite.NeueBesamungButton()->isEnabled());
            ImDialog<TfrmBesamungen>([tag](TfrmBesamungen &d) {
                // The own insemination must already be preselected; the handler does not choose
                // it.
                EXPECT_TRUE(d.Eigenbesamung()->isChecked());
                Tippe(d.DatumEdit(), tag.toString(u"d.M.yyyy"_s));
                // Choosing the portion opens a dialog within the dialog. No row is selected in it,
                // so the count by bull further down is what shows that the right semen was used.
                ImDialog<TfrmPortionWahl>([](TfrmPortionWahl &w) {
                    EXPECT_GE(w.QPortionen().rowCount(), 1);
                    w.accept();
                });
                d.PortionWaehlen();
                d.OkClick();
            });
            seite.NeueBesamungButton()->click();
            // Takes the animal out of the next call's selection and makes her a candidate for
            // Traechtigkeitsuntersuchungen.
            Waehle(DatenFeld<TDBAuswahlBox>(f, u"STATUS"_s), u"besamt"_s);
        });
    }
    // Counts the whole day's inseminations with this bull, so the phase expects to be the first
    // one of its day to use him.
    EXPECT_EQ(
        hof.zeilen(u"SELECT COUNT(*) FROM T_BESAMUNGEN WHERE DATUM = '%1' AND STIER = '%2'"_s.arg(
                       heute, QLatin1String(kBulle)))
            .value(0)
            .toInt(),
        tiere.size());
    EXPECT_EQ(hof.zeilen(u"SELECT COUNT(*) FROM T_BESAMUNGSMELDUNG"_s).value(0).toInt(),
        vorher + tiere.size());
    // The animals marked inseminated must equal those among them that have an insemination on
    // record, which shows that none carries the status without one.
    EXPECT_EQ(
        hof.zeilen(u"SELECT COUNT(*) FROM T_STAMMDATEN WHERE STATUS = 'B'"_s).value(0).toInt(),
        hof.zeilen(u"SELECT COUNT(DISTINCT B.TIER) FROM T_BESAMUNGEN B JOIN T_STAMMDATEN S ON "
                   "S.ID = B.TIER WHERE S.STATUS = 'B'"_s)
            .value(0)
            .toInt());
    EXPECT_TRUE(boxes.texts().isEmpty()) << boxes.texts().join(u" / "_s).toStdString();
}

void Traechtigkeitsuntersuchungen(Hof &hof, int negativ)
{
    // An animal is checked once 35 days have passed since her latest insemination; a repeated one
    // starts the wait again.
    const QString grenze = hof.heute().addDays(-35).toString(Qt::ISODate);
    const QStringList tiere = hof.zeilen(
        u"SELECT S.ID FROM T_STAMMDATEN S WHERE S.STATUS = 'B' AND (SELECT MAX(B.DATUM) FROM "
        "T_BESAMUNGEN B WHERE B.TIER = S.ID) <= '%1' ORDER BY S.NUMMER"_s.arg(grenze));
    // More animals than negative results are required, so that at least one pregnancy comes out of
    // the call.
    ASSERT_GT(tiere.size(), negativ);
    for (int i = 0; i < tiere.size(); ++i) {
        // The first animals by ear tag are found empty, the rest pregnant. With negativ = 2 and
        // five animals, indexes 0 and 1 are negative and 2 to 4 positive.
        const bool traechtig = i >= negativ;
        hof.imTierfenster(ganzzahl(tiere.at(i)), [&hof, traechtig](TfrmStammdaten &f) {
            untersuchung(hauptseite(f), hof.heute(), traechtig);
            EXPECT_EQ(f.StatusText(), traechtig ? u"trächtig"_s : u"nicht trächtig"_s);
        });
        // The window shows the status as words; here the stored code is compared once the window
        // has been left.
        EXPECT_EQ(hof.zeilen(u"SELECT STATUS FROM T_STAMMDATEN WHERE ID = %1"_s.arg(tiere.at(i))),
            QStringList{traechtig ? u"T"_s : u"N"_s});
    }
}

void BehandlungMitWartezeit(Hof &hof)
{
    // A cow in milk: calved, not dry.
    const QStringList kuh = hof.zeilen(
        u"SELECT FIRST 1 S.ID FROM T_STAMMDATEN S WHERE S.STATUS IN ('L', 'B', 'T', 'N') AND "
        "EXISTS (SELECT 1 FROM T_KALBUNGEN K WHERE K.TIER = S.ID) ORDER BY S.KNR"_s);
    ASSERT_EQ(kuh.size(), 1);
    const int id = ganzzahl(kuh.first());
    const QDate tag = hof.heute();
    // Opens the cow's window anew for each reading, so that the label is worked out for the day
    // Hof currently has.
    auto wartezeit = [&hof, id] {
        QString text;
        hof.imTierfenster(id, [&text](TfrmStammdaten &f) {
            f.SetAktSeite(TSeite::ssTierarzt);
            auto *seite = qobject_cast<TframeStammTierarzt *>(f.Seite(TSeite::ssTierarzt));
            ASSERT_NE(seite, nullptr);
            // Lets pending events run before the label is read.
            QApplication::processEvents();
            text = seite->WartezeitLabel()->text();
        });
        return text;
    };

    ScriptedResponder boxes;
    // This time the farmer comes through "Bearbeiten" and picks the cow in the selection.
    const QString name
        = hof.zeilen(u"SELECT NAME FROM T_STAMMDATEN WHERE ID = %1"_s.arg(id)).value(0);
    QAction *bearbeiten = hof.haupt().aktion(u"actStammdatenBearbeiten"_s);
    ASSERT_TRUE(bearbeiten && bearbeiten->isEnabled());
    // Kept in a std::function so that the selection's handler can hold a copy and register it
    // later. It captures tag by reference, which works because tag outlives the trigger() call
    // below.
    const std::function<void(TfrmStammdaten &)> behandeln = [&tag, id](TfrmStammdaten &f) {
        // The cow was picked by name, so this confirms that the window shows the intended animal.
        EXPECT_EQ(f.Tier().tierId(), id);
        f.SetAktSeite(TSeite::ssTierarzt);
        auto *seite = qobject_cast<TframeStammTierarzt *>(f.Seite(TSeite::ssTierarzt));
        ASSERT_NE(seite, nullptr);
        ImDialog<TfrmBehandlungEdit>([&tag](TfrmBehandlungEdit &d) {
            d.Auswahl(u"ARZNEIMITTEL"_s)->setEditText(u"Mastisan"_s);
            db::DataSet &q = d.QBehandlungenEdit();
            q.setValue(u"GRUND"_s, u"Mastitis"_s);
            q.setValue(u"ANWENDER"_s, u"Dr. Huber"_s);
            q.setValue(u"BELEGNUMMER"_s, u"R-2025-17"_s);
            q.setValue(u"WMILCH"_s, 5);
            q.setValue(u"WFLEISCH"_s, 7);
            d.QAnwendungen().setValue(u"MENGE"_s, u"10 ml"_s);
            d.QAnwendungen().setValue(u"VERABREICHUNG"_s, u"i. m."_s);
            d.AnwendungHinzufuegen(); // the second day
            Hof::bildschirmfoto(d, u"Behandlung"_s);
            d.EintragenClick();
        });
        seite->Frame()->NeuButton()->click();
        Hof::bildschirmfoto(f, u"Tier-Tierarzt"_s);
        f.close();
    };
    ImDialog<TfrmTierWahl>([name, behandeln](TfrmTierWahl &w) {
        const int spalte = w.Grid()->gridColumnIndex(u"NAME"_s);
        // Stays at -1 when no row carries the name. If several rows did, the last one would be
        // taken.
        int zeile = -1;
        for (int r = 0; r < w.Grid()->rowCount(); ++r) {
            if (w.Grid()->value(r, spalte).toString() == name)
                zeile = r;
        }
        // The failure is recorded without leaving the test, and the selection is closed by hand.
        // Without the reject() it would stay open, since nothing else here closes it.
        if (zeile < 0) {
            ADD_FAILURE() << name.toStdString() << " is not in the selection";
            static_cast<QDialog &>(w).reject();
            return;
        }
        w.Grid()->setCurrentSourceRow(zeile);
        Hof::bildschirmfoto(w, u"Tierauswahl"_s);
        // The animal window opens once the selection has closed.
        ImDialog<TfrmStammdaten>(behandeln);
        w.Bestaetigen();
    });
    bearbeiten->trigger();
    // The medicine and both waiting periods are stored once, with two administrations attached:
    // the first one and the one added for the next day.
    EXPECT_EQ(hof.zeilen(u"SELECT L.ARZNEIMITTEL, L.WMILCH, L.WFLEISCH, COUNT(A.ID) FROM "
                         "T_TIERARZTLEISTUNG L JOIN T_TIERARZTGRUPPE G ON G.LEISTUNG = L.ID "
                         "JOIN T_TIERARZTANWENDUNG A ON A.LEISTUNG = L.ID WHERE G.TIER = %1 "
                         "GROUP BY 1, 2, 3"_s.arg(id)),
        QStringList{u"Mastisan|5|7|2"_s});

    // The last administration is tomorrow: milk until six days, meat until eight days on.
    const QString milch = tag.addDays(6).toString(u"dd.MM.yyyy"_s);
    // The periods count from the last administration. Treated on 10 March and again on 11 March,
    // her milk is held back until 16 March (5 days) and her meat until 18 March (7 days).
    const QString fleisch = tag.addDays(8).toString(u"dd.MM.yyyy"_s);
    EXPECT_EQ(wartezeit(), u"Wartezeit: Milch bis %1, Fleisch bis %2"_s.arg(milch, fleisch));
    // On the seventh day the milk period, which ended on the sixth, has dropped out of the text,
    // while the meat period still has a day to run.
    hof.heute(tag.addDays(7));
    EXPECT_EQ(wartezeit(), u"Wartezeit: Fleisch bis %1"_s.arg(fleisch));
    // One day past the end of the meat period nothing may be left.
    hof.heute(tag.addDays(9));
    EXPECT_EQ(wartezeit(), u"Keine laufende Wartezeit"_s);
    // Puts the day back, so that the phases that follow continue from the day of the treatment.
    hof.heute(tag);
}
