/*
 * Edits the print layout of one list: page settings and margins, the printed fields, and the
 * additional lines. Init() reads three sets of rows (listeZeile, felder, linien) into memory; the
 * ...Zeigen() methods fill the controls from them and the ...Merken() methods copy the controls
 * back after an edit. Speichern() checks the margins, writes the three sets and commits, and
 * Test() and done() go on only if it succeeds. While zeigt is set, the controls are being filled
 * and the ...Merken() methods return at once. Adding and deleting a line work directly on the
 * database, within the same transaction.
 */
#include "FListenDesignDruck.h"

#include "FListenDesignDruckPrivate.h"
#include "SchriftSpec.h"

#include <common/HVDebug.h>
#include <controls/DBTools.h>
#include <controls/Meldungen.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/help/Hilfe.h>
#include <core/lists/ListenDruck.h>
#include <core/lists/ListenTools.h>
#include <db/Error.h>
#include <db/Query.h>

#include <QDialogButtonBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// Serves both for reading and for writing: Init() joins the names into its SELECT and Speichern()
// passes them to schreiben(). Each name must therefore be a real column of T_LISTEN, and a new
// page setting has to be added here to be loaded and stored.
const QStringList listeSpalten = {u"SCHRIFT"_s, u"AUSRICHTUNG"_s, u"STAND"_s,
    u"PAPIER_AUSRICHTUNG"_s, u"RAND_LINKS"_s, u"RAND_RECHTS"_s, u"RAND_OBEN"_s, u"RAND_UNTEN"_s,
    u"LINIE_UEBER_TITEL"_s, u"LINIE_UNTER_TITEL"_s, u"LINIE_ZWISCHEN"_s, u"LINIE_UNTEN"_s,
    u"LINIE_ZWISCHEN_ZEILEN"_s, u"LINIE_UEBER_TITEL_ART"_s, u"LINIE_UEBER_TITEL_BREITE"_s,
    u"LINIE_UNTER_TITEL_ART"_s, u"LINIE_UNTER_TITEL_BREITE"_s, u"LINIE_ZWISCHEN_ART"_s,
    u"LINIE_ZWISCHEN_BREITE"_s, u"LINIE_UNTEN_ART"_s, u"LINIE_UNTEN_BREITE"_s,
    u"MULTI_LINE_SHORT_DRUCK"_s, u"DATUM_VERGANGEN_FETT"_s};

// Used for writing only, as the fields are read with "select *". A column set in feldMerken() or
// by the font methods must appear here to reach T_LISTEN_DRUCK.
const QStringList feldSpalten = {u"L_POSITION"_s, u"ZEILE"_s, u"BREITE"_s, u"SCHRIFT"_s, u"TITEL"_s,
    u"AUSRICHTUNG"_s, u"SICHTBAR"_s, u"TITEL_SCHRIFT"_s, u"ZEILENUMBRUCH"_s, u"LEERZEILE"_s,
    u"SCHRIFTSCHMAL"_s, u"DISPLAY_FORMAT"_s, u"WERT"_s};

// The order left, right, top, bottom is shared with the edits in rand and with the arguments of
// RaenderFehler(); changing it in one place would swap margins.
const QString randSpalten[4] = {u"RAND_LINKS"_s, u"RAND_RECHTS"_s, u"RAND_OBEN"_s, u"RAND_UNTEN"_s};

// Turns the zero-terminated UTF-16 texts of the constant tables into QString.
QString ls(const char16_t *t)
{
    return QString::fromUtf16(t);
}

} // namespace

