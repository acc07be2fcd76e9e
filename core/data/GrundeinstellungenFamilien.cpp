// TEinstellungen: keyed families, derived settings and the lists read from the database.
#include "Grundeinstellungen.h"

#include "EinstellungSchutz.h"
#include "GrundeinstellungenPrivate.h"

#include <controls/EnumData.h>
#include <controls/ProgrammDatum.h>
#include <db/Database.h>
#include <db/Query.h>

#include <algorithm>
#include <stdexcept>

using namespace EinstellungText;

namespace {

// Settings live in two stores, and the accessors here turn their text into typed values and back.
// Database settings are looked up by a composed name in the cache behind d and written with
// d->dbSchreiben, which throws unless the update transaction is active. Settings of the ini file
// go through d->iniLesen and its typed variants, where reading a missing key already writes its
// default, and through d->iniSchreiben, which saves at once. List queries open their own read-only
// transaction, so they work outside an update. The appointment lists are kept in two parallel
// members of d that translate between a position and a stored ID.
const QString kSektionAutoSicherung = QStringLiteral("AutoSicherung");
const QString kSektionUpdate = QStringLiteral("Update");

QString eigenbesamungName(const QString &station, const QString &wert)
{
    return QStringLiteral("Eigenbesamung-") + station + u'-' + wert;
}

// Ignores case because the cache also finds names by lower case: another spelling of the same
// setting must still get the protected form.
bool istPasswort(const QString &wert)
{
    return wert.compare(u"EMail-Password", Qt::CaseInsensitive) == 0;
}

// The second number is appended only when positive: wert 1 with lakt 2 gives prefix + "1-2", with
// lakt 0 just prefix + "1". That shorter name is the general value the getters fall back to.
QString kraftfutterName(const char16_t *prefix, int lakt, int wert)
{
    QString name = QString::fromUtf16(prefix) + QString::number(wert);
    if (lakt > 0)
        name += u'-' + QString::number(lakt);
    return name;
}

QString palmName(const QString &idx)
{
    return QStringLiteral("Palm-") + idx;
}

// A transaction of its own for reading lists: never the update transaction.
db::TransactionOptions nurLesen()
{
    return {.isolation = db::Isolation::ReadCommitted, .readOnly = true};
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Keyed families

QString TEinstellungen::GetEigenbesamung(const QString &station, const QString &wert) const
{
    // A missing setting reads as empty text. For a password the stored form is turned back here,
    // the counterpart of schuetzen in SetEigenbesamung; both must use the same istPasswort test.
    const QString text = d->dbWert(eigenbesamungName(station, wert)).value_or(QString());
    return istPasswort(wert) ? EinstellungSchutz::lesen(text) : text;
}

void TEinstellungen::SetEigenbesamung(
    const QString &station, const QString &wert, const QString &value)
{
    // A password keeps its blanks; its stored form has none to trim.
    if (istPasswort(wert))
        d->dbSchreiben(
            eigenbesamungName(station, wert), EinstellungSchutz::schuetzen(value), false);
    else
        d->dbSchreiben(eigenbesamungName(station, wert), value, true);
}

int TEinstellungen::GetEigenbesamungInt(const QString &station, const QString &wert) const
{
    return d->dbInt(eigenbesamungName(station, wert), 0);
}

void TEinstellungen::SetEigenbesamungInt(const QString &station, const QString &wert, int value)
{
    d->dbSchreiben(eigenbesamungName(station, wert), QString::number(value), true);
}

QString TEinstellungen::GetEigenbesamungStationen() const
{
    return d->dbWert(QStringLiteral("Eigenbesamung-Stationen")).value_or(QString());
}

void TEinstellungen::SetEigenbesamungStationen(const QString &value)
{
    // Outer separators would read as empty station names when the list is split: ";;A;B;" is
    // stored as "A;B". Separators inside the list stay as they are.
    QString text = value.trimmed();
    while (text.startsWith(u';'))
        text.remove(0, 1);
    while (text.endsWith(u';'))
        text.chop(1);
    d->dbSchreiben(QStringLiteral("Eigenbesamung-Stationen"), text.trimmed(), true);
}

int TEinstellungen::GetBesamungsscheinNummer(const QString &station) const
{
    return d->dbInt(QStringLiteral("Besamungsschein-Nummer-") + station, 0);
}

void TEinstellungen::SetBesamungsscheinNummer(const QString &station, int value)
{
    d->dbSchreiben(
        QStringLiteral("Besamungsschein-Nummer-") + station, QString::number(value), false);
}

double TEinstellungen::GetKraftfutterlisteEffektivitaet(int lakt, int wert) const
{
    // Looks for the value in three steps: the one for this lakt, then the general one under lakt
    // 0, then a fixed default. Text that is not a number counts as missing, so it also falls
    // through.
    const std::optional<double> stored
        = d->dbZahl(kraftfutterName(u"Kraftfutterliste-Effektivitaet-", lakt, wert));
    if (stored)
        return *stored;
    // The recursion ends after one step, since the inner call passes 0. With nothing stored, (3,
    // 0) asks (0, 0) and gives 2.0, while (3, 1) gives 1.0.
    if (lakt > 0)
        return GetKraftfutterlisteEffektivitaet(0, wert);
    return wert == 0 ? 2.0 : 1.0;
}

void TEinstellungen::SetKraftfutterlisteEffektivitaet(int lakt, int wert, double value)
{
    d->dbSchreiben(
        kraftfutterName(u"Kraftfutterliste-Effektivitaet-", lakt, wert), zahl(value), false);
}

double TEinstellungen::GetKraftfutterlisteVorhaltung(int lakt, int wert) const
{
    const std::optional<double> stored
        = d->dbZahl(kraftfutterName(u"Kraftfutterliste-Vorhaltung-", lakt, wert));
    if (stored)
        return *stored;
    // Same fallback chain as for Effektivitaet, but the last default is 0.0 for every wert.
    return lakt > 0 ? GetKraftfutterlisteVorhaltung(0, wert) : 0.0;
}

void TEinstellungen::SetKraftfutterlisteVorhaltung(int lakt, int wert, double value)
{
    d->dbSchreiben(
        kraftfutterName(u"Kraftfutterliste-Vorhaltung-", lakt, wert), zahl(value), false);
}

bool TEinstellungen::GetPalmBool(const QString &idx) const
{
    const std::optional<QString> text = d->dbWert(palmName(idx));
    // A missing entry means true; a stored one is true only as exactly "T", so a number written by
    // SetPalmInt under the same idx reads as false.
    return text ? *text == u"T" : true;
}

void TEinstellungen::SetPalmBool(const QString &idx, bool value)
{
    d->dbSchreiben(palmName(idx), dbBool(value), false);
}

int TEinstellungen::GetPalmInt(const QString &idx) const
{
    // Shares its names with the bool variant: one idx is one row, whichever setter wrote it. A
    // stored "T" or "F" is no number and gives 0.
    return d->dbInt(palmName(idx), 0);
}

void TEinstellungen::SetPalmInt(const QString &idx, int value)
{
    d->dbSchreiben(palmName(idx), QString::number(value), false);
}

QString TEinstellungen::GetMelkplatzText(int idx) const
{
    // The texts are a list filled by melkplatzTexteSetzen, counted from 0. Until it has run the
    // list is empty and every index throws.
    if (idx < 0 || idx >= d->melkplatzText.size()) {
        throw std::out_of_range(
            QStringLiteral("Den Melkplatz %1 gibt es nicht.").arg(idx).toStdString());
    }
    return d->melkplatzText.at(idx);
}

// ---------------------------------------------------------------------------------------------
// Derived settings

int TEinstellungen::ListenMuster()
{
    // The range is enforced on reading, since the setter stores what it is given: a 20 in the file
    // comes back as 14, a -1 as 0.
    return std::clamp(d->iniInt(QStringLiteral("Farbe"), QStringLiteral("Listenmuster"), 6), 0, 14);
}

void TEinstellungen::SetListenMuster(int value)
{
    d->iniSchreiben(
        QStringLiteral("Farbe"), QStringLiteral("Listenmuster"), QString::number(value));
}

int TEinstellungen::AktBetriebListen()
{
    return d->iniInt(QStringLiteral("Zustand"), QStringLiteral("AktBetriebListen"), 0);
}

void TEinstellungen::SetAktBetriebListen(int value)
{
    d->iniSchreiben(
        QStringLiteral("Zustand"), QStringLiteral("AktBetriebListen"), QString::number(value));
    // Comes after the save, so listeners read the new value; when saving throws, no signal goes
    // out. It is also emitted when the value did not change.
    Q_EMIT AktBetriebListenChanged();
}

int TEinstellungen::KNRLaenge() const
{
    // Callers can rely on getting 3 or 6: a missing, unreadable or different stored value counts
    // as 3.
    return d->dbInt(QStringLiteral("KNRLaenge"), 3) == 6 ? 6 : 3;
}

void TEinstellungen::SetKNRLaenge(int value)
{
    d->dbSchreiben(QStringLiteral("KNRLaenge"), QString::number(value), false);
}

const QStringList &TEinstellungen::RassenAlle() const
{
    return d->rassenAlle;
}

const QStringList &TEinstellungen::RassenEingestellt() const
{
    return d->rassenEingestellt;
}

const QStringList &TEinstellungen::Betriebsnummern() const
{
    return d->betriebsnummern;
}

Waehrung TEinstellungen::Standardwaehrung() const
{
    // Stored as the currency's name, not its number, so WaehrungName and WaehrungIndex must stay
    // inverse to each other.
    return WaehrungIndex(d->dbWert(QStringLiteral("Standardwährung")).value_or(QString()));
}

void TEinstellungen::SetStandardwaehrung(Waehrung value)
{
    d->dbSchreiben(QStringLiteral("Standardwährung"), WaehrungName(value), false);
}

namespace {
// The position of a text is the number of its enum value, and the table of days in
// ZeitraumBerechnungenStart uses the same positions. A new period has to be entered at the same
// place in all three.
const char16_t *const kZeitraumTexte[] = {u"ALLE", u"10", u"5", u"3", u"2", u"1"};
}

TZeitraumBerechnungen TEinstellungen::ZeitraumBerechnungen() const
{
    const QString text = d->dbWert(QStringLiteral("Zeitraum-Berechnungen")).value_or(QString());
    for (int i = 0; i < int(std::size(kZeitraumTexte)); ++i) {
        if (text == QStringView(kZeitraumTexte[i]))
            return TZeitraumBerechnungen(i);
    }
    // Missing or unknown text means no limit, so no data is silently left out of a calculation.
    return zbAlleDaten;
}

void TEinstellungen::SetZeitraumBerechnungen(TZeitraumBerechnungen value)
{
    // Keeps the index inside the table even for a number cast to the enum from elsewhere.
    const int i = std::clamp(int(value), 0, int(std::size(kZeitraumTexte)) - 1);
    d->dbSchreiben(
        QStringLiteral("Zeitraum-Berechnungen"), QString::fromUtf16(kZeitraumTexte[i]), false);
}

QDate TEinstellungen::ZeitraumBerechnungenStart() const
{
    // Years of 365 days, leap days not counted: "5" is position 2 and goes back 1825 days, so the
    // start lies a day or two after the same calendar date five years ago.
    static const int tage[] = {0, 3650, 1825, 1095, 730, 365};
    const TZeitraumBerechnungen zeitraum = ZeitraumBerechnungen();
    if (zeitraum == zbAlleDaten)
        return QDate(1900, 1, 1);
    return ProgrammDatum().addDays(-tage[zeitraum]);
}

bool TEinstellungen::TerminCompStartAnzeigen() const
{
    // Without an autostart object the answer is false, and the setter does nothing.
    return d->autostart && d->autostart->isEnabled();
}

void TEinstellungen::SetTerminCompStartAnzeigen(bool value)
{
    if (!d->autostart)
        return;
    // The argument is part of the autostart entry, so the program is started with it at login.
    if (value)
        d->autostart->enable(d->programmName, {QStringLiteral("-Hinweise")});
    else
        d->autostart->disable();
}

void TEinstellungen::Private::terminListenLaden()
{
    // Both lists are filled in the same loop and must stay the same length: entry i of
    // terminListenMap is the ID of the name at entry i of terminListen.
    terminListen.clear();
    terminListenMap.clear();
    if (datenbank.isAttached()) {
        db::Transaction tr(datenbank, nurLesen(), QStringLiteral("Transaktion"));
        db::Query q(tr,
            QStringLiteral("SELECT ID, BEZEICHNUNG FROM T_LISTEN WHERE ID > 0 "
                           "ORDER BY BEZEICHNUNG NULLS LAST"));
        q.execute();
        while (q.next()) {
            terminListenMap.append(q.field(0).asInt(0));
            terminListen.append(q.field(1).asString());
        }
        tr.commit();
    }
    // Also set when no database is attached; the empty lists then count as loaded until
    // TerminListen reads again.
    terminListenGeladen = true;
}

QStringList TEinstellungen::TerminListen()
{
    // Reads afresh on each call, so new or renamed lists show up. Positions obtained earlier may
    // then mean another list; the two methods below use the lists as last loaded.
    d->terminListenLaden();
    return d->terminListen;
}

int TEinstellungen::TerminListe()
{
    if (!d->terminListenGeladen)
        d->terminListenLaden();
    // The setting holds an ID, the caller wants a position: with the IDs 7, 3, 9 in name order, a
    // stored 3 gives 1. An ID that is not in the list gives the first entry, an empty list -1.
    const int position = d->terminListenMap.indexOf(GetValueInt(sTerminListe));
    if (position >= 0)
        return position;
    return d->terminListenMap.isEmpty() ? -1 : 0;
}

void TEinstellungen::SetTerminListe(int position)
{
    if (!d->terminListenGeladen)
        d->terminListenLaden();
    // No list chosen (or none there): no list at start.
    const bool gueltig = position >= 0 && position < d->terminListenMap.size();
    SetValueInt(sTerminListe, gueltig ? d->terminListenMap.at(position) : 0);
}

QString TEinstellungen::AutoSicherungVerzeichnis()
{
    // The data directory is joined without adding a separator. On the first read the resulting
    // path is written to the file, so a later change of the data directory does not move it.
    return d->iniLesen(kSektionAutoSicherung, QStringLiteral("Verzeichnis"),
        d->datenverzeichnis + QStringLiteral("sicherung"));
}

void TEinstellungen::SetAutoSicherungVerzeichnis(const QString &value)
{
    d->iniSchreiben(kSektionAutoSicherung, QStringLiteral("Verzeichnis"), value);
}

QString TEinstellungen::AutoBackupDatei()
{
    // Hands out the file names in rotation and moves the stored number on with each call, so call
    // it once per backup and keep the result.
    const int n = d->iniInt(kSektionAutoSicherung, QStringLiteral("Nummer"), 1);
    QString folder = AutoSicherungVerzeichnis();
    if (!folder.endsWith(u'/'))
        folder += u'/';
    const QString datei = folder + QStringLiteral("sicherung%1.zip").arg(n);
    // With 5 backups the numbers run 1 to 5 and then start at 1 again, reusing the oldest name. If
    // the count was lowered to 3 while the number stood at 5, sicherung5.zip is still handed out
    // once before the restart.
    const int naechste = n + 1 > GetValueInt(sAutoSicherungAnzahl) ? 1 : n + 1;
    d->iniSchreiben(kSektionAutoSicherung, QStringLiteral("Nummer"), QString::number(naechste));
    return datei;
}

bool TEinstellungen::AutoSicherungJetzt()
{
    // Compares for inequality, not for earlier: a last date in the future, as after a corrected
    // clock, still lets a backup run.
    return GetValueBool(sAutoSicherungDo) && ProgrammDatum() != GetValueDate(sAutoSicherungLetzte);
}

void TEinstellungen::AutoSicherungErfolgreich()
{
    // To be called after the backup has succeeded; until then AutoSicherungJetzt keeps answering
    // true. Needs an active update if this setting is kept in the database.
    SetValueDate(sAutoSicherungLetzte, ProgrammDatum());
}

TUpdateIntervall TEinstellungen::UpdateIntervall()
{
    const int wert = d->iniInt(kSektionUpdate, QStringLiteral("UpdateIntervall"), 1);
    // Any number other than 0 and 2 means monthly. The setter writes the enum's own number, so
    // these values must match its numbering.
    return wert == 0 ? uiNie : wert == 2 ? uiHalbJahr : uiMonat;
}

void TEinstellungen::SetUpdateIntervall(TUpdateIntervall value)
{
    d->iniSchreiben(kSektionUpdate, QStringLiteral("UpdateIntervall"), QString::number(int(value)));
}

QDate TEinstellungen::LastUpdateCheckDate()
{
    return d->iniDatum(kSektionUpdate, QStringLiteral("LastCheck"), QDate());
}

bool TEinstellungen::CheckForUpdate()
{
    const TUpdateIntervall intervall = UpdateIntervall();
    if (intervall == uiNie)
        return false;
    QDate letzte = LastUpdateCheckDate();
    // Never checked: counting from this old date makes the check due at once.
    if (!letzte.isValid())
        letzte = QDate(1899, 12, 30); // the zero date
    // Strictly later, so the full interval has to pass: last checked on 1 March, a monthly check
    // is due on 1 April, not on 31 March.
    return ProgrammDatum() > letzte.addDays(intervall == uiMonat ? 30 : 180);
}

void TEinstellungen::DoUpdateCheck()
{
    d->iniSchreiben(kSektionUpdate, QStringLiteral("LastCheck"), datum(ProgrammDatum()));
}

// ---------------------------------------------------------------------------------------------
// Lists from the database

void TEinstellungen::GetBenutzerListen(QStringList &menue, QStringList &symbol)
{
    menue.clear();
    symbol.clear();
    // One transaction serves both queries; a list may appear in both results.
    db::Transaction tr(d->datenbank, nurLesen(), QStringLiteral("TABenutzerListen"));
    const auto fill = [&tr](const QString &sql, QStringList &lines) {
        db::Query q(tr, sql);
        q.execute();
        while (q.next()) {
            // Each line is ID;SYMBOL;BEZEICHNUNG, not the column order of the query. With the free
            // text last, a semicolon in it does not shift the first two parts.
            lines.append(q.field(0).asString() + u';' + q.field(2).asString() + u';'
                + q.field(1).asString());
        }
    };
    fill(QStringLiteral("SELECT L.ID, L.BEZEICHNUNG, L.SYMBOL\nFROM T_LISTEN L\n"
                        "WHERE L.ID > 0 AND L.MENUE = 'T'\nORDER BY L.MENUE_REIHUNG NULLS LAST"),
        menue);
    fill(QStringLiteral("SELECT L.ID, L.BEZEICHNUNG, L.SYMBOL\nFROM T_LISTEN L\n"
                        "WHERE L.ID > 0 AND L.SYMBOL IS NOT NULL\n"
                        "ORDER BY L.SYMBOL_REIHUNG NULLS LAST"),
        symbol);
    tr.commit();
}

std::unique_ptr<TEnumData> TEinstellungen::GetDTValues(
    int numRep, const QString &sqlCount, const QString &sqlQuery)
{
    db::Transaction tr(d->datenbank, nurLesen(), QStringLiteral("TADTValues"));
    db::Query count(tr, sqlCount);
    // A negative count becomes 0 and gives an empty table instead of a negative size.
    const int rows = std::max(0, db::Field({}, count.scalar()).asInt(0));
    auto table = std::make_unique<TEnumData>(rows, numRep);
    db::Query query(tr, sqlQuery);
    query.execute();
    // Rows beyond the count are left out: the table has the size the count gave.
    for (int row = 0; row < rows && query.next(); ++row) {
        QStringList &line = table->Data()[row];
        // Bounded by both sides: surplus query columns are ignored, and missing ones leave their
        // cells untouched.
        for (int column = 0; column < numRep && column < query.columnCount(); ++column)
            line[column] = query.field(column).asString();
    }
    tr.commit();
    return table;
}
