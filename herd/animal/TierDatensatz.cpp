/*
 * Holds one animal as a DataSet row and runs the steps around its save. laden binds the program
 * date and the ID and opens the row; neuesTier opens it empty and inserts. A post passes through
 * vorDemSpeichern, which checks the values, decides the report offers and narrows the UPDATE, and
 * then through nachDemSpeichern, which adds a new animal's first site period, reloads with a
 * commit and offers the reports. Both halves share their state through Private, and each resets
 * the offers and the save path before it passes an exception on.
 */
#include "TierDatensatz.h"

#include "TierBetriebsstaette.h"
#include "TierMeldungAngebot.h"
#include "TierPruefungen.h"
#include "TierSpeichern.h"

#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QStringList>

#include <utility>

using namespace Qt::StringLiterals;

QString TierBerechneteSpaltenSql()
{
    // A subquery used as a column may return one row at most, hence FIRST 1 in each; without a row
    // the column is NULL. The statement that embeds this list has to bind HEUTE.
    return uR"(CAST(HVBO_ALTER(T.GEBDAT, T.VERKAUFT, CAST(:HEUTE AS DATE)) AS VARCHAR(15)) T_ALTER,
    (SELECT FIRST 1 B.BEZEICHNUNG FROM P_GET_LETZTE_BETRIEBSSTAETTE(T.ID) P
        JOIN T_BETRIEBSSTAETTEN B ON B.ID = P.STALL) AKT_BETRIEB,
    (SELECT FIRST 1 CAST(K.TAGE AS VARCHAR(30))
        FROM P_KUH_TAG_INFO(T.ID, CAST(:HEUTE AS DATE)) K) TAGEINFO,
    (SELECT FIRST 1 G.SOLL_KALBEN FROM P_GET_SOLL_KALBEN(T.ID) G) SOLL_KALBEN)"_s;
}

namespace {

// This one list feeds the SELECT, the INSERT, the re-read and the search for changed columns, so a
// column added here reaches all of them. ID has to stay first, because vorDemSpeichern skips index
// 0 to keep the key out of the UPDATE.
const QStringList &gespeicherteSpalten()
{
    static const QStringList spalten = {u"ID"_s, u"NUMMER"_s, u"KNR"_s, u"TRANSPONDER"_s,
        u"NAME"_s, u"GEBDAT"_s, u"GESCHLECHT"_s, u"VATER"_s, u"VATERNR"_s, u"MUTTER"_s,
        u"MUTTERNR"_s, u"GEKAUFT"_s, u"GEKAUFTBEM"_s, u"VERKAUFT"_s, u"VERKAUFTBEM"_s,
        u"RINDERN"_s, u"STATUS"_s, u"STATUSEXT"_s, u"RASSE"_s, u"TROCKEN"_s,
        u"ABGANGSGRUND"_s};
    return spalten;
}

// The age is counted to the program date, bound like every other date.
QString selectSql()
{
    QStringList felder;
    for (const QString &s : gespeicherteSpalten())
        felder.append(u"T."_s + s);
    return u"SELECT "_s + felder.join(u", "_s)
        + uR"(,
    (SELECT FIRST 1 S.STATUSIDX FROM P_STATUS_INDEX(T.ID, CAST(:HEUTE AS DATE)) S) STATUSIDX,
    )"_s + TierBerechneteSpaltenSql()
        + uR"(
FROM T_STAMMDATEN T
WHERE T.ID = :TIER)"_s;
}

QString insertSql()
{
    QStringList werte;
    for (const QString &s : gespeicherteSpalten())
        werte.append(u":"_s + s);
    return u"INSERT INTO T_STAMMDATEN ("_s + gespeicherteSpalten().join(u", "_s)
        + u") VALUES ("_s + werte.join(u", "_s) + u")"_s;
}

// The stored columns as they are now, by the key: the DataSet reads the row again before it
// is saved and merges what another seat stored meanwhile (a field changed on both is refused).
QString neuLesenSql()
{
    return u"SELECT "_s + gespeicherteSpalten().join(u", "_s)
        + u" FROM T_STAMMDATEN WHERE ID = :ID"_s;
}

// Only the columns changed in this window: another seat may have stored others of the same
// animal since it was read, and writing them back as read would undo that without a word.
QString updateSql(const QStringList &geaendert)
{
    // An UPDATE without assignments is not valid SQL, so an empty list gives a block that does
    // nothing.
    if (geaendert.isEmpty())
        return u"EXECUTE BLOCK AS BEGIN END"_s; // nothing to write
    // With NAME and STATUS changed this gives SET NAME = :NAME, STATUS = :STATUS.
    QStringList zuweisungen;
    for (const QString &s : geaendert)
        zuweisungen.append(s + u" = :"_s + s);
    return u"UPDATE T_STAMMDATEN SET "_s + zuweisungen.join(u", "_s)
        + u" WHERE ID = :OLD_ID"_s;
}