TfrmListenDesignDruck::TfrmListenDesignDruck(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Listen Design Druck-Ausgabe"_s);
    SetzeHilfeKontext(this, 11330);
    // The font methods choose through this replaceable function and not through QFontDialog
    // directly. An empty result means cancelled, and the stored font then stays as it is.
    SchriftWaehlen = [](QWidget *o, const QFont &f) -> std::optional<QFont> {
        bool ok = false;
        const QFont neu = QFontDialog::getFont(&ok, f, o);
        return ok ? std::optional<QFont>(neu) : std::nullopt;
    };
    BaueDruckDialog(*this, *d);
    connect(
        d->felderListe, &QListWidget::currentRowChanged, this, [this](int z) { feldZeigen(z); });
    connect(
        d->linienListe, &QListWidget::currentRowChanged, this, [this](int z) { linieZeigen(z); });
    const auto feld = [this] { feldMerken(); };
    for (QLineEdit *e : {d->position, d->zeile, d->breite, d->titel, d->format})
        connect(e, &QLineEdit::textEdited, this, feld);
    for (QCheckBox *c : {d->sichtbar, d->schmal, d->umbruch, d->leerzeile})
        connect(c, &QCheckBox::toggled, this, feld);
    connect(d->feldAusrichtung, &QComboBox::currentIndexChanged, this, feld);
    connect(d->titel, &QLineEdit::textEdited, this, [this](const QString &t) {
        if (QListWidgetItem *item = d->felderListe->currentItem())
            item->setText(t);
    });
    // Page settings are copied into listeZeile after an edit. Combo boxes, checkboxes and the spin
    // box also signal when the program sets them, which listeMerken() ignores while zeigt is set.
    const auto liste = [this] { listeMerken(); };
    for (QComboBox *c : {d->ausrichtung, d->stand, d->datum, d->papier})
        connect(c, &QComboBox::currentIndexChanged, this, liste);
    // Has to be connected after the loop above: Qt calls slots in the order of connection, so
    // listeMerken() has already put the new direction into listeZeile when papierGedreht()
    // measures the columns against it.
    connect(d->papier, &QComboBox::currentIndexChanged, this, [this] {
        if (!d->zeigt)
            papierGedreht();
    });
    for (QLineEdit *e : d->rand)
        connect(e, &QLineEdit::textEdited, this, liste);
    for (QCheckBox *c : d->horizontal)
        connect(c, &QCheckBox::toggled, this, liste);
    connect(d->minimal, &QCheckBox::toggled, this, liste);
    connect(d->zwischenZeilen, &QSpinBox::valueChanged, this, liste);
    connect(d->linienPosition, &QLineEdit::textEdited, this, [this] { linieMerken(); });
    connect(d->beginn, &QComboBox::currentIndexChanged, this, [this] { linieMerken(); });
    resize(680, 480);
}

TfrmListenDesignDruck::~TfrmListenDesignDruck()
{
    // Reached with an active transaction when the dialog goes away without a completed done();
    // lines added or deleted since the last save are undone with it.
    if (d->ta.isActive())
        d->ta.rollback();
}

// Loads the layout of one list. Only the pointer daten is kept, so the data set must live as long
// as Test() can be called; null means that Test() prints through DruckeListe(), without a data set
// from the caller.
void TfrmListenDesignDruck::Init(int liste, const db::DataSet *daten)
{
    d->daten = daten;
    d->liste = liste;
    d->tabs->setCurrentIndex(0);
    d->listeZeile.lesen(d->ta,
        u"select ID, SQL, QUELLE1, QUELLE2, QUELLE3, "_s + listeSpalten.join(u", "_s)
            + u" from T_LISTEN WHERE ID = :LISTE"_s,
        liste);
    d->felder.lesen(d->ta, u"select * from P_GET_LISTE_DRUCK_FELDER(:LISTE)"_s, liste);
    d->felderListe->clear();
    for (int i = 0; i < d->felder.zeilen.size(); ++i)
        d->felderListe->addItem(d->felder.text(i, u"TITEL"_s));
    linienListe();
    // Needs the SQL and the sources from listeZeile, and must run before listeZeigen(), which
    // looks up the stored date field among the entries added here.
    datumWahlFuellen();
    listeZeigen();
    d->felderListe->setCurrentRow(d->felder.zeilen.isEmpty() ? -1 : 0);
}

