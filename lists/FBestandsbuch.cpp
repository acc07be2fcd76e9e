/*
 * Lets the user pick the stock book's period and then show, preview, print or book it. The buttons
 * first write the two date fields to the settings, and the functions in BestandsbuchDienste()
 * receive the period read back from there, so the settings are the one source for the dates.
 * Booking means changing BESTANDSBUCH in T_TIERARZTLEISTUNG from 'J' to 'B', either for all rows
 * in the dialog or row by row in the booking window. After booking, the dialog counts the
 * remaining 'J' rows again and disables its booking buttons when there are none.
 */
#include "FBestandsbuch.h"

#include "DruckBestandsbuch.h"

#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <controls/MessageRequest.h>
#include <controls/Sanduhr.h>
#include <core/data/Datenmodul.h>
#include <core/mainwindow/FHaupt.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

// The table is built on the first call and handed out by reference, so a function replaced in it
// stays in force for all later calls.
TBestandsbuchDienste &BestandsbuchDienste()
{
    static TBestandsbuchDienste dienste{
        .Drucken = DruckeBestandsbuch,
        .Anzeigen =
            [](QWidget *owner, const QDate &von, const QDate &bis) {
                // The list may outlive the main window, so the callback holds a QPointer, which
                // turns null when the window is destroyed. If owner is not a TfrmHaupt the cast
                // gives null from the start, and the callback does nothing.
                QPointer<TfrmHaupt> haupt = qobject_cast<TfrmHaupt *>(owner);
                (void)ZeigeListeBestandsbuch(
                    owner,
                    [haupt] {
                        if (haupt)
                            haupt->MenuHintAnzeigen();
                    },
                    von, bis);
            },
        .Buchen = BestandsbuchBuchen,
    };
    return dienste;
}

struct TfrmBestandsbuch::Private
{
    explicit Private(db::Database &datenbank)
        : ta(datenbank,
            {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = db::kSperrWartezeit},
            u"TABestandsbuch"_s)
    {
    }
    // Shared by PruefeUngebuchte() and AlleBuchen(). Both start it on demand and commit before
    // returning, so no transaction stays open while the dialog waits for input.
    db::Transaction ta; // TABestandsbuch
    THVDateEdit *von = nullptr;
    THVDateEdit *bis = nullptr;
    QPushButton *alleBuchen = nullptr;
    QPushButton *einzelnBuchen = nullptr;
};

