/*
 * Runs the livestock register dialog from input to printout. Berechnen checks the dates, stores
 * the choices in the settings, reads them back and computes the register from the stored values.
 * The result is kept in berechnung, from which Anzeigen fills the grid and ErstelleDruck builds
 * the printout, so both show the same figures. One read-only transaction serves the key list and
 * the calculation and is ended after each use. The settings also carry the choices from one
 * opening to the next, which is why SpeichereAuswahl must run before anything that reads them
 * again.
 */
#include "FViehverzeichnis.h"

#include <controls/HVDateEdit.h>
#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>
#include <core/data/Datenmodul.h>
#include <core/start/GlobalExceptionHandler.h>
#include <core/data/Grundeinstellungen.h>
#include <core/help/Hilfe.h>
#include <core/mainwindow/Openers.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// Serves both the window's help context and the Hilfe button, so the two lead to the same topic.
constexpr int kHilfeKontext = 10900;

// One livestock-unit key held in memory, with its factors indexed by category, so that Berechnen
// needs no second read of the key table.
struct GVSchluessel
{
    int id = 0;
    QString bezeichnung;
    TViehverzeichnisFaktoren faktoren{};
};

} // namespace

// The order of ta and werte matters: werte is constructed on ta, so ta has to be declared first,
// which also makes it the later of the two to be destroyed.
struct TfrmViehverzeichnis::Private
{
    explicit Private(db::Database &datenbank)
        : ta(datenbank, {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
            u"TAViehverzeichnis"_s)
        , werte(ta)
    {
    }
    db::Transaction ta; // TAViehverzeichnis
    TPrognoseTierbestand werte; // FWerte
    // Index i here belongs to entry i of the combo box; SpeichereAuswahl turns the current index
    // into a key ID on that basis.
    std::vector<GVSchluessel> schluessel; // the rows of QGVSchluessel, in the list's order
    TViehverzeichnisBerechnung berechnung;
    THVDateEdit *am = nullptr;
    THVDateEdit *von = nullptr;
    THVDateEdit *bis = nullptr;
    QCheckBox *prognose = nullptr;
    QComboBox *gvSchluessel = nullptr;
    // Disabled until the first calculation has succeeded, because before that berechnung holds
    // only default values.
    QPushButton *drucken = nullptr;
    QLabel *tam = nullptr;
    QLabel *gvha = nullptr;
    // LabelBestandAm, LabelBestandDurchschnitt, LabelGVFaktor, LabelGVE; row 12 has no factor.
    std::array<std::array<QLabel *, 4>, kViehverzeichnisZeilen> labels{};
};

// Creates the widgets first, then connects them, then loads the stored choices. Anzeigen and
// FuelleGVSchluessel come last because they write into widgets created further up.
TfrmViehverzeichnis::TfrmViehverzeichnis(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>(DM->Datenbank()))
{
    setWindowTitle(u"Viehverzeichnis"_s);
    SetzeHilfeKontext(this, kHilfeKontext);
    auto *haupt = new QVBoxLayout(this);
    auto *oben = new QHBoxLayout;

    auto *eingabe = new QGridLayout;
    d->am = new THVDateEdit(this);
    d->am->setObjectName(u"am"_s);
    d->von = new THVDateEdit(this);
    d->von->setObjectName(u"von"_s);
    d->bis = new THVDateEdit(this);
    d->bis->setObjectName(u"bis"_s);
    d->prognose = new QCheckBox(u"mit Prognose"_s, this);
    d->prognose->setObjectName(u"Prognose"_s);
    d->prognose->setChecked(true);
    d->gvSchluessel = new QComboBox(this);
    d->gvSchluessel->setObjectName(u"GVSchluessel"_s);
    d->gvSchluessel->setEditable(false);
    eingabe->addWidget(new QLabel(u"Bestand am"_s, this), 0, 0);
    eingabe->addWidget(d->am, 0, 1);
    eingabe->addWidget(new QLabel(u"Durchschnitt von"_s, this), 1, 0);
    eingabe->addWidget(d->von, 1, 1);
    eingabe->addWidget(new QLabel(u"bis"_s, this), 1, 2);
    eingabe->addWidget(d->bis, 1, 3);
    eingabe->addWidget(d->prognose, 1, 4);
    eingabe->addWidget(new QLabel(u"GV Schlüssel"_s, this), 2, 0);
    eingabe->addWidget(d->gvSchluessel, 2, 1, 1, 4);
    oben->addLayout(eingabe, 1);

    auto *knoepfe = new QVBoxLayout;
    auto *berechnen = new QPushButton(u"Berechnen"_s, this);
    berechnen->setObjectName(u"Berechnen"_s);
    d->drucken = new QPushButton(u"Drucken"_s, this);
    d->drucken->setObjectName(u"Drucken"_s);
    d->drucken->setEnabled(false);
    auto *einstellungen = new QPushButton(u"Einstel-\nlungen"_s, this);
    einstellungen->setObjectName(u"Einstellungen"_s);
    auto *hilfe = new QPushButton(u"Hilfe"_s, this);
    auto *schliessen = new QPushButton(u"Schließen"_s, this);
    schliessen->setObjectName(u"Schliesen"_s);
    for (QPushButton *b : {berechnen, d->drucken, einstellungen, hilfe, schliessen}) {
        // Push buttons in a dialog are auto-default and would take over the Enter key when
        // focused. Switching that off leaves Enter to Berechnen, the default button.
        b->setAutoDefault(false);
        knoepfe->addWidget(b);
    }
    knoepfe->addStretch();
    berechnen->setDefault(true);
    oben->addLayout(knoepfe);
    haupt->addLayout(oben);

    auto *ergebnis = new QGroupBox(u"Ergebnis"_s, this);
    auto *raster = new QGridLayout(ergebnis);
    raster->setHorizontalSpacing(16);
    auto *bestand = new QLabel(u"Bestand"_s, ergebnis);
    raster->addWidget(bestand, 0, 1, 1, 2, Qt::AlignHCenter);
    d->tam = new QLabel(ergebnis);
    d->tam->setObjectName(u"tam"_s);
    // Room for the day the register is calculated on, which replaces "am Stichtag".
    d->tam->setMinimumWidth(d->tam->fontMetrics().horizontalAdvance(u"am 00.00.0000"_s) + 4);
    raster->addWidget(d->tam, 1, 1, Qt::AlignRight);
    raster->addWidget(new QLabel(u"im Durchschnitt"_s, ergebnis), 1, 2, Qt::AlignRight);
    raster->addWidget(new QLabel(u"GV-Faktor"_s, ergebnis), 1, 3, Qt::AlignRight);
    raster->addWidget(new QLabel(u"GVE"_s, ergebnis), 1, 4, Qt::AlignRight);
    // Grid rows 0 and 1 hold the headings and grid column 0 the row text, so value (zeile, spalte)
    // sits at grid cell (zeile + 2, spalte + 1): value (0, 3) is at row 2, column 4.
    for (int zeile = 0; zeile < kViehverzeichnisZeilen; ++zeile) {
        auto *text = new QLabel(Viehverzeichnis::ZeilenText(zeile), ergebnis);
        if (zeile == kViehverzeichnisSumme) {
            QFont f = text->font();
            f.setBold(true);
            text->setFont(f);
        }
        raster->addWidget(text, zeile + 2, 0);
        for (int spalte = 0; spalte < 4; ++spalte) {
            // The pointer in labels stays null for this cell; WertText and Anzeigen test for that
            // before using a label.
            if (zeile == kViehverzeichnisSumme && spalte == 2)
                continue;
            auto *wert = new QLabel(ergebnis);
            wert->setObjectName(u"wert_%1_%2"_s.arg(zeile).arg(spalte));
            wert->setMinimumWidth(60);
            wert->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            raster->addWidget(wert, zeile + 2, spalte + 1);
            d->labels[zeile][spalte] = wert;
        }
    }
    raster->addWidget(
        new QLabel(u"GVE / ha"_s, ergebnis), kViehverzeichnisZeilen + 2, 3, Qt::AlignRight);
    d->gvha = new QLabel(ergebnis);
    d->gvha->setObjectName(u"gvha"_s);
    d->gvha->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    raster->addWidget(d->gvha, kViehverzeichnisZeilen + 2, 4);
    haupt->addWidget(ergebnis);

    connect(berechnen, &QPushButton::clicked, this, Abgesichert([this] { Berechnen(); }));
    connect(d->drucken, &QPushButton::clicked, this, Abgesichert([this] { Drucken(); }));
    connect(einstellungen, &QPushButton::clicked, this, Abgesichert([this] { Einstellungen(); }));
    connect(hilfe, &QPushButton::clicked, this, [] { ZeigeHilfe(kHilfeKontext); });
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
    // Connected before the stored dates are loaded below. A handler that runs while the other end
    // is still empty returns without moving anything.
    connect(d->von, &THVDateEdit::dateChanged, this, [this] { VonGeaendert(); });
    connect(d->bis, &THVDateEdit::dateChanged, this, [this] { BisGeaendert(); });

    // The settings express "no date" as an invalid QDate, the edits as an empty optional.
    // SpeichereAuswahl converts the other way, so a field left empty comes back empty.
    const auto datum = [](TSettingsValue s) -> std::optional<QDate> {
        const QDate d = ::Einstellungen->GetValueDate(s);
        return d.isValid() ? std::optional<QDate>(d) : std::nullopt;
    };
    d->am->setDate(datum(sViehverzeichnisAm));
    d->von->setDate(datum(sViehverzeichnisVon));
    d->bis->setDate(datum(sViehverzeichnisBis));
    d->prognose->setChecked(::Einstellungen->GetValueBool(sViehverzeichnisPrognose));
    // Nothing has been calculated yet, so this shows the values of a default-constructed result
    // and sets the heading from the date just loaded.
    Anzeigen();
    FuelleGVSchluessel();
}

TfrmViehverzeichnis::~TfrmViehverzeichnis()
{
    // Covers a dialog destroyed without passing through done. The transaction only reads, so a
    // rollback loses nothing.
    if (d->ta.isActive())
        d->ta.rollback();
}

// This and the next five accessors return references to widgets the dialog owns; they are valid
// only as long as the dialog lives.
THVDateEdit &TfrmViehverzeichnis::AmEdit() const
{
    return *d->am;
}

THVDateEdit &TfrmViehverzeichnis::VonEdit() const
{
    return *d->von;
}

THVDateEdit &TfrmViehverzeichnis::BisEdit() const
{
    return *d->bis;
}

QCheckBox &TfrmViehverzeichnis::PrognoseBox() const
{
    return *d->prognose;
}

QComboBox &TfrmViehverzeichnis::GVSchluesselBox() const
{
    return *d->gvSchluessel;
}

QPushButton &TfrmViehverzeichnis::DruckenKnopf() const
{
    return *d->drucken;
}

QString TfrmViehverzeichnis::WertText(int zeile, int spalte) const
{
    // Checked before the array access: an index outside the grid gives an empty text, as does the
    // sum row's missing factor.
    if (zeile < 0 || zeile >= kViehverzeichnisZeilen || spalte < 0 || spalte > 3)
        return {};
    const QLabel *l = d->labels[zeile][spalte];
    return l ? l->text() : QString();
}

QString TfrmViehverzeichnis::AmUeberschrift() const
{
    return d->tam->text();
}

QString TfrmViehverzeichnis::GVhaText() const
{
    return d->gvha->text();
}

const TViehverzeichnisBerechnung &TfrmViehverzeichnis::Berechnung() const
{
    return d->berechnung;
}

void TfrmViehverzeichnis::VonGeaendert()
{
    const std::optional<QDate> von = d->von->date();
    const std::optional<QDate> bis = d->bis->date();
    if (!von || !bis)
        return;
    // The last day of a 24-month period that starts on von, both ends included: 01.01.2023 plus 24
    // months is 01.01.2025, less one day 31.12.2024. A later bis is pulled back to that day, an
    // earlier one than von is raised to von.
    const QDate laengstens = von->addMonths(24).addDays(-1);
    if (*bis < *von)
        d->bis->setDate(von);
    else if (*bis > laengstens)
        d->bis->setDate(laengstens);
}

void TfrmViehverzeichnis::BisGeaendert()
{
    const std::optional<QDate> von = d->von->date();
    const std::optional<QDate> bis = d->bis->date();
    if (!von || !bis)
        return;
    // The mirror of the limit in VonGeaendert: for bis 31.12.2024, going back 24 months gives
    // 31.12.2022, and one day more gives 01.01.2023 as the earliest start.
    const QDate fruehestens = bis->addMonths(-24).addDays(1);
    if (*von > *bis)
        d->von->setDate(bis);
    else if (*von < fruehestens)
        d->von->setDate(fruehestens);
}

void TfrmViehverzeichnis::FuelleGVSchluessel()
{
    // Ends what may still be running on ta, so the key list is not read inside an older
    // transaction.
    if (d->ta.isActive())
        d->ta.commit();
    // Both lists are emptied together and refilled in the same loop, which keeps their indexes
    // equal.
    d->gvSchluessel->clear();
    d->schluessel.clear();
    db::Query q(d->ta, u"SELECT * FROM T_GV_SCHLUESSEL ORDER BY BEZEICHNUNG NULLS LAST"_s);
    q.execute();
    while (q.next()) {
        GVSchluessel s;
        s.id = q.field(u"ID"_s).asInt(0);
        s.bezeichnung = q.field(u"BEZEICHNUNG"_s).asString();
        // The factors lie in the key's row, one column per category, with GVSpalte giving the
        // column name and 0.0 as the fallback.
        for (int i = 0; i < kViehverzeichnisKategorien; ++i)
            s.faktoren[i] = q.field(Viehverzeichnis::GVSpalte(i)).asDouble(0.0);
        d->gvSchluessel->addItem(s.bezeichnung);
        d->schluessel.push_back(std::move(s));
    }
    d->ta.commit();
    // Looks up the stored key in the fresh list. With IDs 7, 3, 9 a stored 3 selects index 1, a
    // stored 5 matches nothing and selects the first entry; an empty list gives -1, no selection.
    const int gewaehlt = ::Einstellungen->GetValueInt(sViehverzeichnisGVSchluessel);
    int index = d->schluessel.empty() ? -1 : 0;
    for (std::size_t i = 0; i < d->schluessel.size(); ++i)
        if (d->schluessel[i].id == gewaehlt)
            index = int(i);
    d->gvSchluessel->setCurrentIndex(index);
}

void TfrmViehverzeichnis::SpeichereAuswahl()
{
    // With no selection the index is -1 and the key ID already stored is left as it is.
    const int index = d->gvSchluessel->currentIndex();
    if (index >= 0 && index < int(d->schluessel.size()))
        ::Einstellungen->SetValueInt(sViehverzeichnisGVSchluessel, d->schluessel[index].id);
    ::Einstellungen->SetValueDate(sViehverzeichnisAm, d->am->date().value_or(QDate()));
    ::Einstellungen->SetValueDate(sViehverzeichnisVon, d->von->date().value_or(QDate()));
    ::Einstellungen->SetValueDate(sViehverzeichnisBis, d->bis->date().value_or(QDate()));
    ::Einstellungen->SetValueBool(sViehverzeichnisPrognose, d->prognose->isChecked());
}

void TfrmViehverzeichnis::Berechnen()
{
    // Nothing to compute is said, not shown as a register of zeros.
    const bool von = d->von->date().has_value();
    const bool bis = d->bis->date().has_value();
    // True when exactly one end of the period is given; the edit passed on is the empty one.
    if (von != bis) {
        FehlerUndAbbruch(von ? d->bis : d->von,
            u"Für den Durchschnitt geben Sie bitte Anfang und Ende des Zeitraums ein."_s);
    }
    // The ends agree by now, so an empty von means there is no period at all and a reference date
    // is required.
    if (!von && !d->am->date()) {
        FehlerUndAbbruch(
            d->am, u"Bitte geben Sie den Stichtag oder den Zeitraum für den Durchschnitt ein."_s);
    }
    // Has to come before the reads below, which take the inputs from the settings and not from the
    // widgets.
    SpeichereAuswahl();
    Sanduhr sanduhr;
    TViehverzeichnisBerechnung b;
    b.am = ::Einstellungen->GetValueDate(sViehverzeichnisAm);
    b.von = ::Einstellungen->GetValueDate(sViehverzeichnisVon);
    b.bis = ::Einstellungen->GetValueDate(sViehverzeichnisBis);
    b.prognose = ::Einstellungen->GetValueBool(sViehverzeichnisPrognose);
    // The key the stored choice names; the printout names this one, not the list's entry.
    std::optional<TViehverzeichnisFaktoren> faktoren;
    const int id = ::Einstellungen->GetValueInt(sViehverzeichnisGVSchluessel);
    // If no key has the stored ID, faktoren stays without a value and is passed on like that, and
    // the key name stays empty.
    for (const GVSchluessel &s : d->schluessel)
        if (s.id == id) {
            faktoren = s.faktoren;
            b.gvSchluessel = s.bezeichnung;
        }
    // The result is built in the local b and replaces berechnung only once Berechne has returned.
    // If it throws, the previous result stays in place for display and printing.
    b.werte = Viehverzeichnis::Berechne(d->werte, b.am, b.von, b.bis, b.prognose, faktoren);
    // Ends the read transaction the calculation may have left open, so none stays open while the
    // user looks at the result.
    if (d->ta.isActive())
        d->ta.commit();
    d->berechnung = b;
    Anzeigen();
    d->drucken->setEnabled(true);
}

void TfrmViehverzeichnis::Anzeigen()
{
    const TViehverzeichnisWerte &w = d->berechnung.werte;
    // The order must match the column index in labels: head count, average, factor, livestock
    // units.
    const TViehverzeichnisSpalte *spalten[4]
        = {&w.bestandAm, &w.bestandDurchschnitt, &w.gvFaktor, &w.gve};
    for (int zeile = 0; zeile < kViehverzeichnisZeilen; ++zeile)
        for (int spalte = 0; spalte < 4; ++spalte)
            if (QLabel *l = d->labels[zeile][spalte])
                l->setText(Viehverzeichnis::Zahl((*spalten[spalte])[zeile]));
    const std::optional<QDate> am = d->am->date();
    d->tam->setText(am && am->isValid() ? u"am "_s + GermanFormat::date(*am) : u"am Stichtag"_s);
    // Read afresh on each call, so a changed farm area takes effect without a new calculation. An
    // area of 0 leaves the field empty and avoids the division; 84 units on 60 ha give 1.4.
    const double flaeche = ::Einstellungen->GetValueExtended(sBetriebFlaeche);
    d->gvha->setText(
        flaeche > 0 ? Viehverzeichnis::Zahl(w.gve[kViehverzeichnisSumme] / flaeche) : QString());
}

// Combines the last calculation with the farm details stored at the moment of the call; the caller
// owns the returned object.
std::unique_ptr<TDruckViehverzeichnis> TfrmViehverzeichnis::ErstelleDruck() const
{
    TDruckViehverzeichnis::Betrieb betrieb{
        .name = ::Einstellungen->GetValueString(sBetriebName),
        .adresse = ::Einstellungen->GetValueString(sBetriebAdresse),
        .plz = ::Einstellungen->GetValueString(sBetriebPLZ),
        .ort = ::Einstellungen->GetValueString(sBetriebOrt),
        .flaeche = ::Einstellungen->GetValueExtended(sBetriebFlaeche),
    };
    return std::make_unique<TDruckViehverzeichnis>(d->berechnung, betrieb);
}

void TfrmViehverzeichnis::Drucken()
{
    std::unique_ptr<TDruckViehverzeichnis> druck = ErstelleDruck();
    druck->Vorschau();
}

void TfrmViehverzeichnis::Einstellungen()
{
    // FuelleGVSchluessel restores the selection from the settings, so a choice not saved here
    // would be lost when the list is refilled.
    SpeichereAuswahl();
    if (DialogVorhanden(Dialog::Grundeinstellungen))
        ZeigeDialog(Dialog::Grundeinstellungen, this);
    // The farm area and the keys may have changed there.
    FuelleGVSchluessel();
    // Shows the existing result again, with the units per hectare taken from the current area.
    // Changed key factors reach the register only with the next Berechnen.
    Anzeigen();
}

// Accept and reject both end here, so the choices are saved however the dialog is closed.
void TfrmViehverzeichnis::done(int result)
{
    SpeichereAuswahl();
    if (d->ta.isActive())
        d->ta.rollback();
    QDialog::done(result);
}
