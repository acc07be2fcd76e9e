#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

namespace db {
class Database;
}

namespace exchange {

// Result of MLPImport::importDatei. The import window turns it into its message.
enum MLPImportErgebnis : int {
    kImportFertig = 0, // done
    kImportDateiFehlt = -1, // the file does not exist
    kImportLesefehler = -2, // a file or archive entry could not be read (see the log)
    kImportSchwererFehler = -3, // an import step failed: nothing of the delivery was kept
    kImportKeineDaten = -10, // no data recognised
    kImportZipLeer = -100, // a zip archive without an entry to import
};

// Kinds of log entries, in the order the log is sorted and shown.
enum class ProtokollArt {
    Allgemein,
    ZeileNichtGelesen,
    ZeichenGeaendert,
    TierNichtGelesen,
    LOMUngueltig,
    StammdatenNichtGespeichert,
    GeburtsdatumFehlt,
    StammdatenBetriebNichtGespeichert,
    BesamungNichtGelesen,
    BesamungDatenFehler,
    BesamungenNichtGespeichert,
    KalbungNichtGelesen,
    KalbungDatenFehler,
    KalbungenNichtGespeichert,
    BulleNichtGelesen,
    BullenNichtGespeichert,
    ProbemelkenNichtGelesen,
    ProbemelkenNichtGespeichert,
    ProbemelkenDatenFehler,
    ProbemelkenWerteNichtGespeichert,
    ProbemelkenHerdeNichtGespeichert,
    LakLeistungDatenFehler,
};

// The heading under which the window shows the entries of a kind ("\r\n" is a line break).
[[nodiscard]] QString protokollUeberschrift(ProtokollArt art);

// One thing that could not be imported. lom is the animal's printed ear-tag number (filled
// when the log is finished, from tier), werte what lets the farmer find the record (ear tag,
// date, bull, reason), the reason last.
struct ProtokollEintrag
{
    ProtokollArt art = ProtokollArt::Allgemein;
    int tier = 0; // animal id, 0 when none
    QString lom;
    QStringList werte;
};

struct MLPImportOptionen
{
    bool stammdaten = false; // master data: animals, herd membership, inseminations, ...
    bool neueTiere = false; // master data may add animals
    bool neueBesamungen = false; // ... inseminations
    bool neueKalbungen = false; // ... calvings
    bool neueBullen = false; // ... bulls
    bool mlp = true; // milk-recording results
    bool neuesPM = true; // milk recording may add test days
};

// Progress callbacks, called on the caller's thread while importDatei runs (the window does not
// process events meanwhile; a callback may repaint its widgets).
struct MLPImportFortschritt
{
    // Entry position of max entries of an archive; max < position: no entry count to show.
    std::function<void(int position, int max)> datei;
    // A new area of work with max rows (-1 unknown); incr: advance the area counter.
    std::function<void(const QString &bereich, int max, bool incr)> bereich;
    // Row position of the current area.
    std::function<void(int position)> position;
};

// Imports one delivery of the milk-recording organisation: an ADIS/ADED file, or a zip archive
// holding ADIS/ADED files or fixed-column record files. Every value goes only into a column
// that is still empty, so nothing the farmer entered is overwritten. The whole delivery runs in
// one transaction of its own: it is committed at the end, or rolled back when a step fails
// (result -3), so a failure leaves the database as it was before.
//
//   exchange::MLPImport import(DM->Datenbank());
//   import.setOptionen(optionen);
//   import.setFortschritt({...});
//   const int ergebnis = import.importDatei(pfad);
//   for (const auto &e : import.protokoll()) ...
//
// Main thread of the owner only; one instance per import window, any number of imports.
class MLPImport
{
public:
    // Reads the item types of T_ADIS_ITEMS; a database error passes on.
    explicit MLPImport(db::Database &datenbank);
    ~MLPImport();
    MLPImport(const MLPImport &) = delete;
    MLPImport &operator=(const MLPImport &) = delete;

    void setOptionen(const MLPImportOptionen &optionen);
    [[nodiscard]] const MLPImportOptionen &optionen() const;
    void setFortschritt(MLPImportFortschritt fortschritt);

    // Imports the file (an MLPImportErgebnis). Database errors inside a step end as -3 with a
    // log entry; nothing throws except when the database cannot be reached at all.
    int importDatei(const QString &datei);

    // Rows gone through by the last import (0 after a rollback).
    [[nodiscard]] int importierteZeilen() const;
    // Number of progress areas the current import announces (for the area bar's maximum).
    [[nodiscard]] int bereichAnzahl() const;
    // True when the last import committed master data (never after a rollback).
    [[nodiscard]] bool nachbearbeitungNotwendig() const;
    // The last import's log: sorted by kind, ear tag and first value, duplicates removed.
    [[nodiscard]] const std::vector<ProtokollEintrag> &protokoll() const;
    // True when a file of the last import had no end line: whether it is whole is unknown.
    [[nodiscard]] bool endezeileFehlt() const;
    // Animals the last import created (none after a rollback): the post-processing leaves them.
    [[nodiscard]] const std::vector<int> &neueTiere() const;

    struct Private;

private:
    void protokollAbschliessen();
    std::unique_ptr<Private> d;
};

} // namespace exchange