// "Deaktiviert" and, for a user list, the fields of its sources whose result column is a DATE.
// A list whose SQL fails offers only "Deaktiviert" and says why, so its layout stays editable.
void TfrmListenDesignDruck::datumWahlFuellen()
{
    // The first entry added to an empty combo box becomes the current one and signals a change.
    // Without the lock, listeMerken() would then overwrite the stored date field with "-".
    const QScopedValueRollback sperre(d->zeigt, true);
    d->datum->clear();
    d->datum->addItem(u"Deaktiviert"_s, u"-"_s);
    // Lists with an id of 0 or below get no date fields, only "Deaktiviert".
    if (d->liste <= 0 || d->listeZeile.zeilen.isEmpty())
        return;
    // The fields of the sources whose catalogue type is DATE.
    QList<std::pair<QString, QString>> kandidaten;
    // Yields one row per field: its display text, its name and, through the inner select, its
    // catalogue type.
    db::Query felder(d->ta,
        u"SELECT F.KOMBI, F.FELD, (SELECT K.TYP FROM P_DESIGN_FELD(F.FELD, "
        ":Q1, :Q2, :Q3) K) FROM P_GET_DESIGN_FELDER(:Q1, :Q2, :Q3) F"_s);
    for (int n = 1; n <= 3; ++n) {
        // A source that is not set goes in as 0, so the three parameters always have a value.
        const db::Field q({}, d->listeZeile.zeilen.constFirst().value(u"QUELLE%1"_s.arg(n)));
        felder.setParam(u"Q%1"_s.arg(n), q.isNull() ? 0 : q.asInt(0));
    }
    felder.execute();
    while (felder.next()) {
        if (felder.field(2).asString().trimmed() == u"DATE")
            kandidaten.append(
                {felder.field(0).asString(), FeldOhnePunkt(felder.field(1).asString())});
    }
    felder.close();
    try {
        // The list's own SQL runs in a separate read-only transaction, so that a failure there
        // leaves the transaction with the layout edits out of it.
        db::Transaction lesen(DM->Datenbank(),
            {.isolation = db::Isolation::ReadCommitted, .wait = false, .readOnly = true});
        db::Query q(lesen, BetriebsstaettenFilter(d->listeZeile.text(0, u"SQL"_s), 0));
        q.execute();
        QStringList spalten;
        // Only the column names matter here; no row is fetched.
        for (int i = 0; i < q.columnCount(); ++i)
            spalten.append(q.columnName(i));
        q.close();
        lesen.commit();
        for (const auto &[kombi, feld] : std::as_const(kandidaten)) {
            // A source field can be missing from the result of the list. For example, with
            // candidates A and B and result columns A and C, only A is offered.
            if (spalten.contains(feld))
                d->datum->addItem(kombi, feld);
        }
    } catch (const db::Error &e) {
        // The technical text goes to the debug log. The user sees the text from DBFehlerText() or,
        // if that has none, the general one, which needs the exception still being handled and so
        // must be asked for inside this block.
        DebugMsg(e.what());
        QString grund;
        if (!DBFehlerText(e, grund))
            grund = GlobalExceptionHandler::text(std::current_exception());
        ZeigeFehler(u"Die Liste kann nicht ausgeführt werden, darum kann kein Datumsfeld "
                    "gewählt werden.\n\n"_s
            + grund);
    }
}

// Fills the page controls from listeZeile. Does nothing if the list was not found, in which case
// listeMerken() does not write either.
void TfrmListenDesignDruck::listeZeigen()
{
    if (d->listeZeile.zeilen.isEmpty())
        return;
    const QScopedValueRollback sperre(d->zeigt, true);
    const TLayoutZeilen &l = d->listeZeile;
    ZeigeCode(*d->ausrichtung, l.text(0, u"AUSRICHTUNG"_s));
    ZeigeCode(*d->stand, l.text(0, u"STAND"_s));
    d->kopfSchrift->setText(SchriftSpec::Anzeige(l.text(0, u"SCHRIFT"_s)));
    ZeigeFlag(*d->minimal, l.text(0, u"MULTI_LINE_SHORT_DRUCK"_s));
    const int datum = d->datum->findData(l.text(0, u"DATUM_VERGANGEN_FETT"_s));
    // An entry that is not offered gives -1, which is shown as "Deaktiviert", the entry at index
    // 0.
    d->datum->setCurrentIndex(datum < 0 ? 0 : datum);
    ZeigeCode(*d->papier, l.text(0, u"PAPIER_AUSRICHTUNG"_s));
    for (int i = 0; i < 4; ++i)
        ZeigeZahl(*d->rand[i], l.zeilen.constFirst().value(randSpalten[i]));
    for (int i = 0; i < 4; ++i)
        ZeigeFlag(*d->horizontal[i], l.text(0, ls(HorizontaleLinien()[i].flag)));
    d->zwischenZeilen->setValue(
        db::Field({}, l.zeilen.constFirst().value(u"LINIE_ZWISCHEN_ZEILEN"_s)).asInt(1));
}

// Copies the page controls into listeZeile as a whole, whichever of them changed. The heading font
// and the style and width of the horizontal lines are not among them; KopfSchriftAendern() and
// LinieAnpassen() set those directly in the row.
void TfrmListenDesignDruck::listeMerken()
{
    if (d->zeigt || d->listeZeile.zeilen.isEmpty())
        return;
    TLayoutZeilen &l = d->listeZeile;
    l.setzen(0, u"AUSRICHTUNG"_s, CodeWert(*d->ausrichtung));
    l.setzen(0, u"STAND"_s, CodeWert(*d->stand));
    l.setzen(0, u"MULTI_LINE_SHORT_DRUCK"_s, FlagWert(*d->minimal));
    l.setzen(
        0, u"DATUM_VERGANGEN_FETT"_s, d->datum->currentIndex() < 0 ? u"-"_s : CodeWert(*d->datum));
    l.setzen(0, u"PAPIER_AUSRICHTUNG"_s, CodeWert(*d->papier));
    for (int i = 0; i < 4; ++i)
        l.setzen(0, randSpalten[i], ZahlWert(*d->rand[i]));
    for (int i = 0; i < 4; ++i)
        l.setzen(0, ls(HorizontaleLinien()[i].flag), FlagWert(*d->horizontal[i]));
    l.setzen(0, u"LINIE_ZWISCHEN_ZEILEN"_s, d->zwischenZeilen->value());
}

