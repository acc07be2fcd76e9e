/*
 * Tests that a list design survives the way out to an XML file and back, and that a damaged or
 * foreign file is refused without leaving a new list behind. The tests create a design in the test
 * database, export it into a temporary directory, import the file and compare the database rows or
 * the error text. The refusal cases are mostly made by altering one good export, so each differs
 * from a valid file in one respect. The last test needs no database and checks how a list name is
 * made unique.
 */
#include "ListenFixture.h"

#include <controls/DBTools.h>
#include <db/Error.h>
#include <lists/ListenDesignImExport.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

class ListenDesignImExportTest : public ListenFixture
{
protected:
    // Gives the path of a file in the temporary directory and writes the file only if there is
    // content. Without content the caller gets a bare path, which the export then fills.
    QString datei(const QString &name, const QByteArray &inhalt = {})
    {
        const QString pfad = m_dir.filePath(name);
        if (!inhalt.isEmpty()) {
            // Opening with WriteOnly truncates, so the same name can be used for case after case.
            // The file is closed at the end of this block, before the caller reads it.
            QFile f(pfad);
            // EXPECT and not ASSERT, because ASSERT returns without a value and cannot stand in a
            // function that returns a string.
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(inhalt);
        }
        return pfad;
    }

    // Imports the content and returns the message of the refusal, or an empty string if the import
    // went through. A database error gives the registered text if DBFehlerText finds one,
    // otherwise the engine's own message.
    QString importFehler(const QByteArray &inhalt, const QString &intern = {})
    {
        try {
            (void)TListenDesignImExport(DM->Datenbank())
                .ImportListe(datei("f.xml", inhalt), intern);
        } catch (const db::Error &e) {
            QString text;
            return DBFehlerText(e, text) ? text : e.message();
        } catch (const std::exception &e) {
            return QString::fromUtf8(e.what());
        }
        return {};
    }

    // Every column of the design and its child rows except the keys, as text ("<null>").
    QStringList inhalt(int liste)
    {
        QStringList ergebnis;
        // Appends one string per row, made of name=value pairs, so a failed comparison shows which
        // column differs. Every statement passed in must use the parameter :L.
        const auto lesen = [&](const QString &sql) {
            db::Transaction ta(DM->Datenbank(), {.readOnly = true});
            db::Query q(ta, sql);
            q.setParam("L", liste);
            q.execute();
            while (q.next()) {
                QStringList felder;
                for (int i = 0; i < q.columnCount(); ++i) {
                    const QString name = q.columnName(i);
                    // An import assigns new keys and may have to change the name, so these columns
                    // differ even when the copy is right.
                    if (name == "ID" || name == "LISTE" || name == "BEZEICHNUNG")
                        continue;
                    felder << name + "=" + (q.field(i).isNull() ? "<null>" : q.field(i).asString());
                }
                ergebnis << felder.join(',');
            }
        };
        lesen("SELECT * FROM T_LISTEN WHERE ID = :L");
        // Rows of two lists are compared by position. Sorting by ID works for this as long as the
        // import inserts them in the order of the original.
        lesen("SELECT * FROM T_LISTEN_BILDSCHIRM WHERE LISTE = :L ORDER BY ID");
        lesen("SELECT * FROM T_LISTEN_DRUCK WHERE LISTE = :L ORDER BY ID");
        lesen("SELECT * FROM T_LISTEN_LINIEN WHERE LISTE = :L ORDER BY ID");
        return ergebnis;
    }

    // Belongs to the fixture object, so each test has its own directory, and it is removed
    // together with its files when the test ends.
    QTemporaryDir m_dir;
};

