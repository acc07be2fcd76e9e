/*
 * Edits one veterinary treatment and its administrations in a dialog, over two DataSets that share
 * one transaction. Init opens or creates the treatment, fills the choice lists from stored data
 * and shows the values; after that the controls write straight into the DataSets. A new treatment
 * is posted at once, because its administrations need its ID. Eintragen and Buchen check the typed
 * date, ask about group treatments, post the administrations and then the treatment, call
 * Speichern and close. SilentAbort breaks off such a sequence after the user has already had a
 * message or question, and the dialog then stays open.
 */
#include "FBehandlungEdit.h"

#include "BehandlungAnwendungen.h"
#include "BehandlungRegeln.h"
#include "herd/DialogHilfen.h"

#include <controls/DBTools.h>
#include <controls/DbFloat.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <core/data/Datenmodul.h>
#include <core/help/Hilfe.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

using namespace Qt::StringLiterals;

namespace {

constexpr int kHilfeKontext = 2410;

// A row of V_MEDIKAMENTE kept in memory, so that choosing a medicine fills the withdrawal times
// without another query. listenFuellen fills it by position, so the member order has to match the
// order of its columns.
struct Medikament
{
    QString name;
    int wMilch = 0;
    int wFleisch = 0;
    int wMilchKalb = 0;
};

// The combo boxes in focus order: field, label.
const std::vector<std::pair<QString, QString>> &auswahlFelder()
{
    // The first text is the column name and also the object name of the box, its key in
    // Private::auswahl and a part of the SQL in listenFuellen. Renaming one therefore touches each
    // of these places.
    static const std::vector<std::pair<QString, QString>> felder{
        {u"STANDORT"_s, u"Standort"_s},
        {u"KATEGORIE"_s, u"Kategorie"_s},
        {u"GRUND"_s, u"Behandlungsgrund"_s},
        {u"ANWENDER"_s, u"Anwender"_s},
        {u"ARZNEIMITTEL"_s, u"Arzneimittelbez."_s},
        {u"BELEGNUMMER"_s, u"Belegnummer"_s},
    };
    return felder;
}

// The result has to be a key of Private::auswahl, because pruefeBehandlung looks it up with at(),
// which throws for an unknown name.
QString feldVon(BestandsbuchFeld f)
{
    switch (f) {
    case BestandsbuchFeld::Standort:
        return u"STANDORT"_s;
    case BestandsbuchFeld::Anwender:
        return u"ANWENDER"_s;
    case BestandsbuchFeld::Arzneimittel:
        return u"ARZNEIMITTEL"_s;
    case BestandsbuchFeld::Belegnummer:
        return u"BELEGNUMMER"_s;
    }
    return {};
}

} // namespace

// The data and controls of one dialog. The control pointers own nothing: the widgets have the
// dialog as their Qt parent and are deleted with it.
struct TfrmBehandlungEdit::Private
{
    explicit Private(db::Transaction &ta)
        : qBehandlung(ta)
        , qAnwendungen(ta)
    {
    }

    db::DataSet qBehandlung;
    db::DataSet qAnwendungen;
    bool gruppe = false;
    // Remembers that an administration was posted or deleted. gruppenFrage needs this because a
    // DataSet whose changes are already posted need not report itself as modified any more.
    bool anwendungenBearbeitet = false;
    // True during the first post in oeffne, when the fields are naturally still empty;
    // pruefeBehandlung then asks nothing.
    bool ersterPost = false;
    bool anzeigen = false; // the controls are being filled: no writes
    std::vector<Medikament> medikamente;
    QCheckBox *bestandsbuch = nullptr;
    std::map<QString, QComboBox *> auswahl;
    std::map<QString, TDBFloatEdit *> wartezeit;
    TAnwendungenGrid *anwendungen = nullptr;
    QPushButton *hinzufuegen = nullptr;
    QPushButton *loeschen = nullptr;
    QPushButton *eintragen = nullptr;
    QPushButton *buchen = nullptr;
    QPushButton *abbrechen = nullptr;
};

TfrmBehandlungEdit::TfrmBehandlungEdit(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->TATierarztEdit()))
{
    setWindowTitle(u"Neue Behandlung"_s);
    SetzeHilfeKontext(this, kHilfeKontext);
    baueOberflaeche();
}

