/*
 * Runs the concentrate dialog: it loads a site's stall order and a lactation group's curve,
 * computes the feed list and prints it. The boxes show the new choice as soon as the user changes
 * it, while FAktBetriebsstaette and FKorrAktLakt still name what is loaded; the change handlers
 * rely on this to save the old data before loading the new. BerechneListe takes its limits and
 * curves from the settings, not from the input fields, so edits count once SpeichereEinstellungen
 * has run. While laden is set, the box handlers do nothing.
 */
#include "FKraftfutterliste.h"

#include "herd/DialogHilfen.h"
#include "FKraftfutterlisteDruck.h"
#include "FKraftfutterlistePrivate.h"
#include "KraftfutterDaten.h"
#include "KraftfutterKurvenBild.h"

#include <controls/FloatEdit.h>
#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/Sanduhr.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

constexpr int kHilfe = 10500;

} // namespace

TfrmKraftfutterliste::TfrmKraftfutterliste(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setObjectName(QStringLiteral("frmKraftfutterliste"));
    setWindowTitle(QStringLiteral("Kraftfutterliste"));
    SetzeHilfeKontext(this, kHilfe);
    // The widgets must exist before the loading below fills them.
    aufbauen();

    // Opening: the curves of the first lactation, the farm sites, the settings, the stall
    // order of the site, then the list.
    d->laden = true;
    // Group 1 belongs to index 0 of the lactation box, as aktuelleGruppe maps it; the two must
    // start out in agreement.
    d->FKorrAktLakt = 1;
    LakAuswahl->setCurrentIndex(0);
    QStringList namen;
    // Names and ids are filled together, because a position in the box is later used as an index
    // into the ids.
    d->inTransaktion([this, &namen](db::Transaction &ta) {
        DM->SetBetriebsstaettenliste(ta, namen, &d->FBetriebsstaettenIDs);
    });
    // Adding the first item to an empty box already changes its current index. Without laden this
    // would start a save before the stored settings have been read into the fields.
    Betriebsstaette->addItems(namen);
    // The setting holds the site's id (a position in the box would point at another site as
    // soon as a site is added or renamed); an unknown id shows all sites.
    const int gespeichert = Einstellungen->GetValueInt(sAktBetriebKraftfutterliste);
    const int index = gespeichert > 0 ? d->FBetriebsstaettenIDs.Find(quint32(gespeichert)) : 0;
    // A negative result of the search becomes 0, the entry for all sites.
    Betriebsstaette->setCurrentIndex(std::max(index, 0));
    Fettgrenzwert->setValue(Einstellungen->GetValueExtended(sKraftfutterlisteFettgrenzwert));
    Grundfutterleistung->setValue(
        Einstellungen->GetValueExtended(sKraftfutterlisteGrundfutterleistung));
    d->laden = false;
    // The handlers were muted during loading, so the three steps they would have triggered are run
    // here once.
    ladeKurve();
    LadeAufstallung(false);
    BerechneListe();
    if (Einstellungen) {
        d->layouts.load(Einstellungen->IniDatei());
        const QString fenster = QStringLiteral("TfrmKraftfutterliste");
        Aufstall->setLayoutStore(d->layouts, fenster, QStringLiteral("Aufstall"));
        Hinzufugen->setLayoutStore(d->layouts, fenster, QStringLiteral("Hinzufugen"));
        Liste->setLayoutStore(d->layouts, fenster, QStringLiteral("Liste"));
        for (THVDBcxGrid *g : {Aufstall, Hinzufugen, Liste})
            g->restoreLayout();
    }
}

// Defined here because the unique_ptr can delete Private just where its full type is known.
TfrmKraftfutterliste::~TfrmKraftfutterliste() = default;