const QString kFrageNeu = u"\n\nWollen Sie die Bearbeitung des neuen Tieres rückgängig machen?\n"
                          "Die eingegebenen Daten werden dann nicht gespeichert!"_s;
const QString kHinweisRueckgaengig = u"\n\nDrücken Sie auf Rückgängig, um die gesamte \n"
                                     "Bearbeitung rückgängig zu machen."_s;
const QString kFrageRueckgaengig
    = u"Wollen Sie wirklich die Bearbeitung des Tieres rückgängig machen?\n"
      "Alle durchgeführten Änderungen werden dabei verworfen!"_s;

QDate datum(const db::DataSet &ds, const QString &feld)
{
    // NULL becomes an invalid QDate, so later code can test it with isValid.
    return ds.field(feld).asDate().value_or(QDate());
}

QString text(const db::DataSet &ds, const QString &feld)
{
    return ds.field(feld).asString().trimmed();
}

} // namespace

struct QTier::Private
{
    Anbindung anbindung;
    TierSpeichern ablauf;
    TierMeldungAngebot meldungen;
    bool forceClose = false;
    bool ersterZeitraum = false; // a new animal passed its checks: its first period is due
};

QTier::QTier(db::Transaction &transaction, QObject *parent)
    : db::DataSet(transaction, parent)
    , d(std::make_unique<Private>())
{
    // The update text starts as the block that does nothing; vorDemSpeichern puts in the real one
    // before an edited row is written.
    setSql({.select = selectSql(), .refresh = neuLesenSql(), .insert = insertSql(),
        .update = updateSql({}), .remove = {}});
    setKeyFields({u"ID"_s});
    setGenerator(u"ID"_s, u"G_STAMMDATEN"_s);
    onNewRecord = [this](db::DataSet &) { neuerDatensatz(); };
    beforePost = [this](db::DataSet &) { vorDemSpeichern(); };
    afterPost = [this](db::DataSet &) { nachDemSpeichern(); };
    // The names of the animal page, for the message of a field changed on two seats.
    const std::pair<const char16_t *, const char16_t *> namen[] = {{u"GEBDAT", u"Geburtsdatum"},
        {u"VATERNR", u"HB-Nr. des Vaters"}, {u"MUTTERNR", u"Nummer der Mutter"},
        {u"GEKAUFTBEM", u"Bemerkung zum Kauf"}, {u"VERKAUFTBEM", u"Bemerkung zum Verkauf"},
        {u"RINDERN", u"nach Rindern"}, {u"STATUSEXT", u"Art"}, {u"TROCKEN", u"trocken"}};
    for (const auto &[feld, name] : namen)
        setFieldLabel(QString::fromUtf16(feld), QString::fromUtf16(name));
}

QTier::~QTier() = default;

void QTier::setAnbindung(Anbindung anbindung)
{
    d->anbindung = std::move(anbindung);
}

void QTier::laden(int tierId, bool commit)
{
    db::Transaction &ta = transaction();
    // A commit ends the transaction, which is why it may have to be started again below; without
    // one only the record is closed and other uncommitted work stays.
    if (commit && ta.isActive())
        ta.commit();
    else
        close();
    if (!ta.isActive())
        ta.start();
    setParam(u"HEUTE"_s, ProgrammDatum());
    // A NULL ID matches no row, so the record opens empty but with its columns, ready for the
    // insert in neuesTier.
    if (tierId > 0)
        setParam(u"TIER"_s, tierId);
    else
        setParam(u"TIER"_s, db::Value{});
    open();
}

void QTier::neuesTier()
{
    laden(0, false);
    insert();
}

int QTier::tierId() const
{
    if (!isOpen() || currentRow() < 0)
        return 0;
    return field(u"ID"_s).asInt(0);
}

const TierSpeichern &QTier::ablauf() const
{
    return d->ablauf;
}

bool QTier::pruefungLaeuft() const
{
    return d->ablauf.pruefungLaeuft();
}

const TierMeldungAngebot &QTier::meldungAngebot() const
{
    return d->meldungen;
}

bool QTier::forceClose() const
{
    return d->forceClose;
}

void QTier::setForceClose(bool forceClose)
{
    d->forceClose = forceClose;
}

