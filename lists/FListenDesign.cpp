/*
 * Drives a wizard that edits one draft record, d->entwurf, in memory: Vorbereiten loads it from
 * T_LISTEN, the pages fill their widgets from it, and the user's choices are written back to it.
 * Moving forward passes through seitePruefen, which can hold the user on a page, while moving back
 * skips that check; both end in seiteZeigen, which sets up the target page. The source boxes
 * influence one another, so the flag d->aktualisiere silences their handler while code fills them.
 * The queries here share the transaction d->ta, which the destructor rolls back if it is still
 * active. Vorbereiten has to run before the dialog is shown, since the constructor loads no list.
 */
#include "FListenDesign.h"

#include "FListenDesignPrivate.h"
#include "ListenDefinition.h"

#include <controls/DBTools.h>
#include <controls/Meldungen.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <core/mainwindow/FHauptSymbole.h>
#include <core/lists/ListenTools.h>
#include <db/Error.h>
#include <db/Query.h>

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QScopedValueRollback>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
namespace LD = ListenDefinition;

namespace {

// Keeps NULL apart from a stored 0, which asInt(0) alone would merge.
std::optional<int> optInt(const db::Field &f)
{
    if (f.isNull())
        return std::nullopt;
    return f.asInt(0);
}

// Counterpart of optInt for writing: an empty optional is bound as NULL, not as 0.
void optParam(db::Query &q, const QString &name, const std::optional<int> &wert)
{
    if (wert)
        q.setParam(name, *wert);
    else
        q.setNull(name);
}

// The draft holds 0 for "no source", but the query has to receive NULL, so 0 and negative values
// are turned into an empty optional first.
void quelleParam(db::Query &q, const QString &name, int quelle)
{
    optParam(q, name, quelle > 0 ? std::optional<int>(quelle) : std::nullopt);
}

// findData returns -1 for an ID the box does not hold; max lifts that to 0, so an unknown ID shows
// the first entry, "< keine >", just like an empty optional.
void setzeAuswahl(QComboBox *box, const std::optional<int> &wert)
{
    box->setCurrentIndex(wert ? std::max(0, box->findData(*wert)) : 0);
}

// Reverse of setzeAuswahl: "< keine >" carries 0 and a box without a current entry gives an
// invalid variant, and both become an empty optional.
std::optional<int> auswahl(const QComboBox *box)
{
    const QVariant v = box->currentData();
    if (!v.isValid() || v.toInt() <= 0)
        return std::nullopt;
    return v.toInt();
}

} // namespace

// A text that matches no entry is returned unchanged, unlike kombiVonFeld, which answers an
// unknown field with an empty string. On duplicates the first entry wins.
QString TfrmListenDesign::Private::feldVonKombi(const QString &kombi) const
{
    for (const TFeldEintrag &e : komplett) {
        if (e.kombi == kombi)
            return e.feld;
    }
    return kombi;
}

QString TfrmListenDesign::Private::kombiVonFeld(const QString &feld) const
{
    for (const TFeldEintrag &e : komplett) {
        if (e.feld == feld)
            return e.kombi;
    }
    return {};
}

// Relies on kombiVonFeld returning an empty string for an unknown field, so an entry whose kombi
// is empty counts as not offered too.
bool TfrmListenDesign::Private::angeboten(const QString &feld) const
{
    return !kombiVonFeld(feld).isEmpty();
}

