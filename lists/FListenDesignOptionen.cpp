// The list designer's pages 2 to 4: conditions and sort order, the test of the SQL the database
// builds, and saving.
#include "FListenDesign.h"

#include "FListenDesignPrivate.h"
#include "ListenDefinition.h"

#include <common/HVDebug.h>
#include <controls/DBTools.h>
#include <controls/ImageList.h>
#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <core/mainwindow/FHauptSymbole.h>
#include <core/lists/ListenGridStatus.h>
#include <core/lists/ListenTools.h>
#include <db/Error.h>
#include <db/Query.h>

#include <QHeaderView>

using namespace Qt::StringLiterals;
namespace LD = ListenDefinition;

namespace {

// Reads a cell whichever way it was filled: a combo box placed in the cell wins over an item, and
// a cell with neither gives an empty string.
QString zellText(const QTableWidget &g, int zeile, int spalte)
{
    if (const auto *box = qobject_cast<const QComboBox *>(g.cellWidget(zeile, spalte)))
        return box->currentText();
    const QTableWidgetItem *item = g.item(zeile, spalte);
    return item ? item->text() : QString();
}

// Binds SQL NULL for a missing value, so "none" never reaches the database as 0.
void optParam(db::Query &q, const QString &name, const std::optional<int> &wert)
{
    if (wert)
        q.setParam(name, *wert);
    else
        q.setNull(name);
}

constexpr int kTestZeilen = 500; // the test shows the first rows only

} // namespace

QTableWidget &TfrmListenDesign::Bedingungen() const
{
    return *d->bedingungen;
}

QTableWidget &TfrmListenDesign::Sortierungen() const
{
    return *d->sortierungen;
}

QTableWidget &TfrmListenDesign::Test() const
{
    return *d->test;
}

void TfrmListenDesign::SetDistinct(bool an)
{
    d->distinct->setChecked(an);
}

// Fills the options page from the design. The field list is refreshed first, then both tables are
// rebuilt from the stored texts; BedingungenText and SortierungText do the reverse.
void TfrmListenDesign::optionenVorbereiten()
{
    d->entwurf.felder = FelderText();
    // Passed to both parsers as the test for whether a field is offered by the current data
    // sources.
    const auto angeboten = [this](const QString &feld) { return d->angeboten(feld); };
    // Emptying the table first keeps the rows from doubling when the page is entered again.
    d->bedingungen->setRowCount(0);
    for (const TBedingung &b : LD::LeseBedingungen(d->entwurf.bedingungen, angeboten)) {
        // The design holds field names and codes, the table shows readable texts, so each part is
        // translated on the way in.
        BedingungHinzufuegen(d->kombiVonFeld(b.feld), LD::TextVon(LD::Operatoren(), b.op), b.wert,
            LD::TextVon(LD::Verknuepfungen(), b.verk));
    }
    d->sortierungen->setRowCount(0);
    for (const TSortierung &s : LD::LeseSortierung(d->entwurf.sortierung, angeboten))
        SortierungHinzufuegen(d->kombiVonFeld(s.feld), LD::TextVon(LD::Richtungen(), s.richtung));
    d->distinct->setChecked(d->entwurf.dist == u"T");
}

// Column 2 is free text in a plain item. The other columns are choice cells, which zellText and
// BedingungHinzufuegen look up as combo boxes.
void TfrmListenDesign::bedingungZeile(
    int zeile, const QString &feld, const QString &op, const QString &wert, const QString &verk)
{
    QStringList felder;
    for (const TFeldEintrag &e : std::as_const(d->komplett))
        felder.append(e.kombi);
    AuswahlZelle(*d->bedingungen, zeile, 0, felder, feld);
    AuswahlZelle(*d->bedingungen, zeile, 1, LD::Texte(LD::Operatoren()), op);
    d->bedingungen->setItem(zeile, 2, new QTableWidgetItem(wert));
    AuswahlZelle(*d->bedingungen, zeile, 3, LD::Texte(LD::Verknuepfungen()), verk);
}