TEST_F(ListenDesignImExportTest, HinUndZurueckBleibtAllesGleich)
{
    // The condition value contains angle brackets, an ampersand and quotes, all of which have a
    // meaning in XML and must come back unchanged.
    const int id = neueListe("Kälber", "Q1.KNRDISPLAY;Q1.NAME;S.F1;Q2.DATUM",
        "Q1.NAME;<>;<Tom & \"Jerry\">;AND;Q2.DATUM;IS NOT NULL;;", "Q2.DATUM;DESC", 2, 134, 201);
    // Layout values of every kind, NULLs among them.
    exec("UPDATE T_LISTEN SET SYMBOL = 3, MENUE = 'T', LINIE_ZWISCHEN = 'T', "
         "LINIE_ZWISCHEN_ZEILEN = 4, LINIE_UNTEN = 'T', LINIE_UNTEN_BREITE = NULL, RAND_OBEN = "
         "NULL, STAND = NULL, "
         "SCHRIFT = 'Times New Roman;14;BI', DATUM_VERGANGEN_FETT = 'Q2DATUM' WHERE ID = :L",
        {{"L", id}});
    // NULL has to stay apart from an empty text or 0 on the way through the file; inhalt() writes
    // it as "<null>" so that a mix-up shows.
    exec("UPDATE T_LISTEN_BILDSCHIRM SET BREITE = NULL, ZEILE = 2, WERT = 'fest', "
         "DISPLAY_FORMAT = NULL WHERE LISTE = :L AND FELD = 'S.F1'",
        {{"L", id}});
    exec("UPDATE T_LISTEN_DRUCK SET L_POSITION = NULL, TITEL_SCHRIFT = NULL, LEERZEILE = 'T' "
         "WHERE LISTE = :L AND FELD = 'Q1.NAME'",
        {{"L", id}});
    exec("INSERT INTO T_LISTEN_LINIEN (LISTE, L_POSITION, BEGINN_TITEL, ART, BREITE) "
         "VALUES (:L, -12, 'T', 'DPP', 75)",
        {{"L", id}});
    const QString pfad = datei("kaelber.xml");
    TListenDesignImExport(DM->Datenbank()).ExportListe(id, pfad);

    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\"?>\n<!-- Listen Austauschformat für HV "
                                "Bovaro -->\n<Liste ListeIntern=\"F\">"))
        << text.left(200).toStdString();
    EXPECT_TRUE(text.endsWith("</Liste>\n"));
    // The pattern stops before the quotes, so it does not fix how the writer puts those into the
    // file.
    EXPECT_TRUE(text.contains("&lt;Tom &amp; ")) << text.toStdString();
    // A UTF-8 byte order mark must not appear anywhere in the file.
    EXPECT_FALSE(text.contains("\xEF\xBB\xBF"));

    // The original is still in the database, so its name is taken. The first import therefore
    // becomes "(2)" and the next one "(3)", while everything inhalt() compares stays equal.
    const int neu = TListenDesignImExport(DM->Datenbank()).ImportListe(pfad, {});
    EXPECT_NE(neu, id);
    EXPECT_EQ(inhalt(neu), inhalt(id));
    EXPECT_EQ(rows("SELECT BEZEICHNUNG FROM T_LISTEN WHERE ID = :L", {{"L", neu}}),
        QStringList({"Kälber (2)"}));
    const int dritte = TListenDesignImExport(DM->Datenbank()).ImportListe(pfad, {});
    EXPECT_EQ(rows("SELECT BEZEICHNUNG FROM T_LISTEN WHERE ID = :L", {{"L", dritte}}),
        QStringList({"Kälber (3)"}));
}

