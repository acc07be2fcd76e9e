/*
 * Converts list designs between their stored semicolon text and structured lists, and the stored
 * codes to the German texts on screen. The readers split with Tokens and then group by position:
 * four tokens for a condition, two for a sort entry. A missing token is read as empty, so short
 * texts do not fail. Since nothing is escaped, a semicolon inside a value shifts all tokens after
 * it.
 */
#include "ListenDefinition.h"

#include <core/lists/ListenTools.h>

#include <QSet>

namespace ListenDefinition {

QStringList Tokens(const QString &text)
{
    QStringList tokens;
    qsizetype start = 0;
    // Ends once the text is used up, so a closing semicolon adds no empty token: "A;;B" gives A,
    // an empty token and B, "A;" gives only A, and an empty text gives none.
    while (start < text.size()) {
        const qsizetype ende = text.indexOf(u';', start);
        if (ende < 0) {
            tokens.append(text.mid(start));
            break;
        }
        tokens.append(text.mid(start, ende - start));
        start = ende + 1;
    }
    return tokens;
}

QString SchreibeFelder(const QStringList &felder)
{
    return felder.join(u';');
}

QStringList LeseFelder(const QString &text)
{
    return Tokens(text);
}

QString SchreibeBedingungen(const QList<TBedingung> &bedingungen)
{
    QStringList gruppen;
    for (qsizetype i = 0; i < bedingungen.size(); ++i) {
        const TBedingung &b = bedingungen.at(i);
        // Nothing follows the last condition, so its connector is dropped. A single condition A =
        // 1 becomes "A;=;1;".
        const QString verk = i + 1 < bedingungen.size() ? b.verk : QString();
        gruppen.append(QStringList{b.feld, b.op, b.wert, verk}.join(u';'));
    }
    return gruppen.join(u';');
}

QList<TBedingung> LeseBedingungen(
    const QString &text, const std::function<bool(const QString &)> &angeboten)
{
    const QStringList t = Tokens(text);
    QList<TBedingung> bedingungen;
    // "A;=;1;AND;B;=;2;" yields seven tokens; value(7) is past the end and returns an empty
    // string, the empty connector of the last group.
    for (qsizetype i = 0; i < t.size(); i += 4) {
        const TBedingung b{t.value(i), t.value(i + 1), t.value(i + 2), t.value(i + 3)};
        // Dropping a group leaves its neighbours unchanged, so the new last condition may still
        // hold a connector; SchreibeBedingungen blanks it when writing.
        if (!angeboten || angeboten(b.feld))
            bedingungen.append(b);
    }
    return bedingungen;
}

QString SchreibeSortierung(const QList<TSortierung> &sortierung)
{
    QStringList gruppen;
    for (const TSortierung &s : sortierung)
        gruppen.append(s.feld + u';' + s.richtung);
    return gruppen.join(u';');
}

QList<TSortierung> LeseSortierung(
    const QString &text, const std::function<bool(const QString &)> &angeboten)
{
    const QStringList t = Tokens(text);
    QList<TSortierung> sortierung;
    for (qsizetype i = 0; i < t.size(); i += 2) {
        const TSortierung s{t.value(i), t.value(i + 1)};
        if (!angeboten || angeboten(s.feld))
            sortierung.append(s);
    }
    return sortierung;
}

const QList<TWertText> &Operatoren()
{
    // Built on the first call and kept for the whole run, so the returned reference stays valid.
    // The same holds for the other sets.
    static const QList<TWertText> menge{{"=", u"gleich"}, {"<", u"kleiner als"},
        {">", u"größer als"}, {"<=", u"kleiner o. gleich"}, {">=", u"größer o. gleich"},
        {"<>", u"nicht gleich"}, {"IN", u"in Liste"}, {"NOT IN", u"nicht in Liste"},
        {"IS NULL", u"leer"}, {"IS NOT NULL", u"nicht leer"}};
    return menge;
}

const QList<TWertText> &MaskenOperatoren()
{
    static const QList<TWertText> menge{{"=", u"gleich"}, {"<>", u"nicht gleich"},
        {"IN", u"in Liste"}, {"NOT IN", u"nicht in Liste"}};
    return menge;
}

const QList<TWertText> &Verknuepfungen()
{
    static const QList<TWertText> menge{{"", u""}, {"AND", u"und"}, {"OR", u"oder"}};
    return menge;
}

const QList<TWertText> &Richtungen()
{
    static const QList<TWertText> menge{{"ASC", u"aufsteigend"}, {"DESC", u"absteigend"}};
    return menge;
}

const QList<TWertText> &MaskenFilter()
{
    static const QList<TWertText> menge{
        {"GESCHLECHT", u"Geschlecht"}, {"STATUS", u"Status"}, {"STATUSEXT", u"Art"}};
    return menge;
}

QString TextVon(const QList<TWertText> &menge, const QString &wert)
{
    for (const TWertText &w : menge) {
        if (wert == QLatin1String(w.wert))
            return QString::fromUtf16(w.text);
    }
    return {};
}

QString WertVon(const QList<TWertText> &menge, const QString &text)
{
    for (const TWertText &w : menge) {
        if (text == QString::fromUtf16(w.text))
            return QLatin1String(w.wert);
    }
    return text;
}

QStringList Texte(const QList<TWertText> &menge)
{
    QStringList texte;
    for (const TWertText &w : menge)
        texte.append(QString::fromUtf16(w.text));
    return texte;
}

int NaechsteSpezialNummer(const QStringList &felder, const QString &art)
{
    QSet<int> belegt;
    for (const QString &feld : felder) {
        if (feld.startsWith(art))
            belegt.insert(SpezialfeldNummer(feld));
    }
    // Gaps are filled first: with 1, 2 and 4 taken the result is 3, and with none taken it is 1.
    int n = 1;
    while (belegt.contains(n))
        ++n;
    return n;
}

} // namespace ListenDefinition
