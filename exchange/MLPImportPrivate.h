#pragma once

// Internals of the milk-recording import shared by its step files.

#include "exchange/MLPImport.h"
#include "exchange/adis/AdisAded.h"
#include "exchange/adis/Rdv.h"

#include <db/Query.h>
#include <db/Transaction.h>
#include <db/Value.h>

#include <QDate>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>

namespace exchange {

// One row of a table being edited by the import: loaded by id or new, columns changed only
// through the setters, saved as one INSERT or UPDATE of the changed columns.
class Satz
{
public:
    Satz(struct MLPImport::Private &p, QString tabelle, QStringList spalten);

    bool laden(int id); // false when there is no such row
    void neu();
    [[nodiscard]] bool istNeu() const { return m_neu; }
    [[nodiscard]] int id() const { return m_id; }
    [[nodiscard]] bool aktiv() const { return m_aktiv; }

    [[nodiscard]] const db::Value &wert(const QString &spalte) const;
    [[nodiscard]] bool leer(const QString &spalte) const; // NULL or an empty text
    void setze(const QString &spalte, const db::Value &wert);
    void leere(const QString &spalte) { setze(spalte, db::Value()); }
    // Writes only into an empty column; nullopt writes nothing. True when written.
    bool fuelle(const QString &spalte, const std::optional<db::Value> &wert);

    // Saves; false with the German reason when the database refuses (the edit is dropped).
    bool speichern(QString &fehler);
    void verwerfen() { m_aktiv = false; }

private:
    [[nodiscard]] int index(const QString &spalte) const;
    // After a refused save: the first of the columns whose value the column cannot hold, as a
    // German sentence naming value and field; empty when each fits.
    QString passtNicht(const QStringList &spalten);

    MLPImport::Private &p;
    QString m_tabelle;
    QStringList m_spalten;
    std::vector<db::Value> m_werte;
    std::vector<bool> m_geaendert;
    int m_id = 0;
    bool m_neu = false;
    bool m_aktiv = false;
};

// Conversions of values read from a file into column values (nullopt: nothing to write).
namespace wert {
[[nodiscard]] QString nameForm(const QString &text);
[[nodiscard]] QString ohneFuehrendeNullen(const QString &text);
[[nodiscard]] std::optional<db::Value> text(const QString &w);
[[nodiscard]] std::optional<db::Value> name(const QString &w);
[[nodiscard]] std::optional<db::Value> ohrmarke(const QString &w);
[[nodiscard]] std::optional<db::Value> festText(const QString &w);
// nullWieLeer: a 0 writes nothing.
[[nodiscard]] std::optional<db::Value> ganzzahl(const QString &w, bool nullWieLeer);
[[nodiscard]] std::optional<db::Value> ganzzahl64(const QString &w);
[[nodiscard]] std::optional<db::Value> dezimal(const QString &w); // 0 writes nothing
[[nodiscard]] std::optional<db::Value> datum(const QString &w);
[[nodiscard]] std::optional<QDate> alsDatum(const QString &w);
[[nodiscard]] std::optional<int> alsInt(const QString &w);
[[nodiscard]] std::optional<qint64> alsInt64(const QString &w);
[[nodiscard]] std::optional<db::Decimal> alsDezimal(const QString &w);
[[nodiscard]] QString datumText(const QDate &d); // dd.MM.yyyy
// Urea in tenths: the value ("." or "," as separator) times faktor, rounded half up; 0 and
// values beyond the column write nothing.
[[nodiscard]] std::optional<db::Value> harnstoff(const QString &w, int faktor);
} // namespace wert

// The birth date an animal is stored with when the file has none (the column needs one).
inline const QDate kOhneGeburtsdatum{1900, 1, 1};

// An archive entry's result r combined into the overall result g (the first entry's result is
// taken as it is).
[[nodiscard]] int kombiniereErgebnis(int g, int r);

// An error that ends an import step (the delivery is rolled back): a database error outside
// saving a row, or a value the database cannot take in a bulk statement.
struct SchrittFehler : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

struct MLPImport::Private
{
    explicit Private(db::Database &datenbank);

    db::Database &datenbank;
    db::Transaction ta;
    adis::Leser leser;
    adis::Datei adisDaten;
    MLPImportOptionen optionen;
    MLPImportFortschritt fortschritt;
    int importierteZeilen = 0;
    int bereichAnzahl = 0;
    bool nachbearbeitung = false;
    bool endezeileFehlt = false;
    std::vector<int> neueTiere;
    std::vector<ProtokollEintrag> protokoll;
    // Values already logged as changed: (section, row, item).
    std::set<std::tuple<int, int, std::uint32_t>> geaenderteWerte;