TEST_F(ListenDesignImExportTest, EineQuelleOhneBedingungen)
{
    const int id = neueListe("Alle", "Q1.NAME");
    const QString pfad = datei("alle.xml");
    TListenDesignImExport(DM->Datenbank()).ExportListe(id, pfad);
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    EXPECT_EQ(text.count("<Quelle "), 1);
    // The space after the name matters: without it the search would also hit the <Felder> element,
    // which this file does contain.
    EXPECT_FALSE(text.contains("<Feld "));
    EXPECT_FALSE(text.contains("<Bedingungen"));
    const int neu = TListenDesignImExport(DM->Datenbank()).ImportListe(pfad, {});
    // COALESCE makes a NULL visible as -1, so a missing second source cannot be confused with a
    // stored 0. Nothing after the last bar means there are no conditions.
    EXPECT_EQ(rows("SELECT COALESCE(QUELLE2, -1), COALESCE(FELD12_1, -1), BEDINGUNGEN "
                   "FROM T_LISTEN WHERE ID = :L",
                  {{"L", neu}}),
        QStringList({"-1|-1|"}));
    EXPECT_EQ(namenDerListe(neu).size(), 5);
}

TEST_F(ListenDesignImExportTest, FehlerhafteDateienAendernNichts)
{
    const int id = neueListe("Vorlage", "Q1.NAME", "Q1.NAME;=;x;");
    const QString pfad = datei("vorlage.xml");
    TListenDesignImExport(DM->Datenbank()).ExportListe(id, pfad);
    QFile f(pfad);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray gut = f.readAll();
    // Replaces every occurrence and first checks that the text is there. Otherwise a change in the
    // format could quietly turn a case into the import of an intact file.
    const auto ersetzt = [&gut](const QByteArray &alt, const QByteArray &neu) {
        QByteArray t = gut;
        EXPECT_TRUE(t.contains(alt)) << alt.toStdString();
        return t.replace(alt, neu);
    };
    // The file with one attribute of the first element of that name set to wert (added when the
    // element lacks it), as a hand-edited file has it.
    const auto mitAttribut = [&gut](const QString &element, const QString &name,
                                 const QString &wert) {
        QString t = QString::fromUtf8(gut);
        const qsizetype a = t.indexOf("<" + element + " ");
        EXPECT_GE(a, 0) << element.toStdString();
        // The tag is taken to end at the first '>', so the attribute values of the altered element
        // must not contain one. For a self-closing element the end moves in front of the slash, so
        // that an added attribute lands inside the tag.
        qsizetype e = t.indexOf('>', a);
        if (t.at(e - 1) == '/')
            --e;
        QString tag = t.mid(a, e - a);
        // The leading space keeps "Breite" from matching inside "AutoBreite".
        const QRegularExpression re(" " + name + "=\"[^\"]*\"");
        const QString neu = " " + name + "=\"" + wert + "\"";
        if (tag.contains(re))
            tag.replace(re, neu);
        else
            tag += neu;
        return t.replace(a, e - a, tag).toUtf8();
    };
    const QByteArray tief = QByteArray("<x>").repeated(5000) + QByteArray("</x>").repeated(5000);
    const qsizetype bf = gut.indexOf("<BildschirmFeld ");
    // Copies from the opening bracket up to and including the '>'. Doubling this text later gives
    // two screen fields for a list that has one field.
    const QByteArray bildschirmFeld = gut.mid(bf, gut.indexOf('>', bf) + 1 - bf);
    // One character more than the 50 allowed for titles and list names.
    const QString lang(51, u'x');
    // One element with very many attributes, well under the size limit.
    QByteArray vieleAttribute;
    // The names are numbered because XML forbids the same attribute twice in an element. The 60000
    // attributes come to about 589,000 bytes, so the attribute limit has to refuse them and not
    // the limit of 2048 KB.
    for (int i = 0; i < 60000; ++i)
        vieleAttribute += " a" + QByteArray::number(i) + "=\"\"";
    // The first print field with 15 attributes, one more than any element of the format has;
    // a value with "=" and ">" counts once.
    const qsizetype df = gut.indexOf("<DruckFeld ") + qsizetype(qstrlen("<DruckFeld"));
    QByteArray fuenfzehn = " Extra0=\"a=b>c\"";
    // Counts the existing attributes by their equals signs and adds one for Extra0. With 11 in the
    // tag, n starts at 12 and three more follow, which makes 15. The existing values must not
    // contain "=" themselves.
    for (qsizetype n = gut.mid(df, gut.indexOf('>', df) - df).count('=') + 1; n < 15; ++n)
        fuenfzehn += " Extra" + QByteArray::number(n) + "=\"\"";
    struct Fall
    {
        const char *name;
        QByteArray inhalt;
        // The kind of built-in list the import is asked for; empty for a user's own list. The same
        // file can be right for one and wrong for the other.
        QString intern;
        // The beginning or a part of the expected message is enough.
        const char *meldung;
    };
    const Fall faelle[] = {
        {"Wurzel ohne Kinder", "<?xml version=\"1.0\"?>\n<Liste/>\n", {}, "Fehlerhafte Datei"},
        {"kein XML", "Liste", {}, "Fehlerhafte Datei"},
        {"Version 0", ersetzt("<Version>1</Version>", "<Version>0</Version>"), {},
            "Version der Datei ist fehlerhaft oder nicht gültig"},
        {"Version Text", ersetzt("<Version>1</Version>", "<Version>eins</Version>"), {},
            "Version der Datei ist fehlerhaft oder nicht gültig"},
        {"Benutzerliste fuer eingebaute Wahl", gut, "EREIGNISLISTE",
            "Dies ist keine gültige Datei"},
        {"Knoten fehlt", ersetzt("<Titel>", "<Tittel>").replace("</Titel>", "</Tittel>"), {},
            "Der Knoten \"Titel\" wurde nicht gefunden"},
        {"Attribut fehlt", ersetzt("Distinct=\"F\"", ""), {},
            "Das Attribut \"Distinct\" des Knotens \"Daten\" wurde nicht gefunden"},
        {"Zahl kaputt", ersetzt("Nr=\"1\"", "Nr=\"eins\""), {},
            "'eins' ist kein gültiger Integerwert"},
        {"Feld nicht im Katalog", ersetzt("<Felder>Q1.NAME</Felder>", "<Felder>Q1.X</Felder>"), {},
            "Das Feld \"Q1.X\" gibt es in den Datenquellen der Liste nicht."},
        {"Symbol ausserhalb", ersetzt("<Menue>", "<Symbol>9999</Symbol><Menue>"), {},
            "Das Symbol der Liste ist ungültig."},
        // Values outside what the design dialogs allow, named with their attribute.
        {"Zeile riesig", mitAttribut("BildschirmFeld", "Zeile", "2147483647"), {},
            "Der Wert \"2147483647\" von \"Zeile\" im Knoten \"BildschirmFeld\" ist nicht "
            "zulässig (erlaubt: 1 bis 99)."},
        {"Zeile 0", mitAttribut("DruckFeld", "Zeile", "0"), {},
            "Der Wert \"0\" von \"Zeile\" im Knoten \"DruckFeld\" ist nicht zulässig"},
        {"Breite 1000", mitAttribut("BildschirmFeld", "Breite", "1000"), {},
            "Der Wert \"1000\" von \"Breite\" im Knoten \"BildschirmFeld\" ist nicht "
            "zulässig (erlaubt: 0 bis 999)."},
        {"Position", mitAttribut("DruckFeld", "LPosition", "-1000"), {},
            "Der Wert \"-1000\" von \"LPosition\" im Knoten \"DruckFeld\" ist nicht zulässig"},
        {"Flag", mitAttribut("DruckFeld", "Sichtbar", "J"), {},
            "Der Wert \"J\" von \"Sichtbar\" im Knoten \"DruckFeld\" ist nicht zulässig "
            "(erlaubt: T, F)."},
        {"Ausrichtung", mitAttribut("Global", "Ausrichtung", "X"), {},
            "Der Wert \"X\" von \"Ausrichtung\" im Knoten \"Global\" ist nicht zulässig"},
        {"Menue", ersetzt("<Menue>F</Menue>", "<Menue>J</Menue>"), {},
            "Der Wert \"J\" von \"Menue\" im Knoten \"Verwaltung\" ist nicht zulässig"},
        {"Titel zu lang", mitAttribut("DruckFeld", "Titel", lang), {},
            "Der Text von \"Titel\" im Knoten \"DruckFeld\" ist zu lang (höchstens 50 "
            "Zeichen)."},
        {"Bezeichnung zu lang",
            ersetzt("<Bezeichnung>Vorlage</Bezeichnung>",
                "<Bezeichnung>" + lang.toUtf8() + "</Bezeichnung>"),
            {}, "Der Text von \"Bezeichnung\" im Knoten \"Verwaltung\" ist zu lang"},
        {"ohne Quelle", mitAttribut("Quelle", "Nr", "4"), {},
            "Die Datei nennt keine Datenquelle"},
        // Files that are cut, too deep, too large or fuller than the list.
        {"abgeschnitten", gut.left(gut.size() / 2), {},
            "Die Datei endet vorzeitig (sie ist unvollständig)."},
        {"verschachtelt", ersetzt("<Menue>", tief + "<Menue>"), {},
            "Die Elemente sind tiefer verschachtelt, als das Format erlaubt."},
        {"zu gross",
            ersetzt("<Menue>", "<!--" + QByteArray(ListenXml::kMaxDateiGroesse, ' ') + "--><Menue>"),
            {}, "Fehlerhafte Datei\n\nDie Datei ist zu groß für eine Liste (höchstens 2048 KB)."},
        {"mehr Felder als die Liste",
            ersetzt(bildschirmFeld, bildschirmFeld + bildschirmFeld), {},
            "Fehlerhafte Datei\n\nDie Datei enthält mehr Feld-Elemente (2 Bildschirm, 1 Druck) "
            "als die Liste Felder hat (1)."},
        {"ein Attribut mehr als das Format",
            QByteArray(gut).insert(df, fuenfzehn), {},
            "Element hat mehr als 14 Attribute."},
        {"Attribute ohne Ende", ersetzt("<Menue>", "<Menue" + vieleAttribute + ">"), {},
            "Element hat mehr als 14 Attribute."},
        {"Entitaeten",
            "<?xml version=\"1.0\"?>\n<!DOCTYPE Liste [<!ENTITY a \"aaaaaaaaaa\">"
            "<!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]>\n<Liste>&b;</Liste>\n",
            {}, "Fehlerhafte Datei"},
    };
    // DBFehlerText needs this entry to turn the engine's error into the German text. It is cleared
    // after the loop so that later tests do not see it.
    SetDBFehlerTexte({{"I_LISTEN_DESIGN", "Diese Angaben sind nicht möglich:\n%s"}});
    for (const Fall &fall : faelle) {
        SCOPED_TRACE(fall.name);
        // Comparing the IDs before and after shows that a refused file leaves no half-imported
        // list behind.
        const QStringList vorher = rows("SELECT ID FROM T_LISTEN ORDER BY ID");
        QElapsedTimer uhr;
        uhr.start();
        const QString meldung = importFehler(fall.inhalt, fall.intern);
        // Generous for a slow machine, but low enough to catch a reader whose time explodes with
        // deep nesting or thousands of attributes.
        EXPECT_LT(uhr.elapsed(), 5000) << "a refusal comes at once";
        // Database refusals come as the engine's error; their reason is the German text.
        EXPECT_TRUE(meldung.startsWith(QString::fromUtf8(fall.meldung))
            || meldung.contains(QString::fromUtf8(fall.meldung)))
            << meldung.toStdString();
        // Qt's XML stream reader reports a cut file in English with this word; the user must not
        // get to see that text.
        EXPECT_FALSE(meldung.contains("Premature")) << meldung.toStdString();
        EXPECT_EQ(rows("SELECT ID FROM T_LISTEN ORDER BY ID"), vorher);
    }
    ClearDBFehlerTexte();

    // A built-in design of another kind: the event list's, which a new database ships.
    const int ereignisliste
        = rows("SELECT ID FROM T_LISTEN WHERE BEDINGUNGEN = 'EREIGNISLISTE'").value(0).toInt();
    // Also catches a missing design: value(0) then gives an empty string, which becomes 0.
    ASSERT_LT(ereignisliste, 0);
    const QString intern = datei("intern.xml");
    TListenDesignImExport(DM->Datenbank()).ExportListe(ereignisliste, intern);
    QFile fi(intern);
    ASSERT_TRUE(fi.open(QIODevice::ReadOnly));
    const QByteArray internText = fi.readAll();
    // One intact file, three requests: another kind is refused, no kind is refused, and only its
    // own kind is accepted.
    EXPECT_EQ(importFehler(internText, "KALBEJOURNAL"), "Die Datei passt nicht zur Listenart");
    EXPECT_EQ(importFehler(internText, {}), "Dies ist keine gültige Datei");
    const int neu = TListenDesignImExport(DM->Datenbank()).ImportListe(intern, "EREIGNISLISTE");
    // The copy of a built-in design gets a negative ID as well and so stays among the built-in
    // ones.
    EXPECT_LT(neu, 0);
}

