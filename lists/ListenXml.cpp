// The exchange file's XML: the element tree of one design, written and read without the
// database.
#include "ListenDesignImExport.h"

#include <QDomDocument>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace {

// How a column travels: a not-null flag or text (required), a nullable text (always written,
// empty reads as NULL), an optional text, a nullable integer (left out when NULL), a required
// integer.
enum class Art { Pflicht, Text, TextOptional, Zahl, ZahlPflicht };

struct Spalte
{
    const char *xml;
    const char *db;
    Art art;
};

const Spalte bildschirmSpalten[] = {{"Feld", "FELD", Art::Pflicht}, {"Breite", "BREITE", Art::Zahl},
    {"AutoBreite", "AUTOBREITE", Art::Pflicht}, {"Titel", "TITEL", Art::Text},
    {"Ausrichtung", "AUSRICHTUNG", Art::Text}, {"Sichtbar", "SICHTBAR", Art::Pflicht},
    {"Zeile", "ZEILE", Art::Zahl}, {"Ueberschrift", "UEBERSCHRIFT", Art::Pflicht},
    {"DisplayFormat", "DISPLAY_FORMAT", Art::Text}, {"Wert", "WERT", Art::TextOptional}};

const Spalte druckSpalten[] = {{"Feld", "FELD", Art::Pflicht}, {"Breite", "BREITE", Art::Zahl},
    {"Titel", "TITEL", Art::Text}, {"Ausrichtung", "AUSRICHTUNG", Art::Text},
    {"Sichtbar", "SICHTBAR", Art::Pflicht}, {"LPosition", "L_POSITION", Art::Zahl},
    {"Zeile", "ZEILE", Art::Zahl}, {"Schrift", "SCHRIFT", Art::Text},
    {"TitelSchrift", "TITEL_SCHRIFT", Art::Text}, {"Zeilenumbruch", "ZEILENUMBRUCH", Art::Pflicht},
    {"Leerzeile", "LEERZEILE", Art::Pflicht}, {"SchriftSchmal", "SCHRIFTSCHMAL", Art::Pflicht},
    {"DisplayFormat", "DISPLAY_FORMAT", Art::Text}, {"Wert", "WERT", Art::TextOptional}};

const Spalte linienSpalten[]
    = {{"BeginnTitel", "BEGINN_TITEL", Art::Pflicht}, {"LPosition", "L_POSITION", Art::ZahlPflicht},
        {"Art", "ART", Art::Pflicht}, {"Breite", "BREITE", Art::ZahlPflicht}};

const Spalte globalAttribute[]
    = {{"Schrift", "SCHRIFT", Art::Text}, {"Ausrichtung", "AUSRICHTUNG", Art::Pflicht},
        {"MultiLineShort", "MULTI_LINE_SHORT_DRUCK", Art::Pflicht}};

const Spalte globalElemente[]
    = {{"Stand", "STAND", Art::Text}, {"PapierAusrichtung", "PAPIER_AUSRICHTUNG", Art::Pflicht},
        {"RandLinks", "RAND_LINKS", Art::Zahl}, {"RandRechts", "RAND_RECHTS", Art::Zahl},
        {"RandOben", "RAND_OBEN", Art::Zahl}, {"RandUnten", "RAND_UNTEN", Art::Zahl},
        {"DatumVergangenFett", "DATUM_VERGANGEN_FETT", Art::Pflicht}};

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
    return {};
}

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

int zahl(const QString &text)
{
    bool ok = false;
    const int z = text.trimmed().toInt(&ok);
    if (!ok)
        throw ListenDateiFehler(u"'%1' ist kein gültiger Integerwert"_s.arg(text));
    return z;
}

QDomElement kind(const QDomElement &eltern, const QString &name)
{
    const QDomElement e = eltern.firstChildElement(name);
    if (e.isNull())
        knotenFehlt(name);
    return e;
}

// ---- writing

void schreibe(QDomElement &e, const Spalte &sp, const TListenDesign::Zeile &zeile)
{
    const db::Value v = zeile.value(s(sp.db));
    if ((sp.art == Art::Zahl) && istNull(v))
        return;
    e.setAttribute(s(sp.xml), sp.art == Art::Pflicht ? alsText(v).trimmed() : alsText(v));
}

QDomElement textElement(QDomDocument &doc, const QString &name, const QString &text)
{
    QDomElement e = doc.createElement(name);
    e.appendChild(doc.createTextNode(text));
    return e;
}

