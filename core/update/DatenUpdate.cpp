/*
 * Brings the database to the state the program needs before it is used. CheckVersion creates a
 * missing local file if allowed, connects, lets SchemaUpdater run the steps and finally fills
 * empty WMILCHKALB values; two further migrations hang on particular steps through the afterStep
 * callback. Cases that a newer program can cure end in UpdateAnbieten, which stores a downloaded
 * update in AusstehendesUpdate. Other schema errors and database errors pass out to the caller.
 * The outcome is kept in Private and read through ergebnis().
 */
#include "DatenUpdate.h"

#include "FProgUpdate.h"
#include "core/data/Grundeinstellungen.h"
#include "ProgUpdate.h"

#include <common/HVDebug.h>
#include <controls/Meldungen.h>
#include <db/Query.h>
#include <db/Transaction.h>
#include <schema/DatabaseCreator.h>
#include <schema/SchemaError.h>
#include <schema/SchemaUpdater.h>
#include <schema/UpdateArchive.h>
#include <schema/UpdateSteps.h>

#include <QFileInfo>

namespace {

const QString kWebseite = QStringLiteral("www.hv-bovaro.de");

void log(const QString &text)
{
    DebugMsg(text.toUtf8().toStdString());
}

// True when the table has every listed column. A missing table has no rows in the system table, so
// its first column already counts 0. Names must be in upper case, as Firebird stores unquoted
// identifiers that way.
bool tabelleDa(db::Transaction &tr, const QString &table, const QStringList &columns)
{
    db::Query q(tr,
        QStringLiteral("SELECT COUNT(*) FROM RDB$RELATION_FIELDS "
                       "WHERE RDB$RELATION_NAME = :T AND RDB$FIELD_NAME = :F"));
    for (const QString &column : columns) {
        q.setParam(QStringLiteral("T"), db::Value(table));
        q.setParam(QStringLiteral("F"), db::Value(column));
        if (db::Field({}, q.scalar()).asInt(0) == 0)
            return false;
    }
    return true;
}

// Asked before GEN_ID is used, because a statement naming an unknown generator fails.
bool generatorDa(db::Transaction &tr, const QString &generator)
{
    db::Query q(tr,
        QStringLiteral("SELECT COUNT(*) FROM RDB$GENERATORS "
                       "WHERE RDB$GENERATOR_NAME = :G"));
    q.setParam(QStringLiteral("G"), db::Value(generator));
    return db::Field({}, q.scalar()).asInt(0) > 0;
}

// Runs in the caller's transaction and does not commit; that stays with whoever opened it.
void ausfuehren(db::Transaction &tr, const QString &sql)
{
    db::Query q(tr, sql);
    q.execute();
}

// Tells a file path from "host:path". An absolute path is local even if it contains a colon;
// "daten.fdb" is local because it has none; "server:/daten.fdb" is not.
bool istLokal(const QString &name)
{
    return QFileInfo(name).isAbsolute() || !name.contains(u':');
}

// Both ends must match, so a step that starts at the same version but leads elsewhere does not
// trigger a migration.
bool schritt(const UpdateStep &step, SchemaVersion from, SchemaVersion to)
{
    return step.from == from && step.to == to;
}

} // namespace

const QString TDMUpdate::kZuAlt = QStringLiteral("Die Programmversion ist zu alt für die "
                                                 "vorhandenen Daten.");

struct TDMUpdate::Private
{
    Options options;
    // Aktuell is the starting value; CheckVersion only writes when something else happened.
    Ergebnis ergebnis = Ergebnis::Aktuell;
};

TDMUpdate::TDMUpdate(Options options)
    : d(std::make_unique<Private>())
{
    d->options = std::move(options);
}

// A path that was set up leads to questions when the file is missing, the default path to silent
// creation. Melden and a connect function are not set here; callers needing them use the other
// constructor.
TDMUpdate::TDMUpdate(TEinstellungen &einstellungen)
    : d(std::make_unique<Private>())
{
    d->options.datenbankname = einstellungen.Datenbankname();
    d->options.fehlend = einstellungen.DatenbankEingestellt() ? Fehlend::Fragen : Fehlend::Anlegen;
    d->options.admin
        = {einstellungen.DBAdminBenutzer(), einstellungen.GetValueString(sDBAdminPasswort), {}};
    d->options.archivePath = UpdateArchive::defaultPath();
    d->options.programUser = einstellungen.DBBenutzer();
}