    // The first of the values the table's column cannot hold, as a German sentence naming
    // value and field; empty when each fits.
    QString passtNicht(const QString &tabelle, const QList<QPair<QString, db::Value>> &werte);
    // Runs a statement of a step with these parameters. A refused value ends the step
    // (SchrittFehler) with the line, the value and the field; another error passes on.
    void ausfuehren(db::Query &q, const QString &tabelle,
        const QList<QPair<QString, db::Value>> &werte, long long zeile);

    // Prepared statements of this instance, by SQL text.
    std::unordered_map<QString, std::unique_ptr<db::Query>> abfragen;
    db::Query &abfrage(const QString &sql);
    // Lookups made during one import (cleared with it): ear-tag number -> animal id, test date
    // -> test day id.
    std::unordered_map<qint64, int> tierIds;
    QHash<QDate, int> pmIds;

    void log(ProtokollArt art, int tier, const QStringList &werte);
    void bereich(const QString &name, int max, bool incr);
    void position(int pos);
    void datei(int pos, int max);

    // Reads one ADIS text and runs the steps the options ask for: 0, -2, -3 or -10.
    int importAdis(std::string &&inhalt, const QString &name);
    // One fixed-column file for one phase: 0, -2, -3 or -10.
    enum class RdvPhase { Stammdaten, ZuAb, Besamungen, Kalbungen, MLPTag };
    int importRdv(const rdv::Datei &daten, RdvPhase phase);

    // Animal lookup (see MLPImport.cpp): id > 0 (row loaded into tier), 0 (new row), -1
    // (ear tag invalid, logged), -2 (unknown and not to be added).
    int sucheTier(const QString &ohrmarke, qint64 &nummer, bool neu, bool protokollieren);
    // The ear-tag number of a text from a file (a German one without its country part);
    // false, logged under LOMUngueltig, when it is none.
    bool lomNummer(const QString &ohrmarke, qint64 &nummer);
    // Id of the animal with that number, 0 when there is none; cached for the import.
    int idVon(qint64 nummer);
    // Id of an existing animal, or 0 (not logged unless the ear tag is invalid).
    int tierId(const QString &ohrmarke);
    // The known animal of a row's ear tag (item 900080); 0 when it is missing or unknown.
    int zeilenTier(int abschnitt, int zeile);
    // False, logged under ProbemelkenDatenFehler, when the animal's test day cannot be: after
    // the program date, or before the animal's birth.
    bool testtagMoeglich(int tier, const QDate &datum);
    std::unordered_map<int, QDate> geburtstage;
    QDate heute;
    // Test day of a date: id > 0, 0 or less when it may not be or could not be created.
    int suchePM(const QDate &datum, std::optional<int> nummer);
    // A detail row found by the statement's first column (with the given parameters): loaded
    // into satz (id), or new (0) with neu, else -2.
    int sucheOderNeu(const QString &sql, const QList<QPair<QString, db::Value>> &parameter,
        bool neu, Satz &satz);

    // The insemination or calving (tabelle) of an animal on a date with a number, as both kinds
    // of file give it: a number that is no integer (with nurPositiv also 0 or less) is logged
    // under datenFehler; then the row is found, or new with neu (else logged under
    // nichtGelesen), and its DATUM, NR and TIER are filled. False: skip the record.
    bool ereignis(const QString &tabelle, int tier, const QDate &datum, const QString &nrText,
        bool nurPositiv, bool neu, ProtokollArt datenFehler, ProtokollArt nichtGelesen, Satz &satz);

    std::unique_ptr<Satz> tier;

    // The ADIS steps.
    void adisTiere();
    void adisBetrieb();
    void adisBesamungen();
    void adisKalbungen();
    void adisBullen();
    void adisPMTag();
    void adisLaktation();
    void adisHerde();
    void adisZuchtwerte();

    // A value of an item in a row (Leser::wert); empty QString when absent. A value whose
    // characters Latin-1 lacks were replaced is logged once, with its line and field.
    bool adisWert(int abschnitt, int zeile, std::uint32_t item, QString &w);
    // The row's ear tag as the log shows it: printed when the codec reads it, else as it is.
    QString zeilenOhrmarke(int abschnitt, int zeile) const;
    // False, logged with the line, the ear tag and the reason, when the row does not have the
    // width of its definition: its values would be read from the wrong columns.
    bool zeileLesbar(int abschnitt, int zeile);
    struct EreignisZeile
    {
        int id = 0;
        qint64 nummer = 0;
        QDate datum;
        QString nr;
    };
    bool ereignisZeile(
        int abschnitt, int zeile, std::uint32_t datumItem, std::uint32_t nrItem, EreignisZeile &e);
};

} // namespace exchange