TfrmBehandlungEdit::~TfrmBehandlungEdit()
{
    // The administrations are closed before the treatment they refer to.
    d->qAnwendungen.close();
    d->qBehandlung.close();
}

void TfrmBehandlungEdit::baueOberflaeche()
{
    auto *haupt = new QVBoxLayout(this);
    auto *gitter = new QGridLayout;
    d->bestandsbuch = new QCheckBox(u"in Bestandsbuch"_s, this);
    d->bestandsbuch->setObjectName(u"Bestandsbuch"_s);
    gitter->addWidget(d->bestandsbuch, 0, 1);
    int zeile = 1;
    for (const auto &[feld, label] : auswahlFelder()) {
        auto *box = new QComboBox(this);
        box->setObjectName(feld);
        box->setEditable(true);
        // Typed text goes into the record but does not become an entry of the list.
        box->setInsertPolicy(QComboBox::NoInsert);
        box->lineEdit()->setMaxLength(50);
        box->setMinimumWidth(260);
        d->auswahl[feld] = box;
        gitter->addWidget(new QLabel(label, this), zeile, 0);
        gitter->addWidget(box, zeile, 1);
        // Runs for typed as well as chosen text, so the field in the DataSet follows with each
        // keystroke and is set to null when the box is emptied.
        connect(box, &QComboBox::editTextChanged, this, [this, feld](const QString &text) {
            // Filling the lists changes the edit text too; without the flag the record would be
            // overwritten by whatever the box shows meanwhile. Without an open row there is
            // nothing to write to.
            if (d->anzeigen || !d->qBehandlung.isOpen() || d->qBehandlung.rowCount() == 0)
                return;
            Sicher([&] {
                if (text.isEmpty())
                    d->qBehandlung.setNull(feld);
                else
                    d->qBehandlung.setValue(feld, text);
                if (feld == u"ARZNEIMITTEL")
                    medikamentGewaehlt(text);
            });
        });
        ++zeile;
        if (feld == u"ARZNEIMITTEL") {
            auto *zeiten = new QHBoxLayout;
            zeiten->addWidget(new QLabel(u"Wartezeiten:"_s, this));
            for (const auto &[wFeld, wLabel] :
                std::vector<std::pair<QString, QString>>{{u"WMILCH"_s, u"Milch"_s},
                    {u"WMILCHKALB"_s, u"n. Kalb"_s}, {u"WFLEISCH"_s, u"Fleisch"_s}}) {
                auto *edit = new TDBFloatEdit(this);
                edit->setObjectName(wFeld);
                edit->setDigits(0);
                edit->setMin(0);
                edit->setMax(250);
                edit->setAllowNull(false);
                edit->setMaximumWidth(60);
                d->wartezeit[wFeld] = edit;
                zeiten->addWidget(new QLabel(wLabel, this));
                zeiten->addWidget(edit);
            }
            zeiten->addStretch();
            // The withdrawal times take a grid row of their own below the medicine: ARZNEIMITTEL
            // is in row 5, the times in row 6, and the second increment puts BELEGNUMMER into row
            // 7.
            gitter->addLayout(zeiten, zeile++, 1);
        }
    }
    haupt->addLayout(gitter);

    auto *anwendungKopf = new QHBoxLayout;
    anwendungKopf->addWidget(new QLabel(u"Anwendungen"_s, this));
    anwendungKopf->addStretch();
    d->hinzufuegen = new QPushButton(u"+"_s, this);
    d->hinzufuegen->setToolTip(u"Anwendung hinzufügen"_s);
    d->loeschen = new QPushButton(u"-"_s, this);
    d->loeschen->setToolTip(u"Anwendung löschen"_s);
    for (QPushButton *b : {d->hinzufuegen, d->loeschen}) {
        // Keeps Enter in a field from adding or deleting an administration by way of a default
        // button.
        b->setAutoDefault(false);
        b->setMaximumWidth(30);
        anwendungKopf->addWidget(b);
    }
    haupt->addLayout(anwendungKopf);
    d->anwendungen = new TAnwendungenGrid(this);
    d->anwendungen->setMinimumHeight(150);
    d->anwendungen->setContextMenuPolicy(Qt::CustomContextMenu);
    haupt->addWidget(d->anwendungen, 1);

    auto *knoepfe = new QHBoxLayout;
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    hilfe->setAutoDefault(false);
    d->eintragen = new QPushButton(u"Eintragen"_s, this);
    d->buchen = new QPushButton(u"Buchen"_s, this);
    d->abbrechen = new QPushButton(u"Abbrechen"_s, this);
    // Enter presses the button it is on (the walk through the fields ends on "Eintragen"), and
    // no button while the focus is in a field.
    for (QPushButton *b : {d->eintragen, d->buchen, d->abbrechen})
        b->setAutoDefault(true);
    knoepfe->addWidget(hilfe);
    knoepfe->addStretch();
    knoepfe->addWidget(d->eintragen);
    knoepfe->addWidget(d->buchen);
    knoepfe->addWidget(d->abbrechen);
    haupt->addLayout(knoepfe);

    connect(d->eintragen, &QPushButton::clicked, this,
        [this] { Sicher([this] { EintragenClick(); }); });
    connect(d->buchen, &QPushButton::clicked, this, [this] { Sicher([this] { BuchenClick(); }); });
    connect(d->abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    connect(hilfe, &QPushButton::clicked, this, [] { Sicher([] { ZeigeHilfe(kHilfeKontext); }); });
    connect(d->hinzufuegen, &QPushButton::clicked, this,
        [this] { Sicher([this] { AnwendungHinzufuegen(); }); });
    connect(d->loeschen, &QPushButton::clicked, this,
        [this] { Sicher([this] { AnwendungLoeschen(); }); });
    connect(d->anwendungen, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        QMenu menu(this);
        QAction *neu = menu.addAction(u"hinzufügen"_s);
        QAction *weg = menu.addAction(u"löschen"_s);
        // The position counts from the viewport of the grid, hence the mapping through it. Closing
        // the menu without a choice gives a null pointer, which matches neither action.
        QAction *gewaehlt = menu.exec(d->anwendungen->viewport()->mapToGlobal(pos));
        if (gewaehlt == neu)
            Sicher([this] { AnwendungHinzufuegen(); });
        else if (gewaehlt == weg)
            Sicher([this] { AnwendungLoeschen(); });
    });
    // clicked comes from the user alone, not from setCheckState, so showing a record does not
    // write its state back. A click can store just J or N.
    connect(d->bestandsbuch, &QCheckBox::clicked, this, [this](bool an) {
        if (d->anzeigen || !d->qBehandlung.isOpen() || d->qBehandlung.rowCount() == 0)
            return;
        Sicher([&] { d->qBehandlung.setValue(u"BESTANDSBUCH"_s, an ? u"J"_s : u"N"_s); });
    });
    d->anwendungen->Posten = [this] { anwendungenPosten(); };
    // Called after the last row was posted. Any answer but Yes puts the focus on "Eintragen", so
    // that the next Enter stores the treatment.
    d->anwendungen->AmEnde = [this] {
        if (ZeigeFrage(u"Weitere Anwendung eingeben?"_s, 1) == ModalResult::Yes)
            AnwendungHinzufuegen();
        else
            d->eintragen->setFocus();
    };
    resize(520, 560);
}

