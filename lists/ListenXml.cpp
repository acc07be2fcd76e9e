// The exchange file's XML: the element tree of one design, written and read without the
// database.
#include "ListenDesignImExport.h"

#include <QDomDocument>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

using namespace Qt::StringLiterals;

namespace {

// How a column travels: a not-null flag or text (required), a nullable text (always written,
// empty reads as NULL), an optional text, a nullable integer (left out when NULL), a required
// integer.
enum class Art { Pflicht, Text, TextOptional, Zahl, ZahlPflicht };

// What a value may be when it is read: integers from von to bis, texts up to laenge characters
// and, where codes is set, one of the codes (separated by "|"). The bounds are those of the
// design dialogs and the table columns, so an imported design is one the dialogs could make.
struct Grenze
{
    // Equal values of von and bis switch the range check off; {0, 0} therefore accepts any integer
    // and not just 0.
    int von = 0;
    int bis = 0;
    // 0 means no length check. Where codes is set the length is not consulted, because textIn
    // returns before it.
    int laenge = 0;
    const char *codes = nullptr;
};

constexpr Grenze kFlag{0, 0, 1, "T|F"};
constexpr Grenze kAusrichtung{0, 0, 1, "L|C|R"};
constexpr Grenze kFeld{0, 0, 31, nullptr};
constexpr Grenze kText50{0, 0, 50, nullptr};
constexpr Grenze kFormat{0, 0, 10, nullptr};
constexpr Grenze kZeile{1, 99, 0, nullptr};
constexpr Grenze kPosition{-999, 9999, 0, nullptr};
constexpr Grenze kLinienArt{0, 0, 3, "S|D|P|DP|DPP"};
constexpr Grenze kLinienBreite{0, 200, 0, nullptr};

// Ties an XML name to a database column, its kind and its bounds. Writing and reading run over the
// same tables, so a column added to a table takes part in both directions.
struct Spalte
{
    const char *xml;
    const char *db;
    Art art;
    // Writing does not look at the bounds, so the entries built on the spot for writing leave them
    // out; those for reading must name them.
    Grenze grenze = {};
};

// The order of the entries is the order of the attributes in the file, so moving one changes the
// bytes of an exported design.
const Spalte bildschirmSpalten[] = {{"Feld", "FELD", Art::Pflicht, kFeld},
    {"Breite", "BREITE", Art::Zahl, {0, 999}}, {"AutoBreite", "AUTOBREITE", Art::Pflicht, kFlag},
    {"Titel", "TITEL", Art::Text, kText50}, {"Ausrichtung", "AUSRICHTUNG", Art::Text, kAusrichtung},
    {"Sichtbar", "SICHTBAR", Art::Pflicht, kFlag}, {"Zeile", "ZEILE", Art::Zahl, kZeile},
    {"Ueberschrift", "UEBERSCHRIFT", Art::Pflicht, kFlag},
    {"DisplayFormat", "DISPLAY_FORMAT", Art::Text, kFormat},
    {"Wert", "WERT", Art::TextOptional, kText50}};

// These 14 entries make DruckFeld the element with the most attributes. One more entry needs a
// higher kMaxAttribute in pruefeAttribute, or files with all attributes would be refused.
const Spalte druckSpalten[] = {{"Feld", "FELD", Art::Pflicht, kFeld},
    {"Breite", "BREITE", Art::Zahl, {0, 9999}}, {"Titel", "TITEL", Art::Text, kText50},
    {"Ausrichtung", "AUSRICHTUNG", Art::Text, kAusrichtung},
    {"Sichtbar", "SICHTBAR", Art::Pflicht, kFlag},
    {"LPosition", "L_POSITION", Art::Zahl, kPosition}, {"Zeile", "ZEILE", Art::Zahl, kZeile},
    {"Schrift", "SCHRIFT", Art::Text, kText50},
    {"TitelSchrift", "TITEL_SCHRIFT", Art::Text, kText50},
    {"Zeilenumbruch", "ZEILENUMBRUCH", Art::Pflicht, kFlag},
    {"Leerzeile", "LEERZEILE", Art::Pflicht, kFlag},
    {"SchriftSchmal", "SCHRIFTSCHMAL", Art::Pflicht, kFlag},
    {"DisplayFormat", "DISPLAY_FORMAT", Art::Text, kFormat},
    {"Wert", "WERT", Art::TextOptional, kText50}};

const Spalte linienSpalten[] = {{"BeginnTitel", "BEGINN_TITEL", Art::Pflicht, kFlag},
    {"LPosition", "L_POSITION", Art::ZahlPflicht, kPosition},
    {"Art", "ART", Art::Pflicht, kLinienArt}, {"Breite", "BREITE", Art::ZahlPflicht, kLinienBreite}};

const Spalte globalAttribute[] = {{"Schrift", "SCHRIFT", Art::Text, kText50},
    {"Ausrichtung", "AUSRICHTUNG", Art::Pflicht, kAusrichtung},
    {"MultiLineShort", "MULTI_LINE_SHORT_DRUCK", Art::Pflicht, kFlag}};

// Unlike globalAttribute, these values travel as child elements of Global, each with its value as
// text.
const Spalte globalElemente[] = {{"Stand", "STAND", Art::Text, {0, 0, 1, "N|L|R"}},
    {"PapierAusrichtung", "PAPIER_AUSRICHTUNG", Art::Pflicht, {0, 0, 1, "H|Q"}},
    {"RandLinks", "RAND_LINKS", Art::Zahl, {0, 999}},
    {"RandRechts", "RAND_RECHTS", Art::Zahl, {0, 999}},
    {"RandOben", "RAND_OBEN", Art::Zahl, {0, 999}},
    {"RandUnten", "RAND_UNTEN", Art::Zahl, {0, 999}},
    {"DatumVergangenFett", "DATUM_VERGANGEN_FETT", Art::Pflicht, kFeld}};

// A horizontal line has no flag of its own in the file: the element's presence stands for "T" in
// the flag column. zeilen is null for the lines without such a column, and both directions then
// skip the attribute.
struct Linie
{
    const char *xml;
    const char *flag;
    const char *art;
    const char *breite;
    const char *zeilen;
};
const Linie horizontaleLinien[] = {{"LinieUeberTitel", "LINIE_UEBER_TITEL", "LINIE_UEBER_TITEL_ART",
                                       "LINIE_UEBER_TITEL_BREITE", nullptr},
    {"LinieUnterTitel", "LINIE_UNTER_TITEL", "LINIE_UNTER_TITEL_ART", "LINIE_UNTER_TITEL_BREITE",
        nullptr},
    {"LinieZwischen", "LINIE_ZWISCHEN", "LINIE_ZWISCHEN_ART", "LINIE_ZWISCHEN_BREITE",
        "LINIE_ZWISCHEN_ZEILEN"},
    {"LinieUnten", "LINIE_UNTEN", "LINIE_UNTEN_ART", "LINIE_UNTEN_BREITE", nullptr}};

QString s(const char *text)
{
    return QString::fromLatin1(text);
}

bool istNull(const db::Value &v)
{
    return std::holds_alternative<std::monostate>(v);
}

QString alsText(const db::Value &v)
{
    if (const auto *t = std::get_if<QString>(&v))
        return *t;
    if (const auto *i = std::get_if<int>(&v))
        return QString::number(*i);
    if (const auto *l = std::get_if<qint64>(&v))
        return QString::number(*l);
    // NULL ends up here as an empty text, which is how a nullable text column is written. A value
    // of a type not listed above does too.
    return {};
}

// A column missing from the row reads like NULL and gives an empty text.
QString wert(const TListenDesign::Zeile &zeile, const char *spalte)
{
    return alsText(zeile.value(s(spalte))).trimmed();
}

[[noreturn]] void knotenFehlt(const QString &name)
{
    throw ListenDateiFehler(u"Der Knoten \"%1\" wurde nicht gefunden"_s.arg(name));
}

[[noreturn]] void attributFehlt(const QString &attribut, const QString &knoten)
{
    throw ListenDateiFehler(
        u"Das Attribut \"%1\" des Knotens \"%2\" wurde nicht gefunden"_s.arg(attribut, knoten));
}

// Blanks around the number are accepted, so " 5 " gives 5. An empty text or a number beyond the
// range of int is refused.
int zahl(const QString &text)
{
    bool ok = false;
    const int z = text.trimmed().toInt(&ok);
    if (!ok)
        throw ListenDateiFehler(u"'%1' ist kein gültiger Integerwert"_s.arg(text));
    return z;
}

[[noreturn]] void unzulaessig(
    const QString &name, const QString &knoten, const QString &text, const QString &erlaubt)
{
    // Passing the four texts in one arg call keeps a "%1" inside the file's value from being taken
    // as a placeholder. The value is cut to 60 characters to keep the message short.
    throw ListenDateiFehler(
        u"Der Wert \"%1\" von \"%2\" im Knoten \"%3\" ist nicht zulässig (erlaubt: %4)."_s.arg(
            text.left(60), name, knoten, erlaubt));
}

int zahlIn(const QString &text, const Grenze &g, const QString &name, const QString &knoten)
{
    const int z = zahl(text);
    // For {0, 999} the text "1000" is refused, while "999" passes.
    if (g.von != g.bis && (z < g.von || z > g.bis))
        unzulaessig(name, knoten, text, u"%1 bis %2"_s.arg(g.von).arg(g.bis));
    return z;
}

// A text checked against its codes and its column's length (counted in characters, as the
// database counts them).
QString textIn(const QString &text, const Grenze &g, const QString &name, const QString &knoten)
{
    // An empty code passes here, because whether a value may be empty depends on the column's
    // kind. lese and leseDruck check that for required columns. The comparison is case-sensitive:
    // "t" is not "T".
    if (g.codes) {
        const QString code = text.trimmed();
        if (!code.isEmpty() && !QString::fromLatin1(g.codes).split(u'|').contains(code))
            unzulaessig(name, knoten, text, QString::fromLatin1(g.codes).replace(u'|', u", "_s));
        return code;
    }
    // QString's own size counts UTF-16 units, so a character outside the basic plane would count
    // twice. Fifty such characters have size 100 but still fit a limit of 50 here.
    if (g.laenge > 0 && text.toUcs4().size() > g.laenge)
        throw ListenDateiFehler(
            u"Der Text von \"%1\" im Knoten \"%2\" ist zu lang (höchstens %3 Zeichen)."_s.arg(
                name, knoten)
                .arg(g.laenge));
    return text;
}

// Finds the first direct child of that name; an element deeper in the tree does not count. The
// result is never null, as a missing one ends in an exception.
QDomElement kind(const QDomElement &eltern, const QString &name)
{
    const QDomElement e = eltern.firstChildElement(name);
    if (e.isNull())
        knotenFehlt(name);
    return e;
}

// ---- writing
// A stream writer puts the attributes in the order they are written, which is the order the
// format names: the same design always gives the same bytes.

void schreibe(QXmlStreamWriter &w, const Spalte &sp, const TListenDesign::Zeile &zeile)
{
    const db::Value v = zeile.value(s(sp.db));
    // The missing attribute is the mark for NULL, since lese refuses an empty text for an integer.
    if ((sp.art == Art::Zahl) && istNull(v))
        return;
    // Required values lose blanks at both ends. Nullable texts go out as they are stored.
    w.writeAttribute(s(sp.xml), sp.art == Art::Pflicht ? alsText(v).trimmed() : alsText(v));
}

void textElement(QXmlStreamWriter &w, const QString &name, const QString &text)
{
    w.writeTextElement(name, text);
}

// Writes the elements Daten and Verwaltung from the list row; leseDaten is the counterpart and
// takes both back.
void schreibeDaten(QXmlStreamWriter &w, const TListenDesign::Zeile &l)
{
    w.writeStartElement(QStringLiteral("Daten"));
    w.writeAttribute(QStringLiteral("Distinct"), wert(l, "DIST"));
    // Nr keeps the position of a source, so a gap survives: a list with QUELLE1 and QUELLE3 writes
    // Nr 1 and 3.
    for (int n = 1; n <= 3; ++n) {
        const db::Value q = l.value(u"QUELLE%1"_s.arg(n));
        if (istNull(q))
            continue;
        w.writeEmptyElement(QStringLiteral("Quelle"));
        w.writeAttribute(QStringLiteral("Nr"), QString::number(n));
        w.writeAttribute(QStringLiteral("Id"), alsText(q));
    }
    // QuelleA and QuelleB carry the IDs of the linked sources, not their positions. With QUELLE1 =
    // 4 and QUELLE2 = 9 the element says QuelleA="4" QuelleB="9", and leseQuellen searches for
    // exactly this pair.
    const auto feld = [&](const char *qa, const char *qb, const char *fa, const char *fb) {
        w.writeEmptyElement(QStringLiteral("Feld"));
        w.writeAttribute(QStringLiteral("QuelleA"), wert(l, qa));
        w.writeAttribute(QStringLiteral("QuelleB"), wert(l, qb));
        w.writeAttribute(QStringLiteral("FeldA"), wert(l, fa));
        w.writeAttribute(QStringLiteral("FeldB"), wert(l, fb));
    };
    if (!istNull(l.value(QStringLiteral("QUELLE2"))))
        feld("QUELLE1", "QUELLE2", "FELD12_1", "FELD12_2");
    if (!istNull(l.value(QStringLiteral("QUELLE3"))))
        feld("QUELLE2", "QUELLE3", "FELD23_2", "FELD23_3");
    textElement(w, QStringLiteral("Felder"), alsText(l.value("FELDER")));
    for (const auto &[xml, db] :
        {std::pair{"Bedingungen", "BEDINGUNGEN"}, std::pair{"Sortierung", "SORTIERUNG"}}) {
        // Both elements are left out when empty, and leseDaten turns a missing one back into an
        // empty text. For a built-in list, Bedingungen holds the list kind that Lesen compares.
        const QString text = alsText(l.value(s(db)));
        if (!text.isEmpty())
            textElement(w, s(xml), text);
    }
    // The two statements go out for information only; leseDaten does not take them back.
    textElement(w, QStringLiteral("SQL"), alsText(l.value("SQL")));
    textElement(w, QStringLiteral("SQL-SW"), alsText(l.value("SQL_SW")));
    w.writeEndElement();

    w.writeStartElement(QStringLiteral("Verwaltung"));
    textElement(w, QStringLiteral("Bezeichnung"), alsText(l.value(QStringLiteral("BEZEICHNUNG"))));
    textElement(w, QStringLiteral("Titel"), alsText(l.value(QStringLiteral("TITEL"))));
    textElement(w, QStringLiteral("Menue"), wert(l, "MENUE"));
    if (!istNull(l.value(QStringLiteral("SYMBOL"))))
        textElement(w, QStringLiteral("Symbol"), wert(l, "SYMBOL"));
    w.writeEndElement();
}

// Global is filled from the list row, followed by one element per print row and per line row. The
// order of the rows in the design is their order in the file.
void schreibeDruck(QXmlStreamWriter &w, const TListenDesign &design)
{
    const TListenDesign::Zeile &l = design.liste;
    w.writeStartElement(QStringLiteral("Druck"));
    w.writeStartElement(QStringLiteral("Global"));
    for (const Spalte &sp : globalAttribute)
        schreibe(w, sp, l);
    for (const Spalte &sp : globalElemente) {
        const db::Value v = l.value(s(sp.db));
        // As with attributes, a NULL integer has no element. A NULL text such as STAND is written
        // as an empty element, because leseDruck insists on finding it.
        if (sp.art == Art::Zahl && istNull(v))
            continue;
        textElement(w, s(sp.xml), alsText(v).trimmed());
    }
    for (const Linie &linie : horizontaleLinien) {
        // A line that is switched off leaves no trace: its type and width are not exported even if
        // the row still holds them.
        if (wert(l, linie.flag) != u"T")
            continue;
        // The attributes that follow still belong to this element; the writer closes the tag when
        // the next element begins.
        w.writeEmptyElement(s(linie.xml));
        schreibe(w, {"Art", linie.art, Art::Text}, l);
        schreibe(w, {"Breite", linie.breite, Art::Zahl}, l);
        if (linie.zeilen)
            schreibe(w, {"Zeilen", linie.zeilen, Art::Zahl}, l);
    }
    w.writeEndElement();
    for (const TListenDesign::Zeile &zeile : design.druck) {
        w.writeEmptyElement(QStringLiteral("DruckFeld"));
        for (const Spalte &sp : druckSpalten)
            schreibe(w, sp, zeile);
    }
    for (const TListenDesign::Zeile &zeile : design.linien) {
        w.writeEmptyElement(QStringLiteral("Linie"));
        for (const Spalte &sp : linienSpalten)
            schreibe(w, sp, zeile);
    }
    w.writeEndElement();
}

// ---- reading

db::Value lese(const QDomElement &e, const Spalte &sp)
{
    const QString name = s(sp.xml);
    // A missing attribute means NULL for an optional text and a nullable integer. A nullable text
    // must be present even when it is empty, because the export writes it in that form.
    if (!e.hasAttribute(name)) {
        if (sp.art == Art::Pflicht || sp.art == Art::Text || sp.art == Art::ZahlPflicht)
            attributFehlt(name, e.tagName());
        return {};
    }
    const QString text = e.attribute(name);
    switch (sp.art) {
    case Art::Zahl:
    case Art::ZahlPflicht:
        // An integer attribute that is present must hold a number: Breite="" is refused, and
        // leaving Breite out is the way to say NULL.
        return zahlIn(text, sp.grenze, name, e.tagName());
    case Art::Text:
    case Art::TextOptional:
        return text.isEmpty() ? db::Value{} : db::Value{textIn(text, sp.grenze, name, e.tagName())};
    case Art::Pflicht:
        break;
    }
    // textIn lets an empty code through, so a required column has to be stopped here:
    // AutoBreite="" would otherwise reach a flag column as an empty text.
    if (sp.grenze.codes && text.trimmed().isEmpty())
        unzulaessig(name, e.tagName(), text,
            QString::fromLatin1(sp.grenze.codes).replace(u'|', u", "_s));
    return textIn(text, sp.grenze, name, e.tagName());
}

// The text of a required element, checked like an attribute.
QString elementText(const QDomElement &eltern, const QString &name, const Grenze &g)
{
    return textIn(kind(eltern, name).text(), g, name, eltern.tagName());
}

QString pflichtAttribut(const QDomElement &e, const QString &name)
{
    if (!e.hasAttribute(name))
        attributFehlt(name, e.tagName());
    return e.attribute(name);
}

// The list's sources and link fields: the first Quelle with Nr n, the first Feld that links
// the two sources (an empty source counts as 0).
void leseQuellen(const QDomElement &daten, TListenDesign::Zeile &l)
{
    for (int n = 1; n <= 3; ++n) {
        // The column is set to NULL first, so it is in the row even when no Quelle has this
        // number.
        l[u"QUELLE%1"_s.arg(n)] = db::Value{};
        for (QDomElement q = daten.firstChildElement(QStringLiteral("Quelle")); !q.isNull();
             q = q.nextSiblingElement(QStringLiteral("Quelle"))) {
            // Nr must be an integer in each element the search reaches. An element with another
            // number, such as 7, is passed over without an error.
            if (zahl(pflichtAttribut(q, QStringLiteral("Nr"))) == n) {
                l[u"QUELLE%1"_s.arg(n)] = zahl(pflichtAttribut(q, QStringLiteral("Id")));
                break;
            }
        }
    }
    const auto quelle = [&](int n) {
        const db::Value v = l.value(u"QUELLE%1"_s.arg(n));
        // std::get<int> cannot fail here, as the loop above stores nothing but NULL or an int in
        // these columns.
        return istNull(v) ? 0 : std::get<int>(v);
    };
    // Sets the two link columns of a source pair, or leaves both NULL when no Feld names the pair.
    // The sources must have been read before, as their IDs are the search key.
    const auto verbindung = [&](int a, int b, const char *fa, const char *fb) {
        l[s(fa)] = db::Value{};
        l[s(fb)] = db::Value{};
        for (QDomElement f = daten.firstChildElement(QStringLiteral("Feld")); !f.isNull();
             f = f.nextSiblingElement(QStringLiteral("Feld"))) {
            // The direction counts: for sources 4 and 9 a Feld with QuelleA="9" and QuelleB="4" is
            // no match.
            if (zahl(pflichtAttribut(f, QStringLiteral("QuelleA"))) == quelle(a)
                && zahl(pflichtAttribut(f, QStringLiteral("QuelleB"))) == quelle(b)) {
                l[s(fa)] = zahl(pflichtAttribut(f, QStringLiteral("FeldA")));
                l[s(fb)] = zahl(pflichtAttribut(f, QStringLiteral("FeldB")));
                return;
            }
        }
    };
    verbindung(1, 2, "FELD12_1", "FELD12_2");
    verbindung(2, 3, "FELD23_2", "FELD23_3");
}

void leseDaten(const QDomElement &root, TListenDesign::Zeile &l)
{
    const QDomElement daten = kind(root, QStringLiteral("Daten"));
    l[QStringLiteral("DIST")] = lese(daten, {"Distinct", "DIST", Art::Pflicht, kFlag});
    leseQuellen(daten, l);
    // Limit for the three long texts of the list: Felder, Bedingungen and Sortierung.
    constexpr Grenze kLang{0, 0, 1000, nullptr};
    l[QStringLiteral("FELDER")] = elementText(daten, QStringLiteral("Felder"), kLang);
    for (const auto &[xml, db] :
        {std::pair{"Bedingungen", "BEDINGUNGEN"}, std::pair{"Sortierung", "SORTIERUNG"}}) {
        const QDomElement e = daten.firstChildElement(s(xml));
        // A missing element gives an empty text here and not NULL, unlike the optional columns
        // that go through lese.
        l[s(db)] = e.isNull() ? QString() : textIn(e.text(), kLang, s(xml), daten.tagName());
    }
    // The SQL and SQL-SW elements of the file are ignored, and the columns start empty. A
    // statement that stands in the file thus has no influence on the design.
    l[QStringLiteral("SQL")] = QString();
    l[QStringLiteral("SQL_SW")] = QString();

    const QDomElement verwaltung = kind(root, QStringLiteral("Verwaltung"));
    l[QStringLiteral("BEZEICHNUNG")]
        = elementText(verwaltung, QStringLiteral("Bezeichnung"), kText50);
    l[QStringLiteral("TITEL")] = elementText(verwaltung, QStringLiteral("Titel"), kText50);
    const QString menue = kind(verwaltung, QStringLiteral("Menue")).text().trimmed();
    // This check also catches the empty text, which textIn would let pass.
    if (menue != u"T" && menue != u"F")
        unzulaessig(QStringLiteral("Menue"), verwaltung.tagName(), menue, QStringLiteral("T, F"));
    l[QStringLiteral("MENUE")] = menue;
    const QDomElement symbol = verwaltung.firstChildElement(QStringLiteral("Symbol"));
    // A missing Symbol means NULL, but an empty one is refused, because zahl accepts no empty
    // text.
    l[QStringLiteral("SYMBOL")] = symbol.isNull() ? db::Value{} : db::Value{zahl(symbol.text())};
}

// Counterpart of schreibeDruck: fills the print columns of the list row, then appends the print
// rows and line rows in the order of the file.
void leseDruck(const QDomElement &root, TListenDesign &design)
{
    TListenDesign::Zeile &l = design.liste;
    const QDomElement druck = kind(root, QStringLiteral("Druck"));
    const QDomElement global = kind(druck, QStringLiteral("Global"));
    for (const Spalte &sp : globalAttribute)
        l[s(sp.db)] = lese(global, sp);
    for (const Spalte &sp : globalElemente) {
        const QDomElement e = global.firstChildElement(s(sp.xml));
        // Only integer elements may be missing. Stand can be NULL, but its element has to be there
        // and be empty.
        if (e.isNull() && sp.art != Art::Zahl)
            knotenFehlt(s(sp.xml));
        // Codes are trimmed before the tests below, so an element holding nothing but blanks
        // counts as empty: NULL for Stand, an error for PapierAusrichtung.
        const QString text = sp.grenze.codes ? e.text().trimmed() : e.text();
        // Only integers get here without an element; the check above has thrown for the other
        // kinds.
        if (e.isNull())
            l[s(sp.db)] = db::Value{};
        else if (sp.art == Art::Zahl)
            l[s(sp.db)] = zahlIn(text, sp.grenze, s(sp.xml), global.tagName());
        else if (sp.art == Art::Text && text.isEmpty())
            l[s(sp.db)] = db::Value{};
        else if (sp.art == Art::Pflicht && sp.grenze.codes && text.isEmpty())
            unzulaessig(s(sp.xml), global.tagName(), text,
                QString::fromLatin1(sp.grenze.codes).replace(u'|', u", "_s));
        else
            l[s(sp.db)] = textIn(text, sp.grenze, s(sp.xml), global.tagName());
    }
    for (const Linie &linie : horizontaleLinien) {
        const QDomElement e = global.firstChildElement(s(linie.xml));
        l[s(linie.flag)] = e.isNull() ? QStringLiteral("F") : QStringLiteral("T");
        // The type and width columns of an absent line get no entry in the row, and looking them
        // up gives the default value, NULL.
        if (e.isNull())
            continue;
        l[s(linie.art)] = lese(e, {"Art", linie.art, Art::Text, kLinienArt});
        l[s(linie.breite)] = lese(e, {"Breite", linie.breite, Art::Zahl, kLinienBreite});
        // Just LinieZwischen has this column. The attribute may be missing, otherwise it must lie
        // between 1 and 10.
        if (linie.zeilen)
            l[s(linie.zeilen)] = lese(e, {"Zeilen", linie.zeilen, Art::Zahl, {1, 10}});
    }
    for (QDomElement e = druck.firstChildElement(QStringLiteral("DruckFeld")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("DruckFeld"))) {
        TListenDesign::Zeile zeile;
        for (const Spalte &sp : druckSpalten)
            zeile[s(sp.db)] = lese(e, sp);
        design.druck.append(zeile);
    }
    for (QDomElement e = druck.firstChildElement(QStringLiteral("Linie")); !e.isNull();
         e = e.nextSiblingElement(QStringLiteral("Linie"))) {
        TListenDesign::Zeile zeile;
        for (const Spalte &sp : linienSpalten)
            zeile[s(sp.db)] = lese(e, sp);
        design.linien.append(zeile);
    }
}

[[noreturn]] void fehlerhaft(const QString &grund)
{
    // Common heading for files refused because of their structure; the functions above name a
    // single node or value instead.
    throw ListenDateiFehler(u"Fehlerhafte Datei\n\n"_s + grund);
}

QString leserFehler(const QXmlStreamReader &leser)
{
    QString grund;
    // Only the premature end gets a sentence of its own. Qt's own error text is not passed on, so
    // the message stays in one language.
    switch (leser.error()) {
    case QXmlStreamReader::PrematureEndOfDocumentError:
        grund = u"Die Datei endet vorzeitig (sie ist unvollständig)."_s;
        break;
    default:
        grund = u"Der Inhalt ist kein gültiges XML."_s;
        break;
    }
    return u"Zeile %1: %2"_s.arg(leser.lineNumber()).arg(grund);
}

// Attributes of each start tag, counted over the bytes before a parser sees them: a parser
// compares each new attribute with every one before it, so one tag with a hundred thousand of
// them would hold the program for minutes. No element of the format has more than 14.
void pruefeAttribute(const QByteArray &daten)
{
    // Matches druckSpalten, the longest of the attribute tables with 14 entries.
    constexpr int kMaxAttribute = 14;
    const QByteArrayView text(daten);
    // Returns the position right after the end mark. Without one it returns the end of the data,
    // so the outer loop finds no further "<" and stops.
    const auto bis = [&](qsizetype ab, const char *ende) {
        const qsizetype i = text.indexOf(QByteArrayView(ende), ab);
        return i < 0 ? text.size() : i + qsizetype(qstrlen(ende));
    };
    qsizetype i = 0;
    while ((i = text.indexOf('<', i)) >= 0) {
        ++i;
        const QByteArrayView rest = text.sliced(i);
        // Comments and CDATA sections may contain "<", "=" and ">" as plain text, so they are
        // skipped up to their own end marks. Both must be tested before the plain "!" further
        // down, which would stop at the first ">".
        if (rest.startsWith("!--")) {
            i = bis(i, "-->");
            continue;
        }
        if (rest.startsWith("![CDATA[")) {
            i = bis(i, "]]>");
            continue;
        }
        if (rest.startsWith("?")) {
            i = bis(i, "?>");
            continue;
        }
        if (rest.startsWith("!") || rest.startsWith("/")) {
            i = bis(i, ">");
            continue;
        }
        // A start tag: its attributes are the "=" outside quoted values up to its ">".
        const qsizetype anfang = i;
        int attribute = 0;
        // The quote character that opened the current value, or 0 outside a value. In a="x=1>y"
        // the second "=" is not counted and the ">" does not end the tag.
        char zeichen = 0;
        for (; i < text.size(); ++i) {
            const char c = text.at(i);
            if (zeichen != 0) {
                // Only the same character closes the value, so an apostrophe inside double quotes
                // is part of the text.
                if (c == zeichen)
                    zeichen = 0;
            } else if (c == '"' || c == '\'') {
                zeichen = c;
            } else if (c == '=') {
                // The fifteenth "=" of a tag is the first to be refused. The line in the message
                // is that of the tag's beginning: the line breaks before it plus one.
                if (++attribute > kMaxAttribute)
                    fehlerhaft(u"Zeile %1: Ein Element hat mehr als %2 Attribute."_s
                            .arg(text.first(anfang).count('\n') + 1)
                            .arg(kMaxAttribute));
            } else if (c == '>') {
                // Leaves only the inner loop; the search for the next "<" goes on from this
                // position.
                break;
            }
        }
    }
}

// A pass over the stream before the tree is built, so that the tree stays small: the parser of
// Qt expands the entities a document type definition declares and a file of ours never has
// one; the format has four levels of elements; a list has a screen and a print element per
// field at most, and a few other elements.
void pruefeVorab(const QByteArray &daten)
{
    // Lesen takes bytes from any caller, so the limit is checked here as well, before the first
    // pass over the data. The message gives it as 2048 KB.
    if (daten.size() > ListenXml::kMaxDateiGroesse)
        fehlerhaft(u"Die Datei ist zu groß für eine Liste (höchstens %1 KB)."_s.arg(
            ListenXml::kMaxDateiGroesse / 1024));
    // This has to come before the stream reader below, which is already a parser that compares
    // attributes.
    pruefeAttribute(daten);
    // The deepest path is Liste, Druck, Global and an element such as Stand or LinieUnten.
    constexpr int kMaxTiefe = 4;
    constexpr int kMaxLinien = 1000;
    constexpr int kMaxSonstige = 100;
    QXmlStreamReader leser(daten);
    int tiefe = 0;
    qsizetype bildschirmFelder = 0;
    qsizetype druckFelder = 0;
    qsizetype linien = 0;
    qsizetype sonstige = 0;
    QString felder;
    bool inFelder = false;
    while (!leser.atEnd()) {
        // readNext moves the reader by one token; the cases keep the depth and the counters in
        // step with it.
        switch (leser.readNext()) {
        case QXmlStreamReader::DTD:
            // No break is needed, as fehlerhaft does not return.
            fehlerhaft(u"Die Datei enthält eine Dokumenttyp-Definition."_s);
        case QXmlStreamReader::StartElement: {
            if (++tiefe > kMaxTiefe)
                fehlerhaft(u"Zeile %1: Die Elemente sind tiefer verschachtelt, als das Format "
                           "erlaubt."_s.arg(leser.lineNumber()));
            // The view points into the reader's data and is valid until the next readNext, which
            // is enough for the comparisons in this case.
            const QStringView name = leser.name();
            // The three repeated elements have counters of their own at level 3. The same names at
            // another level fall under the limit for the remaining elements.
            if (tiefe == 3 && name == u"BildschirmFeld")
                ++bildschirmFelder;
            else if (tiefe == 3 && name == u"DruckFeld")
                ++druckFelder;
            else if (tiefe == 3 && name == u"Linie")
                ++linien;
            else if (++sonstige > kMaxSonstige)
                fehlerhaft(u"Zeile %1: Die Datei enthält zu viele Elemente."_s.arg(
                    leser.lineNumber()));
            if (linien > kMaxLinien)
                fehlerhaft(u"Die Datei enthält mehr als %1 Linien."_s.arg(kMaxLinien));
            // Text is collected from the first Felder that has any, so a second one cannot raise
            // the number of fields allowed below.
            inFelder = tiefe == 3 && name == u"Felder" && felder.isEmpty();
            break;
        }
        case QXmlStreamReader::EndElement:
            --tiefe;
            inFelder = false;
            break;
        case QXmlStreamReader::Characters:
            // The reader may deliver one text in several pieces, hence the appending.
            if (inFelder)
                felder += leser.text();
            break;
        default:
            break;
        }
    }
    // atEnd is also true after an error, so leaving the loop does not mean that the document was
    // complete.
    if (leser.hasError())
        fehlerhaft(leserFehler(leser));
    // Empty parts do not count: "Q1.NAME;S.N1;" has two fields, and a third DruckFeld would be
    // refused. Fewer elements than fields are accepted.
    const qsizetype anzahl = felder.split(u';', Qt::SkipEmptyParts).size();
    if (bildschirmFelder > anzahl || druckFelder > anzahl)
        fehlerhaft(u"Die Datei enthält mehr Feld-Elemente (%1 Bildschirm, %2 Druck) als die "
                   "Liste Felder hat (%3)."_s.arg(bildschirmFelder)
                .arg(druckFelder)
                .arg(anzahl));
}

} // namespace