void QTier::neuerDatensatz()
{
    std::optional<int> rasse;
    if (d->anbindung.rasseVorgabe)
        rasse = d->anbindung.rasseVorgabe();
    // The window's choice goes first, then the breed in use with the lowest ID; when there is
    // neither, RASSE stays unset.
    if (!rasse) {
        db::Query q(transaction(),
            u"SELECT FIRST 1 ID FROM T_RASSEN WHERE VERWENDET = 'T' ORDER BY ID"_s);
        q.execute();
        if (q.next())
            rasse = q.field(0).toInt();
    }
    setValue(u"GESCHLECHT"_s, u"W"_s);
    if (rasse)
        setValue(u"RASSE"_s, *rasse);
    setValue(u"STATUS"_s, u"J"_s);
    setValue(u"STATUSEXT"_s, u"N"_s);
    // Called last, so that the display already finds the defaults in the record.
    if (d->anbindung.anzeigeAktualisieren)
        d->anbindung.anzeigeAktualisieren();
}

namespace {

// Calvings and current inseminations as the database has them now, in the record's own
// transaction (so a calving entered in this window counts before it is committed).
void zaehleKalbungenUndBesamungen(db::Transaction &ta, int tierId, TierPruefDaten &daten)
{
    if (tierId <= 0)
        return;
    // RDB$DATABASE has exactly one row, so both counts arrive together. Only rows with BT = 'B'
    // count as inseminations.
    db::Query q(ta, uR"(SELECT
    (SELECT COUNT(*) FROM P_GET_KALBUNGEN_TIER(:TIER)),
    (SELECT COUNT(*) FROM P_GET_AKT_BES_TU(:TIER) B WHERE B.BT = 'B')
FROM RDB$DATABASE)"_s);
    q.setParam(u"TIER"_s, tierId);
    q.execute();
    if (q.next()) {
        daten.anzahlKalbungen = q.field(0).asInt(0);
        daten.anzahlBesamungen = q.field(1).asInt(0);
    }
}

} // namespace

void QTier::vorDemSpeichern()
{
    // Stands before the try block: if it refuses a nested save, the catch below must not reset the
    // check that is still running.
    d->ablauf.beginnePruefung(); // a save while one is checking stops here, writing nothing
    try {
        const bool neu = state() == db::DataSetState::Insert;
        TierPruefDaten daten{.nummer = text(*this, u"NUMMER"_s),
            .gebdat = datum(*this, u"GEBDAT"_s),
            .gekauft = datum(*this, u"GEKAUFT"_s),
            .verkauft = datum(*this, u"VERKAUFT"_s),
            .rindern = datum(*this, u"RINDERN"_s),
            .trocken = datum(*this, u"TROCKEN"_s),
            .geschlecht = text(*this, u"GESCHLECHT"_s),
            .status = text(*this, u"STATUS"_s),
            .statusExt = text(*this, u"STATUSEXT"_s),
            .anzahlKalbungen = 0,
            .anzahlBesamungen = 0,
            .heute = ProgrammDatum()};
        // Done before the checks, so that they judge the adjusted date, which is also written back
        // to the record.
        if (TierPruefungen::klemmeTrocken(daten))
            setValue(u"TROCKEN"_s, daten.trocken);
        if (!neu)
            zaehleKalbungenUndBesamungen(transaction(), tierId(), daten);
        // ValidierungsFehler always throws, so the steps below run only for values that passed.
        if (const auto fehler = TierPruefungen::pruefe(daten))
            ValidierungsFehler(*fehler);
        if (d->anbindung.betriebsstaettenPruefen)
            d->anbindung.betriebsstaettenPruefen();
        // Without a data module or its MeldungAuto function the reports count as switched on.
        const bool meldungAuto = DM && DM->MeldungAuto ? DM->MeldungAuto() : true;
        // Has to run before the write, because for an existing animal it compares the new dates
        // with those still stored. If the stored bought date is 1 May and the record says 1 May
        // too, no arrival report is offered.
        d->meldungen.bestimmen(
            transaction(), neu, tierId(), daten.gekauft, daten.verkauft, meldungAuto);
    } catch (...) {
        d->meldungen.zuruecksetzen();
        d->ablauf.ablehnen();
        throw;
    }
    d->ablauf.pruefungBestanden();
    // Remembered here because after the post the state no longer tells a new animal from an edited
    // one.
    d->ersterZeitraum = state() == db::DataSetState::Insert;
    if (state() == db::DataSetState::Edit) {
        QStringList geaendert;
        const QStringList &spalten = gespeicherteSpalten();
        for (qsizetype i = 1; i < spalten.size(); ++i) {
            if (isFieldChanged(spalten[i]))
                geaendert.append(spalten[i]);
        }
        // Works on a copy of the current statements, so only the update text changes and the
        // others stay as the constructor set them.
        db::DataSetSql sql = this->sql();
        sql.update = updateSql(geaendert);
        setSql(sql);
    }
}

