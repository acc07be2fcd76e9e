// The editing actions of the chooser ("Mehr >>"): new, rename, delete, edit, load, save and
// the standard designs. Each change runs in a short transaction of its own and is committed
// at once, so other windows and seats see it.

#include "core/data/Datenmodul.h"
#include "FInternListeWahl.h"
#include "FInternListeWahlPrivate.h"

#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QPushButton>

#include <stdexcept>

namespace {

constexpr int kTextLaenge = 50; // BEZEICHNUNG and TITEL

// Runs one statement with named parameters in a write transaction of its own. If a step throws,
// commit is not reached and the transaction rolls back as it is destroyed. The lock timeout limits
// how long it waits for a row that another transaction holds.
void schreibe(const QString &sql, const QList<std::pair<QString, db::Value>> &werte)
{
    db::Transaction ta(DM->Datenbank(), {.lockTimeoutSeconds = db::kSperrWartezeit},
        QStringLiteral("TAInternListeWahl"));
    db::Query q(ta, sql);
    for (const auto &[name, wert] : werte)
        q.setParam(name, wert);
    q.execute();
    ta.commit();
}

// Asks for name and title; false when cancelled. Too long a text is refused before it
// reaches the database, and the dialog opens again with what was typed.
bool frageNameTitel(QWidget *owner, QStringList &werte, const QString &caption)
{
    // The order fixes the meaning of werte for the callers: entry 0 is the name, entry 1 the
    // title.
    const QStringList labels{QStringLiteral("Bezeichnung"), QStringLiteral("Titel")};
    for (;;) {
        if (!InternListeDienste().NeuerWertEingeben(owner, labels, werte, caption))
            return false;
        // 50 characters pass and 51 are refused. size() counts UTF-16 units, so a character
        // outside the basic plane counts twice.
        if (werte.value(0).size() <= kTextLaenge && werte.value(1).size() <= kTextLaenge)
            return true;
        ZeigeFehler(QStringLiteral("Bezeichnung und Titel dürfen höchstens %1 Zeichen lang "
                                   "sein.")
                        .arg(kTextLaenge));
    }
}

} // namespace

// Creates the design, rereads the list and goes straight on to a designer. Cancelling the name
// dialog leaves the database untouched; after that the design is already committed, whatever
// happens in the designer.
void TframeInternListeWahl::Neu()
{
    QStringList werte{QString(), QString()};
    if (!frageNameTitel(this, werte, QStringLiteral("Neues Design")))
        return;
    const int id = neuesDesign(werte.at(0), werte.at(1));
    // Makes the new design the current one, which the designer calls below depend on: they take
    // their id from AktuellesDesign.
    aktualisieren(id);
    // Init removes this button for hosts without screen output, so those go to the print layout
    // instead.
    if (Button(QStringLiteral("B. Bildschirm")))
        BearbeitenBildschirm();
    else
        BearbeitenDruck();
}

// Writes the T_LISTEN row and, through the host's callbacks, its default columns in one
// transaction. It is kept in d->neu so that the InsertListeAddFeld methods called from the
// callbacks write into it; the design is stored with its columns or not at all.
int TframeInternListeWahl::neuesDesign(const QString &bezeichnung, const QString &titel)
{
    d->neu = std::make_unique<db::Transaction>(DM->Datenbank(),
        db::TransactionOptions{.lockTimeoutSeconds = db::kSperrWartezeit},
        QStringLiteral("TAInternListeWahl"));
    // Clears d->neu on every way out, also when a callback throws, so that the pointer is set only
    // while a design is being created.
    struct Ende
    {
        std::unique_ptr<db::Transaction> &ta;
        ~Ende() { ta.reset(); } // rolls back unless committed
    } ende{d->neu};
    int id = 0;
    {
        // Counts downwards to get the negative id of a built-in design: a generator at -41 moves
        // to -42, and -42 is the new id. Firebird generators stand outside transactions, so a
        // rollback leaves a gap but no id is handed out twice.
        db::Query gen(*d->neu,
            QStringLiteral("SELECT FIRST 1 GEN_ID(G_LISTEN_ID_INTERN, -1) "
                           "FROM RDB$DATABASE"));
        id = int(db::Field(QString(), gen.scalar()).asInt64(0));
        db::Query insert(*d->neu,
            QStringLiteral("INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, FELDER, "
                           "BEDINGUNGEN, LINIE_UEBER_TITEL, LINIE_UNTER_TITEL, "
                           "LINIE_ZWISCHEN, LINIE_UNTEN) VALUES (:ID, "
                           ":BEZEICHNUNG, :TITEL, :FELDER, :BEDINGUNGEN, 'F', 'F', "
                           "'F', 'F')"));
        insert.setParam(QStringLiteral("ID"), id);
        insert.setParam(QStringLiteral("BEZEICHNUNG"), bezeichnung);
        insert.setParam(QStringLiteral("TITEL"), titel);
        insert.setParam(QStringLiteral("FELDER"), Felder);
        insert.setParam(QStringLiteral("BEDINGUNGEN"), InternArt);
        insert.execute();
    }
    // The T_LISTEN row is inserted by now, so the columns written here can refer to its id.
    if (OnInsertFelderBildschirm)
        OnInsertFelderBildschirm(id);
    if (OnInsertFelderDruck)
        OnInsertFelderDruck(id);
    // Committed before the return, because aktualisieren reads through a transaction of its own
    // and would not see the row otherwise.
    d->neu->commit();
    return id;
}