// leistungId 0 creates a treatment, and the caller gets the ID of the new row back through the
// reference; another value opens that treatment. tier matters for a new one alone, where it finds
// the farm site to suggest.
void TfrmBehandlungEdit::Init(int &leistungId, int tier, bool gruppe)
{
    d->anwendungenBearbeitet = false;
    d->gruppe = gruppe;
    oeffne(leistungId, leistungId == 0, tier);
    leistungId = d->qBehandlung.field(u"ID"_s).asInt(0);
    // The lists come before the values: clearing and filling a box alters its edit text, which
    // anzeigen then sets to what the record holds.
    listenFuellen();
    anzeigen();
}

// Sets up both DataSets with their checks and opens them, the treatment first because the
// administrations are selected by its ID. Throws when an existing treatment cannot be found.
void TfrmBehandlungEdit::oeffne(int leistungId, bool neu, int tier)
{
    db::DataSet &q = d->qBehandlung;
    q.setTable({.table = u"T_TIERARZTLEISTUNG"_s,
        .columns = {u"BESTANDSBUCH"_s, u"STANDORT"_s, u"KATEGORIE"_s, u"GRUND"_s, u"ANWENDER"_s,
            u"ARZNEIMITTEL"_s, u"WMILCH"_s, u"WMILCHKALB"_s, u"WFLEISCH"_s, u"BELEGNUMMER"_s},
        .where = u"ID = :ID"_s,
        .generator = u"G_TIERARZTLEISTUNG"_s});
    // A new treatment opens with -1, an ID meant to match no row, so the DataSet starts empty
    // before the append.
    q.setParam(u"ID"_s, neu ? -1 : leistungId);
    q.beforePost = [this](db::DataSet &ds) { pruefeBehandlung(ds); };
    q.open();
    if (neu) {
        q.append();
        q.setValue(u"BESTANDSBUCH"_s, u"J"_s);
        const int keine = 0;
        for (const QString &f : {u"WMILCH"_s, u"WMILCHKALB"_s, u"WFLEISCH"_s})
            q.setValue(f, keine);
        // The new row is stored at once, without the stock-book questions.
        d->ersterPost = true;
        // The flag has to be cleared on failure as well, or later posts would skip the stock-book
        // questions.
        try {
            SafePost(q);
        } catch (...) {
            d->ersterPost = false;
            throw;
        }
        d->ersterPost = false;
        // The post ended the insert; the row is opened for editing again so that the controls can
        // go on writing into it.
        q.edit();
    } else if (!LocateInteger(q, u"ID"_s, leistungId)) {
        throw std::runtime_error("Die Behandlung ist nicht mehr vorhanden.");
    }

    db::DataSet &a = d->qAnwendungen;
    a.setTable({.table = u"T_TIERARZTANWENDUNG"_s,
        .columns = {u"LEISTUNG"_s, u"DATUM"_s, u"MENGE"_s, u"VERABREICHUNG"_s},
        .where = u"LEISTUNG = :LEISTUNG"_s,
        .orderBy = u"DATUM NULLS LAST, ID"_s,
        .generator = u"G_TIERARZTANWENDUNG"_s});
    // For a new treatment this ID is usable because the row was posted above.
    a.setParam(u"LEISTUNG"_s, q.field(u"ID"_s).asInt(0));
    // An administration without a date is never posted: the exception stops the post after the
    // message. Quantity and route may stay empty.
    a.beforePost = [](db::DataSet &ds) {
        if (!ds.field(u"DATUM"_s).asDate()) {
            ZeigeFehler(u"Das Datum muß eingegeben werden"_s);
            throw SilentAbort();
        }
    };
    a.afterPost = [this](db::DataSet &) { d->anwendungenBearbeitet = true; };
    a.open();
    d->anwendungen->setDataSet(a);
    if (neu) {
        // A new treatment starts with one administration on the program date. It is not posted
        // yet, so the user can still change or complete it.
        a.append();
        a.setValue(u"LEISTUNG"_s, q.field(u"ID"_s).asInt(0));
        a.setValue(u"DATUM"_s, ProgrammDatum());
        const QString standort = DM->GetSQLValueString(DM->TATierarztEdit(),
            u"SELECT BEZEICHNUNG FROM P_GET_LETZTE_BETRIEBSSTAETTE(:TIER_ID)"_s, false,
            {{u"TIER_ID"_s, tier}});
        // If no last farm site is known, the field stays null and the stock-book question may ask
        // for it later.
        if (!standort.isEmpty())
            q.setValue(u"STANDORT"_s, standort);
    }
}