TfrmBestandsbuch::TfrmBestandsbuch(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Bestandsbuch"_s);
    SetzeHilfeKontext(this, 11000);
    auto *haupt = new QHBoxLayout(this);
    auto *links = new QVBoxLayout;
    auto *zeitraum = new QGroupBox(u"Zeitraum"_s, this);
    auto *z = new QGridLayout(zeitraum);
    d->von = new THVDateEdit(zeitraum);
    d->von->setObjectName(u"von"_s);
    d->bis = new THVDateEdit(zeitraum);
    d->bis->setObjectName(u"bis"_s);
    z->addWidget(new QLabel(u"von"_s, zeitraum), 0, 0);
    z->addWidget(d->von, 0, 1);
    z->addWidget(new QLabel(u"bis"_s, zeitraum), 1, 0);
    z->addWidget(d->bis, 1, 1);
    links->addWidget(zeitraum);
    auto *ungebucht = new QGroupBox(u"Ungebuchte Einträge"_s, this);
    auto *u = new QHBoxLayout(ungebucht);
    d->alleBuchen = new QPushButton(u"Alle buchen"_s, ungebucht);
    d->alleBuchen->setObjectName(u"AlleBuchen"_s);
    d->einzelnBuchen = new QPushButton(u"Einzeln buchen"_s, ungebucht);
    d->einzelnBuchen->setObjectName(u"EinzelnBuchen"_s);
    u->addWidget(d->alleBuchen);
    u->addWidget(d->einzelnBuchen);
    links->addWidget(ungebucht);
    haupt->addLayout(links);

    auto *knoepfe = new QVBoxLayout;
    auto *anzeigen = new QPushButton(u"Anzeigen"_s, this);
    auto *vorschau = new QPushButton(u"Vorschau"_s, this);
    auto *drucken = new QPushButton(u"Drucken"_s, this);
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    for (QPushButton *b : {anzeigen, vorschau, drucken, hilfe, schliessen})
        knoepfe->addWidget(b);
    knoepfe->addStretch();
    haupt->addLayout(knoepfe);
    // Push buttons in a QDialog are auto-default: Enter would press whichever has the focus, "Alle
    // buchen" included. With that off, Enter goes to "Anzeigen".
    for (QPushButton *b :
        {anzeigen, vorschau, drucken, hilfe, schliessen, d->alleBuchen, d->einzelnBuchen})
        b->setAutoDefault(false);
    anzeigen->setDefault(true);

    connect(anzeigen, &QPushButton::clicked, this, Abgesichert([this] { Anzeigen(); }));
    connect(vorschau, &QPushButton::clicked, this, Abgesichert([this] { Vorschau(); }));
    connect(drucken, &QPushButton::clicked, this, Abgesichert([this] { Drucken(); }));
    connect(d->alleBuchen, &QPushButton::clicked, this, Abgesichert([this] { AlleBuchen(); }));
    connect(
        d->einzelnBuchen, &QPushButton::clicked, this, Abgesichert([this] { EinzelnBuchen(); }));
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(11000); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);

    // A setting without a valid date becomes nullopt and leaves the field empty instead of showing
    // some substitute date.
    d->von->setDate(Von().isValid() ? std::optional<QDate>(Von()) : std::nullopt);
    d->bis->setDate(Bis().isValid() ? std::optional<QDate>(Bis()) : std::nullopt);
    PruefeUngebuchte();
}

// The transaction is still active here only if a step failed between start and commit; that
// unfinished work is discarded.
TfrmBestandsbuch::~TfrmBestandsbuch()
{
    if (d->ta.isActive())
        d->ta.rollback();
}

THVDateEdit &TfrmBestandsbuch::VonEdit() const
{
    return *d->von;
}

THVDateEdit &TfrmBestandsbuch::BisEdit() const
{
    return *d->bis;
}

QPushButton &TfrmBestandsbuch::AlleBuchenKnopf() const
{
    return *d->alleBuchen;
}

QPushButton &TfrmBestandsbuch::EinzelnBuchenKnopf() const
{
    return *d->einzelnBuchen;
}

QDate TfrmBestandsbuch::Von() const
{
    return Einstellungen->GetValueDate(sBestandsbuchVon);
}

QDate TfrmBestandsbuch::Bis() const
{
    return Einstellungen->GetValueDate(sBestandsbuchBis);
}

// An empty field is stored as a null date, and the swap needs both dates: 31.05. to 01.05. is
// stored as 01.05. to 31.05., while a lone end date stays the end. The fields themselves keep what
// was typed, so callers must take the period from Von() and Bis(), not from the fields.
void TfrmBestandsbuch::SpeichereZeitraum()
{
    QDate von = d->von->date().value_or(QDate());
    QDate bis = d->bis->date().value_or(QDate());
    if (von.isValid() && bis.isValid() && bis < von)
        std::swap(von, bis);
    Einstellungen->SetValueDate(sBestandsbuchVon, von);
    Einstellungen->SetValueDate(sBestandsbuchBis, bis);
}

// Counts over the whole table, because "Alle buchen" ignores the period too. It only switches the
// buttons off; with a count above 0 they keep their state.
void TfrmBestandsbuch::PruefeUngebuchte()
{
    if (!d->ta.isActive())
        d->ta.start();
    db::Query q(d->ta, u"SELECT COUNT(*) FROM T_TIERARZTLEISTUNG WHERE BESTANDSBUCH = 'J'"_s);
    const int anzahl = db::toVariant(q.scalar()).toInt();
    if (anzahl == 0) {
        d->alleBuchen->setEnabled(false);
        d->einzelnBuchen->setEnabled(false);
    }
    d->ta.commit();
}

