#pragma once

#include <common/Besamungsstation.h>

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class TDruckBesamungsmeldung;
class TLongWordList;
namespace db {
class Query;
class Transaction;
} // namespace db

// A report that cannot be written as it stands (a setting that does not fit its field, a file
// that cannot be written). The message is German; nothing was marked as sent.
class BesMeldungFehler : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// One pending insemination report as P_GET_BES_MELDUNGEN returns it. Empty columns stay
// empty here; the layouts decide what an empty value writes.
struct TBesMeldungSatz
{
    int id = 0;
    std::optional<QDate> datum;
    QString hbnr;
    QString stier;
    std::optional<int> besamungsscheinNr;
    std::optional<int> besNrBy;
    std::optional<int> ejakulatNr;
    QString doppelbesamung; // "T" for a double insemination
    QString pruefbulle; // "T" for a test bull
    std::optional<int> knr;
    std::optional<qint64> nummerNum;
    QString nummer; // ear tag as printed
    QString tierart; // "K" cow, "R" heifer, else first-calving cow
    QString portionsteilung; // "F" undivided, "1"/"2" the half
    std::optional<int> nr;
};

// The report of the current row of a query over P_GET_BES_MELDUNGEN (columns it lacks stay
// empty).
TBesMeldungSatz BesMeldungSatzLesen(const db::Query &q);

// The abstract insemination report writer: one instance per export. A layout fixes the file's
// line per report (SchreibeFelder), its header and trailer and the printed report; Export runs
// the pending reports of a station through it and marks each as sent in the caller's
// transaction, which the caller commits only when the reports really went out.
//
// WERTE (the values stored with a sent report) are "KEY=value" pairs joined by ";"; a "\", ";"
// or "=" inside a key or value is written with a "\" in front (BesMeldungMaskiert), which the
// server function HVBO_MELDUNG_WERTE reads back.
class TBesMeldungBasis
{
public:
    TBesMeldungBasis();
    virtual ~TBesMeldungBasis();
    TBesMeldungBasis(const TBesMeldungBasis &) = delete;
    TBesMeldungBasis &operator=(const TBesMeldungBasis &) = delete;

    // Reports the station's pending reports whose ID is in ids, inside ta (started here when
    // it is not active). dateiname "--" prints instead of writing a file. A file is Latin-1
    // text with CR LF line ends, created or overwritten; it stays on disk whatever the caller
    // does with ta. Printing that never reached the printer tells the user and throws
    // SilentAbort, so the caller does not commit. Throws BesMeldungFehler (German) when the
    // file cannot be written or a setting does not fit its field.
    void Export(TBesamungsstation station, const QString &dateiname, const TLongWordList &ids,
        db::Transaction &ta);

    // The export file's name: "<Betriebsnummer>-dd.mm.yyyy-hh-nn-ss.txt" (a farm number that
    // is empty or no number gives 0).
    static QString GetDateiname(TBesamungsstation station);

    // The print preview of a printed export; tests replace it (by default the preview window).
    static std::function<void(TDruckBesamungsmeldung &)> Vorschau;

    // The parts of a layout, public for tests; they act on the current report (Satz()).
    virtual void SchreibeFelder(QString &zeile, QString &werte) = 0;
    virtual QString GetKopf(); // lines before the reports, CR LF between them; empty: none
    virtual QString GetEnde(); // lines after the reports
    virtual void SchreibeSatz(QString &werte) = 0; // one printed row, and its value list
    virtual void DruckeMeldung() = 0; // the heading block of the printed report
    virtual void InitDruck();

    // The report the parts act on, and the station.
    void SetSatz(const TBesMeldungSatz &satz) { m_satz = satz; }
    [[nodiscard]] const TBesMeldungSatz &Satz() const { return m_satz; }
    void SetStation(TBesamungsstation station) { m_station = station; }
    [[nodiscard]] TBesamungsstation Station() const { return m_station; }
    [[nodiscard]] TDruckBesamungsmeldung *Druck() const { return m_druck.get(); }

