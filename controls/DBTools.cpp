/*
 * Turns database errors into readable texts and wraps the usual actions on a DataSet. The texts
 * sit in one table shared by the whole program, filled by SetDBFehlerTexte() and searched by both
 * forms of DBFehlerText(). Posting, deleting and running a statement catch db::Error, look for a
 * text there and then either show it and end with SilentAbort, or let the error pass or cancel the
 * edit.
 */
#include "DBTools.h"

#include "Meldungen.h"
#include "MessageRequest.h"
#include "SilentAbort.h"

#include <common/HVDebug.h>
#include <db/DataSet.h>
#include <db/Error.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <optional>

namespace {

// Set while the data module is connected; keys upper case.
std::optional<QHash<QString, QString>> &fehlerTexte()
{
    // An empty optional means that no texts are loaded. The static is created on first use, so it
    // does not depend on the order in which other statics are initialised.
    static std::optional<QHash<QString, QString>> texte;
    return texte;
}

bool lookUp(const QString &name, QString &text)
{
    const auto &texte = fehlerTexte();
    if (!texte || name.isEmpty())
        return false;
    // The name is brought into the form SetDBFehlerTexte() gives its keys, so " i_abc " finds
    // I_ABC. On a miss text is left untouched, which is why the callers clear it first.
    const auto it = texte->constFind(name.trimmed().toUpper());
    if (it == texte->constEnd())
        return false;
    text = it.value();
    return true;
}

void logError(const std::exception &e)
{
    DebugMsg(e.what());
}

// A row counts as the integer value: NULL reads as 0, text and other types that do not read
// as an integer never match.
bool matches(const db::DataSet &dataSet, int row, int column, int wert)
{
    try {
        // The raw value is read by row number and wrapped in a nameless Field, so a row can be
        // tested without becoming the current one.
        return db::Field({}, dataSet.value(row, column)).asInt(0) == wert;
    } catch (const db::Error &) {
        return false;
    }
}

// liste's name=value access: a name (any case) is set once; an empty value removes it.
void setValue(QStringList &liste, const QString &name, const QString &text)
{
    // The equals sign belongs to the prefix, so that the name NR does not hit a line such as
    // NRX=5.
    const QString prefix = name + QLatin1Char('=');
    for (qsizetype i = 0; i < liste.size(); ++i) {
        if (liste.at(i).startsWith(prefix, Qt::CaseInsensitive)) {
            if (text.isEmpty())
                liste.removeAt(i);
            else
                liste[i] = prefix + text;
            return;
        }
    }
    if (!text.isEmpty())
        liste.append(prefix + text);
}

bool isEmptyAndBrowsing(const db::DataSet &dataSet)
{
    // An empty set in Insert state does not count as empty here, because it has a new record to
    // act on.
    return dataSet.isEmpty() && dataSet.state() != db::DataSetState::Insert;
}

// Shows the constraint text of a database error and ends the action; any other error passes.
[[noreturn]] void reportConstraint(const db::Error &e)
{
    QString text;
    if (DBFehlerText(e, text)) {
        logError(e);
        ZeigeFehler(text);
        throw SilentAbort();
    }
    // Rethrows the exception that the caller is handling, so this function may be called only from
    // within a catch block.
    throw;
}

} // namespace

void SetDBFehlerTexte(const QHash<QString, QString> &texte)
{
    // The new table is built completely before it replaces the old one. Keys that differ only in
    // case or outer blanks fall together into one entry.
    QHash<QString, QString> upper;
    for (auto it = texte.constBegin(); it != texte.constEnd(); ++it)
        upper.insert(it.key().trimmed().toUpper(), it.value());
    fehlerTexte() = std::move(upper);
}

void ClearDBFehlerTexte()
{
    fehlerTexte().reset();
}

QHash<QString, QString> LeseDBFehlerTexte(db::Transaction &transaction)
{
    QHash<QString, QString> texte;
    db::Query query(transaction, QStringLiteral("SELECT CONSTR, BESCHREIBUNG FROM T_DB_FEHLER"));
    query.execute();
    while (query.next())
        texte.insert(query.field(0).asString().trimmed(), query.field(1).asString());
    return texte;
}

bool DBFehlerText(const QString &meldung, QString &text)
{
    text.clear();
    // For the message: key "I_AB" x, the opening quote is at 4 and the closing one at 9, so mid(5,
    // 4) gives I_AB. Without a closing quote the name is empty and the lookup fails.
    const qsizetype start = meldung.toUpper().indexOf(QStringLiteral("\"I_"));
    if (start < 0)
        return false;
    const qsizetype end = meldung.indexOf(QLatin1Char('"'), start + 1);
    const QString name = end < 0 ? QString() : meldung.mid(start + 1, end - start - 1);
    return lookUp(name, text);
}