void QTier::nachDemSpeichern()
{
    d->ablauf.geschrieben();
    // Taken before the reload below, which reads the row anew.
    const int id = tierId();
    const QDate gekauft = datum(*this, u"GEKAUFT"_s);
    const QDate verkauft = datum(*this, u"VERKAUFT"_s);
    try {
        // Without a period the animal has no farm site, and every list of a site hides it.
        if (std::exchange(d->ersterZeitraum, false)) {
            std::optional<int> stall;
            if (d->anbindung.betriebsstaetteVorgabe)
                stall = d->anbindung.betriebsstaetteVorgabe();
            // Written in the transaction of the insert and before the commit, so animal and period
            // are stored together or not at all. An animal born on 1 March and bought on 10 May
            // starts on 10 May; without a bought date it starts on 1 March.
            ErsterZeitraum(transaction(), id, stall,
                gekauft.isValid() ? gekauft : datum(*this, u"GEBDAT"_s), verkauft);
        }
        // The reload carries the commit, so the animal is stored before any report question waits
        // for an answer.
        if (d->anbindung.neuLaden)
            d->anbindung.neuLaden();
        else
            laden(id, true);
        d->meldungen.anbieten(transaction(), id, gekauft, verkauft);
        if (d->anbindung.betriebsstaettenAktualisieren)
            d->anbindung.betriebsstaettenAktualisieren();
    } catch (...) {
        // Clears only the offers not yet asked; reports already accepted stay in their own list,
        // which the test below relies on.
        d->meldungen.zuruecksetzen();
        d->ablauf.abschliessen();
        // A report the farmer accepted is not stored: the record stays to be saved, and its
        // next save queues the report (after looking it up when its commit got no answer).
        if (d->meldungen.offen() && isOpen() && currentRow() >= 0
            && state() == db::DataSetState::Browse)
            edit();
        throw;
    }
    d->ablauf.abschliessen();
    // Sent last, when the save path is already closed.
    Q_EMIT gespeichert(id);
}

void QTier::ValidierungsFehler(const TierPruefFehler &fehler)
{
    // The page is shown first, so that the message appears over the fields it speaks of.
    if (d->anbindung.stammdatenSeiteZeigen) {
        try {
            d->anbindung.stammdatenSeiteZeigen();
        } catch (const SilentAbort &) {
            // The switch asked for a save, which the running check refused; the message below
            // is what the user needs to see.
        }
    }
    if (state() == db::DataSetState::Insert) {
        if (ZeigeFrage(fehler.text + kFrageNeu, 1) == ModalResult::Yes) {
            // cancel drops the unsaved row; the retaining rollback then undoes uncommitted work of
            // the other pages too and keeps the transaction usable.
            cancel();
            transaction().rollbackRetaining();
            // Set before the signal, so that a receiver can already read it.
            d->forceClose = true;
            Q_EMIT bearbeitungVerworfen(true);
        }
    } else if (!CheckMessageBox(fehler.text + kHinweisRueckgaengig)
        && ZeigeFrage(kFrageRueckgaengig, 1) == ModalResult::Yes) {
        cancel();
        transaction().rollbackRetaining();
        Q_EMIT bearbeitungVerworfen(false);
    }
    // Comes after the message boxes, which hold the focus while they are open.
    if (d->anbindung.fokusSetzen)
        d->anbindung.fokusSetzen(fehler.feld);
    // Thrown even when the user chose to undo, since the post under way has to stop in either
    // case.
    throw SilentAbort();
}

QString QTier::statusText(int statusIdx)
{
    static const QStringList texte = {u"Jungrind"_s, u"Leer"_s, u"deckfähig"_s, u"besamt"_s,
        u"trächtig"_s, u"nicht trächtig"_s, u"unfruchtbar"_s, u"Masttier"_s, u"Zuchtstier"_s,
        u"auslaufend"_s, u"Ochse"_s, u"trocken"_s, u"untersuchen"_s};
    // Index 3 gives "besamt"; -1 and 13 lie outside the list and give an empty text.
    return statusIdx >= 0 && statusIdx < texte.size() ? texte.at(statusIdx) : QString();
}

QString QTier::abgangsgrundText(int abgangsgrund)
{
    // The empty first entry keeps positions equal to the stored numbers: 2 gives "Alter", 12 gives
    // an empty text.
    static const QStringList texte = {QString(), u"Verkauf zur Zucht"_s, u"Alter"_s,
        u"geringe Leistung"_s, u"Unfruchtbarkeit"_s, u"sonstige Krankheiten"_s,
        u"Euterkrankheiten"_s, u"Melkbarkeit"_s, u"Klauen und Gliedmaßen"_s,
        u"sonstige Gründe"_s, u"Stoffwechselkrankheiten"_s, u"Abgang des Betriebes"_s};
    return abgangsgrund > 0 && abgangsgrund < texte.size() ? texte.at(abgangsgrund) : QString();
}