void schreibeDaten(QDomDocument &doc, QDomElement &root, const TListenDesign::Zeile &l)
{
    QDomElement daten = doc.createElement(QStringLiteral("Daten"));
    daten.setAttribute(QStringLiteral("Distinct"), wert(l, "DIST"));
    for (int n = 1; n <= 3; ++n) {
        const db::Value q = l.value(u"QUELLE%1"_s.arg(n));
        if (istNull(q))
            continue;
        QDomElement e = doc.createElement(QStringLiteral("Quelle"));
        e.setAttribute(QStringLiteral("Nr"), n);
        e.setAttribute(QStringLiteral("Id"), alsText(q));
        daten.appendChild(e);
    }
    const auto feld = [&](const char *qa, const char *qb, const char *fa, const char *fb) {
        QDomElement e = doc.createElement(QStringLiteral("Feld"));
        e.setAttribute(QStringLiteral("QuelleA"), wert(l, qa));
        e.setAttribute(QStringLiteral("QuelleB"), wert(l, qb));
        e.setAttribute(QStringLiteral("FeldA"), wert(l, fa));
        e.setAttribute(QStringLiteral("FeldB"), wert(l, fb));
        daten.appendChild(e);
    };
    if (!istNull(l.value(QStringLiteral("QUELLE2"))))
        feld("QUELLE1", "QUELLE2", "FELD12_1", "FELD12_2");
    if (!istNull(l.value(QStringLiteral("QUELLE3"))))
        feld("QUELLE2", "QUELLE3", "FELD23_2", "FELD23_3");
    daten.appendChild(textElement(doc, QStringLiteral("Felder"), alsText(l.value("FELDER"))));
    for (const auto &[xml, db] :
        {std::pair{"Bedingungen", "BEDINGUNGEN"}, std::pair{"Sortierung", "SORTIERUNG"}}) {
        const QString text = alsText(l.value(s(db)));
        if (!text.isEmpty())
            daten.appendChild(textElement(doc, s(xml), text));
    }
    daten.appendChild(textElement(doc, QStringLiteral("SQL"), alsText(l.value("SQL"))));
    daten.appendChild(textElement(doc, QStringLiteral("SQL-SW"), alsText(l.value("SQL_SW"))));
    root.appendChild(daten);

    QDomElement verwaltung = doc.createElement(QStringLiteral("Verwaltung"));
    verwaltung.appendChild(textElement(
        doc, QStringLiteral("Bezeichnung"), alsText(l.value(QStringLiteral("BEZEICHNUNG")))));
    verwaltung.appendChild(
        textElement(doc, QStringLiteral("Titel"), alsText(l.value(QStringLiteral("TITEL")))));
    verwaltung.appendChild(textElement(doc, QStringLiteral("Menue"), wert(l, "MENUE")));
    if (!istNull(l.value(QStringLiteral("SYMBOL"))))
        verwaltung.appendChild(textElement(doc, QStringLiteral("Symbol"), wert(l, "SYMBOL")));
    root.appendChild(verwaltung);
}

void schreibeDruck(QDomDocument &doc, QDomElement &root, const TListenDesign &design)
{
    const TListenDesign::Zeile &l = design.liste;
    QDomElement druck = doc.createElement(QStringLiteral("Druck"));
    QDomElement global = doc.createElement(QStringLiteral("Global"));
    for (const Spalte &sp : globalAttribute)
        schreibe(global, sp, l);
    for (const Spalte &sp : globalElemente) {
        const db::Value v = l.value(s(sp.db));
        if (sp.art == Art::Zahl && istNull(v))
            continue;
        global.appendChild(textElement(doc, s(sp.xml), alsText(v).trimmed()));
    }
    for (const Linie &linie : horizontaleLinien) {
        if (wert(l, linie.flag) != u"T")
            continue;
        QDomElement e = doc.createElement(s(linie.xml));
        schreibe(e, {"Art", linie.art, Art::Text}, l);
        schreibe(e, {"Breite", linie.breite, Art::Zahl}, l);
        if (linie.zeilen)
            schreibe(e, {"Zeilen", linie.zeilen, Art::Zahl}, l);
        global.appendChild(e);
    }
    druck.appendChild(global);
    for (const TListenDesign::Zeile &zeile : design.druck) {
        QDomElement e = doc.createElement(QStringLiteral("DruckFeld"));
        for (const Spalte &sp : druckSpalten)
            schreibe(e, sp, zeile);
        druck.appendChild(e);
    }
    for (const TListenDesign::Zeile &zeile : design.linien) {
        QDomElement e = doc.createElement(QStringLiteral("Linie"));
        for (const Spalte &sp : linienSpalten)
            schreibe(e, sp, zeile);
        druck.appendChild(e);
    }
    root.appendChild(druck);
}

// ---- reading

