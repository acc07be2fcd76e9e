/*
 * Reads and writes the program's settings, each kept in the ini file or in T_EINSTELLUNGEN as its
 * table entry says. Database values are read from a cache that EinstellungenChange loads. Writing
 * them needs StartUpdate first, then the setters, then EndeUpdate or RollbackUpdate; meanwhile
 * each edit stands in the cache and in offen, the edits not yet committed. Ini values are saved at
 * once and have no rollback. Both stores hold text, and the functions in EinstellungText convert
 * it.
 */
#include "Grundeinstellungen.h"

#include "EinstellungSchutz.h"
#include "GrundeinstellungenPrivate.h"

#include <common/HVDebug.h>
#include <controls/IniFile.h>
#include <db/Database.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <platform/AppFolders.h>
#include <platform/AutostartXdg.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <stdexcept>

// The constructor leaves this pointer alone; the destructor clears it if it points to the object
// being destroyed.
TEinstellungen *Einstellungen = nullptr;

namespace {

// The indexes run from 0 to 255.
constexpr int kMelkplaetze = 256;
constexpr int kWertLaenge = 1000; // T_EINSTELLUNGEN.WERT

void log(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

// Values named here are protected before they go into the ini file and converted back on reading.
bool istPasswort(TSettingsValue idx)
{
    return idx == sDBAdminPasswort;
}

QString mitSchraegstrich(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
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

// The two stores write truth values differently: "1" and "0" in the ini file, "T" and "F" in the
// table. Each getter must use the form of its store.
QString iniBool(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

QString dbBool(bool value)
{
    return value ? QStringLiteral("T") : QStringLiteral("F");
}

// An invalid date becomes empty text, which datumLesen turns back into an invalid date, so "no
// date" survives saving and loading.
QString datum(const QDate &value)
{
    return value.isValid() ? GermanFormat::date(value) : QString();
}

// Writes ten decimals and strips what is not needed: 2.5 gives "2,5000000000" and then "2,5"; 3
// gives "3,0000000000", then "3," and "3". The comma stops the loop, so the zeros of 100 stay. A
// tiny negative value such as -1e-12 rounds to "-0", which becomes "0".
QString zahl(double value)
{
    QString text = GermanFormat::number(value, 10);
    while (text.endsWith(u'0'))
        text.chop(1);
    if (text.endsWith(u','))
        text.chop(1);
    return text == u"-0" ? QStringLiteral("0") : text;
}

// Any whole number other than 0 counts as true, so "2" does too. Text that is no number gives no
// value, and the caller falls back to its default.
std::optional<bool> iniBoolLesen(const QString &text)
{
    const std::optional<int> n = ganzzahlLesen(text);
    if (!n)
        return std::nullopt;
    return *n != 0;
}

// Blanks around the number are allowed. Empty text, "12x" and numbers outside the int range give
// no value.
std::optional<int> ganzzahlLesen(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    return ok ? std::optional<int>(n) : std::nullopt;
}

// Two results must be kept apart: no value means unreadable text, while an invalid QDate means
// that no date is set. Empty text and 30.12.1899, day zero of a common serial date count, stand
// for the latter.
std::optional<QDate> datumLesen(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"30.12.1899")
        return QDate();
    return GermanFormat::parseDate(t);
}

std::optional<double> zahlLesen(const QString &text)
{
    return GermanFormat::parseNumber(text);
}

// Replaces only the first "%d": "Platz%d" with 3 gives "Platz3". Text without it comes back
// unchanged, and other percent signs have no meaning.
QString mitIndex(const QString &format, int i)
{
    QString text = format;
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
    , taEinstellungen(db, {}, QStringLiteral("TAEinstellungen"))
{
}

// A plain look-up that never writes a default, unlike iniLesen. A file that cannot be read is
// logged and treated like a missing key.
std::optional<QString> TEinstellungen::Private::iniWert(const QString &section, const QString &key)
{
    try {
        const IniFile ini(iniDatei);
        if (ini.contains(section, key))
            return ini.value(section, key);
    } catch (const std::exception &e) {
        log(QStringLiteral("Einstellungsdatei nicht lesbar: ") + QString::fromUtf8(e.what()));
    }
    return std::nullopt;
}

// Reading can also write: a key that is missing, or whose text parse rejects, is set to the
// default in the file. With "abc" stored and a default of 5, an integer read returns "5" and
// leaves "5" in the file. Without parse any stored text is accepted, even an empty one.
QString TEinstellungen::Private::iniLesen(const QString &section, const QString &key,
    const QString &defaultText, const std::function<bool(const QString &)> &parse)
{
    try {
        IniFile ini(iniDatei);
        if (ini.contains(section, key)) {
            const QString text = ini.value(section, key);
            if (!parse || parse(text))
                return text;
        }
        ini.setValue(section, key, defaultText);
        ini.save();
        QFile::setPermissions(iniDatei, QFile::ReadOwner | QFile::WriteOwner);
    } catch (const std::exception &e) {
        // A settings file that cannot be read or written still leaves the program usable.
        log(QStringLiteral("Einstellungsdatei: ") + QString::fromUtf8(e.what()));
    }
    return defaultText;
}

// Errors are not caught here as they are in iniLesen: a setting the user wanted saved must not be
// lost without notice.
void TEinstellungen::Private::iniSchreiben(
    const QString &section, const QString &key, const QString &value)
{
    IniFile ini(iniDatei);
    ini.setValue(section, key, value);
    ini.save();
    // The file may hold protected passwords: for this user only.
    QFile::setPermissions(iniDatei, QFile::ReadOwner | QFile::WriteOwner);
}

int TEinstellungen::Private::iniInt(const QString &section, const QString &key, int defaultValue)
{
    const QString text = iniLesen(section, key, QString::number(defaultValue),
        [](const QString &t) { return ganzzahlLesen(t).has_value(); });
    // iniLesen returns either text that passed the check or the default's own text, so this
    // conversion yields the stored number or the default.
    return ganzzahlLesen(text).value_or(defaultValue);
}

QDate TEinstellungen::Private::iniDatum(
    const QString &section, const QString &key, const QDate &defaultValue)
{
    const QString text = iniLesen(section, key, datum(defaultValue),
        [](const QString &t) { return datumLesen(t).has_value(); });
    return datumLesen(text).value_or(defaultValue);
}

// Names are looked up in lower case. No value means there is no such row; a stored empty text is a
// value and is returned as one.
std::optional<QString> TEinstellungen::Private::dbWert(const QString &name) const
{
    const auto it = cache.constFind(name.toLower());
    if (it == cache.constEnd())
        return std::nullopt;
    return it->wert;
}

// Text that is no number also gives the default, but unlike the ini file the table is not
// corrected.
int TEinstellungen::Private::dbInt(const QString &name, int defaultValue) const
{
    const std::optional<QString> text = dbWert(name);
    return text ? ganzzahlLesen(*text).value_or(defaultValue) : defaultValue;
}

std::optional<double> TEinstellungen::Private::dbZahl(const QString &name) const
{
    const std::optional<QString> text = dbWert(name);
    return text ? zahlLesen(*text) : std::nullopt;
}

// Writes one row inside the update transaction and mirrors it in memory. Without an active
// transaction it throws before anything is changed.
void TEinstellungen::Private::dbSchreiben(const QString &name, QString wert, bool trim)
{
    if (!taEinstellungen.isActive())
        keinUpdate();
    if (trim)
        wert = wert.trimmed();
    // Measured after trimming, so blanks at the ends do not count where trim is set. Exactly 1000
    // characters still fit.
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
    // The cache remembers how the row spells its name. If it holds "melkplatz" and the setting is
    // now called "Melkplatz", the update finds the old spelling and renames the row instead of
    // adding a second one.
    const QString alt = known == cache.constEnd() ? name : known->name;
    db::Query update(taEinstellungen,
        QStringLiteral("UPDATE T_EINSTELLUNGEN SET NAME = :NAME, WERT = :WERT "
                       "WHERE NAME = :ALT"));
    update.setParam(QStringLiteral("NAME"), db::Value(name));
    update.setParam(QStringLiteral("WERT"), db::Value(wert));
    update.setParam(QStringLiteral("ALT"), db::Value(alt));
    update.execute();
    // No row was hit, so one is added. MATCHING makes the statement overwrite a row of that name
    // should one exist after all.
    if (update.rowsAffected() == 0) {
        db::Query insert(taEinstellungen,
            QStringLiteral("UPDATE OR INSERT INTO T_EINSTELLUNGEN (NAME, WERT) "
                           "VALUES (:NAME, :WERT) MATCHING (NAME)"));
        insert.setParam(QStringLiteral("NAME"), db::Value(name));
        insert.setParam(QStringLiteral("WERT"), db::Value(wert));
        insert.execute();
    }
    // Reached only when the statements succeeded. The cache lets getters see the value before the
    // commit; offen lets a reload put it back, since the reload's own transaction cannot see it.
    cache.insert(key, {name, wert});
    offen.insert(key, {name, wert});
}

// Rebuilds all texts from the cache and must run again whenever the cache is replaced. A place
// without a row gets the default text with its number filled in.
void TEinstellungen::Private::melkplatzTexteSetzen()
{
    const TSettingsInfo &info = EinstellungTabelle::find(sMelkenPlatz);
    const QString name = QString::fromUtf16(info.i);
    const QString fallback = QString::fromUtf16(info.ds);
    melkplatzText.clear();
    for (int i = 0; i < kMelkplaetze; ++i) {
        const std::optional<QString> text = dbWert(mitIndex(name, i));
        melkplatzText.append(text ? *text : mitIndex(fallback, i));
    }
}

// ---------------------------------------------------------------------------------------------
// Construction and folders

TEinstellungen::TEinstellungen(db::Database &datenbank, QObject *parent)
    : TEinstellungen(datenbank, std::make_unique<AutostartXdg>(), parent)
{
}

TEinstellungen::TEinstellungen(
    db::Database &datenbank, std::unique_ptr<Autostart> autostart, QObject *parent)
    : QObject(parent)
    , d(std::make_unique<Private>(datenbank, std::move(autostart)))
{
    d->programmName = QCoreApplication::applicationFilePath();
    // The folders end in a slash so that a file name can be appended directly, as Datenbankname
    // does.
    d->programmverzeichnis = mitSchraegstrich(AppFolders::programFolder());
    const QString daten = AppFolders::dataFolder();
    AppFolders::ensureExists(daten);
    d->datenverzeichnis = mitSchraegstrich(daten);
    d->iniDatei = QDir(AppFolders::configFolder()).filePath(QStringLiteral("Bovaro.ini"));
    // The cache is still empty here, so these are the default texts until EinstellungenChange has
    // loaded the table.
    d->melkplatzTexteSetzen();
}

TEinstellungen::~TEinstellungen()
{
    if (Einstellungen == this)
        Einstellungen = nullptr;
}

QString TEinstellungen::ProgrammName() const
{
    return d->programmName;
}

QString TEinstellungen::Programmverzeichnis() const
{
    return d->programmverzeichnis;
}

QString TEinstellungen::Datenverzeichnis() const
{
    return d->datenverzeichnis;
}

QString TEinstellungen::IniDatei() const
{
    return d->iniDatei;
}

// Worked out on the first call and then kept, so later calls return the same name even if the ini
// file changes. An empty path entry means the standard file in the data folder.
QString TEinstellungen::Datenbankname()
{
    if (d->datenbankname)
        return *d->datenbankname;
    QString name = d->iniLesen(QStringLiteral("Datenbank"), QStringLiteral("Pfad"), {}).trimmed();
    if (name.isEmpty())
        name = d->datenverzeichnis + QStringLiteral("Bovaro.fdb");
    const QFileInfo file(name);
    // Only an existing file with an absolute path that cannot be written is copied. Other names,
    // such as a relative one, are used as they stand.
    if (file.isAbsolute() && file.exists() && !file.isWritable()) {
        // A database that cannot be written (a copy from a CD, a locked folder): work on a
        // temporary copy, removed at the end of the program.
        for (int versuch = 0; versuch < 10 && d->tempDatenbank.isEmpty(); ++versuch) {
            QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("tmpXXXXXX.fdb")));
            // The temporary file serves only to find a free name. It is deleted again before
            // copying because QFile::copy refuses to overwrite an existing file.
            copy.setAutoRemove(false);
            if (!copy.open())
                continue;
            const QString path = copy.fileName();
            copy.close();
            QFile::remove(path);
            if (QFile::copy(name, path)) {
                // QFile::copy carries over the permissions of the source, so the copy would be
                // read-only too without this.
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                d->tempDatenbank = path;
            }
        }
        // If all ten attempts failed, the original name is kept.
        if (!d->tempDatenbank.isEmpty())
            name = d->tempDatenbank;
    }
    d->datenbankname = name;
    return name;
}

// The path is forgotten only once the file is gone, so a failed deletion can be tried again.
void TEinstellungen::LoescheTempDatenbank()
{
    if (!d->tempDatenbank.isEmpty() && QFile::remove(d->tempDatenbank))
        d->tempDatenbank.clear();
}

QString TEinstellungen::DBBenutzer()
{
    return d->iniLesen(
        QStringLiteral("Datenbank"), QStringLiteral("Benutzer"), QStringLiteral("BOVARO"));
}

QString TEinstellungen::DBBenutzerPasswort()
{
    // The default is handed over in its protected form because iniLesen may write it to the file,
    // and whatever it returns is converted back here.
    return EinstellungSchutz::lesen(d->iniLesen(QStringLiteral("Datenbank"),
        QStringLiteral("Passwort"), EinstellungSchutz::schuetzen(QStringLiteral("trenzalp"))));
}

QString TEinstellungen::DBAdminBenutzer()
{
    return d->iniLesen(
        QStringLiteral("Datenbank"), QStringLiteral("AdminBenutzer"), QStringLiteral("SYSDBA"));
}

// ---------------------------------------------------------------------------------------------
// Typed access

QString TEinstellungen::GetValueString(TSettingsValue idx)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    const QString fallback = QString::fromUtf16(info.ds);
    if (info.t == stDB)
        return d->dbWert(QString::fromUtf16(info.i)).value_or(fallback);
    const QString section = QString::fromUtf16(info.s);
    const QString key = QString::fromUtf16(info.i);
    // As with the database login, default and stored text are both in protected form when iniLesen
    // handles them.
    if (istPasswort(idx)) {
        return EinstellungSchutz::lesen(
            d->iniLesen(section, key, EinstellungSchutz::schuetzen(fallback)));
    }
    return d->iniLesen(section, key, fallback);
}

// Trimming by info.r applies to the table only; ini text is written with its blanks. The same two
// paths, table or file, recur in all setters below.
void TEinstellungen::SetValueString(TSettingsValue idx, const QString &value)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    if (info.t == stDB) {
        d->dbSchreiben(QString::fromUtf16(info.i), value, info.r);
        return;
    }
    d->iniSchreiben(QString::fromUtf16(info.s), QString::fromUtf16(info.i),
        istPasswort(idx) ? EinstellungSchutz::schuetzen(value) : value);
}

