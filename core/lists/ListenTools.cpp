#include "ListenTools.h"

#include <db/Error.h>
#include <db/TableSql.h>

#include <QDate>
#include <QStringList>

#include <stdexcept>

namespace {

// The macro names the animal's id column, optionally behind its source's alias ("S.ID"). The
// design comes from an exchange file, so nothing else may reach the statement through it.
QString spalteDesMakros(const QString &ausdruck)
{
    const QString spalte = ausdruck.trimmed();
    const QStringList teile = spalte.split(QLatin1Char('.'));
    bool gueltig = teile.size() <= 2;
    for (const QString &teil : teile)
        gueltig = gueltig && db::isPlainIdentifier(teil);
    if (!gueltig) {
        // db::Error: the list windows and the designer show it as they show a refused query.
        throw db::Error(QStringLiteral("Liste abfragen"),
            QStringLiteral("Die Liste enthält im Betriebsstätten-Platzhalter #…# keinen gültigen "
                           "Spaltennamen: „%1“.\nErlaubt ist ein Name wie S.ID (Buchstaben, "
                           "Ziffern, _ und $, höchstens ein Punkt); bitte die Abfrage der Liste "
                           "im Listendesign berichtigen.")
                .arg(ausdruck.left(100)));
    }
    return spalte;
}

} // namespace

QString SqlDatumLiteral(const QDate &datum)
{
    if (!datum.isValid())
        throw std::invalid_argument("SqlDatumLiteral: invalid date");
    return QStringLiteral("DATE '%1'").arg(datum.toString(Qt::ISODate));
}

QString BetriebsstaettenFilter(const QString &sql, int betriebsstaette, bool &ersetzt,
                               const QDate &datum)
{
    ersetzt = false;
    const qsizetype anfang = sql.indexOf(QLatin1Char('#'));
    if (anfang < 0)
        return sql;
    const qsizetype ende = sql.indexOf(QLatin1Char('#'), anfang + 1);
    if (ende < 0)
        return sql;
    // Checked for all farm sites as well: a design is refused the same way whichever is chosen.
    const QString ausdruck = spalteDesMakros(sql.mid(anfang + 1, ende - anfang - 1));
    QString bedingung;
    if (betriebsstaette <= 0) {
        bedingung = QStringLiteral("1=1");
    } else {
        // The column is a checked name, the id an integer and the date an ISO literal: nothing
        // from outside changes the statement's shape. The whole condition is bracketed, so an AND next to the marker
        // still binds to all of it.
        if (datum.isValid())
            bedingung = QStringLiteral("((%1 IS NULL) OR ((SELECT STALL FROM "
                                       "P_GET_BETRIEBSSTAETTE_DATUM(%1, %3)) = %2))")
                            .arg(ausdruck)
                            .arg(betriebsstaette)
                            .arg(SqlDatumLiteral(datum));
        else
            bedingung = QStringLiteral("((%1 IS NULL) OR ((SELECT STALL FROM "
                                       "P_GET_LETZTE_BETRIEBSSTAETTE(%1)) = %2))")
                            .arg(ausdruck)
                            .arg(betriebsstaette);
    }
    ersetzt = true;
    QString ergebnis = sql;
    ergebnis.replace(anfang, ende - anfang + 1, bedingung);
    return ergebnis;
}

QString BetriebsstaettenFilter(const QString &sql, int betriebsstaette, bool &ersetzt)
{
    return BetriebsstaettenFilter(sql, betriebsstaette, ersetzt, QDate());
}

QString BetriebsstaettenFilter(const QString &sql, int betriebsstaette)
{
    bool ersetzt = false;
    return BetriebsstaettenFilter(sql, betriebsstaette, ersetzt, QDate());
}

bool IstFesterWert(const QString &feld)
{
    return feld.startsWith(QLatin1String("S.F"));
}

bool IstLaufendeNummer(const QString &feld)
{
    return feld.startsWith(QLatin1String("S.N"));
}

bool IstSpezialfeld(const QString &feld)
{
    return IstLaufendeNummer(feld) || IstFesterWert(feld);
}

int SpezialfeldNummer(const QString &feld)
{
    bool ok = false;
    const int n = feld.mid(3).toInt(&ok);
    return ok ? n : 0;
}

static QString katalogEintrag(const QString &text, const QString &kennung, int n)
{
    const QString nummer = n != 0 ? QStringLiteral(" (%1)").arg(n) : QString();
    const QString feld = n != 0 ? kennung + QString::number(n) : kennung;
    return text + nummer + QLatin1Char(';') + feld + QStringLiteral(";;F;") + text + nummer;
}

QString FeldLaufendeNummer(int n)
{
    return katalogEintrag(QStringLiteral("Fortlaufende Nummer"), QStringLiteral("S.N"), n);
}

QString FeldFesterWert(int n)
{
    return katalogEintrag(QStringLiteral("Fester Wert"), QStringLiteral("S.F"), n);
}

QString FeldOhnePunkt(const QString &feld)
{
    QString ergebnis = feld;
    const qsizetype punkt = ergebnis.indexOf(QLatin1Char('.'));
    if (punkt >= 0)
        ergebnis.remove(punkt, 1);
    return ergebnis;
}