db::Value lese(const QDomElement &e, const Spalte &sp)
{
    const QString name = s(sp.xml);
    if (!e.hasAttribute(name)) {
        if (sp.art == Art::Pflicht || sp.art == Art::Text || sp.art == Art::ZahlPflicht)
            attributFehlt(name, e.tagName());
        return {};
    }
    const QString text = e.attribute(name);
    switch (sp.art) {
    case Art::Zahl:
    case Art::ZahlPflicht:
        return zahl(text);
    case Art::Text:
    case Art::TextOptional:
        return text.isEmpty() ? db::Value{} : db::Value{text};
    case Art::Pflicht:
        break;
    }
    return text;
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
        l[u"QUELLE%1"_s.arg(n)] = db::Value{};
        for (QDomElement q = daten.firstChildElement(QStringLiteral("Quelle")); !q.isNull();
             q = q.nextSiblingElement(QStringLiteral("Quelle"))) {
            if (zahl(pflichtAttribut(q, QStringLiteral("Nr"))) == n) {
                l[u"QUELLE%1"_s.arg(n)] = zahl(pflichtAttribut(q, QStringLiteral("Id")));
                break;
            }
        }
    }
    const auto quelle = [&](int n) {
        const db::Value v = l.value(u"QUELLE%1"_s.arg(n));
        return istNull(v) ? 0 : std::get<int>(v);
    };
    const auto verbindung = [&](int a, int b, const char *fa, const char *fb) {
        l[s(fa)] = db::Value{};
        l[s(fb)] = db::Value{};
        for (QDomElement f = daten.firstChildElement(QStringLiteral("Feld")); !f.isNull();
             f = f.nextSiblingElement(QStringLiteral("Feld"))) {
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
    l[QStringLiteral("DIST")] = pflichtAttribut(daten, QStringLiteral("Distinct"));
    leseQuellen(daten, l);
    l[QStringLiteral("FELDER")] = kind(daten, QStringLiteral("Felder")).text();
    for (const auto &[xml, db] :
        {std::pair{"Bedingungen", "BEDINGUNGEN"}, std::pair{"Sortierung", "SORTIERUNG"}}) {
        const QDomElement e = daten.firstChildElement(s(xml));
        l[s(db)] = e.isNull() ? QString() : e.text();
    }
    l[QStringLiteral("SQL")] = QString();
    l[QStringLiteral("SQL_SW")] = QString();

    const QDomElement verwaltung = kind(root, QStringLiteral("Verwaltung"));
    l[QStringLiteral("BEZEICHNUNG")] = kind(verwaltung, QStringLiteral("Bezeichnung")).text();
    l[QStringLiteral("TITEL")] = kind(verwaltung, QStringLiteral("Titel")).text();
    l[QStringLiteral("MENUE")] = kind(verwaltung, QStringLiteral("Menue")).text();
    const QDomElement symbol = verwaltung.firstChildElement(QStringLiteral("Symbol"));
    l[QStringLiteral("SYMBOL")] = symbol.isNull() ? db::Value{} : db::Value{zahl(symbol.text())};
}

void leseDruck(const QDomElement &root, TListenDesign &design)
{
    TListenDesign::Zeile &l = design.liste;
    const QDomElement druck = kind(root, QStringLiteral("Druck"));
    const QDomElement global = kind(druck, QStringLiteral("Global"));
    for (const Spalte &sp : globalAttribute)
        l[s(sp.db)] = lese(global, sp);
    for (const Spalte &sp : globalElemente) {
        const QDomElement e = global.firstChildElement(s(sp.xml));
        if (e.isNull() && sp.art != Art::Zahl)
            knotenFehlt(s(sp.xml));
        const QString text = e.text();
        if (e.isNull())
            l[s(sp.db)] = db::Value{};
        else if (sp.art == Art::Zahl)
            l[s(sp.db)] = zahl(text);
        else
            l[s(sp.db)] = (sp.art == Art::Text && text.isEmpty()) ? db::Value{} : db::Value{text};
    }
    for (const Linie &linie : horizontaleLinien) {
        const QDomElement e = global.firstChildElement(s(linie.xml));
        l[s(linie.flag)] = e.isNull() ? QStringLiteral("F") : QStringLiteral("T");
        if (e.isNull())
            continue;
        l[s(linie.art)] = lese(e, {"Art", linie.art, Art::Text});
        l[s(linie.breite)] = lese(e, {"Breite", linie.breite, Art::Zahl});
        if (linie.zeilen)
            l[s(linie.zeilen)] = lese(e, {"Zeilen", linie.zeilen, Art::Zahl});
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

// The parser of Qt expands the entities a document type definition declares; a file of ours
// never has one, so such a file is refused before it is parsed.
void pruefeOhneDtd(const QByteArray &daten)
{
    QXmlStreamReader leser(daten);
    while (!leser.atEnd()) {
        leser.readNext();
        if (leser.tokenType() == QXmlStreamReader::DTD)
            throw ListenDateiFehler(QStringLiteral("Fehlerhafte Datei"));
    }
    if (leser.hasError())
        throw ListenDateiFehler(u"Fehlerhafte Datei\n\nZeile %1: %2"_s.arg(
            QString::number(leser.lineNumber()), leser.errorString()));
}

} // namespace

namespace ListenXml {

QByteArray Schreiben(const TListenDesign &design)
{
    QDomDocument doc;
    doc.appendChild(doc.createComment(QStringLiteral(" Listen Austauschformat für HV Bovaro ")));
    QDomElement root = doc.createElement(QStringLiteral("Liste"));
    root.setAttribute(QStringLiteral("ListeIntern"), design.intern ? u"T"_s : u"F"_s);
    root.appendChild(textElement(doc, QStringLiteral("Version"), QStringLiteral("1")));
    schreibeDaten(doc, root, design.liste);

    QDomElement bildschirm = doc.createElement(QStringLiteral("Bildschirm"));
    bildschirm.setAttribute(
        QStringLiteral("MultiLineShort"), wert(design.liste, "MULTI_LINE_SHORT_BILDSCHIRM"));
    for (const TListenDesign::Zeile &zeile : design.bildschirm) {
        QDomElement e = doc.createElement(QStringLiteral("BildschirmFeld"));
        for (const Spalte &sp : bildschirmSpalten)
            schreibe(e, sp, zeile);
        bildschirm.appendChild(e);
    }
    root.appendChild(bildschirm);
    schreibeDruck(doc, root, design);
    doc.appendChild(root);

    QString text = doc.toString(2);
    if (text.startsWith(u"<?xml"))
        text = text.mid(text.indexOf(u'>') + 1);
    if (!text.startsWith(u'\n'))
        text.prepend(u'\n');
    text.prepend(QStringLiteral("<?xml version=\"1.0\"?>"));
    if (!text.endsWith(u'\n'))
        text.append(u'\n');
    return text.toUtf8();
}

TListenDesign Lesen(const QByteArray &daten, const QString &intern)
{
    pruefeOhneDtd(daten);
    QDomDocument doc;
    QString fehler;
    int zeile = 0;
    if (!doc.setContent(daten, &fehler, &zeile))
        throw ListenDateiFehler(u"Fehlerhafte Datei\n\nZeile %1: %2"_s.arg(zeile).arg(fehler));
    const QDomElement root = doc.documentElement();
    if (root.isNull() || root.tagName() != u"Liste")
        knotenFehlt(QStringLiteral("Liste"));
    if (!root.hasChildNodes())
        throw ListenDateiFehler(QStringLiteral("Fehlerhafte Datei"));

    bool versionOk = false;
    const int version = kind(root, QStringLiteral("Version")).text().trimmed().toInt(&versionOk);
    if (!versionOk || version < 1)
        throw ListenDateiFehler(
            QStringLiteral("Version der Datei ist fehlerhaft oder nicht gültig"));

    const QString listeIntern = pflichtAttribut(root, QStringLiteral("ListeIntern"));
    if ((intern.isEmpty() && listeIntern == u"T") || (!intern.isEmpty() && listeIntern == u"F"))
        throw ListenDateiFehler(QStringLiteral("Dies ist keine gültige Datei"));
    if (!intern.isEmpty()) {
        const QDomElement b
            = kind(root, QStringLiteral("Daten")).firstChildElement(QStringLiteral("Bedingungen"));
        if (b.isNull() || b.text() != intern)
            throw ListenDateiFehler(QStringLiteral("Die Datei passt nicht zur Listenart"));
    }

    TListenDesign design;
    design.intern = listeIntern == u"T";
    leseDaten(root, design.liste);
    leseDruck(root, design);
    const QDomElement bildschirm = kind(root, QStringLiteral("Bildschirm"));
    design.liste[QStringLiteral("MULTI_LINE_SHORT_BILDSCHIRM")]
        = pflichtAttribut(bildschirm, QStringLiteral("MultiLineShort"));
    for (QDomElement e = bildschirm.firstChildElement(QStringLiteral("BildschirmFeld"));
         !e.isNull(); e = e.nextSiblingElement(QStringLiteral("BildschirmFeld"))) {
        TListenDesign::Zeile z;
        for (const Spalte &sp : bildschirmSpalten)
            z[s(sp.db)] = lese(e, sp);
        design.bildschirm.append(z);
    }
    return design;
}

} // namespace ListenXml

QString EindeutigerListenName(const QString &name, const QStringList &vorhanden)
{
    if (!vorhanden.contains(name))
        return name;
    for (int n = 2;; ++n) {
        const QString zusatz = u" (%1)"_s.arg(n);
        const QString kandidat = name.left(50 - zusatz.size()) + zusatz;
        if (!vorhanden.contains(kandidat))
            return kandidat;
    }
}