int TEinstellungen::GetValueInt(TSettingsValue idx)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    if (info.t == stDB)
        return d->dbInt(QString::fromUtf16(info.i), info.di);
    return d->iniInt(QString::fromUtf16(info.s), QString::fromUtf16(info.i), info.di);
}

void TEinstellungen::SetValueInt(TSettingsValue idx, int value)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    if (info.t == stDB)
        d->dbSchreiben(QString::fromUtf16(info.i), QString::number(value), false);
    else
        d->iniSchreiben(
            QString::fromUtf16(info.s), QString::fromUtf16(info.i), QString::number(value));
}

bool TEinstellungen::GetValueBool(TSettingsValue idx)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    if (info.t == stDB) {
        const std::optional<QString> text = d->dbWert(QString::fromUtf16(info.i));
        // A missing row gives the default, but any text other than "T", even "1", is false.
        return text ? *text == u"T" : info.db; // only "T" is true
    }
    const QString text = d->iniLesen(QString::fromUtf16(info.s), QString::fromUtf16(info.i),
        iniBool(info.db), [](const QString &t) { return iniBoolLesen(t).has_value(); });
    return iniBoolLesen(text).value_or(info.db);
}

void TEinstellungen::SetValueBool(TSettingsValue idx, bool value)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    if (info.t == stDB)
        d->dbSchreiben(QString::fromUtf16(info.i), dbBool(value), false);
    else
        d->iniSchreiben(QString::fromUtf16(info.s), QString::fromUtf16(info.i), iniBool(value));
}