bool DBFehlerText(const db::Error &fehler, QString &text)
{
    text.clear();
    // The constraint name the engine reports is tried first; the message text is searched only
    // when that name is missing or has no entry.
    if (lookUp(fehler.status().constraintName, text)) {
        // A user exception hands its own message (e.g. the other animal's ear tag) to the text.
        if (!fehler.status().exceptionText.isEmpty())
            text.replace(QStringLiteral("%s"), fehler.status().exceptionText);
        return true;
    }
    return DBFehlerText(fehler.status().engineText, text);
}

bool SafePostEx(db::DataSet &dataSet, bool meldungZeigen, QString &text, bool weiterreichen)
{
    text.clear();
    const db::DataSetState state = dataSet.state();
    if (!dataSet.isOpen()
        || (state != db::DataSetState::Edit && state != db::DataSetState::Insert)) {
        return true;
    }
    try {
        dataSet.post();
        return true;
    } catch (const SilentAbort &) {
        throw; // a before-post check has told the user already
    } catch (const db::Error &e) {
        if (DBFehlerText(e, text)) {
            logError(e);
            // This call leaves by exception, so the cancel below is reached only without
            // meldungZeigen, and a user who was shown the text keeps the record to correct it.
            if (meldungZeigen)
                FehlerUndAbbruch(nullptr, text);
            dataSet.cancel();
            return false;
        }
        if (weiterreichen)
            throw;
        logError(e);
        dataSet.cancel();
        return false;
    } catch (const std::exception &e) {
        if (meldungZeigen)
            throw;
        logError(e);
        dataSet.cancel();
        return false;
    }
}

void SafePost(db::DataSet &dataSet)
{
    QString text;
    // With both flags set, a failed post always leaves by exception, so the result needs no check.
    SafePostEx(dataSet, true, text, true);
}

bool LocateInteger(db::DataSet &dataSet, const QString &feld, int wert, bool disableControls)
{
    Q_UNUSED(disableControls)
    const int column = dataSet.fieldIndex(feld);
    if (!dataSet.isOpen() || dataSet.isEmpty() || column < 0)
        return false;
    // A set without a current row starts at row 0.
    const int start = qMax(0, dataSet.currentRow());
    const int count = dataSet.rowCount();
    for (int i = 0; i < count; ++i) {
        // Wraps around the end: with 5 rows and current row 3 the order is 3, 4, 0, 1, 2.
        const int row = (start + i) % count;
        if (matches(dataSet, row, column, wert)) {
            // When the current row already matches, no move is made and bound controls are not
            // disturbed.
            if (row != dataSet.currentRow())
                dataSet.setCurrentRow(row);
            return true;
        }
    }
    return false;
}

bool DeleteConfirmed(db::DataSet &dataSet, const QString &frage)
{
    if (!dataSet.isOpen() || isEmptyAndBrowsing(dataSet))
        return false;
    if (!frage.isEmpty() && ZeigeFrage(frage, 1) != ModalResult::Yes)
        return false;
    try {
        dataSet.remove();
    } catch (const db::Error &e) {
        reportConstraint(e);
    }
    return true;
}

bool ExecSQLConfirmed(db::DataSet &dataSet, const QString &sql, const QString &frage)
{
    if (!dataSet.isOpen() || isEmptyAndBrowsing(dataSet))
        return false;
    if (!frage.isEmpty() && ZeigeFrage(frage, 1) != ModalResult::Yes)
        return false;
    try {
        // Running in the set's own transaction makes the statement see its uncommitted changes and
        // share its commit or rollback. The set is not reloaded here.
        db::Query query(dataSet.transaction(), sql);
        query.execute();
    } catch (const db::Error &e) {
        reportConstraint(e);
    }
    return true;
}

QString FieldAsString(const db::Query &query, const QString &feldname)
{
    return query.field(feldname).asString();
}

void DataSetToStrings(const db::DataSet &dataSet, QStringList &liste)
{
    liste.clear();
    // Without a current row the list stays empty, since it was cleared before.
    if (!dataSet.isOpen() || dataSet.currentRow() < 0)
        return;
    for (int i = 0; i < dataSet.fieldCount(); ++i) {
        const QString name = dataSet.fieldName(i);
        setValue(liste, name, dataSet.field(name).asString());
    }
}