// Fills the boxes and the quantity list with values already in the database. It is called after
// the record is open but before it is shown, and the record itself is not changed.
void TfrmBehandlungEdit::listenFuellen()
{
    db::Transaction &ta = DM->TATierarztEdit();
    d->medikamente.clear();
    {
        db::Query m(ta,
            u"SELECT BEZEICHNUNG, WMILCH, WFLEISCH, WMILCHKALB FROM V_MEDIKAMENTE "
            "ORDER BY BEZEICHNUNG NULLS LAST"_s);
        m.execute();
        while (m.next()) {
            d->medikamente.push_back({m.field(0).asString(), m.field(1).asInt(0),
                m.field(2).asInt(0), m.field(3).asInt(0)});
        }
    }
    d->anzeigen = true;
    for (const auto &[feld, label] : auswahlFelder()) {
        QStringList eintraege;
        if (feld == u"ARZNEIMITTEL") {
            for (const Medikament &m : d->medikamente)
                eintraege << m.name;
        } else if (feld == u"BELEGNUMMER") {
            // The document numbers of the last 180 days before the program date.
            DM->GetSQLValuesString(ta,
                u"SELECT DISTINCT L.BELEGNUMMER FROM T_TIERARZTLEISTUNG L "
                "JOIN T_TIERARZTANWENDUNG A ON A.LEISTUNG = L.ID "
                "WHERE L.BELEGNUMMER IS NOT NULL AND L.BELEGNUMMER <> '' AND A.DATUM > :AB "
                "ORDER BY L.BELEGNUMMER DESC NULLS LAST"_s,
                false, {{u"AB"_s, ProgrammDatum().addDays(-180)}}, 0, eintraege);
        } else {
            // feld is one of the fixed column names above, never input.
            DM->GetSQLValuesString(ta,
                u"SELECT DISTINCT %1 FROM T_TIERARZTLEISTUNG ORDER BY %1 NULLS LAST"_s.arg(feld),
                false, {}, 0, eintraege);
        }
        QComboBox *box = d->auswahl.at(feld);
        box->clear();
        box->addItems(eintraege);
    }
    d->anzeigen = false;
    // The ten quantities used most recently: grouping leaves each quantity once, and its latest
    // date decides the order.
    QStringList mengen;
    DM->GetSQLValuesString(ta,
        u"SELECT FIRST 10 MENGE FROM T_TIERARZTANWENDUNG WHERE MENGE IS NOT NULL AND "
        "MENGE <> '' GROUP BY MENGE ORDER BY MAX(DATUM) DESC NULLS LAST"_s,
        false, {}, 0, mengen);
    d->anwendungen->setMengen(mengen);
}

