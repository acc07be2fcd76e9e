// TEinstellungen: the text forms of values and the access to the settings file and table.
#include "GrundeinstellungenPrivate.h"

#include "EinstellungSchutz.h"

#include <common/HVDebug.h>
#include <controls/IniFile.h>
#include <db/Database.h>
#include <db/GermanFormat.h>
#include <db/Query.h>

#include <QFile>

#include <sys/stat.h>

#include <stdexcept>

namespace {

// Converts setting values to and from text and carries out the access to both stores for the other
// methods of TEinstellungen. For the ini file, ini() supplies a parsed copy that is reread when
// the file changes; reading tolerates errors and returns a default, while writing passes them on.
// Database settings are read from the cache without a query, and dbSchreiben writes the row first
// and then the cache, inside an update transaction that must already be active. After a failed
// change to the ini file the parsed copy is dropped, so memory does not run ahead of the disk.
constexpr int kMelkplaetze = 256;
constexpr int kWertLaenge = 1000; // T_EINSTELLUNGEN.WERT

void log(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

[[noreturn]] void keinUpdate()
{
    throw std::runtime_error("Einstellungen der Datenbank können nur nach StartUpdate "
                             "gespeichert werden.");
}

} // namespace
// ---------------------------------------------------------------------------------------------
// Text forms

namespace EinstellungText {

QString iniBool(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString dbBool(bool value)
{
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

QString datum(const QDate &value)
{
    // An invalid QDate stands for the zero date and becomes empty text, which datumLesen turns
    // back into an invalid QDate.
    return value.isValid() ? GermanFormat::date(value) : QString();
}

QString zahl(double value)
{
    // Writes the decimals out and then strips what is not needed: "4,5000000000" becomes "4,5" and
    // "10,0000000000" becomes "10". The comma stops the loop, so zeros before it survive.
    QString text = GermanFormat::number(value, 10);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u','))
        text.chop(1);
    // A tiny negative value rounds to "-0,0000000000" and would otherwise be stored with a sign.
    return text == u"-0" ? QStringLiteral("0") : text;
}

std::optional<bool> iniBoolLesen(const QString &text)
{
    // Any whole number other than 0 is true. Text such as "T" is no number and gives nullopt, not
    // false.
    const std::optional<int> n = ganzzahlLesen(text);
    if (!n)
        return std::nullopt;
    return *n != 0;
}

std::optional<int> ganzzahlLesen(const QString &text)
{
    bool ok = false;
    // Blanks around the number are accepted; "12,5", empty text and numbers too large for int give
    // nullopt.
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

std::optional<QDate> datumLesen(const QString &text)
{
    const QString t = text.trimmed();
    // Two different results: a filled optional with an invalid date is the readable zero date,
    // while nullopt means the text could not be read.
    if (t.isEmpty() || t == u"30.12.1899")
        return QDate();
    return GermanFormat::parseDate(t);
}

std::optional<double> zahlLesen(const QString &text)
{
    return GermanFormat::parseNumber(text);
}

QString mitIndex(const QString &format, int i)
{
    QString text = format;
    // Text without %d comes back unchanged, and a second %d stays: "Platz %d" with 12 gives "Platz
    // 12".
    const qsizetype pos = text.indexOf(QStringLiteral("%d"));
    if (pos >= 0)
        text.replace(pos, 2, QString::number(i));
    return text;
}

} // namespace EinstellungText

using namespace EinstellungText;

// ---------------------------------------------------------------------------------------------
// Private: settings file and table

TEinstellungen::Private::Private(db::Database &db, std::unique_ptr<Autostart> start)
    : datenbank(db)
    , autostart(std::move(start))
    // Waits a few seconds for another seat's lock, never without limit: the GUI thread waits.
    , taEinstellungen(
          db, {.lockTimeoutSeconds = db::kSperrWartezeit}, QStringLiteral("TAEinstellungen"))
{
}

IniFile &TEinstellungen::Private::ini()
{
    // The stamp is taken before the file is read. A change in between leaves an outdated stamp, so
    // the next call reads again instead of keeping old content.
    QByteArray stand;
    struct stat info{};
    if (::stat(QFile::encodeName(iniDatei).constData(), &info) == 0) {
        // The inode reveals a file replaced by renaming, the nanoseconds a second write within the
        // same second at equal size.
        stand = QByteArray::number(quint64(info.st_dev)) + ':'
            + QByteArray::number(quint64(info.st_ino)) + ':'
            + QByteArray::number(qint64(info.st_size)) + ':'
            + QByteArray::number(qint64(info.st_mtim.tv_sec)) + '.'
            + QByteArray::number(qint64(info.st_mtim.tv_nsec));
    }
    // An empty stamp means stat failed, so nothing proves the copy current and it is rebuilt. The
    // returned reference is valid until the next call that rereads; do not hold it across other
    // settings calls.
    if (!iniGelesen || stand.isEmpty() || stand != iniStand || iniGelesen->fileName() != iniDatei) {
        // Dropped first, so that a failing read leaves no old copy behind.
        iniGelesen.reset();
        iniGelesen = std::make_shared<IniFile>(iniDatei);
        iniStand = stand;
    }
    return *iniGelesen;
}

std::optional<QString> TEinstellungen::Private::iniWert(const QString &section, const QString &key)
{
    // Unlike iniLesen this never writes a default: a missing key and an unreadable file both give
    // nullopt, the latter with a log entry.
    try {
        const IniFile &ini = this->ini();
        if (ini.contains(section, key))
            return ini.value(section, key);
    } catch (const std::exception &e) {
        log(QStringLiteral("Einstellungsdatei nicht lesbar: ") + QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

void TEinstellungen::Private::iniSchuetzen()
{
    if (!QFile::exists(iniDatei))
        return;
    try {
        IniFile &ini = this->ini();
        const QString section = QStringLiteral("Datenbank");
        bool passwort = false;
        bool klar = false;
        for (const QString &key : {QStringLiteral("Passwort"), QStringLiteral("AdminPasswort")}) {
            if (!ini.contains(section, key))
                continue;
            // Set for an empty password too: the key alone is enough to restrict the file's
            // rights, while only non-empty clear text is converted.
            passwort = true;
            const QString wert = ini.value(section, key);
            if (!wert.isEmpty() && !EinstellungSchutz::istGeschuetzt(wert)) {
                ini.setValue(section, key, EinstellungSchutz::schuetzen(wert));
                klar = true;
            }
        }
        if (!passwort)
            return;
        constexpr QFile::Permissions andere = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
            | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
        // The rights are narrowed before saving. If that fails, the exception skips the save and
        // the handler discards the converted values.
        if (QFile::permissions(iniDatei) & andere) {
            log(QStringLiteral("Einstellungsdatei mit Passwort war für andere lesbar: nur noch "
                               "für den Besitzer"));
            if (!QFile::setPermissions(iniDatei, QFile::ReadOwner | QFile::WriteOwner))
                throw std::runtime_error("Die Rechte der Einstellungsdatei lassen sich nicht "
                                         "ändern.");
        }
        if (klar) {
            log(QStringLiteral("Passwort der Einstellungsdatei geschützt gespeichert"));
            ini.save();
        }
    } catch (const std::exception &e) {
        iniGelesen.reset(); // no unsaved change waits for the next save
        DebugMsgAlways((QStringLiteral("Einstellungsdatei: ") + QString::fromUtf8(e.what()))
                           .toUtf8()
                           .toStdString());
    }
}

QString TEinstellungen::Private::iniLesen(const QString &section, const QString &key,
    const QString &defaultText, const std::function<bool(const QString &)> &parse)
{
    try {
        IniFile &ini = this->ini();
        if (ini.contains(section, key)) {
            const QString text = ini.value(section, key);
            // Text that parse refuses is treated like a missing key and overwritten: "abc" for a
            // number with default 6 leaves "6" in the file.
            if (!parse || parse(text))
                return text;
        }
        ini.setValue(section, key, defaultText);
        ini.save();
        QFile::setPermissions(iniDatei, QFile::ReadOwner | QFile::WriteOwner);
    } catch (const std::exception &e) {
        iniGelesen.reset(); // no unsaved change waits for the next save
        // A settings file that cannot be read or written still leaves the program usable.
        log(QStringLiteral("Einstellungsdatei: ") + QString::fromUtf8(e.what()));
    }
    return defaultText;
}

void TEinstellungen::Private::iniSchreiben(
    const QString &section, const QString &key, const QString &value)
{
    try {
        IniFile &ini = this->ini();
        ini.setValue(section, key, value);
        ini.save();
    } catch (...) {
        iniGelesen.reset(); // no unsaved change waits for the next save
        // Passed on, unlike in iniLesen: the caller must learn that the value was not saved.
        throw;
    }
    // The file may hold protected passwords: for this user only.
    QFile::setPermissions(iniDatei, QFile::ReadOwner | QFile::WriteOwner);
}

int TEinstellungen::Private::iniInt(const QString &section, const QString &key, int defaultValue)
{
    const QString text = iniLesen(section, key, QString::number(defaultValue),
        [](const QString &t) { return ganzzahlLesen(t).has_value(); });
    // The text has either passed the check or is the default itself, so the conversion repeats
    // what is already known to work.
    return ganzzahlLesen(text).value_or(defaultValue);
}

QDate TEinstellungen::Private::iniDatum(
    const QString &section, const QString &key, const QDate &defaultValue)
{
    // With an invalid default, empty text is written, which the check accepts as the zero date on
    // the next read.
    const QString text = iniLesen(section, key, datum(defaultValue),
        [](const QString &t) { return datumLesen(t).has_value(); });
    return datumLesen(text).value_or(defaultValue);
}

std::optional<QString> TEinstellungen::Private::dbWert(const QString &name) const
{
    // Keys are lower case, so the spelling of name does not matter. Values written in the open
    // update are visible here at once, before its commit.
    const auto it = cache.constFind(name.toLower());
    if (it == cache.constEnd())
        return std::nullopt;
    return it->wert;
}

int TEinstellungen::Private::dbInt(const QString &name, int defaultValue) const
{
    const std::optional<QString> text = dbWert(name);
    return text ? ganzzahlLesen(*text).value_or(defaultValue) : defaultValue;
}

std::optional<double> TEinstellungen::Private::dbZahl(const QString &name) const
{
    const std::optional<QString> text = dbWert(name);
    // No default here, so callers can tell a missing value from a stored 0 and try a more general
    // setting.
    return text ? zahlLesen(*text) : std::nullopt;
}

void TEinstellungen::Private::dbSchreiben(const QString &name, QString wert, bool trim)
{
    // Checked before anything else, so a write outside an update changes neither the table nor the
    // cache.
    if (!taEinstellungen.isActive())
        keinUpdate();
    if (trim)
        wert = wert.trimmed();
    // Measured after trimming, so outer blanks do not count when trim is set.
    if (wert.size() > kWertLaenge) {
        throw std::runtime_error(QStringLiteral("Die Einstellung %1 ist zu lang "
                                                "(höchstens %2 Zeichen).")
                                     .arg(name)
                                     .arg(kWertLaenge)
                                     .toStdString());
    }
    const QString key = name.toLower();
    // The row is found by name regardless of case, as the cache finds it.
    const auto known = cache.constFind(key);
    // A row stored as "knrlaenge" is found by that spelling and renamed to the "KNRLaenge" now
    // given, instead of getting a second row beside it.
    const QString alt = known == cache.constEnd() ? name : known->name;
    db::Query update(taEinstellungen,
        QStringLiteral("UPDATE T_EINSTELLUNGEN SET NAME = :NAME, WERT = :WERT "
                       "WHERE NAME = :ALT"));
    update.setParam(QStringLiteral("NAME"), db::Value(name));
    update.setParam(QStringLiteral("WERT"), db::Value(wert));
    update.setParam(QStringLiteral("ALT"), db::Value(alt));
    update.execute();
    // No row under the old name: the setting is new, or its row has gone since the cache was
    // filled. Matching on NAME updates a row that already has the new name instead of adding a
    // duplicate.
    if (update.rowsAffected() == 0) {
        db::Query insert(taEinstellungen,
            QStringLiteral("UPDATE OR INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                           "VALUES (:NAME, :WERT) MATCHING (NAME)"));
        insert.setParam(QStringLiteral("NAME"), db::Value(name));
        insert.setParam(QStringLiteral("WERT"), db::Value(wert));
        insert.execute();
    }
    // Reached only when the statements succeeded; if one throws, both maps keep their previous
    // content.
    cache.insert(key, {name, wert});
    offen.insert(key, {name, wert});
}

void TEinstellungen::Private::melkplatzTexteSetzen()
{
    // Builds the list anew from the cache, for the indexes 0 to 255. The texts are copies, so this
    // must run again after the underlying settings change.
    const TSettingsInfo &info = EinstellungTabelle::find(sMelkenPlatz);
    const QString name = QString::fromUtf16(info.i);
    const QString fallback = QString::fromUtf16(info.ds);
    melkplatzText.clear();
    for (int i = 0; i < kMelkplaetze; ++i) {
        const std::optional<QString> text = dbWert(mitIndex(name, i));
        // A stored empty text is kept as it is; the numbered default stands in only where no entry
        // exists.
        melkplatzText.append(text ? *text : mitIndex(fallback, i));
    }
}