// A farmer keeps exported designs under version control: the same list gives the same bytes,
// with the attributes in the order the format names them.
TEST_F(ListenDesignImExportTest, ExportIstReproduzierbar)
{
    const int id = neueListe("Kälber", "Q1.KNRDISPLAY;Q1.NAME;S.F1", "Q1.NAME;<>;x;");
    // Gives the design a line between rows, and the next statements add field values and a
    // vertical position, so that the elements and attributes checked below have content to write.
    exec("UPDATE T_LISTEN SET LINIE_ZWISCHEN = 'T', LINIE_ZWISCHEN_ZEILEN = 2 WHERE ID = :L",
        {{"L", id}});
    exec("UPDATE T_LISTEN_BILDSCHIRM SET BREITE = 80, ZEILE = 1, WERT = 'fest' WHERE LISTE = :L",
        {{"L", id}});
    exec("INSERT INTO T_LISTEN_LINIEN (LISTE, L_POSITION, BEGINN_TITEL, ART, BREITE) "
         "VALUES (:L, 12, 'T', 'D', 50)",
        {{"L", id}});
    QList<QByteArray> texte;
    for (int i = 0; i < 3; ++i) {
        const QString pfad = datei(QString("kaelber%1.xml").arg(i));
        TListenDesignImExport(DM->Datenbank()).ExportListe(id, pfad);
        QFile f(pfad);
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        texte << f.readAll();
    }
    EXPECT_EQ(texte[1], texte[0]);
    EXPECT_EQ(texte[2], texte[0]);

    // Lists the attribute names of the first element with this name in the order they stand in the
    // file. The space in the search keeps "Linie" from finding "LinieZwischen". A missing element
    // gives an empty list, which the check for "Feld" relies on.
    const auto attribute = [&](const QString &element) {
        const QString text = QString::fromUtf8(texte[0]);
        const qsizetype a = text.indexOf("<" + element + " ");
        if (a < 0)
            return QStringList();
        const QString tag = text.mid(a, text.indexOf('>', a) - a);
        QStringList namen;
        const QRegularExpression re(" ([A-Za-z]+)=\"");
        for (auto it = re.globalMatch(tag); it.hasNext();)
            namen << it.next().captured(1);
        return namen;
    };
    EXPECT_EQ(attribute("BildschirmFeld"),
        QStringList({"Feld", "Breite", "AutoBreite", "Titel", "Ausrichtung", "Sichtbar", "Zeile",
            "Ueberschrift", "DisplayFormat", "Wert"}));
    // These 14 names are the full set for a print field and match the limit of 14 attributes in
    // the refusal test.
    EXPECT_EQ(attribute("DruckFeld"),
        QStringList({"Feld", "Breite", "Titel", "Ausrichtung", "Sichtbar", "LPosition", "Zeile",
            "Schrift", "TitelSchrift", "Zeilenumbruch", "Leerzeile", "SchriftSchmal",
            "DisplayFormat", "Wert"}));
    EXPECT_EQ(attribute("Global"), QStringList({"Schrift", "Ausrichtung", "MultiLineShort"}));
    EXPECT_EQ(attribute("LinieZwischen"), QStringList({"Art", "Breite", "Zeilen"}));
    EXPECT_EQ(attribute("Linie"), QStringList({"BeginnTitel", "LPosition", "Art", "Breite"}));
    EXPECT_EQ(attribute("Feld"), QStringList()); // one source: no link element
    EXPECT_EQ(attribute("Quelle"), QStringList({"Nr", "Id"}));
}

