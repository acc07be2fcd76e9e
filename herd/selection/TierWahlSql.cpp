/*
 * Supplies the selects and the text rules behind the selection dialogs, without touching the
 * database itself. Baue() wraps a mask, which is a query from its FROM onward, into a derived
 * table and returns it in two variants. The other functions compare search texts, make a sort key
 * and word the message for too few animals.
 */
#include "TierWahlSql.h"

#include <algorithm>
#include <limits>
#include <stdexcept>

namespace {

const QString selectListe = QStringLiteral(
    "SELECT T.ID, T.STATUSIDX, T.KNR, T.KNRDISPLAY, T.NAME, T.NUMMER,\nT.GEBDAT, T.BETRIEB");
const QString selectStammdaten = QStringLiteral("SELECT T.ID, T.NAME, T.NUMMER");
const QString ordnung = QStringLiteral("\nORDER BY T.KNR NULLS LAST, T.GEBDAT");

QString rumpf(const QString &maske, const QString &betriebsstaette)
{
    // The mask keeps its own alias T inside; the outer T is the derived table.
    QString sql = QStringLiteral("\nFROM (SELECT T.* ") + maske + QStringLiteral("\n) T");
    // Goes into the statement as SQL text, so it may be a parameter name or a number; empty means
    // all sites.
    if (!betriebsstaette.isEmpty()) {
        sql += QStringLiteral("\nWHERE T.STALL = ") + betriebsstaette;
    }
    return sql + ordnung;
}

QString ohneLeer(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}

} // namespace

std::optional<TierWahlSql> TierWahlSql::Baue(const QString &maskenQuery, int betriebsstaette)
{
    const QString maske = maskenQuery.trimmed();
    if (maske.isEmpty())
        return std::nullopt;
    // FROM must be a whole word: "FROMX" is refused, "from T_X T" passes.
    if (!maske.startsWith(QLatin1String("FROM"), Qt::CaseInsensitive)
        || (maske.size() > 4 && !maske.at(4).isSpace())) {
        throw std::invalid_argument(
            "Die Suchmaske enthält keine gültige Abfrage (sie muss mit FROM beginnen).");
    }
    TierWahlSql sql;
    sql.betriebsstaette = std::max(betriebsstaette, 0);
    const bool mitBetrieb = sql.betriebsstaette > 0;
    sql.auswahl
        = selectListe + rumpf(maske, mitBetrieb ? QStringLiteral(":BETRIEBSSTAETTE") : QString());
    // The site is written out as a number, since this select leaves the dialog as a plain string
    // with no parameter value beside it.
    sql.stammdaten = selectStammdaten
        + rumpf(maske, mitBetrieb ? QString::number(sql.betriebsstaette) : QString());
    return sql;
}

QString TierWahlSuchtext(const QString &text)
{
    return ohneLeer(text).toUpper();
}

// Whitespace and case do not count for number and name: "de 01" becomes "DE01" and is found in "DE
// 0 123". An empty search matches every row.
bool TierWahlTreffer(
    const QString &suche, const QString &knrDisplay, const QString &nummer, const QString &name)
{
    const QString s = TierWahlSuchtext(suche);
    if (s.isEmpty())
        return true;
    return knrDisplay.contains(s) || TierWahlSuchtext(nummer).contains(s)
        || TierWahlSuchtext(name).contains(s);
}

bool StierWahlTreffer(const QString &suche, const QString &stier, const QString &nummer)
{
    const QString s = TierWahlSuchtext(suche);
    if (s.isEmpty())
        return true;
    return TierWahlSuchtext(stier).contains(s) || TierWahlSuchtext(nummer).contains(s);
}

// Blank, non-numeric, zero or negative numbers get the largest key and so sort after the real
// ones.
qint64 TierWahlKnrSchluessel(const QString &knr)
{
    bool ok = false;
    const qint64 wert = knr.trimmed().toLongLong(&ok);
    return ok && wert > 0 ? wert : std::numeric_limits<qint64>::max();
}

QString TierWahlMindestens(int angehakt, int minTiere)
{
    if (angehakt >= minTiere)
        return {};
    if (minTiere == 1)
        return QStringLiteral("Es muss mindestens 1 Tier ausgewählt werden.");
    return QStringLiteral("Es müssen mindestens %1 Tiere ausgewählt werden.").arg(minTiere);
}