    // Field formatters: append a field to a fixed line and its pair to the value list (an
    // empty key adds no pair). A line break inside a text becomes a blank (it would split the
    // record); a negative number throws BesMeldungFehler naming the field (its sign has no
    // place in a zero-filled field).
    static void AddWert(QString &werte, const QString &key, const QString &wert);
    static void FeldText(
        QString &zeile, QString &werte, const QString &key, int laenge, const QString &wert);
    // A number padded with "0" to laenge; a negative one or one wider than the field is refused
    // (its last digits would name another cow or report).
    static void FeldZahl(QString &zeile, QString &werte, const QString &key, int laenge, int zahl);
    static void FeldInt64(
        QString &zeile, QString &werte, const QString &key, int laenge, qint64 zahl);
    // format: a QDate pattern ("dd.MM.yyyy"); the pair holds the short date dd.MM.yyyy.
    static void FeldDatum(QString &zeile, QString &werte, const QString &key,
        const std::optional<QDate> &datum, const QString &format);
    static void FeldJaNein(QString &zeile, QString &werte, const QString &key, const QString &wert,
        const QString &neinText, const QString &jaText);
    static void FeldHBNR(QString &zeile, QString &werte, bool trennerEntfernen, const QString &key,
        int laenge, const QString &wert);
    // The herd-book number as the formatters write it (blanks and, on request, separators
    // removed; otherwise only what follows the first "/", "-" or "."; six digits get "10").
    static QString NormalisiereHBNR(const QString &wert, bool trennerEntfernen);
    // The files are Windows ANSI (Windows-1252); a character it lacks becomes "?".
    static QByteArray AlsWindows1252(const QString &text);
    static QString LinksText(const QString &s, int laenge);
    static QString RechtsText(const QString &s, int laenge);

    // The station's own settings: as text, and as a 64-bit number (0 when empty or no number).
    [[nodiscard]] QString StationText(const QString &name) const;
    // A setting on one line of the file: line breaks become blanks.
    [[nodiscard]] static QString Einzeilig(const QString &text);
    [[nodiscard]] qint64 StationZahl(const QString &name) const;

protected:
    std::unique_ptr<TDruckBesamungsmeldung> m_druck;

private:
    void exportDatei(const QString &dateiname, const TLongWordList &ids, db::Transaction &ta);
    void exportDruck(const TLongWordList &ids, db::Transaction &ta);

    TBesMeldungSatz m_satz;
    TBesamungsstation m_station = bsBauer;
};

// The clock of an export (sending time, file name, ADIS header); tests replace it.
extern std::function<QDateTime()> BesMeldungJetzt;

// A value or key of a value list with "\", ";" and "=" escaped by a "\".
QString BesMeldungMaskiert(const QString &text);

// The settings text and number of a station (its code keys the settings).
QString BesMeldungStationText(TBesamungsstation station, const QString &name);
qint64 BesMeldungStationZahl(TBesamungsstation station, const QString &name);
QString BesMeldungStationCode(TBesamungsstation station);
QString BesMeldungStationName(TBesamungsstation station);

// The layouts (exchange/BesMeldungLayouts.h).
enum class TBesMeldungKlasse { Hoechstaedt, RUW, Triesdorf, ADIS };

// True when the station's setting "Ausgabe-ADIS" is "1".
bool IstADISStation(TBesamungsstation station);
// The layout of a station: ADIS when the station asks for it, else the station's own.
TBesMeldungKlasse BesMeldungKlasse(TBesamungsstation station);
std::unique_ptr<TBesMeldungBasis> ErzeugeBesMeldung(TBesMeldungKlasse klasse);
// A writer of the station's layout runs Export and is freed (also on an exception).
void BesMeldungExport(TBesamungsstation station, const QString &dateiname, const TLongWordList &ids,
    db::Transaction &ta);
// The export file's name in the station's layout.
QString BesMeldungDateiname(TBesamungsstation station);