// Appends at the end, both for loaded conditions and for new ones. The connective in column 3
// links a row to the one after it, so the last row may leave it empty.
void TfrmListenDesign::BedingungHinzufuegen(
    const QString &feld, const QString &op, const QString &wert, const QString &verk)
{
    QTableWidget &g = *d->bedingungen;
    const int zeile = g.rowCount();
    g.insertRow(zeile);
    bedingungZeile(zeile, feld, op, wert, verk);
    // A new condition joins the one before it with "und" unless that one says otherwise.
    if (zeile >= 1 && zellText(g, zeile - 1, 3).isEmpty()) {
        // Adding a third row (zeile = 2) looks at row 1: an empty connective becomes "und", while
        // a chosen one stays as it is.
        if (auto *box = qobject_cast<QComboBox *>(g.cellWidget(zeile - 1, 3)))
            box->setCurrentText(u"und"_s);
    }
    g.setCurrentCell(zeile, 0);
}

void TfrmListenDesign::SortierungHinzufuegen(const QString &feld, const QString &richtung)
{
    QTableWidget &g = *d->sortierungen;
    const int zeile = g.rowCount();
    g.insertRow(zeile);
    QStringList felder;
    for (const TFeldEintrag &e : std::as_const(d->komplett)) {
        // Only fields marked with "T" can be sorted by, so this list may be shorter than the one
        // for conditions.
        if (e.sortierung == u"T")
            felder.append(e.kombi);
    }
    AuswahlZelle(g, zeile, 0, felder, feld);
    // A call without a direction gets "aufsteigend", so the cell does not start out empty.
    AuswahlZelle(
        g, zeile, 1, LD::Texte(LD::Richtungen()), richtung.isEmpty() ? u"aufsteigend"_s : richtung);
    g.setCurrentCell(zeile, 0);
}

// Turns the table back into the stored form: the shown field name becomes the field, operator and
// connective become their codes, and the value is taken as typed. Row order is kept, since each
// connective refers to the next row.
QString TfrmListenDesign::BedingungenText() const
{
    QList<TBedingung> liste;
    const QTableWidget &g = *d->bedingungen;
    for (int z = 0; z < g.rowCount(); ++z) {
        liste.append(
            {d->feldVonKombi(zellText(g, z, 0)), LD::WertVon(LD::Operatoren(), zellText(g, z, 1)),
                zellText(g, z, 2), LD::WertVon(LD::Verknuepfungen(), zellText(g, z, 3))});
    }
    return LD::SchreibeBedingungen(liste);
}

// Row order matters here as well: the first row is the leading sort field.
QString TfrmListenDesign::SortierungText() const
{
    QList<TSortierung> liste;
    const QTableWidget &g = *d->sortierungen;
    for (int z = 0; z < g.rowCount(); ++z) {
        liste.append(
            {d->feldVonKombi(zellText(g, z, 0)), LD::WertVon(LD::Richtungen(), zellText(g, z, 1))});
    }
    return LD::SchreibeSortierung(liste);
}