// The list gets the dialog's parent as owner, not the dialog, because accept() closes the dialog
// while the list remains. The service also needs that parent to find the main window for its
// callback.
void TfrmBestandsbuch::Anzeigen()
{
    SpeichereZeitraum();
    BestandsbuchDienste().Anzeigen(parentWidget(), Von(), Bis());
    accept();
}

// Unlike Drucken(), this leaves the dialog open, so the period can be changed and previewed again.
void TfrmBestandsbuch::Vorschau()
{
    SpeichereZeitraum();
    BestandsbuchDienste().Drucken(true, Von(), Bis());
}

void TfrmBestandsbuch::Drucken()
{
    SpeichereZeitraum();
    BestandsbuchDienste().Drucken(false, Von(), Bis());
    accept();
}

void TfrmBestandsbuch::AlleBuchen()
{
    // Booking is not limited to the period: the question says so.
    if (ZeigeFrage(u"Wollen Sie alle ungebuchten Anwendungen jetzt buchen?\r"
                   "Es werden alle ungebuchten Einträge des Bestandsbuchs gebucht, auch die "
                   "außerhalb des gewählten Zeitraums."_s,
            1)
        != ModalResult::Yes)
        return;
    if (!d->ta.isActive())
        d->ta.start();
    db::Query q(
        d->ta, u"UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'B' WHERE BESTANDSBUCH = 'J'"_s);
    q.execute();
    d->ta.commit();
    // Runs after the commit and counts afresh, so entries that others have added since the update
    // keep the buttons enabled.
    PruefeUngebuchte();
}

// The period is stored first because the booking window is given Von() and Bis(). That window is
// modal, so the recount sees what was booked in it.
void TfrmBestandsbuch::EinzelnBuchen()
{
    SpeichereZeitraum();
    BestandsbuchDienste().Buchen(this, Von(), Bis());
    PruefeUngebuchte();
}

// QDialog routes accept() and reject() through here, so the period is remembered on "Schließen"
// and Escape as well. The earlier saves in the button handlers are still needed, since they read
// the settings before the dialog closes.
void TfrmBestandsbuch::done(int result)
{
    if (d->ta.isActive())
        d->ta.rollback();
    SpeichereZeitraum();
    QDialog::done(result);
}

struct TfrmBestandsbuchBuchen::Private
{
    QPushButton *buchen = nullptr;
    QSet<int> gebucht; // LIDs booked here: they leave the list
};

TfrmBestandsbuchBuchen::TfrmBestandsbuchBuchen(QWidget *parent)
    : TfrmListeBestandsbuch(parent)
    , d(std::make_unique<Private>())
{
    setWindowTitle(u"Bestandsbuch, buchen"_s);
    SetzeHilfeKontext(this, 11010);
    // Relies on the base class having installed a QVBoxLayout; with another layout type the cast
    // gives null and the insertions below would crash. The hint goes above the list, the buttons
    // below it.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    auto *hinweis = new QLabel(
        u"Es werden nur nicht gebuchte Behandlungen angezeigt. Zum Buchen wählen Sie die "
        "Behandlung aus und drücken auf die Schaltfläche \"Buchen\""_s,
        this);
    hinweis->setWordWrap(true);
    hinweis->setContentsMargins(8, 8, 8, 8);
    layout->insertWidget(0, hinweis);
    auto *unten = new QHBoxLayout;
    unten->setContentsMargins(8, 8, 8, 8);
    d->buchen = new QPushButton(u"Buchen"_s, this);
    d->buchen->setObjectName(u"Buchen"_s);
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    unten->addStretch();
    for (QPushButton *b : {d->buchen, hilfe, schliessen})
        unten->addWidget(b);
    layout->addLayout(unten);
    connect(d->buchen, &QPushButton::clicked, this, Abgesichert([this] { Buchen(); }));
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(11010); });
    connect(schliessen, &QPushButton::clicked, this, &QWidget::close);

    // Only sets the statement for the unbooked entries; the rows are fetched in LadeZeitraum().
    QDaten().setSql({.select = DatenSql(true)});
    Filtern();
}

