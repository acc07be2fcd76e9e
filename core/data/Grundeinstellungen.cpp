/*
 * Reads and writes the program's settings through typed accessors, which look up a table row by id
 * and then go either to the settings file or to the database cache. Database writes belong to one
 * update transaction, opened by StartUpdate and closed by EndeUpdate or RollbackUpdate. Entries
 * written but not yet committed are kept aside, so that a reload can lay them over the rows it
 * reads. EinstellungenChange rebuilds the caches as a whole and then signals it. The folders and
 * the database name need no connection and can be asked for before there is one.
 */
#include "Grundeinstellungen.h"

#include "EinstellungSchutz.h"
#include "GrundeinstellungenPrivate.h"

#include <db/Database.h>
#include <db/Query.h>
#include <platform/AppFolders.h>
#include <platform/AutostartXdg.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <stdexcept>

TEinstellungen *Einstellungen = nullptr;

namespace {

// Marks the one id whose text the string accessors convert on the way in and out; every other text
// is passed on as it is.
bool istPasswort(TSettingsValue idx)
{
    return idx == sDBAdminPasswort;
}

// Lets callers append a file name directly, as Datenbankname does: "/a/b" becomes "/a/b/", and
// "/a/b/" stays as it is.
QString mitSchraegstrich(const QString &folder)
{
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

} // namespace

using namespace EinstellungText;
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
    d->programmverzeichnis = mitSchraegstrich(AppFolders::programFolder());
    const QString daten = AppFolders::dataFolder();
    // The default database file goes into this folder, so it has to exist before anyone asks for
    // the database name.
    AppFolders::ensureExists(daten);
    d->datenverzeichnis = mitSchraegstrich(daten);
    d->iniDatei = QDir(AppFolders::configFolder()).filePath(QStringLiteral("Bovaro.ini"));
    d->iniSchuetzen();
    // No rows have been loaded yet; EinstellungenChange sets the labels again after it has filled
    // the cache.
    d->melkplatzTexteSetzen();
}