// Builds the three pages before adding them as tabs and opens on the list page. The box handlers
// are connected here too, so they are live before the constructor fills the boxes.
void TfrmKraftfutterliste::aufbauen()
{
    Betriebsstaette = new QComboBox(this);
    Betriebsstaette->setObjectName(QStringLiteral("Betriebsstaette"));
    auto *kopf = new QHBoxLayout;
    kopf->addWidget(new QLabel(QStringLiteral("Betriebsstätte:"), this));
    kopf->addWidget(Betriebsstaette, 1);
    kopf->addStretch(1);

    Seiten = new QTabWidget(this);
    auto *aufstallung = new QWidget(Seiten);
    auto *korrektur = new QWidget(Seiten);
    auto *liste = new QWidget(Seiten);
    aufstallSeite(aufstallung);
    korrekturSeite(korrektur);
    listenSeite(liste);
    Seiten->addTab(aufstallung, QStringLiteral(" Aufstallungsreihenfolge "));
    Seiten->addTab(korrektur, QStringLiteral(" Kraftfutterkorrektur "));
    Seiten->addTab(liste, QStringLiteral(" Kraftfutterliste "));
    Seiten->setCurrentWidget(liste);

    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    auto knopf = [this, knoepfe](const QString &text) {
        auto *b = new QPushButton(text, this);
        // In a dialog a push button is otherwise auto-default, and Enter in an input field could
        // press it.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
        return b;
    };
    connect(knopf(QStringLiteral("Drucken")), &QPushButton::clicked, this,
        [this] { Sicher([this] { Drucken(); }); });
    connect(
        knopf(QStringLiteral("Hilfe")), &QPushButton::clicked, this, [] { ZeigeHilfe(kHilfe); });
    // reject ends in done, so closing with this button saves as well.
    connect(knopf(QStringLiteral("Schließen")), &QPushButton::clicked, this, &QDialog::reject);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(kopf);
    layout->addWidget(Seiten, 1);
    layout->addLayout(knoepfe);
    connect(Betriebsstaette, &QComboBox::currentIndexChanged, this, [this] {
        if (!d->laden)
            Sicher([this] { BetriebsstaetteGewechselt(); });
    });
    resize(640, 560);
}

void TfrmKraftfutterliste::korrekturSeite(QWidget *seite)
{
    LakAuswahl = new QComboBox(seite);
    LakAuswahl->setObjectName(QStringLiteral("LakAuswahl"));
    // The order of these entries is tied to kGruppen in aktuelleGruppe; change both together.
    LakAuswahl->addItems({QStringLiteral("1. Laktation"), QStringLiteral("2. Laktation"),
        QStringLiteral("Folge-Laktationen")});
    ImgEff = new TKraftfutterKurvenBild(TKraftfutterKurvenBild::Art::Effektivitaet, seite);
    ImgVorhaltung = new TKraftfutterKurvenBild(TKraftfutterKurvenBild::Art::Vorhaltung, seite);
    // Both pictures keep a pointer to the same curve in d. It must stay at this address, so
    // ladeKurve assigns new values to it instead of replacing the object.
    ImgEff->setKurve(&d->kurve);
    ImgVorhaltung->setKurve(&d->kurve);
    auto *layout = new QVBoxLayout(seite);
    auto *wahl = new QHBoxLayout;
    wahl->addWidget(LakAuswahl);
    wahl->addStretch(1);
    layout->addLayout(wahl);
    layout->addWidget(new QLabel(QStringLiteral("Effektivität (l Milch je kg Kraftfutter über "
                                                "der Grundfutterleistung)"),
        seite));
    layout->addWidget(ImgEff);
    layout->addWidget(new QLabel(QStringLiteral("Kraftfuttervorhaltung"), seite));
    layout->addWidget(ImgVorhaltung);
    layout->addStretch(1);
    connect(LakAuswahl, &QComboBox::currentIndexChanged, this, [this] {
        if (!d->laden)
            Sicher([this] { LaktationGewechselt(); });
    });
}