// Hides the entries booked here (setting the filter again applies it).
void TfrmBestandsbuchBuchen::Filtern()
{
    // Compares the LID, not the row number, as row numbers are no lasting identity once entries
    // are hidden. The set is read through this at each evaluation, so later additions count.
    QDaten().setFilter([this](const db::DataSet &ds, int row) {
        return !d->gebucht.contains(db::toVariant(ds.value(row, ds.fieldIndex(u"LID"_s))).toInt());
    });
}

// Defined here because the unique_ptr needs the complete Private, which the header only declares.
TfrmBestandsbuchBuchen::~TfrmBestandsbuchBuchen() = default;

QPushButton &TfrmBestandsbuchBuchen::BuchenKnopf() const
{
    return *d->buchen;
}

void TfrmBestandsbuchBuchen::LadeZeitraum(const QDate &von, const QDate &bis)
{
    const Sanduhr sanduhr;
    if (!TAListe().isActive())
        TAListe().start();
    SetzeZeitraum(von, bis);
    // Must be emptied before the rows are opened, or entries booked during an earlier load would
    // stay hidden by the filter.
    d->gebucht.clear();
    DatenOeffnen();
    InitGrid();
    // The rows stay in memory: the window shows the entries as they were when it opened.
    TAListe().commit();
    if (QDaten().rowCount() > 0)
        Liste()->setCurrentSourceRow(0);
    d->buchen->setEnabled(QDaten().rowCount() > 0);
}

void TfrmBestandsbuchBuchen::Buchen()
{
    db::DataSet &daten = QDaten();
    const int zeile = Liste()->currentSourceRow();
    // Without a focused row, for instance in an empty list, there is nothing to book.
    if (zeile < 0 || zeile >= daten.rowCount())
        return;
    const int lid = db::toVariant(daten.value(zeile, daten.fieldIndex(u"LID"_s))).toInt();
    // The list's own transaction ended after loading, so each booking gets a short one of its own
    // and is final at once.
    db::Transaction ta(DM->Datenbank(),
        {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = db::kSperrWartezeit},
        u"TABuchen"_s);
    // The condition on 'J' makes the update its own check: the shown rows may be outdated, and a
    // row that is no longer 'J' is left untouched and gives a count of 0.
    db::Query q(ta,
        u"UPDATE T_TIERARZTLEISTUNG SET BESTANDSBUCH = 'B' "
        "WHERE ID = :LID AND BESTANDSBUCH = 'J'"_s);
    q.setParam(u"LID"_s, lid);
    q.execute();
    const int gebucht = q.rowsAffected();
    ta.commit();
    // Booked elsewhere, cancelled or deleted since the window opened: nothing to book here.
    if (gebucht != 1)
        ZeigeWarnung(u"Diese Behandlung ist nicht mehr ungebucht (sie wurde inzwischen "
                     "gebucht, storniert oder gelöscht) und wurde nicht gebucht."_s);
    // Also done when nothing was booked: in both cases the entry is no longer waiting and must
    // leave the list.
    d->gebucht.insert(lid);
    Filtern();
    d->buchen->setEnabled(daten.rowCount() > 0);
    DoAnzahlChanged();
}

void BestandsbuchBuchen(QWidget *owner, const QDate &von, const QDate &bis)
{
    // The unique_ptr frees the window if loading throws; afterwards ownership passes to
    // ZeigeListeModal().
    auto fenster = std::make_unique<TfrmBestandsbuchBuchen>(owner);
    fenster->LadeZeitraum(von, bis);
    ZeigeListeModal(std::move(fenster), owner);
}