// The checks of the reader refuse nothing the program itself writes: every design a new
// database ships goes out and comes back in.
TEST_F(ListenDesignImExportTest, MitgelieferteDesignsGehenHinUndZurueck)
{
    // Each row arrives as "ID|BEDINGUNGEN"; for these designs the second part is passed to the
    // import as the kind.
    const QStringList interne
        = rows("SELECT ID, BEDINGUNGEN FROM T_LISTEN WHERE ID <= 0 ORDER BY ID");
    ASSERT_FALSE(interne.isEmpty());
    for (const QString &zeile : interne) {
        const int id = zeile.section('|', 0, 0).toInt();
        SCOPED_TRACE(zeile.toStdString());
        const QString pfad = datei(QString("intern%1.xml").arg(-id));
        TListenDesignImExport(DM->Datenbank()).ExportListe(id, pfad);
        int neu = 0;
        // Catching here reports the failing design and lets the loop go on to the others. neu then
        // stays 0, which also fails the check below, since no ID here is above 0.
        try {
            // section with only a start takes everything after the first bar, so a further bar in
            // the text would not cut it short.
            neu = TListenDesignImExport(DM->Datenbank()).ImportListe(pfad, zeile.section('|', 1));
        } catch (const std::exception &e) {
            ADD_FAILURE() << e.what();
        }
        EXPECT_LT(neu, id);
    }
}