// Makes a field row the current one and fills the controls from it. It is also called for the row
// already selected, to refresh the display after a font change.
void TfrmListenDesignDruck::feldZeigen(int zeile)
{
    d->feld = zeile;
    if (zeile < 0)
        return;
    // Setting a checkbox or the alignment would otherwise trigger feldMerken() while later
    // controls still show the previous field, and mix the two rows.
    const QScopedValueRollback sperre(d->zeigt, true);
    const TLayoutZeilen &f = d->felder;
    const auto &z = f.zeilen.at(zeile);
    ZeigeZahl(*d->position, z.value(u"L_POSITION"_s));
    ZeigeZahl(*d->zeile, z.value(u"ZEILE"_s));
    ZeigeZahl(*d->breite, z.value(u"BREITE"_s));
    d->titel->setText(f.text(zeile, u"TITEL"_s));
    ZeigeCode(*d->feldAusrichtung, f.text(zeile, u"AUSRICHTUNG"_s));
    ZeigeFlag(*d->sichtbar, f.text(zeile, u"SICHTBAR"_s));
    d->titelSchrift->setText(SchriftSpec::Anzeige(f.text(zeile, u"TITEL_SCHRIFT"_s)));
    d->schrift->setText(SchriftSpec::Anzeige(f.text(zeile, u"SCHRIFT"_s)));
    ZeigeFlag(*d->schmal, f.text(zeile, u"SCHRIFTSCHMAL"_s));
    ZeigeFlag(*d->umbruch, f.text(zeile, u"ZEILENUMBRUCH"_s));
    ZeigeFlag(*d->leerzeile, f.text(zeile, u"LEERZEILE"_s));
    const bool fest = IstFesterWert(f.text(zeile, u"FELD"_s));
    d->formatLabel->setText(fest ? u"Wert:"_s : u"Format:"_s);
    // Set before the text, since a line edit cuts its content to the limit in force: 50 characters
    // for a fixed value, 10 for a format.
    d->format->setMaxLength(fest ? 50 : 10);
    d->format->setText(db::Field({}, z.value(fest ? u"WERT"_s : u"DISPLAY_FORMAT"_s)).asString());
}

// Counterpart of feldZeigen(): copies the controls into the current row in memory. Fonts are left
// out because their labels show only a readable form; the stored text is set by the font methods.
void TfrmListenDesignDruck::feldMerken()
{
    const int z = d->feld;
    if (d->zeigt || z < 0)
        return;
    TLayoutZeilen &f = d->felder;
    f.setzen(z, u"L_POSITION"_s, ZahlWert(*d->position));
    f.setzen(z, u"ZEILE"_s, ZahlWert(*d->zeile));
    f.setzen(z, u"BREITE"_s, ZahlWert(*d->breite));
    f.setzen(z, u"TITEL"_s, TextWert(*d->titel));
    // Nothing selected means nothing to store; the row keeps its alignment.
    if (d->feldAusrichtung->currentIndex() >= 0)
        f.setzen(z, u"AUSRICHTUNG"_s, CodeWert(*d->feldAusrichtung));
    f.setzen(z, u"SICHTBAR"_s, FlagWert(*d->sichtbar));
    f.setzen(z, u"SCHRIFTSCHMAL"_s, FlagWert(*d->schmal));
    f.setzen(z, u"ZEILENUMBRUCH"_s, FlagWert(*d->umbruch));
    f.setzen(z, u"LEERZEILE"_s, FlagWert(*d->leerzeile));
    const bool fest = IstFesterWert(f.text(z, u"FELD"_s));
    f.setzen(z, fest ? u"WERT"_s : u"DISPLAY_FORMAT"_s, TextWert(*d->format));
}