namespace ListenXml {

// Builds the text in the fixed order Version, Daten, Verwaltung, Bildschirm, Druck. Values are not
// checked against their bounds here; that happens in Lesen.
QByteArray Schreiben(const TListenDesign &design)
{
    QByteArray text;
    QXmlStreamWriter w(&text);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    // The declaration names no encoding, so a reader assumes UTF-8, which is what the writer
    // produces.
    w.writeProcessingInstruction(QStringLiteral("xml"), QStringLiteral("version=\"1.0\""));
    w.writeComment(QStringLiteral(" Listen Austauschformat für HV Bovaro "));
    w.writeStartElement(QStringLiteral("Liste"));
    w.writeAttribute(QStringLiteral("ListeIntern"), design.intern ? u"T"_s : u"F"_s);
    textElement(w, QStringLiteral("Version"), QStringLiteral("1"));
    schreibeDaten(w, design.liste);

    w.writeStartElement(QStringLiteral("Bildschirm"));
    // The list row has two such flags: the one for the screen sits on Bildschirm, the one for
    // printing on Global.
    w.writeAttribute(
        QStringLiteral("MultiLineShort"), wert(design.liste, "MULTI_LINE_SHORT_BILDSCHIRM"));
    for (const TListenDesign::Zeile &zeile : design.bildschirm) {
        w.writeEmptyElement(QStringLiteral("BildschirmFeld"));
        for (const Spalte &sp : bildschirmSpalten)
            schreibe(w, sp, zeile);
    }
    w.writeEndElement();
    schreibeDruck(w, design);
    w.writeEndElement();
    w.writeEndDocument();
    // A character XML cannot carry (a control character in a title) would make a file that no
    // reader takes back.
    if (w.hasError())
        throw ListenDateiFehler(
            u"Die Liste enthält Zeichen, die in der Datei nicht gespeichert werden können."_s);
    // The declaration begins the file, whatever the writer put before it.
    while (text.startsWith('\n'))
        text.remove(0, 1);
    if (!text.endsWith('\n'))
        text.append('\n');
    return text;
}

// Checks the raw bytes, then the head of the file, then reads the parts into a local design. An
// exception at any point discards what was read so far, so the caller gets a complete design or
// none.
TListenDesign Lesen(const QByteArray &daten, const QString &intern)
{
    // Must run before setContent, which builds the whole tree in memory and would do so for a file
    // of any shape.
    pruefeVorab(daten);
    QDomDocument doc;
    int zeile = 0;
    if (!doc.setContent(daten, nullptr, &zeile))
        fehlerhaft(u"Zeile %1: Der Inhalt ist kein gültiges XML."_s.arg(zeile));
    const QDomElement root = doc.documentElement();
    if (root.isNull() || root.tagName() != u"Liste")
        knotenFehlt(QStringLiteral("Liste"));
    // A root without content gets the general message, before the checks below would complain
    // about a missing Version node.
    if (!root.hasChildNodes())
        throw ListenDateiFehler(QStringLiteral("Fehlerhafte Datei"));

    bool versionOk = false;
    const int version = kind(root, QStringLiteral("Version")).text().trimmed().toInt(&versionOk);
    // Refuses a text that is not an integer as well as 0 and negative numbers.
    if (!versionOk || version < 1)
        throw ListenDateiFehler(
            QStringLiteral("Version der Datei ist fehlerhaft oder nicht gültig"));

    // std::get<QString> holds because lese returns a text for a required column or throws. After
    // kFlag it is "T" or "F", so the comparison below covers both cases. The empty column name is
    // unused when reading.
    const QString listeIntern = std::get<QString>(
        lese(root, {"ListeIntern", "", Art::Pflicht, kFlag}));
    if ((intern.isEmpty() && listeIntern == u"T") || (!intern.isEmpty() && listeIntern == u"F"))
        throw ListenDateiFehler(QStringLiteral("Dies ist keine gültige Datei"));
    if (!intern.isEmpty()) {
        const QDomElement b
            = kind(root, QStringLiteral("Daten")).firstChildElement(QStringLiteral("Bedingungen"));
        // The kind must match exactly, without trimming. Checking it here gives the user this
        // message before errors in the rest of the file are reported.
        if (b.isNull() || b.text() != intern)
            throw ListenDateiFehler(QStringLiteral("Die Datei passt nicht zur Listenart"));
    }

    TListenDesign design;
    design.intern = listeIntern == u"T";
    leseDaten(root, design.liste);
    leseDruck(root, design);
    const QDomElement bildschirm = kind(root, QStringLiteral("Bildschirm"));
    // Set here and not in leseDruck, since the attribute belongs to the Bildschirm element
    // although the column is in the list row.
    design.liste[QStringLiteral("MULTI_LINE_SHORT_BILDSCHIRM")]
        = lese(bildschirm, {"MultiLineShort", "", Art::Pflicht, kFlag});
    for (QDomElement e = bildschirm.firstChildElement(QStringLiteral("BildschirmFeld"));
         !e.isNull(); e = e.nextSiblingElement(QStringLiteral("BildschirmFeld"))) {
        TListenDesign::Zeile z;
        for (const Spalte &sp : bildschirmSpalten)
            z[s(sp.db)] = lese(e, sp);
        design.bildschirm.append(z);
    }
    // The wizard makes no user list without a source; its statement could not be built.
    if (!design.intern && istNull(design.liste.value(QStringLiteral("QUELLE1"))))
        throw ListenDateiFehler(
            QStringLiteral("Die Datei nennt keine Datenquelle (Knoten \"Quelle\" mit Nr=\"1\")."));
    return design;
}

} // namespace ListenXml

QString EindeutigerListenName(const QString &name, const QStringList &vorhanden)
{
    // A free name is returned unchanged, without being shortened. The comparison is
    // case-sensitive.
    if (!vorhanden.contains(name))
        return name;
    // The loop ends because the candidates for different n differ and the list of existing names
    // is finite.
    for (int n = 2;; ++n) {
        const QString zusatz = u" (%1)"_s.arg(n);
        // The room for the name is worked out anew for each n, as the suffix grows: a name of 50
        // characters keeps 46 before " (2)" and 45 before " (10)". A short one stays whole:
        // "Kunden" becomes "Kunden (2)".
        const QString kandidat = name.left(50 - zusatz.size()) + zusatz;
        if (!vorhanden.contains(kandidat))
            return kandidat;
    }
}
