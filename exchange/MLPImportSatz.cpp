/*
 * Holds one table row in memory between reading and writing, and turns the text fields of import
 * files into typed column values. A Satz is first loaded with laden or begun with neu, then
 * changed through fuelle or setze, and speichern writes just the changed columns as an UPDATE or
 * INSERT. The converters in wert return an empty optional for text without a usable value, which
 * fuelle takes as "leave the column alone". When the database refuses a statement, passtNicht
 * compares the values with the column definitions to find one that is too long or too large.
 */
#include "exchange/MLPImportPrivate.h"

#include "common/LomCoder.h"

#include <common/HVDebug.h>
#include <controls/DBTools.h>
#include <db/Error.h>

#include <QRegularExpression>

#include <cmath>

namespace exchange {

// The three lists run in parallel: position i in m_spalten, m_werte and m_geaendert means the same
// column, so they must keep the same length.
Satz::Satz(MLPImport::Private &p, QString tabelle, QStringList spalten)
    : p(p)
    , m_tabelle(std::move(tabelle))
    , m_spalten(std::move(spalten))
{
    m_werte.resize(static_cast<std::size_t>(m_spalten.size()));
    m_geaendert.resize(m_werte.size());
}

// An unknown name is a programming error and throws std::logic_error, which the db::Error handlers
// of the import do not catch.
int Satz::index(const QString &spalte) const
{
    const int i = m_spalten.indexOf(spalte);
    if (i < 0)
        throw std::logic_error("unknown column " + spalte.toStdString());
    return i;
}

// Selects the columns in the order of m_spalten, so result position i belongs to m_werte[i]. All
// change flags are cleared, since what was just read needs no writing back. Returns false when no
// row has this ID.
bool Satz::laden(int id)
{
    db::Query &q = p.abfrage(
        QStringLiteral("SELECT %1 FROM %2 WHERE ID = :ID").arg(m_spalten.join(u", "), m_tabelle));
    q.setParam(QStringLiteral("ID"), id);
    q.execute();
    m_aktiv = false;
    if (!q.next())
        return false;
    for (int i = 0; i < m_spalten.size(); ++i)
        m_werte[static_cast<std::size_t>(i)] = q.value(i);
    q.close();
    std::fill(m_geaendert.begin(), m_geaendert.end(), false);
    m_id = id;
    m_neu = false;
    m_aktiv = true;
    return true;
}

// Clears values and flags of the row held before, so nothing of the last record can slip into the
// new one.
void Satz::neu()
{
    std::fill(m_werte.begin(), m_werte.end(), db::Value());
    std::fill(m_geaendert.begin(), m_geaendert.end(), false);
    m_id = 0;
    m_neu = true;
    m_aktiv = true;
}

const db::Value &Satz::wert(const QString &spalte) const
{
    return m_werte[static_cast<std::size_t>(index(spalte))];
}

// NULL and text of blanks alone count as empty. A stored number 0 does not, so fuelle never
// overwrites it.
bool Satz::leer(const QString &spalte) const
{
    const db::Value &w = wert(spalte);
    if (std::holds_alternative<std::monostate>(w))
        return true;
    if (const auto *s = std::get_if<QString>(&w))
        return s->trimmed().isEmpty();
    return false;
}

// Overwrites whatever is there and marks the column as changed even if the value is the same.
void Satz::setze(const QString &spalte, const db::Value &w)
{
    const auto i = static_cast<std::size_t>(index(spalte));
    m_werte[i] = w;
    m_geaendert[i] = true;
}

// Stored data wins over the file, and among several calls for one column the first with a value
// wins. Returns true only if it wrote something.
bool Satz::fuelle(const QString &spalte, const std::optional<db::Value> &w)
{
    if (!w || !leer(spalte))
        return false;
    setze(spalte, *w);
    return true;
}

// Returns false with a German text in fehler when the database refuses the row, so the caller can
// log it and go on with the next record.
bool Satz::speichern(QString &fehler)
{
    fehler.clear();
    QStringList spalten;
    // ID stays out: an INSERT gets it back from the database through RETURNING, and in an UPDATE
    // the parameter :ID is already the row's key.
    for (std::size_t i = 0; i < m_werte.size(); ++i)
        if (m_geaendert[i] && m_spalten[static_cast<int>(i)] != u"ID")
            spalten << m_spalten[static_cast<int>(i)];
    // An existing row without changes is a success and costs no statement.
    if (!m_neu && spalten.isEmpty()) {
        m_aktiv = false;
        return true;
    }
    QString sql;
    if (m_neu) {
        QStringList platz;
        for (const QString &s : spalten)
            platz << u':' + s;
        sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING ID")
                  .arg(m_tabelle, spalten.join(u", "), platz.join(u", "));
    } else {
        QStringList zuweisung;
        for (const QString &s : spalten)
            zuweisung << s + u" = :" + s;
        // With only NUMMER changed in T_BESAMUNGEN this gives UPDATE T_BESAMUNGEN SET NUMMER =
        // :NUMMER WHERE ID = :ID. Names become part of the SQL text, values go in as parameters.
        sql = QStringLiteral("UPDATE %1 SET %2 WHERE ID = :ID")
                  .arg(m_tabelle, zuweisung.join(u", "));
    }
    db::Query &q = p.abfrage(sql);
    for (const QString &s : spalten)
        q.setParam(s, wert(s));
    if (!m_neu)
        q.setParam(QStringLiteral("ID"), m_id);
    try {
        q.execute();
        if (m_neu && q.next())
            m_id = q.field(0).asInt(0);
        q.close();
    } catch (const db::Error &e) {
        // The farmer reads German: the value that does not fit, the project's text of a
        // constraint, or a plain sentence; the engine's own words go to the debug log.
        fehler = passtNicht(spalten);
        if (fehler.isEmpty() && !DBFehlerText(e, fehler)) {
            DebugMsgAlways("MLP-Import, " + m_tabelle.toStdString() + ": " + e.what());
            fehler = QStringLiteral("Die Datenbank hat den Datensatz nicht angenommen.");
        }
        m_aktiv = false;
        return false;
    }
    m_neu = false;
    m_aktiv = false;
    std::fill(m_geaendert.begin(), m_geaendert.end(), false);
    return true;
}

QString Satz::passtNicht(const QStringList &spalten)
{
    QList<QPair<QString, db::Value>> werte;
    for (const QString &spalte : spalten)
        werte.append({spalte, wert(spalte)});
    return p.passtNicht(m_tabelle, werte);
}

// Reads type, scale and length of each column from Firebird's system tables and returns a sentence
// for the first value that does not fit, or an empty string when none is found. It runs only after
// a failure, so the extra queries cost nothing in normal imports.
QString MLPImport::Private::passtNicht(
    const QString &tabelle, const QList<QPair<QString, db::Value>> &werte)
{
    db::Query &q = abfrage(QStringLiteral(
        "SELECT f.RDB$FIELD_TYPE, f.RDB$FIELD_SCALE, f.RDB$CHARACTER_LENGTH\nFROM "
        "RDB$RELATION_FIELDS r JOIN RDB$FIELDS f ON f.RDB$FIELD_NAME = r.RDB$FIELD_SOURCE\nWHERE "
        "r.RDB$RELATION_NAME = :TABELLE AND r.RDB$FIELD_NAME = :SPALTE"));
    for (const auto &[spalte, w] : werte) {
        q.setParam(QStringLiteral("TABELLE"), tabelle);
        q.setParam(QStringLiteral("SPALTE"), spalte);
        q.execute();
        if (!q.next()) {
            q.close();
            continue;
        }
        const int typ = q.field(0).asInt(0);
        const int skala = q.field(1).asInt(0);
        const int zeichen = q.field(2).asInt(0);
        q.close();
        QString text;
        bool passt = true;
        if (const auto *t = std::get_if<QString>(&w)) {
            text = u'"' + *t + u'"';
            // 14 and 37 are Firebird's CHAR and VARCHAR. A length of 0 means none is recorded, and
            // the text then passes.
            passt = !(typ == 14 || typ == 37) || zeichen <= 0 || t->size() <= zeichen;
        } else {
            double zahl = 0;
            if (const auto *i = std::get_if<int>(&w))
                zahl = *i, text = QString::number(*i);
            else if (const auto *l = std::get_if<qint64>(&w))
                zahl = static_cast<double>(*l), text = QString::number(*l);
            else if (const auto *dz = std::get_if<db::Decimal>(&w))
                zahl = dz->toDouble(), text = dz->toString().replace(u'.', u',');
            else if (const auto *d = std::get_if<double>(&w))
                zahl = *d, text = QString::number(*d).replace(u'.', u',');
            else
                continue;
            // Integer storage of the column, its scale counted in.
            const double gespeichert = zahl * std::pow(10.0, -skala);
            if (typ == 7)
                passt = gespeichert >= -32768.0 && gespeichert <= 32767.0;
            else if (typ == 8)
                passt = gespeichert >= -2147483648.0 && gespeichert <= 2147483647.0;
        }
        if (!passt) {
            const QString feld = spalte.left(1) + spalte.mid(1).toLower();
            // Both texts go into one arg call, so a "%2" inside the value is not taken for a
            // placeholder.
            return QStringLiteral("Der Wert %1 passt nicht in das Feld %2.").arg(text, feld);
        }
    }
    return {};
}

// Unlike speichern, a failure here ends the import: a value that does not fit becomes a
// SchrittFehler naming the line, and any other database error is passed on unchanged.
void MLPImport::Private::ausfuehren(db::Query &q, const QString &tabelle,
    const QList<QPair<QString, db::Value>> &werte, long long zeile)
{
    for (const auto &[name, w] : werte)
        q.setParam(name, w);
    try {
        q.execute();
    } catch (const db::Error &e) {
        const QString fehler = passtNicht(tabelle, werte);
        if (fehler.isEmpty())
            throw;
        DebugMsgAlways(std::string("MLP-Import: ") + e.what());
        throw SchrittFehler(
            QStringLiteral("Zeile %1: %2 Der Import wurde abgebrochen.").arg(zeile).arg(fehler)
                .toStdString());
    }
}

namespace wert {

// "BELLA ET" becomes "Bella ET": all lower case, a capital first letter, and a closing " et"
// raised again.
QString nameForm(const QString &text)
{
    QString s = text.toLower();
    if (!s.isEmpty())
        s[0] = s[0].toUpper();
    if (s.size() > 3 && s.endsWith(u" et", Qt::CaseInsensitive))
        s = s.left(s.size() - 2) + u"ET";
    // One replace pass turns three blanks into two, so it repeats until no pair is left.
    while (s.contains(QStringLiteral("  ")))
        s.replace(QStringLiteral("  "), QStringLiteral(" "));
    return s;
}

QString ohneFuehrendeNullen(const QString &text)
{
    int i = 0;
    while (i < text.size() && text[i] == u'0')
        ++i;
    return text.mid(i);
}

std::optional<db::Value> text(const QString &w)
{
    if (w.isEmpty())
        return std::nullopt;
    return db::Value(w);
}

std::optional<db::Value> name(const QString &w)
{
    if (w.isEmpty())
        return std::nullopt;
    return db::Value(nameForm(w));
}

// A readable ear tag is stored in the form DecodeLOM gives. Anything else is kept as text without
// leading zeros instead of being lost.
std::optional<db::Value> ohrmarke(const QString &w)
{
    if (w.isEmpty())
        return std::nullopt;
    std::int64_t lom = 0;
    const QByteArray latin = w.toLatin1();
    QString ergebnis;
    if (EncodeLOM(std::string_view(latin.constData(), static_cast<std::size_t>(latin.size())), lom)
            == 0
        && lom != 0)
        ergebnis = QString::fromLatin1(DecodeLOM(lom));
    else
        ergebnis = ohneFuehrendeNullen(w);
    if (ergebnis.isEmpty())
        return std::nullopt;
    return db::Value(ergebnis);
}

std::optional<db::Value> festText(const QString &w)
{
    const QString s = ohneFuehrendeNullen(w);
    if (s.isEmpty())
        return std::nullopt;
    return db::Value(s);
}

// The whole text must be a number within int range; "12,5" or an overflow gives nothing, not a
// partial value.
std::optional<int> alsInt(const QString &w)
{
    bool ok = false;
    const int v = w.trimmed().toInt(&ok);
    return ok ? std::optional<int>(v) : std::nullopt;
}

std::optional<qint64> alsInt64(const QString &w)
{
    bool ok = false;
    const qint64 v = w.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(v) : std::nullopt;
}

std::optional<db::Value> ganzzahl(const QString &w, bool nullWieLeer)
{
    const auto v = alsInt(w);
    if (!v || (nullWieLeer && *v == 0))
        return std::nullopt;
    return db::Value(*v);
}

std::optional<db::Value> ganzzahl64(const QString &w)
{
    const auto v = alsInt64(w);
    if (!v || *v == 0)
        return std::nullopt;
    return db::Value(*v);
}

// "-3,14159" gives 3 * 10000 + 1415, plus 1 because the fifth decimal is 9, so 31416, and the sign
// set last makes it -3.1416.
std::optional<db::Decimal> alsDezimal(const QString &w)
{
    // Exact decimal with 4 places; "." and "," both count as the separator.
    static const QRegularExpression muster(QStringLiteral(R"(^([+-]?)(\d*)(?:[.,](\d*))?$)"));
    const auto m = muster.match(w.trimmed());
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        return std::nullopt;
    const QString ganz = m.captured(2);
    QString bruch = m.captured(3);
    // 13 digits times 10000 stay within 64 bits.
    if (ganz.size() > 13)
        return std::nullopt;
    // Digits beyond the fourth decimal round half away from zero.
    const bool aufrunden = bruch.size() > 4 && bruch[4] >= u'5';
    bruch = bruch.left(4).leftJustified(4, u'0');
    qint64 einheiten = ganz.toLongLong() * 10000 + bruch.toLongLong() + (aufrunden ? 1 : 0);
    if (m.captured(1) == u"-")
        einheiten = -einheiten;
    return db::Decimal{einheiten, 4};
}

std::optional<db::Value> dezimal(const QString &w)
{
    const auto d = alsDezimal(w);
    if (!d || d->units == 0)
        return std::nullopt;
    return db::Value(*d);
}

// The date form of adis::kDeutsch, the one place of the import's German formats.
static QString datumsFormat()
{
    return QStringLiteral("dd%1MM%1yyyy").arg(QChar(adis::kDeutsch.datum));
}

// A day that does not exist, such as 30 February, gives nothing.
std::optional<QDate> alsDatum(const QString &w)
{
    const QDate d = QDate::fromString(w.trimmed(), datumsFormat());
    return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
}

std::optional<db::Value> datum(const QString &w)
{
    const auto d = alsDatum(w);
    if (!d)
        return std::nullopt;
    return db::Value(*d);
}

// Scales and rounds to a whole number: "25,34" with factor 10 gives 253. Zero and results outside
// 16 bits count as no value.
std::optional<db::Value> harnstoff(const QString &w, int faktor)
{
    const auto d = alsDezimal(w);
    if (!d)
        return std::nullopt;
    const auto v = static_cast<long long>(std::floor(d->toDouble() * faktor + 0.5));
    if (v == 0 || v > 32767 || v < -32768)
        return std::nullopt;
    return db::Value(static_cast<int>(v));
}

QString datumText(const QDate &d)
{
    return d.toString(datumsFormat());
}

} // namespace wert

} // namespace exchange