// Reads the lines afresh from the database and rebuilds the list widget. Changes held only in
// linien are replaced by this, so they must be written beforehand if they are to stay.
void TfrmListenDesignDruck::linienListe()
{
    // Has to be remembered before clear(), which drops the selection and thereby lets
    // linieZeigen() set linie to -1.
    const int alt = d->linie;
    d->linien.lesen(d->ta,
        u"select ID, LISTE, L_POSITION, BEGINN_TITEL, ART, BREITE from T_LISTEN_LINIEN "
        "WHERE LISTE = :LISTE order by l_position NULLS LAST"_s,
        d->liste);
    d->linienListe->clear();
    for (int i = 0; i < d->linien.zeilen.size(); ++i)
        d->linienListe->addItem(d->linien.text(i, u"L_POSITION"_s) + u" mm"_s);
    if (d->linien.zeilen.isEmpty()) {
        auto *leer = new QListWidgetItem(u"< keine Linie >"_s, d->linienListe);
        // The placeholder cannot be selected, as there is no row behind it.
        leer->setFlags(Qt::NoItemFlags);
        d->linie = -1;
    } else {
        // Keeps the selection near its old place. After deleting the last of four lines, alt is 3
        // and three rows remain, so clamp(3, 0, 2) selects row 2; an alt of -1 selects row 0.
        d->linienListe->setCurrentRow(std::clamp(alt, 0, int(d->linien.zeilen.size()) - 1));
    }
}

void TfrmListenDesignDruck::linieZeigen(int zeile)
{
    // Guards against a list entry without a row, such as the placeholder: with no lines, index 0
    // is not below size 0 and becomes -1.
    d->linie = zeile < d->linien.zeilen.size() ? zeile : -1;
    if (d->linie < 0)
        return;
    const QScopedValueRollback sperre(d->zeigt, true);
    ZeigeZahl(*d->linienPosition, d->linien.zeilen.at(zeile).value(u"L_POSITION"_s));
    ZeigeCode(*d->beginn, d->linien.text(zeile, u"BEGINN_TITEL"_s));
}

// Copies position and start of the selected line into its row and updates the list entry, which
// shows the position as its text. The entry keeps its place; sorting by position happens on the
// next linienListe().
void TfrmListenDesignDruck::linieMerken()
{
    if (d->zeigt || d->linie < 0)
        return;
    const db::Value pos = ZahlWert(*d->linienPosition);
    // An empty edit is stored as position 0 and not as NULL.
    d->linien.setzen(d->linie, u"L_POSITION"_s,
        std::holds_alternative<std::monostate>(pos) ? db::Value{0} : pos);
    d->linien.setzen(d->linie, u"BEGINN_TITEL"_s, CodeWert(*d->beginn));
    if (QListWidgetItem *item = d->linienListe->item(d->linie))
        item->setText(d->linien.text(d->linie, u"L_POSITION"_s) + u" mm"_s);
}

// Inserts a new line at once, so that it has an id, and then selects it. Nothing is committed
// here; that is left to Speichern().
void TfrmListenDesignDruck::LinieHinzufuegen()
{
    // linienListe() below replaces the rows in memory, so pending changes to the other lines have
    // to be written first.
    d->linien.schreiben(
        d->ta, u"T_LISTEN_LINIEN"_s, {u"L_POSITION"_s, u"BEGINN_TITEL"_s, u"ART"_s, u"BREITE"_s});
    // The new line starts at position 0 with the values that ZeigeEigenschaftenLinie() calls
    // "durchgezogen" (S) and "Haarlinie" (0).
    db::Query q(d->ta,
        u"INSERT INTO T_LISTEN_LINIEN (ID, LISTE, L_POSITION, BEGINN_TITEL, ART, "
        "BREITE) VALUES (GEN_ID(G_LISTEN_LINIEN_ID, 1), :LISTE, 0, 'T', 'S', 0) "
        "RETURNING ID"_s);
    q.setParam(u"LISTE"_s, d->liste);
    q.execute();
    const int id = q.next() ? q.field(0).asInt(0) : 0;
    q.close();
    linienListe();
    // Found by id and not taken as the last row, because the list is sorted by position and a line
    // at 0 usually comes near the top.
    for (int i = 0; i < d->linien.zeilen.size(); ++i) {
        if (db::Field({}, d->linien.zeilen.at(i).value(u"ID"_s)).asInt(0) == id)
            d->linienListe->setCurrentRow(i);
    }
    d->linienPosition->setFocus();
}

void TfrmListenDesignDruck::LinieLoeschen()
{
    if (d->linie < 0)
        return;
    // Runs in the dialog's transaction, so the deletion becomes final with the commit in
    // Speichern().
    db::Query q(d->ta, u"DELETE FROM T_LISTEN_LINIEN WHERE ID = :ID"_s);
    q.setParam(u"ID"_s, d->linien.zeilen.at(d->linie).value(u"ID"_s));
    q.execute();
    d->linien.zeilen.removeAt(d->linie);
    d->linien.geaendert.removeAt(d->linie);
    linienListe();
}