TfrmListenDesign::TfrmListenDesign(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Listen Designer"_s);
    setObjectName(u"frmListenDesign"_s);
    resize(720, 520);
    auto *v = new QVBoxLayout(this);
    d->seiten = new QStackedWidget(this);
    // The order of these five calls fixes the page numbers 0 to 4 that seiteZeigen, seitePruefen
    // and knoepfeSetzen use. The builders run before the connections below because those need the
    // widgets to exist.
    d->seiten->addWidget(BaueQuellenSeite(*d, d->seiten));
    d->seiten->addWidget(BaueAusgabeSeite(*d, d->seiten));
    d->seiten->addWidget(BaueOptionenSeite(*d, d->seiten));
    d->seiten->addWidget(BaueTestSeite(*d, d->seiten));
    d->seiten->addWidget(BaueSpeichernSeite(*d, d->seiten));
    v->addWidget(d->seiten);
    auto *h = new QHBoxLayout;
    d->zurueck = new QPushButton(u"< Zurück"_s, this);
    d->weiter = new QPushButton(u"Weiter >"_s, this);
    d->speichern = new QPushButton(u"Speichern"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    h->addStretch();
    for (QPushButton *b : {d->zurueck, d->weiter, d->speichern, schliessen}) {
        // In a QDialog the Enter key clicks an auto-default button; switched off, Enter in an
        // input does not turn the page or save.
        b->setAutoDefault(false);
        h->addWidget(b);
    }
    v->addLayout(h);
    connect(d->zurueck, &QPushButton::clicked, this, &TfrmListenDesign::Zurueck);
    connect(d->weiter, &QPushButton::clicked, this, &TfrmListenDesign::Weiter);
    connect(d->speichern, &QPushButton::clicked, this, &TfrmListenDesign::Speichern);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);

    for (int n = 0; n < 3; ++n)
        connect(
            d->quelle[n], &QComboBox::currentIndexChanged, this, [this] { quellenGeaendert(); });
    // Finds a button by its object name, so the names used below must equal those set by the page
    // builders, letter for letter; a mismatch yields a null pointer and the button stays
    // unconnected.
    const auto knopf = [this](const QString &name) { return findChild<QPushButton *>(name); };
    connect(knopf(u"Feld hinzufügen"_s), &QPushButton::clicked, this, [this] {
        FeldHinzufuegen(d->auswahl, d->verfuegbar->currentRow());
        FelderAnzeigen();
    });
    connect(d->verfuegbar, &QListWidget::itemDoubleClicked, this, [this] {
        FeldHinzufuegen(d->auswahl, d->verfuegbar->currentRow());
        FelderAnzeigen();
    });
    connect(knopf(u"Alle Felder hinzufügen"_s), &QPushButton::clicked, this, [this] {
        AlleFelderHinzufuegen(d->auswahl);
        FelderAnzeigen();
    });
    const auto entfernen = [this] {
        const int alt = d->sichtbar->currentRow();
        FeldEntfernen(d->auswahl, alt);
        FelderAnzeigen();
        // FelderAnzeigen selects the last row, so the old position is restored here. Removing row
        // 1 of 4 selects row 1 again, the next field; removing row 3 gives min(3, 2) = 2; after
        // the last field is gone the result is -1, no selection.
        d->sichtbar->setCurrentRow(std::min(alt, int(d->auswahl.sichtbar.size()) - 1));
    };
    connect(knopf(u"Feld entfernen"_s), &QPushButton::clicked, this, entfernen);
    connect(d->sichtbar, &QListWidget::itemDoubleClicked, this, entfernen);
    connect(knopf(u"Alle Felder entfernen"_s), &QPushButton::clicked, this, [this] {
        AlleFelderEntfernen(d->auswahl);
        FelderAnzeigen();
    });
    const auto bewegen = [this](int richtung) {
        const int i = d->sichtbar->currentRow();
        const int j = i + richtung;
        // The test of i is needed besides that of j: with no selection i is -1, and moving down
        // would give j = 0, which passes the range test.
        if (i < 0 || j < 0 || j >= d->auswahl.sichtbar.size())
            return;
        d->auswahl.sichtbar.swapItemsAt(i, j);
        // Redraws the list and also stores the new order in the draft; the moved field has to be
        // selected afterwards because the redraw selects the last row.
        FelderAnzeigen();
        d->sichtbar->setCurrentRow(j);
    };
    connect(knopf(u"Feld nach oben bewegen"_s), &QPushButton::clicked, this,
        [bewegen] { bewegen(-1); });
    connect(knopf(u"Feld nach unten bewegen"_s), &QPushButton::clicked, this,
        [bewegen] { bewegen(1); });
    connect(knopf(u"Einschränkung hinzufügen"_s), &QPushButton::clicked, this,
        [this] { BedingungHinzufuegen(); });
    connect(knopf(u"Sortierung hinzufügen"_s), &QPushButton::clicked, this,
        [this] { SortierungHinzufuegen(); });
    const auto zeileEntfernen = [](QTableWidget *g) {
        // Without a current cell the last row is taken. An empty grid gives 0 - 1 = -1 and nothing
        // happens.
        const int z = g->currentRow() >= 0 ? g->currentRow() : g->rowCount() - 1;
        if (z < 0)
            return;
        g->removeRow(z);
        g->setCurrentCell(std::min(z, g->rowCount() - 1), 0);
    };
    connect(knopf(u"Einschränkung entfernen"_s), &QPushButton::clicked, this,
        [this, zeileEntfernen] { zeileEntfernen(d->bedingungen); });
    connect(knopf(u"Sortierung entfernen"_s), &QPushButton::clicked, this,
        [this, zeileEntfernen] { zeileEntfernen(d->sortierungen); });
    connect(d->symbolCheck, &QCheckBox::toggled, this, &TfrmListenDesign::SetSymbolleiste);
    GitterEnterEinrichten(*d->bedingungen, [this] { BedingungHinzufuegen(); });
    GitterEnterEinrichten(*d->sortierungen, [this] { SortierungHinzufuegen(); });
    connect(d->symbolVorher, &QPushButton::clicked, this, &TfrmListenDesign::SymbolZurueck);
    connect(d->symbolNachher, &QPushButton::clicked, this, &TfrmListenDesign::SymbolVor);
}