void TframeInternListeWahl::InsertListeAddFeldBildschirm(
    int listeId, const QString &feld, const QString &titel, int breite)
{
    // Works only inside the callbacks of neuesDesign; at other times there is no transaction to
    // write to.
    if (!d->neu)
        throw std::logic_error("InsertListeAddFeldBildschirm outside of Neu");
    db::Query q(*d->neu,
        QStringLiteral("INSERT INTO T_LISTEN_BILDSCHIRM (LISTE, FELD, ZEILE, "
                       "BREITE, TITEL, SICHTBAR, AUTOBREITE, UEBERSCHRIFT) "
                       "VALUES (:LISTE, :FELD, 1, :BREITE, :TITEL, 'T', 'T', "
                       "'F')"));
    q.setParam(QStringLiteral("LISTE"), listeId);
    q.setParam(QStringLiteral("FELD"), feld);
    q.setParam(QStringLiteral("BREITE"), breite);
    q.setParam(QStringLiteral("TITEL"), titel);
    q.execute();
}

void TframeInternListeWahl::InsertListeAddFeldDruck(
    int listeId, const QString &feld, const QString &titel, int lpos, int breite)
{
    // Bound to a running neuesDesign like the screen variant above.
    if (!d->neu)
        throw std::logic_error("InsertListeAddFeldDruck outside of Neu");
    db::Query q(*d->neu,
        QStringLiteral("INSERT INTO T_LISTEN_DRUCK (LISTE, FELD, L_POSITION, "
                       "ZEILE, BREITE, TITEL, SICHTBAR, ZEILENUMBRUCH, "
                       "LEERZEILE, SCHRIFTSCHMAL) VALUES (:LISTE, :FELD, :LPOS, "
                       "1, :BREITE, :TITEL, 'T', 'F', 'F', 'F')"));
    q.setParam(QStringLiteral("LISTE"), listeId);
    q.setParam(QStringLiteral("FELD"), feld);
    q.setParam(QStringLiteral("LPOS"), lpos);
    q.setParam(QStringLiteral("BREITE"), breite);
    q.setParam(QStringLiteral("TITEL"), titel);
    q.execute();
}

void TframeInternListeWahl::BearbeitenBildschirm()
{
    const int id = AktuellesDesign();
    // Checked here as well as in knoepfeSetzen, because Neu calls this method directly and not
    // through the button.
    if (id == 0 || !InternListeDienste().ZeigeListenDesignBildschirm)
        return;
    // Gives the designer the SQL for the parameters as they stand now.
    if (OnUpdateData)
        OnUpdateData();
    InternListeDienste().ZeigeListenDesignBildschirm(this, id, SQL);
}

void TframeInternListeWahl::BearbeitenDruck()
{
    const int id = AktuellesDesign();
    if (id == 0 || !InternListeDienste().ZeigeListenDesignDruck)
        return;
    if (OnUpdateData)
        OnUpdateData();
    // Query is passed as the host set it, which may be null.
    InternListeDienste().ZeigeListenDesignDruck(this, id, Query);
}