// The database builds the SQL from the design (and refuses what it cannot build); the test runs
// it read-only for all farm sites and shows the first rows with the designed columns.
void TfrmListenDesign::testVorbereiten()
{
    TListenEntwurf &e = d->entwurf;
    // Only the field list is fetched anew. Conditions, sort order and DIST come from the design,
    // so they must have been stored there before this page is prepared.
    e.felder = FelderText();
    QTableWidget &g = *d->test;
    // Clearing up front means that a failed test leaves an empty table instead of the previous
    // result.
    g.clear();
    g.setRowCount(0);
    g.setColumnCount(0);
    QString fehler;
    try {
        db::Query gen(d->ta,
            u"EXECUTE PROCEDURE P_GEN_SQL(:Q1, :Q2, :Q3, :F12_1, :F12_2, "
            ":F23_2, :F23_3, :DIST, :FELDER, :BED, :SORT)"_s);
        // A source number of 0 means none and is sent as NULL, so a design with one source passes
        // Q2 and Q3 as NULL.
        for (int n = 0; n < 3; ++n)
            optParam(gen, u"Q%1"_s.arg(n + 1),
                e.quelle[n] > 0 ? std::optional<int>(e.quelle[n]) : std::nullopt);
        optParam(gen, u"F12_1"_s, e.feld12_1);
        optParam(gen, u"F12_2"_s, e.feld12_2);
        optParam(gen, u"F23_2"_s, e.feld23_2);
        optParam(gen, u"F23_3"_s, e.feld23_3);
        gen.setParam(u"DIST"_s, e.dist);
        gen.setParam(u"FELDER"_s, e.felder);
        gen.setParam(u"BED"_s, e.bedingungen);
        gen.setParam(u"SORT"_s, e.sortierung);
        gen.execute();
        const QString sql = gen.next() ? gen.field(0).asString() : QString();
        gen.close();

        // A separate transaction keeps the test apart from d->ta, which also carries the save.
        // Read-only makes the database reject any write by the generated SQL, and without waiting
        // a lock conflict fails at once.
        db::Transaction lesen(DM->Datenbank(),
            {.isolation = db::Isolation::ReadCommitted, .wait = false, .readOnly = true});
        db::Query test(lesen, BetriebsstaettenFilter(sql, -1));
        test.execute();
        QList<int> spalten; // result columns shown, in order
        for (int i = 0; i < test.columnCount(); ++i) {
            // Columns named LEER are left out, so the later count runs over the remaining ones
            // only.
            if (test.columnName(i) != u"LEER")
                spalten.append(i);
        }
        QList<QStringList> zeilen;
        // The size is checked before next(), so no row beyond the limit is fetched.
        while (zeilen.size() < kTestZeilen && test.next()) {
            QStringList zeile;
            for (const int i : std::as_const(spalten))
                zeile.append(test.field(i).asString());
            zeilen.append(zeile);
        }
        // The rows have been copied into strings, so the transaction can end before the grid is
        // filled.
        lesen.commit();

        // The special fields come in at their positions.
        const QList<TFeldEintrag> &sichtbar = d->auswahl.sichtbar;
        g.setColumnCount(int(sichtbar.size()));
        g.setRowCount(int(zeilen.size()));
        // Index of the next result column. Special fields have none and do not advance it. With
        // visible fields A, running number, B and the result A, B, column 0 reads index 0, column
        // 1 shows r + 1, and column 2 reads index 1.
        int quelle = 0;
        for (int c = 0; c < sichtbar.size(); ++c) {
            const TFeldEintrag &eintrag = sichtbar.at(c);
            g.setHorizontalHeaderItem(c, new QTableWidgetItem(eintrag.titel));
            bool ok = false;
            const int breite = eintrag.breite.toInt(&ok);
            // A width that is no number keeps the default. Others are capped to the view: 600 in a
            // viewport of 400 becomes 350, and the cap itself does not fall below 20.
            if (ok)
                g.setColumnWidth(c, std::min(breite, std::max(20, g.viewport()->width() - 50)));
            // The first two characters are cut off before comparing, so the field is recognised
            // whatever they are.
            const bool status = FeldOhnePunkt(eintrag.feld).mid(2) == u"STATUSIDX";
            if (status)
                g.setColumnWidth(c, 20);
            for (int r = 0; r < zeilen.size(); ++r) {
                QString text;
                if (IstLaufendeNummer(eintrag.feld))
                    text = QString::number(r + 1);
                else if (IstFesterWert(eintrag.feld))
                    text = u"fest"_s;
                else
                    text = zeilen.at(r).value(quelle);
                auto *item = new QTableWidgetItem;
                bool zahl = false;
                const int index = text.toInt(&zahl);
                // A status value that is not a number, such as an empty one, falls through to
                // plain text.
                if (status && zahl)
                    item->setIcon(QIcon(StatusBilder(StatusBildArt::Klein).image(index)));
                else
                    item->setText(text);
                g.setItem(r, c, item);
            }
            if (!IstSpezialfeld(eintrag.feld))
                ++quelle;
        }
        // A single column would look lost at its own width, so it alone fills the table.
        g.horizontalHeader()->setStretchLastSection(sichtbar.size() == 1);
        return;
    } catch (const db::Error &ex) {
        QString grund;
        // Without a text for the user, fehler stays empty and only the general message below
        // appears; the raw error goes to DebugMsg in both cases.
        if (DBFehlerText(ex, grund))
            fehler = grund;
        DebugMsg(ex.what());
    }
    QString text = u"Es ist ein Fehler bei der Erstellung der Liste aufgetreten.\n"
                   "Überprüfen Sie die Einstellungen auf der vorhergehenden Seite\n"
                   "bei den Einschränkungen bzw. auf der ersten Seite mit den\n"
                   "Datenquellen."_s;
    if (!fehler.isEmpty())
        text += u"\n\n"_s + fehler;
    ZeigeFehler(text);
}