// Puts the record into the controls without writing anything back; the flag and the signal
// blockers see to that. The withdrawal fields are bound to the DataSet instead of being filled
// here.
void TfrmBehandlungEdit::anzeigen()
{
    db::DataSet &q = d->qBehandlung;
    d->anzeigen = true;
    for (const auto &[feld, box] : d->auswahl) {
        const QSignalBlocker sperre(box);
        box->setEditText(q.field(feld).asString());
    }
    d->anzeigen = false;
    for (const auto &[feld, edit] : d->wartezeit) {
        edit->setDataSet(&q);
        edit->setDataField(feld);
    }
    const QString stand = q.field(u"BESTANDSBUCH"_s).asString().trimmed();
    const QSignalBlocker sperre(d->bestandsbuch);
    // The third state is allowed just for B and S. For J and N a click therefore switches between
    // two states and cannot stop at the partial mark.
    d->bestandsbuch->setTristate(stand == u"B" || stand == u"S");
    d->bestandsbuch->setCheckState(stand == u"J" ? Qt::Checked
            : (stand == u"B" || stand == u"S")   ? Qt::PartiallyChecked
                                                 : Qt::Unchecked);
    // Any state other than empty, N or J locks the box, so a booked treatment (B) cannot be taken
    // out of the stock book here.
    d->bestandsbuch->setEnabled(stand.isEmpty() || stand == u"N" || stand == u"J");
    d->auswahl.at(u"STANDORT"_s)->setFocus();
}