// A stored empty text means "no date" and wins over the default. The default is used only for a
// missing or unreadable value.
QDate TEinstellungen::GetValueDate(TSettingsValue idx)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    const QDate fallback = EinstellungTabelle::defaultDate(info);
    if (info.t == stDB) {
        const std::optional<QString> text = d->dbWert(QString::fromUtf16(info.i));
        return text ? datumLesen(*text).value_or(fallback) : fallback;
    }
    return d->iniDatum(QString::fromUtf16(info.s), QString::fromUtf16(info.i), fallback);
}

void TEinstellungen::SetValueDate(TSettingsValue idx, const QDate &value)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    if (info.t == stDB)
        d->dbSchreiben(QString::fromUtf16(info.i), datum(value), false);
    else
        d->iniSchreiben(QString::fromUtf16(info.s), QString::fromUtf16(info.i), datum(value));
}

double TEinstellungen::GetValueExtended(TSettingsValue idx)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    if (info.t == stDB)
        return d->dbZahl(QString::fromUtf16(info.i)).value_or(info.de);
    // A default written to the file is limited to the ten decimals of zahl().
    const QString text = d->iniLesen(QString::fromUtf16(info.s), QString::fromUtf16(info.i),
        zahl(info.de), [](const QString &t) { return zahlLesen(t).has_value(); });
    return zahlLesen(text).value_or(info.de);
}

