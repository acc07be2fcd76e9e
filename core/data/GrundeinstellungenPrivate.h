#pragma once

// Shared by the .cpp files of TEinstellungen only.

#include "Grundeinstellungen.h"

#include <db/Transaction.h>
#include <platform/Autostart.h>

#include <QHash>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class IniFile;

// Text forms of setting values, the same on every machine (German numbers and dates).
namespace EinstellungText {

QString iniBool(bool value); // "1" / "0"
QString dbBool(bool value); // "T" / "F"
QString datum(const QDate &value); // "dd.MM.yyyy"; "" for the zero date
QString zahl(double value); // "4,5"
std::optional<bool> iniBoolLesen(const QString &text);
std::optional<int> ganzzahlLesen(const QString &text);
std::optional<QDate> datumLesen(const QString &text); // "" and 30.12.1899: the zero date
std::optional<double> zahlLesen(const QString &text);
QString mitIndex(const QString &format, int i); // the first %d replaced by i

} // namespace EinstellungText

struct TEinstellungen::Private
{
    Private(db::Database &db, std::unique_ptr<Autostart> start);

    struct Eintrag
    {
        QString name; // as stored
        QString wert;
    };

    db::Database &datenbank;
    std::unique_ptr<Autostart> autostart;
    // The update transaction (TAEinstellungen): only StartUpdate, EndeUpdate and
    // RollbackUpdate start and end it.
    db::Transaction taEinstellungen;

    QString programmName;
    QString programmverzeichnis;
    QString datenverzeichnis;
    QString iniDatei;
    std::optional<QString> datenbankname;
    QString tempDatenbank;

    QHash<QString, Eintrag> cache; // T_EINSTELLUNGEN by lower-case name
    QHash<QString, Eintrag> offen; // written in the open update transaction
    QStringList rassenAlle;
    QStringList rassenEingestellt;
    QStringList betriebsnummern;
    QStringList melkplatzText;
    QStringList terminListen;
    QList<int> terminListenMap;
    bool terminListenGeladen = false;

    // The settings file as last read; read again only when it changed on disk (a file of many
    // sections cost seconds when every access parsed it). Throws as IniFile::load.
    IniFile &ini();
    std::shared_ptr<IniFile> iniGelesen; // shared: IniFile is incomplete here
    QByteArray iniStand; // device, inode, size and time of the file as read

    // The settings file: every write saves it at once.
    // Reads a key; when it is missing or parse refuses its text, writes defaultText.
    QString iniLesen(const QString &section, const QString &key, const QString &defaultText,
        const std::function<bool(const QString &)> &parse = {});
    void iniSchreiben(const QString &section, const QString &key, const QString &value);
    std::optional<QString> iniWert(const QString &section, const QString &key);
    // At start: a file that holds a password becomes readable by its owner only, and a
    // password found in clear is stored back in the protected form.
    void iniSchuetzen();
    int iniInt(const QString &section, const QString &key, int defaultValue);
    QDate iniDatum(const QString &section, const QString &key, const QDate &defaultValue);

    // T_EINSTELLUNGEN through the cache.
    std::optional<QString> dbWert(const QString &name) const;
    int dbInt(const QString &name, int defaultValue) const;
    std::optional<double> dbZahl(const QString &name) const;
    void dbSchreiben(const QString &name, QString wert, bool trim);

    void melkplatzTexteSetzen();
    void terminListenLaden();
};