void TfrmKraftfutterliste::listenSeite(QWidget *seite)
{
    Fettgrenzwert = new TFloatEdit(seite);
    Fettgrenzwert->setObjectName(QStringLiteral("Fettgrenzwert"));
    Fettgrenzwert->setDigits(2);
    Fettgrenzwert->setMax(9.99);
    Grundfutterleistung = new TFloatEdit(seite);
    Grundfutterleistung->setObjectName(QStringLiteral("Grundfutterleistung"));
    Grundfutterleistung->setDigits(1);
    Grundfutterleistung->setMax(40.0);
    auto *berechnen = new QPushButton(QStringLiteral("Berechnen"), seite);
    berechnen->setAutoDefault(false);
    connect(berechnen, &QPushButton::clicked, this, [this] {
        Sicher([this] {
            SpeichereEinstellungen();
            BerechneListe();
        });
    });
    auto *werte = new QHBoxLayout;
    werte->addWidget(new QLabel(QStringLiteral("Fettgrenzwert:"), seite));
    werte->addWidget(Fettgrenzwert);
    werte->addSpacing(16);
    werte->addWidget(new QLabel(QStringLiteral("Grundfutterleistung:"), seite));
    werte->addWidget(Grundfutterleistung);
    werte->addWidget(new QLabel(QStringLiteral("l Milch"), seite));
    werte->addStretch(1);
    werte->addWidget(berechnen);

    Liste = new THVDBcxGrid(seite);
    Liste->setObjectName(QStringLiteral("Liste"));
    // The labels follow the order in which BerechneListe appends the cells of a row, and the
    // column names below repeat them. A new column has to be added in all three places.
    d->listeModel.setHorizontalHeaderLabels({QStringLiteral("ID"), QStringLiteral("KNR"),
        QStringLiteral("NAME"), QStringLiteral("LAKTAGE"), QStringLiteral("MILCH"),
        QStringLiteral("KRAFTFUTTER"), QStringLiteral("FETT")});
    Liste->setSourceModel(&d->listeModel);
    Liste->clearColumns(); // only the designed columns
    Liste->setColumnAutoWidth(true);
    // Hidden, but needed: opening a row reads the animal id from this column. Sorting is off
    // throughout because the row order carries the stall order.
    Liste->addColumn({.name = QStringLiteral("ID"), .visible = false, .sortable = false});
    Liste->addColumn({.name = QStringLiteral("KNR"),
        .caption = QStringLiteral("KNR"),
        .width = 50,
        .sortable = false});
    Liste->addColumn({.name = QStringLiteral("NAME"),
        .caption = QStringLiteral("Name"),
        .width = 120,
        .sortable = false});
    Liste->addColumn({.name = QStringLiteral("LAKTAGE"),
        .caption = QStringLiteral("L. Tage"),
        .width = 60,
        .alignment = Qt::AlignRight,
        .sortable = false});
    Liste->addColumn({.name = QStringLiteral("MILCH"),
        .caption = QStringLiteral("Milch"),
        .width = 120,
        .alignment = Qt::AlignRight,
        .sortable = false});
    Liste->addColumn({.name = QStringLiteral("KRAFTFUTTER"),
        .caption = QStringLiteral("Kraftfutter"),
        .width = 100,
        .alignment = Qt::AlignRight,
        .sortable = false});
    Liste->addColumn({.name = QStringLiteral("FETT"),
        .caption = QStringLiteral("Fett"),
        .width = 60,
        .sortable = false});
    Liste->setEmptyText(QStringLiteral("< Keine Tiere vorhanden >"));
    connect(Liste, &THVDBcxGrid::rowOpened, this, [this](int row) {
        Sicher([this, row] {
            // An empty id cell converts to 0, which TierOeffnen ignores.
            TierOeffnen(d->listeModel.data(d->listeModel.index(row, lsId)).toInt());
        });
    });

    auto *layout = new QVBoxLayout(seite);
    layout->addLayout(werte);
    layout->addWidget(Liste, 1);
}

// Searches all pages for the exact label, trailing spaces included, and returns the first match or
// nullptr.
QPushButton *TfrmKraftfutterliste::Knopf(const QString &text) const
{
    for (QPushButton *b : findChildren<QPushButton *>()) {
        if (b->text() == text)
            return b;
    }
    return nullptr;
}

