#pragma once

#include <db/Value.h>

#include <QDate>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace db {
class Database;
class Transaction;
} // namespace db
class TLongWordList;
struct DatenbankVerbindung;

// Named values for the :NAME parameters of a statement; names the statement does not use are
// ignored.
using SQLParameter = QList<QPair<QString, db::Value>>;

// The data module: the program's one database connection for the whole run (Datenbank), the
// shared transactions, the change events of the database as signals, and shared routines.
// Other code binds its own transactions and queries to Datenbank().
//
// Shared transactions (read committed, no wait: a lock conflict is reported at once instead of
// blocking the program's only thread): TAStammdaten (the animal window and its dialogs, the
// moves and deletes below), TATierarzt, TATierarztEdit (treatments), TADBFehler (reads the
// constraint texts at connect), TABetriebsstaette (farm-site names). Whoever starts one
// commits or rolls it back; at disconnect a transaction still active is logged and rolled back.
//
// A server connection that breaks is attached again by the next step that needs it (see
// db::Database); the shared transactions start anew, the change events are registered again.
// Each connect and reconnect tells the session the program date (ProgrammDatum), which the
// procedures take as "today" through P_GET_PROGRAMMDATUM.
//
// Change events: after a commit that changed master data, treatments, settings,
// milk-recording data or appointments, the matching signal is emitted once, on the main
// thread, to every receiver. EinstellungenChange is also emitted right after each connect, so
// the settings object loads its database settings.
class TDM final : public QObject
{
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override; // disconnects when still connected

    [[nodiscard]] db::Database &Datenbank() const;
    [[nodiscard]] db::Transaction &TAStammdaten() const;
    [[nodiscard]] db::Transaction &TATierarzt() const;
    [[nodiscard]] db::Transaction &TATierarztEdit() const;
    [[nodiscard]] db::Transaction &TADBFehler() const;
    [[nodiscard]] db::Transaction &TABetriebsstaette() const;
    [[nodiscard]] bool IsDBAktiv() const;

    // Connects as the program's user (messages on); false when refused (the user was told).
    bool InitDB(const DatenbankVerbindung &verbindung);
    void DeInitDB();
    // EXECUTE PROCEDURE P_INIT_DATEN in a transaction of its own; rolled back on failure.
    void InitData();

    // The first field of the first row ("", 0 or an invalid date for no row or NULL). query is
    // SQL, or the name of a file holding it. Neither starts nor commits anything beyond what
    // the statement needs; each call uses its own statement, so calls may nest.
    QString GetSQLValueString(db::Transaction &ta, const QString &query,
        bool queryIsFileName = false, const SQLParameter &parameter = {});
    int GetSQLValueInteger(db::Transaction &ta, const QString &query, bool queryIsFileName = false,
        const SQLParameter &parameter = {});
    QDate GetSQLValueDate(db::Transaction &ta, const QString &query, bool queryIsFileName = false,
        const SQLParameter &parameter = {});
    // Field fieldIdx of every row, trimmed, empty ones left out; strings is cleared first.
    void GetSQLValuesString(db::Transaction &ta, const QString &query, bool queryIsFileName,
        const SQLParameter &parameter, int fieldIdx, QStringList &strings);

    // "Alle Betriebsstätten" then every farm site by name; idListe (may be null) gets 0 and
    // the sites' ids at the same positions.
    void SetBetriebsstaettenliste(db::Transaction &ta, QStringList &liste, TLongWordList *idListe);
    QString GetBetriebsstaetteName(int id);

    // Queues one report for the animal-tracing database in the caller's transaction. Nothing
    // is committed here: the report is stored with the caller's work and undone with it.
    // meldung < 0: a movement report of kind -meldung for the animal's ear-tag number (LOM,
    // no TIER); 8: a birth with DATEN "MEHRLING=..;VERLAUF=.."; else TIER and BETRIEB.
    void AddHITMeldung(db::Transaction &ta, int tier, int meldung, const QDate &datum,
        const QString &betrieb, int mehrling, int verlauf);

    struct TierDaten
    {
        int id = 0;
        QString name;
        QString nummer;
        QDate gebDat;
        QDate gekauft; // invalid: not bought
        QDate verkauft; // invalid: not sold
    };
    // Moves one animal to farm site betrieb on datum through P_DO_TIER_BETRIEB_WECHSEL, asking
    // and telling as the status letter says, and queues the movement reports the user wants.
    // einzel: one animal chosen by the user; else part of a group, whose "Ja, alle" answer
    // alleHITMelden carries. The caller commits ta.
    bool TierBetriebWechsel(db::Transaction &ta, bool einzel, const TierDaten &tier,
        const QDate &datum, int betrieb, bool &alleHITMelden);
    // Moves every animal of tiere (whose ids are taken out of the list as they are found) in
    // TAStammdaten and commits; true when every move succeeded. An exception rolls back.
    bool TiergruppeBetriebWechsel(TLongWordList &tiere, const QDate &datum, int betrieb);
    // Deletes the animals with all their data in TAStammdaten and commits; on failure
    // nothing is deleted and the exception passes on.
    void TiereLoeschen(const TLongWordList &tiere);

    // What the module reads of the settings; the start sequence ties them to the settings
    // object. Unset: sMeldungAuto true, KNRLaenge 3 (the designed defaults).
    std::function<bool()> MeldungAuto;
    std::function<int()> KNRLaenge;

Q_SIGNALS:
    void StammdatenChange();
    void TierarztChange();
    void EinstellungenChange();
    void MLPChange();
    void TermineChange();

private:
    void afterConnect();
    void beforeDisconnect();
    void ereignis(const QString &name);
    void startShared(db::Transaction &ta);

    struct Private;
    std::unique_ptr<Private> d;
};

// The one data module, set by the start sequence (nullptr before and after).
extern TDM *DM;

// A cow number as shown: empty for 0 or less, 1 to 999 zero-padded to knrLaenge (3 or 6),
// 1000 and more to 6 digits.
[[nodiscard]] QString FormatKuhNummer(int knr, int knrLaenge);
// The same with the setting KNRLaenge through DM (3 without a data module).
[[nodiscard]] QString FormatKuhNummer(int knr);