// Defined here because unique_ptr needs the complete Private to delete it.
TDMUpdate::~TDMUpdate() = default;

TDMUpdate::Ergebnis TDMUpdate::ergebnis() const
{
    return d->ergebnis;
}

QString TDMUpdate::standardText()
{
    return QStringLiteral("Machen Sie ein Update von HV Bovaro auf die aktuelle Version.\n\n"
                          "Auf der Internetseite\n\n")
        + kWebseite
        + QStringLiteral("\n\nerhalten Sie in der Rubrik Support das entsprechende "
                         "Update-Programm.\n\n"
                         "Wollen Sie das Update jetzt direkt starten? Eine "
                         "Internet-Verbindung\nmuss vorhanden sein!");
}

void TDMUpdate::UpdateAnbieten(const QString &grund)
{
    // An empty reason shows the standard text alone.
    const QString text = grund.isEmpty() ? standardText() : grund + u'\n' + standardText();
    if (ZeigeMeldung(text, MsgDlgType::Error, MsgDlgBtn::Yes | MsgDlgBtn::No) != ModalResult::Yes)
        return;
    // Without the version check and the question; the program's end hands the update over.
    try {
        AusstehendesUpdate() = DoProgUpdate(true);
    } catch (const EUpdateFehler &e) {
        ZeigeFehler(e.message());
    }
}

QString TDMUpdate::fehltText(const QString &datenbankname)
{
    return QStringLiteral("Die eingestellte Datenbank\n\n%1\n\nist nicht vorhanden. Vielleicht ist "
                          "das Laufwerk oder die Netzwerkfreigabe nicht verbunden.")
        .arg(datenbankname);
}

// A configured database that is missing is never replaced behind the user's back: an empty
// database there would split the farm's data over two files.
bool TDMUpdate::anlegenErlaubt() const
{
    const Options &o = d->options;
    // Anlegen and Melden decide without a dialog; only Fragen goes on to the questions below.
    switch (o.fehlend) {
    case Fehlend::Anlegen:
        return true;
    case Fehlend::Melden:
        DebugMsgAlways((fehltText(o.datenbankname)
            + QStringLiteral("\nEs wurde keine neue Datenbank angelegt."))
                           .toUtf8()
                           .toStdString());
        return false;
    case Fehlend::Fragen:
        break;
    }
    if (ZeigeMeldung(fehltText(o.datenbankname)
                + QStringLiteral("\n\nSoll dort eine neue, leere Datenbank angelegt werden? "
                                 "Mit \"Nein\" wird das Programm beendet."),
            MsgDlgType::Warning, MsgDlgBtn::Yes | MsgDlgBtn::No, 0, 1)
        != ModalResult::Yes)
        return false;
    // Reached only after a first Yes. A No to either question makes CheckVersion end with Fehlt.
    return ZeigeMeldung(QStringLiteral("Wirklich eine neue, leere Datenbank anlegen?\n\n%1\n\n"
                                       "Die Tiere und Daten der bisherigen Datenbank sind darin "
                                       "nicht enthalten.")
                            .arg(o.datenbankname),
               MsgDlgType::Confirmation, MsgDlgBtn::Yes | MsgDlgBtn::No, 0, 1)
        == ModalResult::Yes;
}