void TEinstellungen::SetValueExtended(TSettingsValue idx, double value)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    if (info.t == stDB)
        d->dbSchreiben(QString::fromUtf16(info.i), zahl(value), false);
    else
        d->iniSchreiben(QString::fromUtf16(info.s), QString::fromUtf16(info.i), zahl(value));
}

// Always fills value but returns true only for stored text that is not empty. A missing entry
// gives the default with its index and false; a stored empty text gives an empty value and false.
// Ini entries are read with iniWert, so asking for many indexes does not fill the file with
// defaults.
bool TEinstellungen::GetValueIndexedString(TSettingsValue idx, int i, QString &value)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    const QString key = mitIndex(QString::fromUtf16(info.i), i);
    const std::optional<QString> stored
        = info.t == stDB ? d->dbWert(key) : d->iniWert(QString::fromUtf16(info.s), key);
    if (!stored) {
        value = mitIndex(QString::fromUtf16(info.ds), i);
        return false;
    }
    value = *stored;
    return !value.isEmpty();
}

QString TEinstellungen::GetValueIndexedString(TSettingsValue idx, int i)
{
    QString value;
    GetValueIndexedString(idx, i, value);
    return value;
}

void TEinstellungen::SetValueIndexedString(TSettingsValue idx, int i, const QString &value)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    const QString key = mitIndex(QString::fromUtf16(info.i), i);
    if (info.t == stDB)
        d->dbSchreiben(key, value, info.r);
    else
        d->iniSchreiben(QString::fromUtf16(info.s), key, value);
    // Keeps the ready-made list in step with a single change. The text is taken back from the
    // cache, since dbSchreiben may have trimmed it; an index outside the list is stored but not
    // mirrored.
    if (idx == sMelkenPlatz && i >= 0 && i < d->melkplatzText.size())
        d->melkplatzText[i] = d->dbWert(key).value_or(value);
}