void TframeInternListeWahl::Umbenennen()
{
    const int id = AktuellesDesign();
    if (id == 0)
        return;
    // Valid here, since AktuellesDesign returns a nonzero id only for an existing row.
    const int row = d->grid->currentSourceRow();
    QStringList werte{
        d->model.item(row, spBezeichnung)->text(), d->model.item(row, spTitel)->text()};
    if (!frageNameTitel(this, werte, QStringLiteral("Umbenennen")))
        return;
    schreibe(QStringLiteral("UPDATE T_LISTEN SET BEZEICHNUNG = :BEZEICHNUNG, TITEL = :TITEL "
                            "WHERE ID = :ID"),
        {{QStringLiteral("BEZEICHNUNG"), werte.at(0)}, {QStringLiteral("TITEL"), werte.at(1)},
            {QStringLiteral("ID"), id}});
    // The new name can move the row in the sorted list; passing the id keeps the same design
    // current.
    aktualisieren(id);
}

void TframeInternListeWahl::Loeschen()
{
    const int id = AktuellesDesign();
    if (id >= 0) // only built-in designs; 0 is none
        return;
    if (ZeigeFrage(QStringLiteral("Wollen Sie das Design wirklich löschen?"), 1)
        != ModalResult::Yes)
        return;
    // Committed at once: a deletion left open until the host closed stayed visible to every
    // other window and held the row locked.
    schreibe(QStringLiteral("DELETE FROM T_LISTEN WHERE ID = :ID AND ID < 0"),
        {{QStringLiteral("ID"), id}});
    // The id is gone, so the first remaining design becomes the current one.
    aktualisieren();
}

// Stores the file's design under this host's list kind and makes it the current one. An exception
// from the import skips both the reload and the message.
void TframeInternListeWahl::Laden()
{
    const TInternListeDienste &dienste = InternListeDienste();
    if (!dienste.ImportListe || !dienste.DateiWaehlen)
        return;
    const QString datei = dienste.DateiWaehlen(this, false, {});
    if (datei.isEmpty())
        return;
    const int id = dienste.ImportListe(datei, InternArt);
    aktualisieren(id);
    // Looked up again after the reload. If the id is not in the list, the message shows an empty
    // name instead of indexing with -1.
    const qsizetype row = Designs().indexOf(id);
    const QString name = row >= 0 ? Bezeichnungen().at(row) : QString();
    ZeigeInfo(QStringLiteral("Die Liste \"%1\" wurde aus der Datei\n\"%2\"\neingelesen.")
                  .arg(name, datei));
}

void TframeInternListeWahl::Speichern()
{
    const TInternListeDienste &dienste = InternListeDienste();
    const int id = AktuellesDesign();
    if (id == 0 || !dienste.ExportListe || !dienste.DateiWaehlen)
        return;
    // Also serves as the suggested file name. The row exists because id is not 0.
    const QString name = Bezeichnungen().at(d->grid->currentSourceRow());
    const QString datei = dienste.DateiWaehlen(this, true, name);
    if (datei.isEmpty())
        return;
    // The message below is reached only if the export returns without an exception.
    dienste.ExportListe(id, datei);
    ZeigeInfo(QStringLiteral("Die Liste \"%1\" wurde in die Datei\n\"%2\"\ngespeichert.")
                  .arg(name, datei));
}

// Ticks on -12 and -7 give "-12;-7", the form that aktualisieren splits again. Without a tick the
// text is empty, and the next reload ticks the first row. Only the field is set here; keeping it
// is up to the host.
void TframeInternListeWahl::AlsStandard()
{
    QStringList ids;
    for (const int id : Ausgewaehlt())
        ids.append(QString::number(id));
    StandardDesigns = ids.join(u';');
}

// Replaces both column callbacks. The lambdas hold their own copy of felder, so the caller's list
// need not outlive this call; they run later, inside neuesDesign, where the transaction they need
// is open.
void TframeInternListeWahl::SetStandardFelder(const QList<std::pair<QString, QString>> &felder)
{
    OnInsertFelderBildschirm = [this, felder](int listeId) {
        for (const auto &[feld, titel] : felder)
            InsertListeAddFeldBildschirm(listeId, feld, titel, 50);
    };
    OnInsertFelderDruck = [this, felder](int listeId) {
        for (const auto &[feld, titel] : felder)
            InsertListeAddFeldDruck(listeId, feld, titel, 0, 50);
    };
}