TEinstellungen::~TEinstellungen()
{
    // Destroying another instance, such as one made with its own autostart backend, must not clear
    // the pointer to the program's object.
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

QString TEinstellungen::Datenbankname()
{
    if (d->datenbankname)
        return *d->datenbankname;
    QString name = d->iniLesen(QStringLiteral("Datenbank"), QStringLiteral("Pfad"), {}).trimmed();
    if (name.isEmpty())
        name = d->datenverzeichnis + QStringLiteral("Bovaro.fdb");
    // Only local files are tested here. A name like "server:/db/x.fdb" is not an absolute path and
    // is used unchanged, and so is a file that does not exist yet.
    const QFileInfo file(name);
    if (file.isAbsolute() && file.exists() && !file.isWritable()) {
        // A database that cannot be written (a copy from a CD, a locked folder): work on a
        // temporary copy, removed at the end of the program.
        for (int versuch = 0; versuch < 10 && d->tempDatenbank.isEmpty(); ++versuch) {
            // The temporary file serves only to find an unused name. Auto-removal is off because
            // the database copy that takes this name must outlive the loop.
            QTemporaryFile copy(QDir::temp().filePath(QStringLiteral("tmpXXXXXX.fdb")));
            copy.setAutoRemove(false);
            if (!copy.open())
                continue;
            const QString path = copy.fileName();
            copy.close();
            // QFile::copy does not overwrite, so the placeholder has to go first.
            QFile::remove(path);
            if (QFile::copy(name, path)) {
                // The copy takes over the permissions of its source, which may be read-only, so
                // the owner is given write access explicitly.
                QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
                d->tempDatenbank = path;
            }
        }
        // If all ten attempts fail, the original name is kept and the database is opened where it
        // lies.
        if (!d->tempDatenbank.isEmpty())
            name = d->tempDatenbank;
    }
    d->datenbankname = name;
    return name;
}

bool TEinstellungen::DatenbankEingestellt()
{
    // The call is made only to see whether it throws; its result is not needed.
    try {
        (void)d->ini();
    } catch (const std::exception &) {
        // A file that cannot be read may name a database: never make an empty one silently.
        return true;
    }
    const std::optional<QString> pfad
        = d->iniWert(QStringLiteral("Datenbank"), QStringLiteral("Pfad"));
    // A missing key and a blank one both count as not set, which matches Datenbankname, where a
    // blank path leads to the default file.
    return pfad && !pfad->trimmed().isEmpty();
}

void TEinstellungen::LoescheTempDatenbank()
{
    // The path is forgotten only once the file is gone, so a failed removal can be tried again by
    // a later call.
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
    // The default replaces only a missing database value; an empty text that is stored comes back
    // empty.
    const QString fallback = QString::fromUtf16(info.ds);
    if (info.t == stDB)
        return d->dbWert(QString::fromUtf16(info.i)).value_or(fallback);
    const QString section = QString::fromUtf16(info.s);
    const QString key = QString::fromUtf16(info.i);
    // The default is protected before the read, so that lesen gets the same form whether the text
    // was stored or not, and a default written to the file does not stand there in clear.
    if (istPasswort(idx)) {
        return EinstellungSchutz::lesen(
            d->iniLesen(section, key, EinstellungSchutz::schuetzen(fallback)));
    }
    return d->iniLesen(section, key, fallback);
}

void TEinstellungen::SetValueString(TSettingsValue idx, const QString &value)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    if (info.t == stDB) {
        // The trim flag of the row counts only for the database; a file text is written untrimmed.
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
    // Both stores hold text, so the number is converted here; GetValueInt has to be able to read
    // the same form.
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
        return text ? *text == u"T" : info.db; // only "T" is true
    }
    // The check passed along makes a text that is no Boolean count as unreadable, just like a
    // missing key. The default is handed over as text because that is what the file holds.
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

QDate TEinstellungen::GetValueDate(TSettingsValue idx)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    const QDate fallback = EinstellungTabelle::defaultDate(info);
    if (info.t == stDB) {
        const std::optional<QString> text = d->dbWert(QString::fromUtf16(info.i));
        // A stored text that is no date yields the same fallback as a missing one.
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
    // The default makes a round trip as text, written by zahl and read by zahlLesen, so the two
    // must agree on the format.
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

bool TEinstellungen::GetValueIndexedString(TSettingsValue idx, int i, QString &value)
{
    const TSettingsInfo &info = EinstellungTabelle::find(idx);
    const QString key = mitIndex(QString::fromUtf16(info.i), i);
    // Read without a default, so that "nothing stored" stays distinct from "stored but empty",
    // which the code below treats differently.
    const std::optional<QString> stored
        = info.t == stDB ? d->dbWert(key) : d->iniWert(QString::fromUtf16(info.s), key);
    if (!stored) {
        value = mitIndex(QString::fromUtf16(info.ds), i);
        return false;
    }
    value = *stored;
    // An empty stored text returns false too, but value is then empty and not the formatted
    // default. Callers that want the default in this case must supply it themselves.
    return !value.isEmpty();
}

QString TEinstellungen::GetValueIndexedString(TSettingsValue idx, int i)
{
    QString value;
    // The result is dropped, so a caller of this overload cannot tell a stored text from the
    // default.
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
    // Keeps the cached stall label in step without a reload. The text is read back because writing
    // may have trimmed it; an index outside the label list is still stored, but changes no label.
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

void TEinstellungen::EndeUpdate()
{
    if (d->taEinstellungen.isActive())
        d->taEinstellungen.commit();
    // Reached only when the commit did not throw; after a failed commit the entries stay pending
    // and a reload still shows them.
    d->offen.clear();
}

void TEinstellungen::RollbackUpdate()
{
    // Without an open transaction there is nothing to undo, so the caches are not reloaded and no
    // signal is sent.
    if (!d->taEinstellungen.isActive())
        return;
    d->taEinstellungen.rollback();
    // Must come before the reload, which would otherwise lay the undone entries over the rows just
    // read.
    d->offen.clear();
    EinstellungenChange();
}

bool TEinstellungen::IsUpdateActive() const
{
    return d->taEinstellungen.isActive();
}

void TEinstellungen::EinstellungenChange()
{
    // While detached, the caches keep their last contents and EinstellungenGeladen is not emitted.
    if (!d->datenbank.isAttached())
        return;
    // A transaction of its own: the update transaction may hold edits that Cancel must undo.
    db::Transaction tr(d->datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
        QStringLiteral("TAEinstellungenLaden"));
    // Everything is collected in local variables first, so that a query that throws halfway leaves
    // the old caches complete.
    QHash<QString, Private::Eintrag> cache;
    {
        // The block ends the query before the transaction is committed; the two queries below do
        // the same.
        db::Query q(tr, QStringLiteral("SELECT NAME, WERT FROM T_EINSTELLUNGEN"));
        q.execute();
        while (q.next()) {
            const QString name = q.field(0).asString();
            // The lower-case key makes names that differ only in case share one entry, where the
            // row read last wins. The spelling from the table is kept beside the value.
            cache.insert(name.toLower(), {name, q.field(1).asString()});
        }
    }
    // Written but not yet committed by this seat: still what this seat sees.
    for (auto it = d->offen.cbegin(); it != d->offen.cend(); ++it)
        cache.insert(it.key(), it.value());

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
            // The breeds in use are a subset of all breeds in the same order; any value other than
            // "T" leaves a breed out.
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
            if (!nummer.isEmpty())
                nummern.append(nummer);
        }
    }
    tr.commit();

    // From here on no database access is left, so the new lists replace the old ones together.
    d->cache = std::move(cache);
    d->rassenAlle = std::move(alle);
    d->rassenEingestellt = std::move(eingestellt);
    d->betriebsnummern = std::move(nummern);
    // Has to follow the new cache, otherwise the labels would be set from the old entries.
    d->melkplatzTexteSetzen();
    // Comes last, so that slots connected to it already find the new values.
    Q_EMIT EinstellungenGeladen();
}