// Edits style and width of a line. A negative number means the line selected in the list, stored
// in linien; 0 to 3 mean one of the horizontal lines, whose columns lie in the single row of
// listeZeile.
void TfrmListenDesignDruck::LinieAnpassen(int linie)
{
    TLayoutZeilen &ziel = linie < 0 ? d->linien : d->listeZeile;
    const int zeile = linie < 0 ? d->linie : 0;
    // Covers both cases: no line selected, or a list without its row in T_LISTEN.
    if (zeile < 0 || ziel.zeilen.isEmpty())
        return;
    const QString artSpalte = linie < 0 ? u"ART"_s : ls(HorizontaleLinien()[linie].art);
    const QString breiteSpalte = linie < 0 ? u"BREITE"_s : ls(HorizontaleLinien()[linie].breite);
    QString art = ziel.text(zeile, artSpalte);
    int breite = db::Field({}, ziel.zeilen.at(zeile).value(breiteSpalte)).asInt(0);
    if (!ZeigeEigenschaftenLinie(this, art, breite))
        return; // nothing of the dialog is kept
    ziel.setzen(zeile, artSpalte, art);
    ziel.setzen(zeile, breiteSpalte, breite);
}

// The font goes into listeZeile as text made by SchriftSpec and is stored with the next
// Speichern(). The label is built again from that stored text, so it shows what was kept.
void TfrmListenDesignDruck::KopfSchriftAendern()
{
    if (d->listeZeile.zeilen.isEmpty())
        return;
    const auto neu = SchriftWaehlen(this, SchriftSpec::Lesen(d->listeZeile.text(0, u"SCHRIFT"_s)));
    if (!neu)
        return;
    d->listeZeile.setzen(0, u"SCHRIFT"_s, SchriftSpec::Schreiben(*neu));
    d->kopfSchrift->setText(SchriftSpec::Anzeige(d->listeZeile.text(0, u"SCHRIFT"_s)));
}

void TfrmListenDesignDruck::FeldSchriftAendern()
{
    if (d->feld < 0)
        return;
    const auto neu
        = SchriftWaehlen(this, SchriftSpec::Lesen(d->felder.text(d->feld, u"SCHRIFT"_s)));
    if (!neu)
        return;
    d->felder.setzen(d->feld, u"SCHRIFT"_s, SchriftSpec::Schreiben(*neu));
    // Refreshes the font label. The other controls are refilled too, which loses no input, since
    // feldMerken() has already put typed text into the row.
    feldZeigen(d->feld);
}

void TfrmListenDesignDruck::TitelSchriftAendern()
{
    if (d->feld < 0)
        return;
    const auto neu
        = SchriftWaehlen(this, SchriftSpec::Lesen(d->felder.text(d->feld, u"TITEL_SCHRIFT"_s)));
    if (!neu)
        return;
    d->felder.setzen(d->feld, u"TITEL_SCHRIFT"_s, SchriftSpec::Schreiben(*neu));
    feldZeigen(d->feld);
}

// Gives the font and the narrow setting of the current field to the whole list of fields,
// invisible ones included.
void TfrmListenDesignDruck::SchriftFuerAlle()
{
    if (d->feld < 0)
        return;
    // Brings the narrow checkbox into the row before it serves as the source for the others.
    feldMerken();
    // Taken as a copy before the loop and passed on as the raw value, without a detour through
    // text.
    const db::Value schrift = d->felder.zeilen.at(d->feld).value(u"SCHRIFT"_s);
    const QString schmal = d->felder.text(d->feld, u"SCHRIFTSCHMAL"_s);
    for (int i = 0; i < d->felder.zeilen.size(); ++i) {
        d->felder.setzen(i, u"SCHRIFT"_s, schrift);
        // Anything other than a clear T or F is not passed on; the other fields then keep their
        // own setting.
        if (schmal == u"T" || schmal == u"F")
            d->felder.setzen(i, u"SCHRIFTSCHMAL"_s, schmal);
    }
    feldZeigen(d->feld);
}

// Same as SchriftFuerAlle() for the title font. No feldMerken() is needed first, because
// TitelSchriftAendern() sets this column in the row directly.
void TfrmListenDesignDruck::TitelSchriftFuerAlle()
{
    if (d->feld < 0)
        return;
    const db::Value schrift = d->felder.zeilen.at(d->feld).value(u"TITEL_SCHRIFT"_s);
    for (int i = 0; i < d->felder.zeilen.size(); ++i)
        d->felder.setzen(i, u"TITEL_SCHRIFT"_s, schrift);
    feldZeigen(d->feld);
}