// Runs at each change of the text, so a half-typed name usually matches nothing and leaves the
// withdrawal times as they are. The full name matches regardless of case, the first hit counts,
// and its times replace those entered by hand.
void TfrmBehandlungEdit::medikamentGewaehlt(const QString &name)
{
    for (const Medikament &m : d->medikamente) {
        if (m.name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        d->qBehandlung.setValue(u"WMILCH"_s, m.wMilch);
        d->qBehandlung.setValue(u"WMILCHKALB"_s, m.wMilchKalb);
        d->qBehandlung.setValue(u"WFLEISCH"_s, m.wFleisch);
        return;
    }
}

// Called before a post of the treatment. State N is exempt; J, B and an empty state lead to the
// questions. The exception is what stops the post, since the hook has no return value.
void TfrmBehandlungEdit::pruefeBehandlung(db::DataSet &q)
{
    if (d->ersterPost || q.field(u"BESTANDSBUCH"_s).asString().trimmed() == u"N")
        return;
    const BehandlungBuchFelder felder{q.field(u"STANDORT"_s).asString(),
        q.field(u"ANWENDER"_s).asString(), q.field(u"ARZNEIMITTEL"_s).asString(),
        q.field(u"BELEGNUMMER"_s).asString()};
    if (!BestandsbuchFelderBestaetigt(felder, [this](BestandsbuchFeld f) {
            // A box that is not visible cannot take the focus usefully, but the post is stopped
            // all the same.
            if (QComboBox *box = d->auswahl.at(feldVon(f)); box->isVisible())
                box->setFocus();
        })) {
        throw SilentAbort();
    }
}

// Asks for group treatments, and then only if something was changed: open input in either DataSet,
// or administrations already posted or deleted. Any answer but Yes aborts before the caller posts
// more.
void TfrmBehandlungEdit::gruppenFrage()
{
    if (!d->gruppe)
        return;
    const bool geaendert
        = d->qBehandlung.isModified() || d->qAnwendungen.isModified() || d->anwendungenBearbeitet;
    if (geaendert
        && ZeigeFrage(u"Diese Behandlung ist eine Gruppenbehandlung.\r"
                      "Änderungen sind für alle betroffenen Tiere gültig.\r"
                      "Wollen Sie die Änderung abspeichern?"_s,
               0)
            != ModalResult::Yes) {
        throw SilentAbort();
    }
}

// Used by Enter in the grid, by both storing buttons and before a new row is added. An unreadable
// date aborts first, because the DataSet still holds the former date and would post that.
void TfrmBehandlungEdit::anwendungenPosten()
{
    d->anwendungen->DatumPruefen();
    // A new treatment that a commit the server did not take sent back is written again before
    // its administrations, which refer to it.
    if (d->qBehandlung.state() == db::DataSetState::Insert)
        SafePost(d->qBehandlung);
    SafePost(d->qAnwendungen);
}

// The order matters: the question about the group comes before anything is posted, and the dialog
// closes last. An exception from any step skips accept(), so the input stays on the screen.
void TfrmBehandlungEdit::EintragenClick()
{
    d->anwendungen->DatumPruefen(); // before any question
    gruppenFrage();
    anwendungenPosten();
    SafePost(d->qBehandlung);
    if (Speichern)
        Speichern();
    accept();
}

// Stores like EintragenClick, but with the state set to B. Setting it before the post makes
// pruefeBehandlung ask about empty fields even for a treatment that had N until now.
void TfrmBehandlungEdit::BuchenClick()
{
    d->anwendungen->DatumPruefen(); // before any question
    gruppenFrage();
    anwendungenPosten();
    db::DataSet &q = d->qBehandlung;
    const db::Value vorher = q.field(u"BESTANDSBUCH"_s).value();
    q.setValue(u"BESTANDSBUCH"_s, u"B"_s);
    try {
        SafePost(q);
    } catch (...) {
        // After a refused post the row is still being edited with B in it, and a later "Eintragen"
        // would book the treatment. The former state is put back for that reason; in Browse no
        // edit is open to put it into.
        if (q.state() != db::DataSetState::Browse)
            q.setValue(u"BESTANDSBUCH"_s, vorher);
        throw;
    }
    if (Speichern)
        Speichern();
    accept();
}

// Adds a row that continues the last one: same quantity and route, one day later. If the last
// administration was on the 3rd, the new one gets the 4th; with no rows, or no date in the last
// one, it gets the program date.
void TfrmBehandlungEdit::AnwendungHinzufuegen()
{
    db::DataSet &a = d->qAnwendungen;
    // The current row is posted before the limit is tested, so its faults are reported first and
    // its values are settled before they are copied.
    anwendungenPosten();
    if (a.rowCount() >= MaxAnwendungen) {
        ZeigeFehlerFmt(u"Es können maximal %d Anwendungen eingegeben werden!\r\r"
                       "Lösung: Geben Sie eine weitere Behandlung ein."_s,
            {MaxAnwendungen});
        return;
    }
    db::Value menge, verabreichung;
    QDate datum = ProgrammDatum();
    if (!a.isEmpty()) {
        a.last();
        menge = a.field(u"MENGE"_s).value();
        verabreichung = a.field(u"VERABREICHUNG"_s).value();
        if (const auto letztes = a.field(u"DATUM"_s).asDate())
            datum = letztes->addDays(1);
    }
    a.append();
    a.setValue(u"LEISTUNG"_s, d->qBehandlung.field(u"ID"_s).asInt(0));
    a.setValue(u"MENGE"_s, menge);
    a.setValue(u"VERABREICHUNG"_s, verabreichung);
    a.setValue(u"DATUM"_s, datum);
    d->anwendungen->setFocus();
    // Column 0 is the date, where the entry of a row begins.
    d->anwendungen->setCurrentCell(a.currentRow(), 0);
}

void TfrmBehandlungEdit::AnwendungLoeschen()
{
    // A declined question leaves the flag alone. A deletion has to be noted here because
    // afterPost, which sets the flag otherwise, belongs to posting.
    if (DeleteConfirmed(d->qAnwendungen, u"Wollen Sie die Anwendung wirklich löschen?"_s))
        d->anwendungenBearbeitet = true;
}

// accept and reject both end up here. Without acceptance the input not yet posted is dropped, the
// administrations first; each DataSet is tested because the dialog may close before Init has
// opened them.
void TfrmBehandlungEdit::done(int result)
{
    if (result != QDialog::Accepted) {
        if (d->qAnwendungen.isOpen())
            d->qAnwendungen.cancel();
        if (d->qBehandlung.isOpen())
            d->qBehandlung.cancel();
    }
    QDialog::done(result);
}

void TfrmBehandlungEdit::keyPressEvent(QKeyEvent *event)
{
    // Enter moves through the fields up to the administrations: from the document number on
    // into the "Datum" of the current administration, past the buttons beside the grid.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier));
    QWidget *fokus = focusWidget();
    // The grid and its editors handle Enter themselves, and a focused button must reach the base
    // class to be pressed. Other controls pass the focus on.
    if (enter && fokus && fokus != d->anwendungen && !d->anwendungen->isAncestorOf(fokus)
        && !qobject_cast<QPushButton *>(fokus)) {
        QComboBox *beleg = d->auswahl.at(u"BELEGNUMMER"_s);
        // The focus may be reported for the box or for the line edit inside it, so both count as
        // the document number.
        if (fokus == beleg || beleg->isAncestorOf(fokus)) {
            if (d->qAnwendungen.isOpen() && d->qAnwendungen.rowCount() > 0) {
                d->anwendungen->setFocus(Qt::TabFocusReason);
                // Before any cell was chosen currentRow() is -1, and the first row is taken.
                d->anwendungen->setCurrentCell(std::max(d->anwendungen->currentRow(), 0), 0);
            } else {
                d->eintragen->setFocus(Qt::TabFocusReason);
            }
        } else {
            focusNextChild();
        }
        return;
    }
    QDialog::keyPressEvent(event);
}

db::DataSet &TfrmBehandlungEdit::QBehandlungenEdit() const
{
    return d->qBehandlung;
}
db::DataSet &TfrmBehandlungEdit::QAnwendungen() const
{
    return d->qAnwendungen;
}
TAnwendungenGrid *TfrmBehandlungEdit::Anwendungen() const
{
    return d->anwendungen;
}
QCheckBox *TfrmBehandlungEdit::Bestandsbuch() const
{
    return d->bestandsbuch;
}
// Takes the column name, such as "GRUND", and gives a null pointer for a name without a box.
QComboBox *TfrmBehandlungEdit::Auswahl(const QString &feld) const
{
    const auto it = d->auswahl.find(feld);
    return it == d->auswahl.end() ? nullptr : it->second;
}
// Knows "WMILCH", "WMILCHKALB" and "WFLEISCH"; for other names the result is null.
TDBFloatEdit *TfrmBehandlungEdit::Wartezeit(const QString &feld) const
{
    const auto it = d->wartezeit.find(feld);
    return it == d->wartezeit.end() ? nullptr : it->second;
}
QPushButton *TfrmBehandlungEdit::EintragenButton() const
{
    return d->eintragen;
}
QPushButton *TfrmBehandlungEdit::BuchenButton() const
{
    return d->buchen;
}