TEST(ListenName, EindeutigeNamen)
{
    const QString lang = QString(48, u'x');
    struct Fall
    {
        const char *name;
        QString neu;
        QStringList vorhanden;
        QString ergebnis;
    };
    // The smallest free number from 2 upwards wins, so a gap is filled. In the case with ten names
    // the list is in text order and ends with "K (9)"; going by the last entry would give 10,
    // which is taken. For the long name, 48 characters plus the 4 of " (2)" would be 52, so the
    // name is cut to 46.
    const Fall faelle[] = {
        {"frei", "Kühe", {"Kühe trocken"}, "Kühe"},
        {"zweite", "Kälber", {"Kälber"}, "Kälber (2)"},
        {"dritte", "Kälber", {"Kälber", "Kälber (2)"}, "Kälber (3)"},
        {"Luecke", "Kälber", {"Kälber", "Kälber (3)"}, "Kälber (2)"},
        {"zehn nach neun", "K",
            {"K", "K (10)", "K (2)", "K (3)", "K (4)", "K (5)", "K (6)", "K (7)", "K (8)", "K (9)"},
            "K (11)"},
        {"zu lang", lang, {lang}, QString(46, u'x') + " (2)"},
    };
    for (const Fall &f : faelle) {
        SCOPED_TRACE(f.name);
        const QString e = EindeutigerListenName(f.neu, f.vorhanden);
        EXPECT_EQ(e, f.ergebnis);
        // 50 is the same limit the import applies to the name in a file.
        EXPECT_LE(e.size(), 50);
    }
}

} // namespace