TfrmListenDesign::~TfrmListenDesign()
{
    if (d->ta.isActive())
        d->ta.rollback();
}

// May be called again on the same dialog: the draft is reset first. The result is preset to
// listeId, so ListeID has a valid answer even when the user cancels. If no row matches, the draft
// stays empty and its id is not set, which is the case of a new list.
void TfrmListenDesign::Vorbereiten(int listeId)
{
    d->listeIdAnfang = listeId;
    d->ergebnis = listeId;
    TListenEntwurf &e = d->entwurf;
    e = {};
    db::Query q(d->ta,
        u"select ID, BEZEICHNUNG, TITEL, QUELLE1, QUELLE2, QUELLE3, FELD12_1, FELD12_2, "
        "FELD23_2, FELD23_3, DIST, FELDER, BEDINGUNGEN, SORTIERUNG, MENUE, SYMBOL "
        "from T_LISTEN where ID = :LISTE"_s);
    q.setParam(u"LISTE"_s, listeId);
    q.execute();
    if (q.next()) {
        e.id = listeId;
        e.bezeichnung = q.field("BEZEICHNUNG").asString();
        e.titel = q.field("TITEL").asString();
        // A NULL source becomes 0, the draft's value for "none", whereas the link fields below
        // stay optional.
        for (int n = 0; n < 3; ++n)
            e.quelle[n] = q.field(u"QUELLE%1"_s.arg(n + 1)).asInt(0);
        e.feld12_1 = optInt(q.field("FELD12_1"));
        e.feld12_2 = optInt(q.field("FELD12_2"));
        e.feld23_2 = optInt(q.field("FELD23_2"));
        e.feld23_3 = optInt(q.field("FELD23_3"));
        // Trimmed because the later comparison with "T" is exact and would fail on a padded value.
        e.dist = q.field("DIST").asString().trimmed();
        e.felder = q.field("FELDER").asString();
        e.bedingungen = q.field("BEDINGUNGEN").asString();
        e.sortierung = q.field("SORTIERUNG").asString();
        e.menue = q.field("MENUE").asString().trimmed();
        e.symbol = optInt(q.field("SYMBOL"));
    }
    q.close();

    // Held until the end of the method. Adding the first entry to an empty box fires
    // currentIndexChanged; without the lock quellenGeaendert would then copy the unfilled boxes
    // over e.quelle and lose the sources just loaded.
    const QScopedValueRollback sperre(d->aktualisiere, true);
    db::Query quellen(d->ta,
        u"select ID, TEXT from T_DESIGN_LISTEN_QUELLEN "
        "order by TEXT NULLS LAST"_s);
    quellen.execute();
    // Read once into memory because the same entries go into all three boxes.
    QList<std::pair<QString, int>> liste;
    while (quellen.next())
        liste.append({quellen.field(1).asString(), quellen.field(0).asInt(0)});
    for (int n = 0; n < 3; ++n) {
        d->quelle[n]->clear();
        d->quelle[n]->addItem(u"< keine >"_s, 0);
        for (const auto &[text, id] : std::as_const(liste))
            d->quelle[n]->addItem(text, id);
        d->quelle[n]->setCurrentIndex(std::max(0, d->quelle[n]->findData(e.quelle[n])));
    }
    // Needs the sources and link fields of the draft, so it follows the loading above.
    verbindungenLaden();
    d->distinct->setChecked(e.dist == u"T");
    seiteZeigen(0);
}

