#pragma once

#include <db/DataSet.h>

#include <QString>

#include <functional>
#include <memory>
#include <optional>

enum class TierFeld;
class TierMeldungAngebot;
class TierSpeichern;
struct TierPruefFehler;

// The computed columns T_ALTER (the age to the parameter HEUTE), AKT_BETRIEB, TAGEINFO and
// SOLL_KALBEN of a row of T_STAMMDATEN aliased T, as a select list; the record and the
// master-data sheet show the same values.
[[nodiscard]] QString TierBerechneteSpaltenSql();

// The animal record of the animal window: one row of T_STAMMDATEN with its computed columns
// (STATUSIDX, T_ALTER, AKT_BETRIEB, TAGEINFO, SOLL_KALBEN), in the transaction it is given
// (the data module's TAStammdaten).
//
// A new row gets the defaults of a new animal; once stored it gets its first farm-site period
// at the chosen site from its bought date (else its birth date). Every post (SafePost of the animal
// page, on any save of the window) runs the save path of TierSpeichern: the dry-off date is
// clamped, the checks run (a failed one shows its message with the undo question and aborts
// silently), the farm-site page checks its periods, the report offers are decided; after the write
// the transaction is committed, the row reloaded and the offered reports are asked for.
//
// The hooks onNewRecord, beforePost and afterPost belong to this class: do not replace them.
class QTier final : public db::DataSet
{
    Q_OBJECT
public:
    // What the record needs of its window; every hook may stay empty.
    struct Anbindung
    {
        // Show the animal page after a failed check. A save it asks for is refused.
        std::function<void()> stammdatenSeiteZeigen;
        // Focus the control of a failed check when it can take it.
        std::function<void(TierFeld)> fokusSetzen;
        // The farm-site page's own check and store (TestDaten); throws to stop the save.
        std::function<void()> betriebsstaettenPruefen;
        // Reload the animal with a commit after a post (UpdateTier(True, -1)); when empty the
        // record does it itself: laden(tierId(), true).
        std::function<void()> neuLaden;
        // Refresh the farm-site page by force after a post.
        std::function<void()> betriebsstaettenAktualisieren;
        // The window's UpdateAnzeige after the defaults of a new animal.
        std::function<void()> anzeigeAktualisieren;
        // The breed chosen in the animal page's breed list; nullopt: the first breed in use.
        std::function<std::optional<int>()> rasseVorgabe;
        // The farm site chosen for a new animal; nullopt: the standard site.
        std::function<std::optional<int>()> betriebsstaetteVorgabe;
    };

    explicit QTier(db::Transaction &transaction, QObject *parent = nullptr);
    ~QTier() override;

    void setAnbindung(Anbindung anbindung);

    // Opens the row of the animal (0 or less: no row). With commit the transaction is
    // committed first, so the reads see what others stored. Starts the transaction when idle.
    void laden(int tierId, bool commit);
    // Opens with no row and inserts a new animal with its defaults.
    void neuesTier();
    // ID of the current row; 0 without one or before the first post.
    [[nodiscard]] int tierId() const;

    // The save path; pruefungLaeuft() is the window's Validierung.
    [[nodiscard]] const TierSpeichern &ablauf() const;
    [[nodiscard]] bool pruefungLaeuft() const;
    [[nodiscard]] const TierMeldungAngebot &meldungAngebot() const;
    // Set when the user discarded a new animal after a failed check (FForceClose).
    [[nodiscard]] bool forceClose() const;
    void setForceClose(bool forceClose);

    // Texts of the status label by STATUSIDX (0 to 12; else "").
    [[nodiscard]] static QString statusText(int statusIdx);
    // Texts of the departure reasons (0 to 11; 0 and anything else: "").
    [[nodiscard]] static QString abgangsgrundText(int abgangsgrund);

Q_SIGNALS:
    // The user undid the whole edit (or the new animal) after a failed check; the
    // transaction was rolled back retaining, so the other pages hold stale values.
    void bearbeitungVerworfen(bool neuesTier);
    // A post was committed and the row reloaded.
    void gespeichert(int tierId);

private:
    void neuerDatensatz();
    void vorDemSpeichern();
    void nachDemSpeichern();
    [[noreturn]] void ValidierungsFehler(const TierPruefFehler &fehler);

    struct Private;
    std::unique_ptr<Private> d;
};
