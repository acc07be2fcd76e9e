#pragma once

#include <core/data/EinstellungTabelle.h>

#include <controls/Waehrung.h>

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>

namespace db {
class Database;
}
class Autostart;
class TEnumData;

enum TZeitraumBerechnungen : int { zbAlleDaten, zb10Jahre, zb5Jahre, zb3Jahre, zb2Jahre, zb1Jahr };
enum TUpdateIntervall : int { uiNie, uiMonat, uiHalbJahr };

// The program's configuration store. Each setting has an id (TSettingsValue) and lives either in
// the settings file Bovaro.ini (per user, read and written at once) or in T_EINSTELLUNGEN (shared
// by every seat, cached; written only between StartUpdate and EndeUpdate). Besides the table it
// keeps the folders, the database name, keyed families (per breeding station, per lactation, per
// handheld value, per milking stall) and caches of breeds, farm numbers and stall labels.
//
// Created before the database connection: file settings and folders work at once, database
// settings give their defaults until EinstellungenChange has loaded the cache (the data module
// calls it after every connect and on every CHANGE_EINSTELLUNGEN event).
//
// Passwords (sDBAdminPasswort, the program user's password, the stations' "EMail-Password") are
// stored protected and returned in clear to the caller; nothing here logs or shows them.
class TEinstellungen : public QObject
{
    Q_OBJECT
public:
    // The database is borrowed and must outlive the object; it may still be detached.
    explicit TEinstellungen(db::Database &datenbank, QObject *parent = nullptr);
    // With another autostart backend (tests).
    TEinstellungen(
        db::Database &datenbank, std::unique_ptr<Autostart> autostart, QObject *parent = nullptr);
    ~TEinstellungen() override;

    // Files and folders. Datenverzeichnis ends with "/" and exists.
    [[nodiscard]] QString ProgrammName() const; // path of the running program
    [[nodiscard]] QString Programmverzeichnis() const; // with trailing "/"
    [[nodiscard]] QString Datenverzeichnis() const;
    [[nodiscard]] QString IniDatei() const; // <config folder>/Bovaro.ini
    // [Datenbank] Pfad when set (a file or "host:path"), else Datenverzeichnis + "Bovaro.fdb";
    // fixed for the run at the first call. A read-only local file is copied to a temporary
    // file first, which LoescheTempDatenbank removes at shutdown.
    [[nodiscard]] QString Datenbankname();
    // True when [Datenbank] Pfad names the database (not the default in the data folder).
    [[nodiscard]] bool DatenbankEingestellt();
    void LoescheTempDatenbank();
    [[nodiscard]] bool IsTerminalServer() const { return false; }

    // The database users ([Datenbank] in the settings file; passwords protected there).
    [[nodiscard]] QString DBBenutzer(); // default "BOVARO"
    [[nodiscard]] QString DBBenutzerPasswort();
    [[nodiscard]] QString DBAdminBenutzer(); // default "SYSDBA"; password: sDBAdminPasswort

    // Typed access by id. Throws std::runtime_error "Einstellungswert nicht gefunden." for an
    // id without a row. A file setting that is missing or unreadable is written with its
    // default. Database setters throw unless StartUpdate is active.
    [[nodiscard]] QString GetValueString(TSettingsValue idx);
    void SetValueString(TSettingsValue idx, const QString &value);
    [[nodiscard]] int GetValueInt(TSettingsValue idx);
    void SetValueInt(TSettingsValue idx, int value);
    [[nodiscard]] bool GetValueBool(TSettingsValue idx);
    void SetValueBool(TSettingsValue idx, bool value);
    [[nodiscard]] QDate GetValueDate(TSettingsValue idx); // the zero date is an invalid QDate
    void SetValueDate(TSettingsValue idx, const QDate &value);
    [[nodiscard]] double GetValueExtended(TSettingsValue idx);
    void SetValueExtended(TSettingsValue idx, double value);
    // Rows whose name and default carry one %d. False (and the formatted default) when nothing
    // is stored, or the stored text is empty.
    bool GetValueIndexedString(TSettingsValue idx, int i, QString &value);
    [[nodiscard]] QString GetValueIndexedString(TSettingsValue idx, int i);
    void SetValueIndexedString(TSettingsValue idx, int i, const QString &value);