bool TDMUpdate::CheckVersion()
{
    const Options &o = d->options;
    // Only a local file can be looked up beforehand. For "host:path" a missing database shows up
    // when connecting.
    if (istLokal(o.datenbankname) && !QFileInfo::exists(o.datenbankname)) {
        if (!anlegenErlaubt()) {
            log(QStringLiteral("Datenbank fehlt, nicht angelegt: ") + o.datenbankname);
            d->ergebnis = Ergebnis::Fehlt;
            return false;
        }
        log(QStringLiteral("Datenbank fehlt, wird angelegt"));
        DatabaseCreator::Options neu;
        neu.path = o.datenbankname;
        neu.archivePath = o.archivePath;
        neu.admin = o.admin;
        neu.programUser = o.programUser;
        try {
            DatabaseCreator::create(neu);
        } catch (const SchemaError &e) {
            // Only a missing archive or script is answered with the update offer; every other
            // schema error goes on to the caller.
            if (e.kind() != SchemaError::Kind::ArchiveMissing
                && e.kind() != SchemaError::Kind::EntryMissing)
                throw;
            UpdateAnbieten(e.message());
            d->ergebnis = e.kind() == SchemaError::Kind::ArchiveMissing ? Ergebnis::ArchivFehlt
                                                                        : Ergebnis::SchrittFehlt;
            return false;
        }
        // Set only after creation succeeded. The new file then takes the same way as an existing
        // one: connection, updater and WMilchkalbNull.
        d->ergebnis = Ergebnis::Angelegt;
    }

    db::Database database;
    if (o.connect) {
        if (!o.connect(database, o.datenbankname, o.admin)) {
            d->ergebnis = Ergebnis::KeineVerbindung;
            return false;
        }
    } else {
        database.attach(o.datenbankname, o.admin);
    }

    SchemaUpdater::Options update;
    update.archivePath = o.archivePath;
    update.programUser = o.programUser;
    // A database coming from 1.20 skips TierarztgruppeIDs, but gets Abgangsgruende when it passes
    // from 1.23 to 1.24. The migrations work in the transaction handed over by the updater and
    // leave the commit to it.
    update.afterStep = [](const UpdateStep &step, db::Transaction &transaction) {
        // Each runs only when the database passed through its step in this run.
        if (schritt(step, {1, 18}, {1, 19}))
            TierarztgruppeIDs(transaction);
        else if (schritt(step, {1, 23}, {1, 24}))
            Abgangsgruende(transaction);
    };
    SchemaUpdater::Result result = SchemaUpdater::Result::Current;
    try {
        result = SchemaUpdater(database, update).run();
    } catch (const SchemaError &e) {
        if (e.kind() != SchemaError::Kind::ArchiveMissing
            && e.kind() != SchemaError::Kind::EntryMissing)
            throw;
        // Detached before the message, so that no administrator connection stays open while the
        // user reads it or the download runs.
        database.detach();
        UpdateAnbieten(e.message());
        d->ergebnis = e.kind() == SchemaError::Kind::ArchiveMissing ? Ergebnis::ArchivFehlt
                                                                    : Ergebnis::SchrittFehlt;
        return false;
    }
    // Must come before WMilchkalbNull, which would otherwise write to a database of a newer
    // schema.
    if (result == SchemaUpdater::Result::TooNew) {
        database.detach();
        UpdateAnbieten(kZuAlt);
        d->ergebnis = Ergebnis::ZuNeu;
        return false;
    }
    {
        // The inner block ends the life of the transaction before the database is detached. This
        // runs on every successful check, even when no step was due.
        db::Transaction transaction(database, {}, QStringLiteral("Transaktion"));
        WMilchkalbNull(transaction);
        transaction.commit();
    }
    database.detach();
    // A freshly created database keeps Angelegt, even if the updater reports Updated or Renewed
    // for it.
    if ((result == SchemaUpdater::Result::Updated || result == SchemaUpdater::Result::Renewed)
        && d->ergebnis != Ergebnis::Angelegt)
        d->ergebnis = Ergebnis::Aktualisiert;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Data migrations. On a new database their tables come only with the last step of the chain,
// after the steps these migrations belong to: a table (or column) that is not there yet has no
// rows to migrate, so the migration is skipped.

void TDMUpdate::TierarztgruppeIDs(db::Transaction &transaction)
{
    // Both the table and the generator are needed, since the update below names both.
    if (!tabelleDa(transaction, QStringLiteral("T_TIERARZTGRUPPE"), {QStringLiteral("ID")})
        || !generatorDa(transaction, QStringLiteral("G_TIERARZTGRUPPE"))) {
        log(QStringLiteral("TierarztgruppeIDs: T_TIERARZTGRUPPE fehlt, nichts zu tun"));
        return;
    }
    // Only rows without an id, each its own: GEN_ID is evaluated once per row.
    ausfuehren(transaction,
        QStringLiteral("UPDATE T_TIERARZTGRUPPE "
                       "SET ID = GEN_ID(G_TIERARZTGRUPPE, 1) "
                       "WHERE ID IS NULL OR ID = 0"));
}

int TDMUpdate::AbgangsgrundCode(const QString &verkauftBem)
{
    struct Zeile
    {
        const char16_t *text;
        int code;
    };
    // Keys must be in lower case and without blanks, because the remark is brought into that form
    // before comparing. Several spellings may share a code.
    static const Zeile tabelle[] = {
        {u"verkaufzurzucht", 1},
        {u"verk.zucht,nutzung", 1},
        {u"stoffwechselkrankheiten", 10},
        {u"stoffwechselkrankheit", 10},
        {u"abgangdesbetriebes", 11},
        {u"abgangbetrieb", 11},
        {u"alter", 2},
        {u"geringeleistung", 3},
        {u"unfruchtbarkeit", 4},
        {u"sonstigekrankheiten", 5},
        {u"euterkrankheiten", 6},
        {u"melkbarkeit", 7},
        {u"klauenundgliedmaßen", 8},
        {u"klauen,gliedmaßenerkrankungen", 8},
        {u"klauen,gliedmaßenerkrankung", 8},
    };
    // "Verk. Zucht, Nutzung" becomes "verk.zucht,nutzung" and gives 1. The whole text must match:
    // "Hohes Alter" becomes "hohesalter" and falls to 9, as does an empty remark.
    QString text = verkauftBem.trimmed().toLower();
    text.remove(u' ');
    for (const Zeile &zeile : tabelle) {
        if (text == QStringView(zeile.text))
            return zeile.code;
    }
    return 9;
}

// Gives sold animals without a reason code the code of their remark. Codes already present stay,
// and since every remark yields some code, a second run finds nothing left to do.
void TDMUpdate::Abgangsgruende(db::Transaction &transaction)
{
    if (!tabelleDa(transaction, QStringLiteral("T_STAMMDATEN"),
            {QStringLiteral("ABGANGSGRUND"), QStringLiteral("VERKAUFTBEM"),
                QStringLiteral("VERKAUFT")})) {
        log(QStringLiteral("Abgangsgruende: T_STAMMDATEN fehlt, nichts zu tun"));
        return;
    }
    // One update per distinct remark, not per animal.
    QStringList bemerkungen;
    // Remembered apart from the list, because in SQL a comparison with NULL is never true and the
    // update by remark would miss these rows.
    bool ohneBemerkung = false;
    {
        db::Query q(transaction,
            QStringLiteral("SELECT DISTINCT VERKAUFTBEM FROM T_STAMMDATEN "
                           "WHERE ABGANGSGRUND IS NULL AND VERKAUFT IS NOT NULL"));
        q.execute();
        while (q.next()) {
            if (q.field(0).isNull())
                ohneBemerkung = true;
            else
                bemerkungen.append(q.field(0).asString());
        }
    }
    db::Query update(transaction,
        QStringLiteral("UPDATE T_STAMMDATEN SET ABGANGSGRUND = :ABGANGSGRUND "
                       "WHERE ABGANGSGRUND IS NULL AND VERKAUFT IS NOT NULL "
                       "AND VERKAUFTBEM = :BEM"));
    // The remark is bound exactly as read, not in its normalised form. "Klauen,
    // Gliedmaßenerkrankung" with and without the blank are two updates, both with code 8.
    for (const QString &bemerkung : std::as_const(bemerkungen)) {
        update.setParam(QStringLiteral("ABGANGSGRUND"), db::Value(AbgangsgrundCode(bemerkung)));
        update.setParam(QStringLiteral("BEM"), db::Value(bemerkung));
        update.execute();
    }
    if (ohneBemerkung) {
        db::Query ohne(transaction,
            QStringLiteral("UPDATE T_STAMMDATEN SET ABGANGSGRUND = :ABGANGSGRUND "
                           "WHERE ABGANGSGRUND IS NULL AND VERKAUFT IS NOT NULL "
                           "AND VERKAUFTBEM IS NULL"));
        ohne.setParam(QStringLiteral("ABGANGSGRUND"), db::Value(AbgangsgrundCode(QString())));
        ohne.execute();
    }
}

// Turns NULL into 0 and leaves other values alone, so repeating it does no harm. Each table is
// checked by itself; one that is missing does not hold up the other.
void TDMUpdate::WMilchkalbNull(db::Transaction &transaction)
{
    for (const QString &table :
        {QStringLiteral("T_MEDIKAMENTE"), QStringLiteral("T_TIERARZTLEISTUNG")}) {
        if (!tabelleDa(transaction, table, {QStringLiteral("WMILCHKALB")}))
            continue; // comes with a later part of the schema
        // The table name is put into the text because SQL parameters can stand for values only,
        // not for identifiers.
        ausfuehren(transaction,
            QStringLiteral("UPDATE %1 SET WMILCHKALB = 0 "
                           "WHERE WMILCHKALB IS NULL")
                .arg(table));
    }
}