void TfrmListenDesign::speichernVorbereiten()
{
    const TListenEntwurf &e = d->entwurf;
    d->bezeichnung->setText(e.bezeichnung);
    d->titel->setText(e.titel);
    d->menue->setChecked(e.menue == u"T");
    // Signals are held back because toggled leads to SetSymbolleiste, which would act on the
    // design while the page is only being filled. symbolAnzeigen() then updates the display
    // directly.
    d->symbolCheck->blockSignals(true);
    d->symbolCheck->setChecked(e.symbol.has_value());
    d->symbolCheck->blockSignals(false);
    symbolAnzeigen();
}

void TfrmListenDesign::SetBezeichnung(const QString &text)
{
    d->bezeichnung->setText(text);
}

void TfrmListenDesign::SetTitel(const QString &text)
{
    d->titel->setText(text);
}

void TfrmListenDesign::SetMenue(bool an)
{
    d->menue->setChecked(an);
}

// Keeps the check box and the design in step, whether the user or code starts the change.
void TfrmListenDesign::SetSymbolleiste(bool an)
{
    if (d->symbolCheck->isChecked() != an) {
        d->symbolCheck->setChecked(an); // comes back here through toggled
        return;
    }
    // Only a missing symbol gets the first picture; one already chosen is kept.
    if (an && !d->entwurf.symbol)
        d->entwurf.symbol = 0;
    if (!an)
        d->entwurf.symbol.reset();
    symbolAnzeigen();
}

// Goes round in a circle: with 12 symbols, index 11 is followed by 0. Without a symbol it starts
// at 0.
void TfrmListenDesign::SymbolVor()
{
    const int anzahl = ListenSymbolAnzahl();
    int s = d->entwurf.symbol ? *d->entwurf.symbol + 1 : 0;
    if (s >= anzahl)
        s = 0;
    d->entwurf.symbol = s;
    symbolAnzeigen();
}

// The counterpart of SymbolVor: with 12 symbols, index 0 steps back to 11. A missing symbol also
// starts at 0 here.
void TfrmListenDesign::SymbolZurueck()
{
    const int anzahl = ListenSymbolAnzahl();
    int s = d->entwurf.symbol ? *d->entwurf.symbol - 1 : 0;
    if (s < 0)
        s = anzahl - 1;
    d->entwurf.symbol = s;
    symbolAnzeigen();
}

std::optional<int> TfrmListenDesign::Symbol() const
{
    return d->entwurf.symbol;
}

void TfrmListenDesign::symbolAnzeigen()
{
    const bool an = d->entwurf.symbol.has_value();
    for (QWidget *w :
        {static_cast<QWidget *>(d->symbolVorher), static_cast<QWidget *>(d->symbolNachher),
            static_cast<QWidget *>(d->symbolAnzahl), static_cast<QWidget *>(d->symbolBild)})
        w->setEnabled(an);
    d->symbolAnzahl->setVisible(an);
    d->symbolBild->setPixmap(an ? ListenSymbolBild(*d->entwurf.symbol, 32) : QPixmap());
    // The index counts from 0 but is shown from 1, so index 0 of 12 reads "(1/12)".
    d->symbolAnzahl->setText(
        an ? u"(%1/%2)"_s.arg(*d->entwurf.symbol + 1).arg(ListenSymbolAnzahl()) : QString());
}