// ---------------------------------------------------------------------------------------------
// Update transaction and reload

void TEinstellungen::StartUpdate()
{
    // Page actions may have opened it already; Ok of the settings dialog calls it again.
    if (!d->taEinstellungen.isActive())
        d->taEinstellungen.start();
}

// No reload is needed, because the setters have already put the new values into the cache. If the
// commit throws, offen keeps its entries.
void TEinstellungen::EndeUpdate()
{
    if (d->taEinstellungen.isActive())
        d->taEinstellungen.commit();
    d->offen.clear();
}

// The cache already holds the discarded edits, so it must be read again. offen has to be emptied
// before that, or the reload would merge those edits back in.
void TEinstellungen::RollbackUpdate()
{
    if (!d->taEinstellungen.isActive())
        return;
    d->taEinstellungen.rollback();
    d->offen.clear();
    EinstellungenChange();
}

bool TEinstellungen::IsUpdateActive() const
{
    return d->taEinstellungen.isActive();
}

// Reads settings, breeds and farm numbers into local variables and takes them over only after the
// last query. If a query throws, the previous values stay complete. Without a connection nothing
// changes and no signal is sent.
void TEinstellungen::EinstellungenChange()
{
    if (!d->datenbank.isAttached())
        return;
    // A transaction of its own: the update transaction may hold edits that Cancel must undo.
    db::Transaction tr(d->datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
        QStringLiteral("TAEinstellungenLaden"));
    QHash<QString, Private::Eintrag> cache;
    {
        db::Query q(tr, QStringLiteral("SELECT NAME, WERT FROM T_EINSTELLUNGEN"));
        q.execute();
        while (q.next()) {
            const QString name = q.field(0).asString();
            // Two rows whose names differ only in case share one key, and the one read last wins.
            cache.insert(name.toLower(), {name, q.field(1).asString()});
        }
    }
    // Written but not yet committed by this seat: still what this seat sees.
    for (auto it = d->offen.cbegin(); it != d->offen.cend(); ++it)
        cache.insert(it.key(), it.value());

    // Each entry has the form "short name=full name". alle takes every breed, eingestellt just
    // those marked as used, both in the order of their ID.
    QStringList alle;
    QStringList eingestellt;
    {
        db::Query q(tr,
            QStringLiteral("SELECT RASSE_KURZ, BEZEICHNUNG, VERWENDET FROM T_RASSEN "
                           "ORDER BY ID"));
        q.execute();
        while (q.next()) {
            const QString zeile = q.field(0).asString() + u'=' + q.field(1).asString();
            alle.append(zeile);
            if (q.field(2).asString() == u"T")
                eingestellt.append(zeile);
        }
    }
    QStringList nummern;
    {
        db::Query q(tr,
            QStringLiteral("SELECT NUMMER FROM T_BETRIEBSGRUPPEN "
                           "ORDER BY NUMMER NULLS LAST"));
        q.execute();
        while (q.next()) {
            const QString nummer = q.field(0).asString().trimmed(); // CHAR(15) is padded
            // Groups without a number are left out, so the list can be shorter than the table.
            if (!nummer.isEmpty())
                nummern.append(nummer);
        }
    }
    tr.commit();

    // From here on nothing is read from the database; the new values replace the old ones
    // together.
    d->cache = std::move(cache);
    d->rassenAlle = std::move(alle);
    d->rassenEingestellt = std::move(eingestellt);
    d->betriebsnummern = std::move(nummern);
    // Uses the cache just taken over, so it must follow that assignment.
    d->melkplatzTexteSetzen();
    // Sent last, so that receivers asking for settings get the new values.
    Q_EMIT EinstellungenGeladen();
}