// Maps the box to the group number used in the settings: index 0 gives 1, index 1 gives 2, and
// index 2, the later lactations, gives 0. The clamp turns the index -1 of a box without a
// selection into group 1.
int TfrmKraftfutterliste::aktuelleGruppe() const
{
    static constexpr int kGruppen[] = {1, 2, 0};
    return kGruppen[std::clamp(LakAuswahl->currentIndex(), 0, 2)];
}

// Position 0 stands for all sites and yields 0, as does a box without a selection. With three ids,
// positions 1 and 2 return their own id.
int TfrmKraftfutterliste::BetriebsstaetteId() const
{
    const int i = Betriebsstaette->currentIndex();
    return i > 0 && i < d->FBetriebsstaettenIDs.Count() ? int(d->FBetriebsstaettenIDs.GetItems(i))
                                                        : 0;
}

// The reference points at the list that BerechneListe replaces, so copy it if it has to outlast
// the next calculation.
const QList<TKraftfutterZeile> &TfrmKraftfutterliste::Zeilen() const
{
    return d->zeilen;
}

void TfrmKraftfutterliste::ladeKurve()
{
    d->kurve = KraftfutterDaten::LiesKurve(*Einstellungen, d->FKorrAktLakt);
    ImgEff->update();
    ImgVorhaltung->update();
}

void TfrmKraftfutterliste::SpeichereEinstellungen()
{
    // Uses the site whose order is in the grid, not the one selected in the box. If the user goes
    // from position 1 to 2, the order is saved under the id at 1, while the setting below already
    // receives the id at 2. Saving under the box's site would overwrite the new site's order with
    // the old one.
    const int gezeigt
        = d->FAktBetriebsstaette > 0 && d->FAktBetriebsstaette < d->FBetriebsstaettenIDs.Count()
        ? int(d->FBetriebsstaettenIDs.GetItems(d->FAktBetriebsstaette))
        : 0;
    // The stall order first: it is committed at once, whatever the settings do.
    d->inTransaktion([this, gezeigt](db::Transaction &ta) {
        KraftfutterDaten::SpeichereAufstallung(ta, gezeigt, AufstallungIds());
    });
    // The settings are written as one update: if a value or the curve fails, the rollback drops
    // the whole group and the error goes on to the caller.
    Einstellungen->StartUpdate();
    try {
        Einstellungen->SetValueInt(sAktBetriebKraftfutterliste, BetriebsstaetteId());
        Einstellungen->SetValueExtended(
            sKraftfutterlisteGrundfutterleistung, Grundfutterleistung->value());
        Einstellungen->SetValueExtended(sKraftfutterlisteFettgrenzwert, Fettgrenzwert->value());
        // FKorrAktLakt is still the group the curve was loaded for, even if the box has moved on.
        KraftfutterDaten::SchreibeKurve(*Einstellungen, d->FKorrAktLakt, d->kurve);
        Einstellungen->EndeUpdate();
    } catch (...) {
        Einstellungen->RollbackUpdate();
        throw;
    }
}

void TfrmKraftfutterliste::BetriebsstaetteGewechselt()
{
    // Has to come first, since LadeAufstallung clears the grid and moves FAktBetriebsstaette to
    // the new site.
    SpeichereEinstellungen();
    LadeAufstallung(false);
    BerechneListe();
}

void TfrmKraftfutterliste::LaktationGewechselt()
{
    SpeichereEinstellungen();
    // Changed after saving; set earlier, it would write the old group's curve over the new one. If
    // saving throws, the group stays as it was and still fits the curve in memory.
    d->FKorrAktLakt = aktuelleGruppe();
    ladeKurve();
    LadeAufstallung(false);
}