    // Keyed families in T_EINSTELLUNGEN. A station is given by its code (BesamungsstationCode).
    [[nodiscard]] QString GetEigenbesamung(const QString &station, const QString &wert) const;
    void SetEigenbesamung(const QString &station, const QString &wert, const QString &value);
    [[nodiscard]] int GetEigenbesamungInt(const QString &station, const QString &wert) const;
    void SetEigenbesamungInt(const QString &station, const QString &wert, int value);
    [[nodiscard]] QString GetEigenbesamungStationen() const;
    void SetEigenbesamungStationen(const QString &value);
    [[nodiscard]] int GetBesamungsscheinNummer(const QString &station) const;
    void SetBesamungsscheinNummer(const QString &station, int value);
    [[nodiscard]] double GetKraftfutterlisteEffektivitaet(int lakt, int wert) const;
    void SetKraftfutterlisteEffektivitaet(int lakt, int wert, double value);
    [[nodiscard]] double GetKraftfutterlisteVorhaltung(int lakt, int wert) const;
    void SetKraftfutterlisteVorhaltung(int lakt, int wert, double value);
    [[nodiscard]] bool GetPalmBool(const QString &idx) const;
    void SetPalmBool(const QString &idx, bool value);
    [[nodiscard]] int GetPalmInt(const QString &idx) const;
    void SetPalmInt(const QString &idx, int value);
    // Label of milking stall 0..255 from the cache; throws std::out_of_range outside.
    [[nodiscard]] QString GetMelkplatzText(int idx) const;

    // Derived settings.
    [[nodiscard]] int ListenMuster(); // 0..14
    void SetListenMuster(int value);
    [[nodiscard]] int AktBetriebListen(); // farm site for lists; 0 = all
    void SetAktBetriebListen(int value); // emits AktBetriebListenChanged
    [[nodiscard]] int KNRLaenge() const; // 3 or 6
    void SetKNRLaenge(int value);
    [[nodiscard]] const QStringList &RassenAlle() const; // "RASSE_KURZ=BEZEICHNUNG"
    [[nodiscard]] const QStringList &RassenEingestellt() const;
    [[nodiscard]] const QStringList &Betriebsnummern() const;
    [[nodiscard]] Waehrung Standardwaehrung() const;
    void SetStandardwaehrung(Waehrung value);
    [[nodiscard]] TZeitraumBerechnungen ZeitraumBerechnungen() const;
    void SetZeitraumBerechnungen(TZeitraumBerechnungen value);
    [[nodiscard]] QDate ZeitraumBerechnungenStart() const;
    [[nodiscard]] bool TerminCompStartAnzeigen() const; // autostart entry with -Hinweise
    void SetTerminCompStartAnzeigen(bool value);
    [[nodiscard]] QStringList TerminListen(); // names of the user lists; loads the ids too
    [[nodiscard]] int TerminListe(); // position of sTerminListe; 0 or -1 when absent
    void SetTerminListe(int position);
    [[nodiscard]] QString AutoSicherungVerzeichnis();
    void SetAutoSicherungVerzeichnis(const QString &value);
    [[nodiscard]] QString AutoBackupDatei(); // next rotating backup file; advances the number
    [[nodiscard]] bool AutoSicherungJetzt();
    void AutoSicherungErfolgreich();
    [[nodiscard]] TUpdateIntervall UpdateIntervall();
    void SetUpdateIntervall(TUpdateIntervall value);
    [[nodiscard]] QDate LastUpdateCheckDate();
    [[nodiscard]] bool CheckForUpdate();
    void DoUpdateCheck();

    // Lines "ID;SYMBOL;BEZEICHNUNG" of the user lists in the menu and in the button bar.
    void GetBenutzerListen(QStringList &menue, QStringList &symbol);
    // A table of numRep columns from sqlQuery, sized by the first field of sqlCount.
    [[nodiscard]] std::unique_ptr<TEnumData> GetDTValues(
        int numRep, const QString &sqlCount, const QString &sqlQuery);

    // Database writes: StartUpdate opens the update transaction, EndeUpdate commits it,
    // RollbackUpdate undoes it and restores the cache. Nothing else commits it.
    void StartUpdate();
    void EndeUpdate();
    void RollbackUpdate();
    [[nodiscard]] bool IsUpdateActive() const;

public Q_SLOTS:
    // Reloads the caches through a transaction of its own (pending writes of an open update
    // stay in the cache and in the update transaction).
    void EinstellungenChange();

Q_SIGNALS:
    void AktBetriebListenChanged();
    void EinstellungenGeladen(); // after each reload of the caches

private:
    struct Private;
    std::unique_ptr<Private> d;
};

// The one settings object of the program, set by the start sequence (nullptr before and after).
extern TEinstellungen *Einstellungen;