int TfrmListenDesign::ListeID() const
{
    return d->ergebnis;
}

int TfrmListenDesign::Seite() const
{
    return d->seiten->currentIndex();
}

void TfrmListenDesign::knoepfeSetzen()
{
    const int s = Seite();
    d->zurueck->setEnabled(s > 0);
    d->weiter->setEnabled(s < 4);
    d->weiter->setVisible(s < 4);
    d->speichern->setEnabled(s == 4);
    d->speichern->setVisible(s == 4);
}

// The preparation runs on every entry to a page, going back included. Page 0 needs none, as
// Vorbereiten fills it and quellenGeaendert keeps it current.
void TfrmListenDesign::seiteZeigen(int seite)
{
    d->seiten->setCurrentIndex(seite);
    switch (seite) {
    case 1:
        ausgabeVorbereiten();
        break;
    case 2:
        optionenVorbereiten();
        break;
    case 3:
        testVorbereiten();
        break;
    case 4:
        speichernVorbereiten();
        break;
    default:
        break;
    }
    // Comes after the page change because it reads the new page number through Seite().
    knoepfeSetzen();
}

// A failed check leaves the user on the page; on page 2 the check also stores the grids in the
// draft, so it must precede seiteZeigen.
void TfrmListenDesign::Weiter()
{
    if (!seitePruefen(Seite()))
        return;
    seiteZeigen(std::min(Seite() + 1, 4));
}

void TfrmListenDesign::Zurueck()
{
    // The edits of the page stay in the design when the user goes back.
    if (Seite() == 2) {
        // Page 2 has to be collected on leaving, since its grids are not copied to the draft by
        // the handlers here. Sources and output fields got there earlier, through quellenGeaendert
        // and FelderAnzeigen.
        d->entwurf.bedingungen = BedingungenText();
        d->entwurf.sortierung = SortierungText();
        d->entwurf.dist = d->distinct->isChecked() ? u"T"_s : u"F"_s;
    }
    seiteZeigen(std::max(Seite() - 1, 0));
}

// Returns false after showing a message when the page may not be left. Pages 0 and 1 can refuse;
// page 2 just stores its contents, and the remaining pages pass.
bool TfrmListenDesign::seitePruefen(int seite)
{
    if (seite == 0) {
        TQuellenWahl w;
        for (int n = 0; n < 3; ++n) {
            w.quelle[n] = d->entwurf.quelle[n] > 0;
            if (w.quelle[n]) {
                // The source's type is looked up in the catalogue for each chosen source, because
                // the draft holds the ID alone and PruefeQuellen needs to know about type "P".
                db::Query q(d->ta, u"SELECT TYP FROM T_DESIGN_LISTEN_QUELLEN WHERE ID = :QUELLE"_s);
                q.setParam(u"QUELLE"_s, d->entwurf.quelle[n]);
                w.typP[n] = db::Field({}, q.scalar()).asString().trimmed() == u"P";
            }
        }
        const TListenEntwurf &e = d->entwurf;
        // A link counts when both of its fields are chosen; one side alone is treated as no link.
        w.verbindung12 = e.feld12_1 && e.feld12_2;
        w.verbindung23 = e.feld23_2 && e.feld23_3;
        if (const auto fehler = PruefeQuellen(w)) {
            ZeigeFehler(*fehler);
            return false;
        }
    } else if (seite == 1) {
        if (d->auswahl.sichtbar.isEmpty()) {
            ZeigeFehler(u"Sie müssen mindestend ein Feld zum anzeigen angeben"_s);
            return false;
        }
    } else if (seite == 2) {
        d->entwurf.bedingungen = BedingungenText();
        d->entwurf.sortierung = SortierungText();
        d->entwurf.dist = d->distinct->isChecked() ? u"T"_s : u"F"_s;
    }
    return true;
}