// Reads the animals of the selected site in a short transaction, computes the rows outside it and
// then refills the grid. Cows whose effectiveness makes the amount impossible to compute stay in
// the list and are named in a single warning at the end.
void TfrmKraftfutterliste::BerechneListe()
{
    const Sanduhr sanduhr;
    QList<TKraftfutterTier> tiere;
    d->inTransaktion([this, &tiere](db::Transaction &ta) {
        tiere = KraftfutterDaten::LiesTiere(ta, BetriebsstaetteId());
    });
    // The calculator gets the curves of all groups, because the list mixes cows of different
    // lactations; the curve on the correction page covers just one group.
    const TKraftfutterRechner rechner(KraftfutterDaten::LiesKurven(*Einstellungen),
        Einstellungen->GetValueExtended(sKraftfutterlisteGrundfutterleistung),
        Einstellungen->GetValueExtended(sKraftfutterlisteFettgrenzwert),
        Einstellungen->GetValueInt(sTerminAnfuettern), ProgrammDatum());
    d->zeilen = rechner.Liste(tiere, [](int knr) { return FormatKuhNummer(knr); });

    d->listeModel.removeRows(0, d->listeModel.rowCount());
    QStringList ungueltig;
    for (const TKraftfutterZeile &z : std::as_const(d->zeilen)) {
        QList<QStandardItem *> zeile;
        auto *id = new QStandardItem;
        // Rows without an animal leave the id cell empty, so opening them does nothing.
        if (z.id > 0)
            id->setData(z.id, Qt::DisplayRole);
        zeile << id;
        for (const QString &text : {z.knr, z.name, z.laktage, z.milch, z.kraftfutter, z.fett})
            zeile << new QStandardItem(text);
        d->listeModel.appendRow(zeile);
        // Takes the first word of the milk text and skips leading blanks: a text such as "  24,5
        // x" appears in the warning as 24,5.
        if (z.effektivitaetUngueltig)
            ungueltig.append(
                QStringLiteral("%1 %2 (%3 l)")
                    .arg(z.knr, z.name, z.milch.section(u' ', 0, 0, QString::SectionSkipEmpty)));
    }
    if (!d->zeilen.isEmpty())
        Liste->setCurrentSourceRow(0);
    if (!ungueltig.isEmpty()) {
        ZeigeWarnung(QStringLiteral("Bei der Milchleistung dieser Kühe ist die Effektivität 0 "
                                    "oder kleiner, ihre Kraftfuttermenge kann nicht berechnet "
                                    "werden:\n\n%1\n\nBitte passen Sie die Effektivität auf der "
                                    "Seite \"Kraftfutterkorrektur\" an.")
                         .arg(ungueltig.join(u'\n')));
    }
}

void TfrmKraftfutterliste::Drucken()
{
    // Prints the rows of the last calculation, so input changed since then does not appear until
    // the list is computed again.
    d->inTransaktion([this](db::Transaction &ta) {
        KraftfutterDaten::LiesDruckZeilen(ta, d->zeilen, d->QKraftfutterliste);
    });
    const int site = BetriebsstaetteId();
    ZeigeModal(
        [this, site](QWidget *owner) {
            auto dialog = std::make_unique<TfrmKraftfutterlisteDruck>(owner);
            dialog->Init(d->QKraftfutterliste, site);
            return dialog;
        },
        this);
    // Closed after the dialog has returned, since the dialog works on this dataset.
    d->QKraftfutterliste.close();
}

void TfrmKraftfutterliste::TierOeffnen(int tierId)
{
    // Gap rows and a missing opener end here, before anything is saved.
    if (tierId <= 0 || !Oeffner().ZeigeStammdaten)
        return;
    // The stall order is read back from the database after the animal window, so unsaved moves
    // would otherwise be lost. Reloading and computing again picks up what was changed in that
    // window.
    SpeichereEinstellungen();
    Oeffner().ZeigeStammdaten(this, tierId, saEdit, KraftfutterDaten::TierSql(BetriebsstaetteId()));
    LadeAufstallung(false);
    BerechneListe();
}

// Closing by button, Escape or the window frame passes through here, which makes it the one place
// that saves on leaving.
void TfrmKraftfutterliste::done(int result)
{
    Sicher([this] { SpeichereEinstellungen(); });
    QDialog::done(result);
}