// Takes over the save page, writes the row and closes the wizard only when the commit has
// succeeded. An id of 0 or less means the design has no row yet and leads to an INSERT, otherwise
// the row is updated.
void TfrmListenDesign::Speichern()
{
    TListenEntwurf &e = d->entwurf;
    e.bezeichnung = d->bezeichnung->text();
    e.titel = d->titel->text();
    e.menue = d->menue->isChecked() ? u"T"_s : u"F"_s;
    if (e.dist.isEmpty())
        e.dist = u"F"_s;
    const bool neu = e.id <= 0;
    int id = e.id;
    if (neu) {
        // The number is drawn before the INSERT because it is needed afterwards as the dialog's
        // result.
        db::Query gen(d->ta, u"SELECT GEN_ID(G_LISTEN_ID, 1) FROM RDB$DATABASE"_s);
        id = db::Field({}, gen.scalar()).asInt(0);
    }
    // Both statements use the same parameter names, so one block of bindings serves either. A new
    // column has to go into both texts and the bindings.
    db::Query q(d->ta,
        neu ? u"INSERT INTO T_LISTEN (ID, BEZEICHNUNG, TITEL, QUELLE1, QUELLE2, QUELLE3, "
              "FELD12_1, FELD12_2, FELD23_2, FELD23_3, DIST, FELDER, BEDINGUNGEN, SORTIERUNG, "
              "MENUE, SYMBOL) VALUES (:ID, :BEZEICHNUNG, :TITEL, :QUELLE1, :QUELLE2, :QUELLE3, "
              ":FELD12_1, :FELD12_2, :FELD23_2, :FELD23_3, :DIST, :FELDER, :BEDINGUNGEN, "
              ":SORTIERUNG, :MENUE, :SYMBOL)"_s
            : u"UPDATE T_LISTEN SET BEZEICHNUNG = :BEZEICHNUNG, TITEL = :TITEL, "
              "QUELLE1 = :QUELLE1, QUELLE2 = :QUELLE2, QUELLE3 = :QUELLE3, "
              "FELD12_1 = :FELD12_1, FELD12_2 = :FELD12_2, FELD23_2 = :FELD23_2, "
              "FELD23_3 = :FELD23_3, DIST = :DIST, FELDER = :FELDER, "
              "BEDINGUNGEN = :BEDINGUNGEN, SORTIERUNG = :SORTIERUNG, MENUE = :MENUE, "
              "SYMBOL = :SYMBOL WHERE ID = :ID"_s);
    q.setParam(u"ID"_s, id);
    q.setParam(u"BEZEICHNUNG"_s, e.bezeichnung);
    q.setParam(u"TITEL"_s, e.titel);
    for (int n = 0; n < 3; ++n)
        optParam(q, u"QUELLE%1"_s.arg(n + 1),
            e.quelle[n] > 0 ? std::optional<int>(e.quelle[n]) : std::nullopt);
    optParam(q, u"FELD12_1"_s, e.feld12_1);
    optParam(q, u"FELD12_2"_s, e.feld12_2);
    optParam(q, u"FELD23_2"_s, e.feld23_2);
    optParam(q, u"FELD23_3"_s, e.feld23_3);
    q.setParam(u"DIST"_s, e.dist);
    q.setParam(u"FELDER"_s, e.felder);
    q.setParam(u"BEDINGUNGEN"_s, e.bedingungen);
    q.setParam(u"SORTIERUNG"_s, e.sortierung);
    q.setParam(u"MENUE"_s, e.menue);
    optParam(q, u"SYMBOL"_s, e.symbol);
    try {
        q.execute();
        // Inside the try block, so an error raised only at commit is reported like one from the
        // statement.
        d->ta.commit();
    } catch (const db::Error &ex) {
        QString text;
        // An error that has no text for the user is passed on unchanged to the caller.
        if (!DBFehlerText(ex, text))
            throw;
        DebugMsg(ex.what());
        ZeigeFehler(text);
        return; // the wizard stays on its page
    }
    // Set only after the commit: when an insert fails, e.id stays as it was and the next attempt
    // is an insert again.
    e.id = id;
    d->ergebnis = id;
    accept();
}