// Works through the box, so quellenGeaendert runs as for a user's choice. Sources must therefore
// be set in the order 1, 2, 3: setting source 2 while source 1 is "none" is undone at once.
void TfrmListenDesign::SetQuelle(int n, int quelleId)
{
    QComboBox *box = d->quelle[n - 1];
    box->setCurrentIndex(std::max(0, box->findData(quelleId)));
}

// The sources must be set before, because the link boxes hold just the fields of the current
// sources; an ID not found selects "< keine >". Any column name other than the first three
// addresses FELD23_3.
void TfrmListenDesign::SetVerbindung(const QString &spalte, int feldId)
{
    QComboBox *box = spalte == u"FELD12_1" ? d->feld12_1
        : spalte == u"FELD12_2"            ? d->feld12_2
        : spalte == u"FELD23_2"            ? d->feld23_2
                                           : d->feld23_3;
    box->setCurrentIndex(std::max(0, box->findData(feldId)));
}

bool TfrmListenDesign::QuelleAktiv(int n) const
{
    return d->quelle[n - 1]->isEnabled();
}

// The row follows the boxes: a source without the one before it goes, and link fields of a
// pair that lost a source are cleared.
void TfrmListenDesign::quellenGeaendert()
{
    if (d->aktualisiere)
        return;
    // The setCurrentIndex calls below fire this handler again; the flag ends those nested calls at
    // the test above.
    const QScopedValueRollback sperre(d->aktualisiere, true);
    TListenEntwurf &e = d->entwurf;
    for (int n = 0; n < 3; ++n)
        e.quelle[n] = d->quelle[n]->currentData().toInt();
    // The order of the two tests lets a removal cascade: from sources 5, 7, 9, clearing the first
    // gives 0, 7, 9, then 0, 0, 9, then 0, 0, 0. Clearing the second leaves 5, 0, 0.
    if (e.quelle[0] == 0)
        e.quelle[1] = 0;
    if (e.quelle[1] == 0)
        e.quelle[2] = 0;
    for (int n = 0; n < 3; ++n)
        d->quelle[n]->setCurrentIndex(std::max(0, d->quelle[n]->findData(e.quelle[n])));
    // The link choices are taken from the boxes before verbindungenLaden empties and refills them.
    e.feld12_1 = auswahl(d->feld12_1);
    e.feld12_2 = auswahl(d->feld12_2);
    e.feld23_2 = auswahl(d->feld23_2);
    e.feld23_3 = auswahl(d->feld23_3);
    verbindungenLaden();
}

// Brings the four link boxes in line with the sources in the draft: clears links that lack a
// source, refills the boxes, and enables what can be chosen.
void TfrmListenDesign::verbindungenLaden()
{
    TListenEntwurf &e = d->entwurf;
    const auto fuellen = [this](QComboBox *box, int quelle, const std::optional<int> &wert) {
        // From the second call on, the handlers connected below are in place; unblocked, clear()
        // would make them write the emptied boxes into the draft.
        box->blockSignals(true);
        box->clear();
        box->addItem(u"< keine >"_s, 0);
        if (quelle > 0) {
            db::Query q(d->ta,
                u"SELECT F.ID, F.TEXT FROM T_DESIGN_LISTEN_FELDER F "
                "WHERE F.INPUT = 'T' AND F.QUELLE = :QUELLE "
                "ORDER BY F.TEXT NULLS LAST"_s);
            q.setParam(u"QUELLE"_s, quelle);
            q.execute();
            while (q.next())
                box->addItem(q.field(1).asString(), q.field(0).asInt(0));
        }
        setzeAuswahl(box, wert);
        box->blockSignals(false);
    };
    if (e.quelle[0] == 0 || e.quelle[1] == 0)
        e.feld12_1 = e.feld12_2 = std::nullopt;
    if (e.quelle[1] == 0 || e.quelle[2] == 0)
        e.feld23_2 = e.feld23_3 = std::nullopt;
    fuellen(d->feld12_1, e.quelle[0], e.feld12_1);
    fuellen(d->feld12_2, e.quelle[1], e.feld12_2);
    fuellen(d->feld23_2, e.quelle[1], e.feld23_2);
    fuellen(d->feld23_3, e.quelle[2], e.feld23_3);
    for (QComboBox *box : {d->feld12_1, d->feld12_2, d->feld23_2, d->feld23_3}) {
        // This method runs after each change of source, so without the disconnect every run would
        // add one more handler to each box. It removes all connections from the box to this
        // dialog, so any other one added elsewhere would be lost as well.
        disconnect(box, nullptr, this, nullptr);
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            TListenEntwurf &en = d->entwurf;
            en.feld12_1 = auswahl(d->feld12_1);
            en.feld12_2 = auswahl(d->feld12_2);
            en.feld23_2 = auswahl(d->feld23_2);
            en.feld23_3 = auswahl(d->feld23_3);
        });
    }
    // Each source box opens once the one before it is set, and a link pair once both of its
    // sources are.
    d->quelle[1]->setEnabled(e.quelle[0] > 0);
    d->quelle[2]->setEnabled(e.quelle[1] > 0);
    d->feld12_1->setEnabled(e.quelle[0] > 0 && e.quelle[1] > 0);
    d->feld12_2->setEnabled(e.quelle[0] > 0 && e.quelle[1] > 0);
    d->feld23_2->setEnabled(e.quelle[1] > 0 && e.quelle[2] > 0);
    d->feld23_3->setEnabled(e.quelle[1] > 0 && e.quelle[2] > 0);
}