// Names the visible columns that end beyond the printable width. It reads the rows in memory and
// not the controls, so pending input must have been copied there before.
QStringList TfrmListenDesignDruck::SpaltenAusserhalb() const
{
    if (d->listeZeile.zeilen.isEmpty())
        return {};
    const TLayoutZeilen &l = d->listeZeile;
    const auto zahl = [&](const QString &spalte) {
        return db::Field({}, l.zeilen.constFirst().value(spalte)).asInt(0);
    };
    const QSizeF blatt = TListenDruck::Blatt(l.text(0, u"PAPIER_AUSRICHTUNG"_s) == u"Q");
    // Field positions are compared with the width between the margins, so they count from the left
    // margin. With a sheet 210 mm wide and margins of 10 and 10, 190 remain: a column at 150 with
    // width 50 ends at 200 and is reported.
    const int breite = int(blatt.width()) - zahl(u"RAND_LINKS"_s) - zahl(u"RAND_RECHTS"_s);
    QStringList spalten;
    for (int i = 0; i < d->felder.zeilen.size(); ++i) {
        const auto &z = d->felder.zeilen.at(i);
        // Invisible columns do not count, however far to the right they lie.
        if (d->felder.text(i, u"SICHTBAR"_s) != u"T")
            continue;
        const int rechts = db::Field({}, z.value(u"L_POSITION"_s)).asInt(0)
            + db::Field({}, z.value(u"BREITE"_s)).asInt(0);
        // A column that ends exactly at the margin still fits.
        if (rechts > breite) {
            const QString titel = d->felder.text(i, u"TITEL"_s).trimmed();
            // A column without a title is named by its field, so that the warning has no empty
            // entries.
            spalten << (titel.isEmpty() ? d->felder.text(i, u"FELD"_s).trimmed() : titel);
        }
    }
    return spalten;
}

// The other paper direction may leave columns beyond the sheet: the farmer hears which.
void TfrmListenDesignDruck::papierGedreht()
{
    // The check reads positions and widths from felder, so the current field is copied there
    // first.
    feldMerken();
    const QStringList spalten = SpaltenAusserhalb();
    if (spalten.isEmpty())
        return;
    const bool quer = CodeWert(*d->papier) == u"Q";
    const TLayoutZeilen &l = d->listeZeile;
    // The same calculation as in SpaltenAusserhalb(), so the width named in the message is the one
    // the columns were measured against. Both must be changed together.
    const int breite = int(TListenDruck::Blatt(quer).width())
        - db::Field({}, l.zeilen.constFirst().value(u"RAND_LINKS"_s)).asInt(0)
        - db::Field({}, l.zeilen.constFirst().value(u"RAND_RECHTS"_s)).asInt(0);
    ZeigeWarnung(u"Im %1 ist die bedruckbare Breite %2 mm. Diese Spalten enden dahinter und "
                 "werden nur gedruckt, soweit sie auf das Blatt passen:\n\n%3\n\nVerschieben "
                 "Sie diese Spalten unter \"Felder\" oder machen Sie sie schmaler."_s
            .arg(quer ? u"Querformat"_s : u"Hochformat"_s)
            .arg(breite)
            .arg(spalten.join(u", "_s)));
}

// Checks the margins before the first write; on false, nothing of this call has reached the
// database and the faulty page is shown. On success the three sets of rows are committed together.
bool TfrmListenDesignDruck::Speichern()
{
    feldMerken();
    listeMerken();
    linieMerken();
    // An empty margin is caught here because toInt() below would turn it into 0, which could not
    // be told from a margin entered as 0.
    for (int i = 0; i < 4; ++i) {
        if (d->rand[i]->text().trimmed().isEmpty()) {
            d->tabs->setCurrentIndex(2);
            ZeigeFehler(u"Geben Sie alle vier Ränder an."_s);
            d->rand[i]->setFocus();
            return false;
        }
    }
    int rand[4];
    for (int i = 0; i < 4; ++i)
        rand[i] = d->rand[i]->text().trimmed().toInt();
    const QString raender = TListenDruck::RaenderFehler(
        CodeWert(*d->papier) == u"Q", rand[0], rand[1], rand[2], rand[3]);
    // An empty text means the margins are accepted; otherwise it is the message for the user, and
    // the cursor goes to the first margin.
    if (!raender.isEmpty()) {
        d->tabs->setCurrentIndex(2);
        ZeigeFehler(raender);
        d->rand[0]->setFocus();
        return false;
    }
    d->listeZeile.schreiben(d->ta, u"T_LISTEN"_s, listeSpalten);
    d->felder.schreiben(d->ta, u"T_LISTEN_DRUCK"_s, feldSpalten);
    d->linien.schreiben(
        d->ta, u"T_LISTEN_LINIEN"_s, {u"L_POSITION"_s, u"BEGINN_TITEL"_s, u"ART"_s, u"BREITE"_s});
    // Commits but keeps the transaction usable, so editing can go on after "Test".
    d->ta.commitRetaining();
    return true;
}