// Reloads the fields the chosen sources offer and rebuilds the selection from the field text in
// the draft, which is how the choice survives leaving and re-entering the page.
void TfrmListenDesign::ausgabeVorbereiten()
{
    d->komplett.clear();
    db::Query q(d->ta,
        u"SELECT KOMBI, FELD, BREITE, SORTIERUNG, TEXT "
        "FROM P_GET_DESIGN_FELDER(:QUELLE1, :QUELLE2, :QUELLE3)"_s);
    for (int n = 0; n < 3; ++n)
        quelleParam(q, u"QUELLE%1"_s.arg(n + 1), d->entwurf.quelle[n]);
    q.execute();
    while (q.next()) {
        d->komplett.append({q.field(0).asString(), q.field(1).asString(),
            q.field(2).isNull() ? QString() : QString::number(q.field(2).asInt(0)),
            q.field(3).asString().trimmed(), q.field(4).asString()});
    }
    d->auswahl = BaueFeldAuswahl(d->komplett, LD::LeseFelder(d->entwurf.felder));
    FelderAnzeigen();
}

// Gives direct access to the selection. After changing it, call FelderAnzeigen, otherwise the
// lists and the draft keep the old state.
TFeldAuswahl &TfrmListenDesign::Felder()
{
    return d->auswahl;
}

void TfrmListenDesign::FelderAnzeigen()
{
    // Remembered before clear() drops it. After adding row 3 of 10 the nine remaining fields have
    // row 3 selected, the next one, so repeated clicks add field after field; after adding row 9,
    // min(9, 8) = 8 selects the new last row.
    const int v = d->verfuegbar->currentRow();
    d->verfuegbar->clear();
    for (const TFeldEintrag &e : std::as_const(d->auswahl.verfuegbar))
        d->verfuegbar->addItem(e.kombi);
    d->sichtbar->clear();
    for (const TFeldEintrag &e : std::as_const(d->auswahl.sichtbar))
        d->sichtbar->addItem(e.kombi);
    d->verfuegbar->setCurrentRow(std::min(v, d->verfuegbar->count() - 1));
    d->sichtbar->setCurrentRow(d->sichtbar->count() - 1);
    // Every change of the selection made by the buttons ends here, which keeps the draft's field
    // text equal to the visible list.
    d->entwurf.felder = FelderText();
}

// The order of the visible fields is the order written; ausgabeVorbereiten reads the text back
// with LeseFelder.
QString TfrmListenDesign::FelderText() const
{
    return LD::SchreibeFelder(Identifikatoren(d->auswahl.sichtbar));
}

void TfrmListenDesign::closeEvent(QCloseEvent *event)
{
    QDialog::closeEvent(event);
}

// Blocks until the dialog closes. The result of exec() is not needed, because ListeID already
// tells a saved list from the preset listeId.
int ZeigeListenDesign(QWidget *owner, int listeId)
{
    TfrmListenDesign fenster(owner);
    fenster.Vorbereiten(listeId);
    fenster.exec();
    return fenster.ListeID();
}