// Prints with the saved layout, so a refused save also stops the test.
void TfrmListenDesignDruck::Test()
{
    if (!Speichern())
        return;
    if (d->daten)
        TListenDruck::DruckeListeIntern(d->liste, -1, QString(), true, true, *d->daten);
    else
        TListenDruck::DruckeListe(d->liste, -1, QString(), true);
}

// Closing by any button, by Escape or by the window frame passes through here. If saving is
// refused, QDialog::done() is not called and the window stays open with the input.
void TfrmListenDesignDruck::done(int result)
{
    if (!Speichern())
        return;
    d->ta.commit();
    QDialog::done(result);
}

QTabWidget &TfrmListenDesignDruck::Tabs() const
{
    return *d->tabs;
}

QComboBox &TfrmListenDesignDruck::DatumFett() const
{
    return *d->datum;
}

QListWidget &TfrmListenDesignDruck::Felder() const
{
    return *d->felderListe;
}

QListWidget &TfrmListenDesignDruck::Linien() const
{
    return *d->linienListe;
}

QLabel &TfrmListenDesignDruck::FeldSchrift() const
{
    return *d->schrift;
}

QComboBox &TfrmListenDesignDruck::Papier() const
{
    return *d->papier;
}

// The index runs from 0 to 3 in the order of randSpalten and is not checked.
QLineEdit &TfrmListenDesignDruck::Rand(int i) const
{
    return *d->rand[i];
}

void ZeigeListenDesignDruck(QWidget *owner, int liste, const db::DataSet *daten)
{
    TfrmListenDesignDruck fenster(owner);
    fenster.Init(liste, daten);
    fenster.exec();
}

// Lets the user choose style and width of a line. Both references serve as input for the first
// selection and as output; they change only if the dialog is accepted, and false tells the caller
// to store nothing.
bool ZeigeEigenschaftenLinie(QWidget *owner, QString &art, int &breite)
{
    QDialog dialog(owner);
    dialog.setWindowTitle(u"Eigenschaften Linie"_s);
    auto *f = new QFormLayout(&dialog);
    auto *arten = new QComboBox(&dialog);
    using Art = std::pair<const char16_t *, const char16_t *>;
    for (const auto &[text, code] :
        {Art{u"durchgezogen", u"S"}, Art{u"strichliert", u"D"}, Art{u"punktiert", u"P"},
            Art{u"Strich Punkt", u"DP"}, Art{u"Strich Punkt Punkt", u"DPP"}})
        arten->addItem(ls(text), ls(code));
    ZeigeCode(*arten, art);
    f->addRow(u"Linienart"_s, arten);
    auto *breiten = new QComboBox(&dialog);
    using Breite = std::pair<const char16_t *, int>;
    // The stored number is a hundred times the width shown, so "0,75" is kept as 75; 0 stands for
    // the hairline.
    for (const auto &[text, wert] :
        {Breite{u"Haarlinie", 0}, Breite{u"0,50", 50}, Breite{u"0,75", 75}, Breite{u"1,00", 100},
            Breite{u"1,25", 125}, Breite{u"1,50", 150}, Breite{u"1,75", 175}, Breite{u"2,00", 200}})
        breiten->addItem(ls(text), wert);
    // A width that is not in the table, say 60, gives index -1 and leaves the box without a
    // selection.
    breiten->setCurrentIndex(breiten->findData(breite));
    f->addRow(u"Breite"_s, breiten);
    auto *knoepfe = new QDialogButtonBox(&dialog);
    knoepfe->addButton(u"Ok"_s, QDialogButtonBox::AcceptRole);
    knoepfe->addButton(u"Abbrechen"_s, QDialogButtonBox::RejectRole);
    QObject::connect(knoepfe, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(knoepfe, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    f->addRow(knoepfe);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    if (arten->currentIndex() >= 0)
        art = arten->currentData().toString();
    // With nothing selected the caller's value stays, so an unlisted width survives a click on
    // "Ok" unless the user picks another.
    if (breiten->currentIndex() >= 0)
        breite = breiten->currentData().toInt();
    return true;
}
