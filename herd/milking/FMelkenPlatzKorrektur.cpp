/*
 * Guides the user in three steps to one milking pass on one side of the parlour and lets a milking
 * be given to another cow. setzeSchritt switches the controls and loads the list for the first
 * step, WeiterClick narrows that list to the chosen first and last cow, and ladeDurchgang rebuilds
 * the pass from the database with the empty stalls filled in. KuhErsetzenClick checks the new cow,
 * writes the change and reloads the pass. All reads and writes share one transaction that stays
 * open across the steps, so the lists already show uncommitted replacements; done commits it or
 * rolls it back. The list zeilen is the source of the grid, and zeigeZeilen must follow each
 * change to it.
 */
#include "FMelkenPlatzKorrektur.h"

#include "herd/DialogHilfen.h"
#include "MelkListenDaten.h"
#include "MelkenPlatzKorrektur.h"

#include <controls/HVcxGrid.h>
#include <controls/Meldungen.h>
#include <controls/MessageRequest.h>
#include <core/data/Datenmodul.h>
#include <core/data/Grundeinstellungen.h>
#include <core/lists/ListenGridStatus.h>
#include <core/mainwindow/Openers.h>
#include <db/Field.h>
#include <db/GermanFormat.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The in-memory table's fields, in the order of the model's columns.
const QStringList kFelder{u"ID"_s, u"NUMMER"_s, u"KNRDISPLAY"_s, u"STATUSIDX"_s, u"NAME"_s,
    u"ID1"_s, u"MENGE"_s, u"PLATZ"_s, u"FLUSS"_s, u"DAUER"_s, u"START"_s, u"PLATZRAW"_s};

// Turns a missing value into an empty QVariant, so the cell stays blank instead of showing 0.
template <class T> QVariant wert(const std::optional<T> &v)
{
    if (!v)
        return {};
    return QVariant::fromValue(*v);
}

// The stall's label; a number without a label shows as the number.
QString platzText(const std::optional<int> &platz)
{
    if (!platz)
        return {};
    // Labels are looked up only for stalls 0 to 255 and only when the settings exist; stall 300 is
    // shown as "300".
    if (*platz < 0 || *platz > 255 || !Einstellungen)
        return QString::number(*platz);
    return Einstellungen->GetMelkplatzText(*platz);
}

} // namespace

struct TfrmMelkenPlatzKorrektur::Private
{
    // Read committed lets each new reading of the list see what others have committed meanwhile.
    // Without waiting, a row locked elsewhere leads to an error at once instead of a dialog that
    // hangs.
    Private()
        : Transaktion(DM->Datenbank(), {.isolation = db::Isolation::ReadCommitted, .wait = false},
            u"Transaktion"_s)
    {
    }

    db::Transaction Transaktion;
    QDate FDatum;
    TKorrekturSchritte FSchritt = ksErsteKuh;
    // The first and last cow of the pass are kept as animal IDs, not as row numbers, because the
    // rows are read anew and shift when empty stalls are filled in.
    int FErste = 0;
    int FLetzte = 0;
    // Row i of this list is row i of QPlatz. The selected grid row is used directly as an index
    // here, so the two must not drift apart.
    QList<TPlatzZeile> zeilen; // QPlatz
    QStandardItemModel QPlatz;
    QLabel *info = nullptr;
    QComboBox *melkzeit = nullptr;
    QComboBox *seite = nullptr;
    THVDBcxGrid *liste = nullptr;
    QPushButton *weiter = nullptr;
    QPushButton *zurueck = nullptr;
    QPushButton *kuhErsetzen = nullptr;
    QPushButton *ok = nullptr;
    QPushButton *abbrechen = nullptr;
    bool laden = false; // the boxes are being set: their change signals do nothing

    [[nodiscard]] TMelkzeit Melkzeit() const
    {
        // Everything but the second entry counts as morning, even a box without a selection.
        return melkzeit->currentIndex() == 1 ? TMelkzeit::Abend : TMelkzeit::Morgen;
    }

    // Gives a test for whether a stall lies on the chosen side. The side is copied into the test
    // and stays fixed, while the stall's setting is read at each call. A setting of " r" counts as
    // R after trimming and upper-casing; a stall with neither L nor R belongs to no side.
    [[nodiscard]] TPlatzAufSeite AufSeite() const
    {
        const QString gewaehlt = seite->currentIndex() == 1 ? u"R"_s : u"L"_s;
        return [gewaehlt](int platz) {
            return Einstellungen
                && Einstellungen->GetValueIndexedString(sMelkenPlatzLR, platz).trimmed().toUpper()
                == gewaehlt;
        };
    }
};

TfrmMelkenPlatzKorrektur::TfrmMelkenPlatzKorrektur(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setWindowTitle(u"Platz Korrektur"_s);
    setObjectName(u"frmMelkenPlatzKorrektur"_s);

    d->info = new QLabel(this);
    d->melkzeit = new QComboBox(this);
    d->melkzeit->addItems({u"Morgen"_s, u"Abend"_s});
    d->seite = new QComboBox(this);
    d->seite->addItems({u"Links"_s, u"Rechts"_s});
    auto *oben = new QHBoxLayout;
    oben->addWidget(d->info, 1);
    oben->addWidget(d->melkzeit);
    oben->addWidget(d->seite);

    d->QPlatz.setHorizontalHeaderLabels(kFelder);
    d->liste = new THVDBcxGrid(this);
    d->liste->setObjectName(u"Liste"_s);
    THVDBcxGrid &g = *d->liste;
    // The columns refer to the bands by position: 0 is "Tier", 1 is "Durchgang".
    g.setBands({{.caption = u"Tier"_s, .bold = true}, {.caption = u"Durchgang"_s, .bold = true}});
    g.addColumn({.name = u"STATUSIDX"_s,
        .caption = {},
        .width = 24,
        .resizable = false,
        .band = 0,
        .kind = GridColumn::Kind::Image,
        .images = &StatusBilder(StatusBildArt::Klein)});
    g.addColumn({.name = u"KNRDISPLAY"_s,
        .caption = u"KNR"_s,
        .width = 50,
        .alignment = Qt::AlignRight,
        .band = 0});
    g.addColumn({.name = u"NAME"_s, .caption = u"Name"_s, .width = 100, .band = 0});
    g.addColumn({.name = u"NUMMER"_s, .caption = u"Nummer"_s, .width = 120, .band = 0});
    // The milking's values: right-aligned in the band "Durchgang".
    const auto wertSpalte
        = [&g](const QString &name, const QString &caption, int width, const QString &format) {
              g.addColumn({.name = name,
                  .caption = caption,
                  .width = width,
                  .alignment = Qt::AlignRight,
                  .band = 1,
                  .displayFormat = format});
          };
    wertSpalte(u"MENGE"_s, u"Menge"_s, 60, u"0.00"_s);
    g.addColumn({.name = u"PLATZ"_s, .caption = u"MP"_s, .width = 60, .band = 1});
    wertSpalte(u"FLUSS"_s, u"HMF"_s, 50, u"0.0"_s);
    wertSpalte(u"START"_s, u"Start"_s, 60, u"hh:nn"_s);
    wertSpalte(u"DAUER"_s, u"Dauer"_s, 50, u"n:ss"_s);
    g.setSourceModel(&d->QPlatz);
    g.setSelectionBehavior(QAbstractItemView::SelectRows);
    g.setSelectionMode(QAbstractItemView::SingleSelection);
    g.setColumnsMovable(false);
    g.setSortingEnabled(false); // the rows keep the pass's order

    d->zurueck = new QPushButton(u"Zurück"_s, this);
    d->weiter = new QPushButton(u"Weiter"_s, this);
    d->kuhErsetzen = new QPushButton(u"Kuh hier\nersetzen"_s, this);
    d->ok = new QPushButton(u"Ok"_s, this);
    d->abbrechen = new QPushButton(u"Abbrechen"_s, this);
    // Push buttons in a QDialog are auto-default, so the Enter key could press one of them by
    // accident; here a button needs a deliberate click.
    for (QPushButton *b : {d->zurueck, d->weiter, d->kuhErsetzen, d->ok, d->abbrechen})
        b->setAutoDefault(false);
    auto *unten = new QHBoxLayout;
    unten->addWidget(d->kuhErsetzen);
    unten->addStretch();
    unten->addWidget(d->zurueck);
    unten->addWidget(d->weiter);
    unten->addWidget(d->ok);
    unten->addWidget(d->abbrechen);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(oben);
    layout->addWidget(d->liste, 1);
    layout->addLayout(unten);
    resize(680, 480);

    connect(d->weiter, &QPushButton::clicked, this, [this] { Sicher([this] { WeiterClick(); }); });
    connect(
        d->zurueck, &QPushButton::clicked, this, [this] { Sicher([this] { ZurueckClick(); }); });
    connect(d->kuhErsetzen, &QPushButton::clicked, this,
        [this] { Sicher([this] { KuhErsetzenClick(); }); });
    // Both buttons end in done, where the transaction is committed or rolled back.
    connect(d->ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(d->abbrechen, &QPushButton::clicked, this, &QDialog::reject);
    // Another milking or side means another list, which is useful only while the first cow is
    // being chosen. In the later steps the boxes are locked, as ladeDurchgang reads them again and
    // must find the same choice.
    const auto neuLaden = [this] {
        if (!d->laden && d->FSchritt == ksErsteKuh && d->FDatum.isValid())
            Sicher([this] { setzeSchritt(ksErsteKuh); });
    };
    connect(d->melkzeit, &QComboBox::currentIndexChanged, this, neuLaden);
    connect(d->seite, &QComboBox::currentIndexChanged, this, neuLaden);
    // There is no date yet, so this only sets the buttons and shows an empty list; the transaction
    // starts with the first valid day.
    setzeSchritt(ksErsteKuh);
}

TfrmMelkenPlatzKorrektur::~TfrmMelkenPlatzKorrektur()
{
    // Covers a dialog that is destroyed without passing through done: its open changes are
    // dropped.
    if (d->Transaktion.isActive())
        d->Transaktion.rollback();
}

// Starts over with the new day but leaves a running transaction as it is. Replacements already
// made stay pending and share the fate of those that follow.
void TfrmMelkenPlatzKorrektur::GeheZuTag(const QDate &datum)
{
    d->FDatum = datum;
    setzeSchritt(ksErsteKuh);
}

// Sets the buttons, boxes and hint for a step. Only the first step also loads and shows its rows;
// for the other two the caller has to prepare zeilen and call zeigeZeilen.
void TfrmMelkenPlatzKorrektur::setzeSchritt(TKorrekturSchritte schritt)
{
    d->FSchritt = schritt;
    const bool erste = schritt == ksErsteKuh;
    const bool korrektur = schritt == ksKorrektur;
    d->zurueck->setEnabled(!erste);
    d->weiter->setVisible(!korrektur);
    d->weiter->setEnabled(!korrektur);
    d->kuhErsetzen->setVisible(korrektur);
    d->ok->setVisible(korrektur);
    d->ok->setEnabled(korrektur);
    d->melkzeit->setEnabled(erste);
    d->seite->setEnabled(erste);
    switch (schritt) {
    case ksErsteKuh:
        d->info->setText(u"Erste Kuh des Durchgangs auswählen:"_s);
        break;
    case ksLetzteKuh:
        d->info->setText(u"Letzte Kuh des Durchgangs auswählen:"_s);
        break;
    case ksKorrektur:
        d->info->setText(u"Korrektur der Zuordnung Kuh <-> Melkung:"_s);
        break;
    }
    if (erste) {
        d->zeilen.clear();
        if (d->FDatum.isValid()) {
            // The transaction is started once and then reused, so coming back to the first step
            // neither commits nor discards anything.
            if (!d->Transaktion.isActive())
                d->Transaktion.start();
            d->zeilen = MelkungenDerSeite(
                LeseMelkungen(d->Transaktion, d->Melkzeit(), d->FDatum), d->AufSeite());
        }
        zeigeZeilen(0);
    }
}

// Reads the pass again from the database, so it needs FErste and FLetzte to be set and the
// transaction to be running. The order matters: the list is first cut to the pass and then filled,
// so that empty stalls are added for this pass and not for the whole milking.
void TfrmMelkenPlatzKorrektur::ladeDurchgang()
{
    d->zeilen
        = MelkungenDerSeite(LeseMelkungen(d->Transaktion, d->Melkzeit(), d->FDatum), d->AufSeite());
    AbErsterKuh(d->zeilen, d->FErste);
    BisLetzterKuh(d->zeilen, d->FLetzte);
    QList<int> seitenPlaetze;
    const TPlatzAufSeite aufSeite = d->AufSeite();
    // Only the stalls in use on the chosen side are offered for filling; otherwise stalls of the
    // other side would show up as gaps.
    for (const int p : BenutztePlaetze(d->Transaktion)) {
        if (aufSeite(p))
            seitenPlaetze << p;
    }
    LueckenFuellen(d->zeilen, seitenPlaetze);
}

void TfrmMelkenPlatzKorrektur::WeiterClick()
{
    // A filled-in stall has no cow and cannot mark the start or end of a pass, so it is refused
    // just like a missing selection.
    const int zeile = gewaehlteZeile();
    if (zeile < 0 || d->zeilen.at(zeile).leer()) {
        ZeigeInfo(u"Bitte wählen Sie eine Kuh aus."_s);
        return;
    }
    if (d->FSchritt == ksErsteKuh) {
        // The ID is taken before the list is cut, because the row number no longer fits
        // afterwards. The second step then works on the shortened list, so the last cow cannot lie
        // before the first.
        d->FErste = d->zeilen.at(zeile).tier;
        AbErsterKuh(d->zeilen, d->FErste);
        setzeSchritt(ksLetzteKuh);
        zeigeZeilen(0);
    } else if (d->FSchritt == ksLetzteKuh) {
        // The last cow is only noted here; ladeDurchgang reads the list anew and cuts it at both
        // ends.
        d->FLetzte = d->zeilen.at(zeile).tier;
        setzeSchritt(ksKorrektur);
        ladeDurchgang();
        zeigeZeilen(0);
    }
}

void TfrmMelkenPlatzKorrektur::ZurueckClick()
{
    // Goes back to the first step from either later step, not one step at a time. Replacements
    // already written stay in the transaction.
    setzeSchritt(ksErsteKuh);
}

// Lets the user pick the cow that really stood on the selected stall. Nothing is written until all
// checks and the possible question have passed, so each early return leaves the data as it was.
void TfrmMelkenPlatzKorrektur::KuhErsetzenClick()
{
    if (d->FSchritt != ksKorrektur)
        return;
    const int zeile = gewaehlteZeile();
    if (zeile < 0)
        return;
    const std::optional<TEinzelTier> wahl = EinzelTierAuswahl(this, twStammdaten);
    // A cancelled selection and one without an animal both end here.
    if (!wahl || wahl->tierId == 0)
        return;
    const int tier = wahl->tierId;
    const TPlatzZeile &z = d->zeilen.at(zeile);
    if (!z.leer() && z.tier == tier)
        return; // her own milking: nothing to move

    // The wizard and the milking list show the cows in milk on the day: a milking given to
    // another animal would vanish from both.
    db::Query kuh(d->Transaktion,
        u"SELECT COUNT(*) FROM V_STAMMDATEN_EX WHERE ID = :ID AND "_s
            + MelkKuhBedingung(QString(), u"CAST(:DATUM AS DATE)"_s));
    kuh.setParam(u"ID"_s, tier);
    kuh.setParam(u"DATUM"_s, d->FDatum);
    // A count of 0 means that the animal does not meet the condition for cows in milk on this day;
    // a missing result is treated the same way.
    if (db::Field(QString(), kuh.scalar()).asInt(0) == 0) {
        ZeigeFehler(u"%1 ist am %2 keine Kuh in Milch; ihre Melkung stünde in keiner "
                    "Melkliste.\nWählen Sie eine Kuh, die an diesem Tag gemolken wurde."_s.arg(
                        KuhText(d->Transaktion, tier), GermanFormat::date(d->FDatum)));
        return;
    }

    // A milking of hers that the replacement would overwrite is replaced only when confirmed.
    if (const auto vorhanden = VorhandeneMelkung(d->Transaktion, d->Melkzeit(), tier, d->FDatum)) {
        // On a stall with a cow, any existing record of the new animal calls for the question. On
        // an empty stall it is asked only if her record has a stall or a start time: a record with
        // just an amount is used without asking.
        const bool ueberschreibt = !z.leer() || vorhanden->platz || vorhanden->start;
        if (ueberschreibt) {
            QStringList werte;
            if (vorhanden->platz)
                werte << platzText(vorhanden->platz);
            if (vorhanden->menge)
                werte << GermanFormat::number(vorhanden->menge->toDouble(), 2) + u" kg"_s;
            // The two cases differ for the user: on an empty stall the cow is moved there with her
            // own data, on an occupied one her data are overwritten by the milking shown in that
            // row.
            const QString frage = z.leer()
                ? u"Die Kuh %1 hat in dieser Melkung bereits Melkdaten (%2).\n"
                  "Soll sie auf %3 umgesetzt werden?"_s.arg(
                      KuhText(d->Transaktion, tier), werte.join(u", "_s), platzText(z.platz))
                : u"Die Kuh %1 hat in dieser Melkung bereits Melkdaten (%2).\n"
                  "Sollen sie durch die Melkung von %3 überschrieben werden?"_s.arg(
                      KuhText(d->Transaktion, tier), werte.join(u", "_s), platzText(z.platz));
            // Any answer but Yes ends the action with nothing changed.
            if (ZeigeFrage(frage, 1) != ModalResult::Yes)
                return;
        }
    }

    // Copied because z refers to a row of d->zeilen, which ladeDurchgang replaces below.
    const std::optional<int> platz = z.platz;
    // The rows as they were before the change. Both the replacement and the search for the new
    // limits work from this state. The leading colons in the next call are needed since the class
    // has a member of the same name, the button's accessor.
    const QList<TPlatzZeile> vorher = d->zeilen;
    ::KuhErsetzen(d->Transaktion, d->Melkzeit(), d->FDatum, vorher, zeile, tier);
    // The replaced cow may have been the first or last of the pass. The limits are therefore
    // determined again from the old rows and the freshly read ones before ladeDurchgang cuts the
    // list by them.
    const TDurchgang durchgang = DurchgangNachErsetzen(vorher, zeile, tier,
        MelkungenDerSeite(LeseMelkungen(d->Transaktion, d->Melkzeit(), d->FDatum), d->AufSeite()));
    d->FErste = durchgang.erste;
    d->FLetzte = durchgang.letzte;
    ladeDurchgang();
    // The focus stays on the stall that was just corrected.
    int fokus = 0;
    // Looks for the stall and not the row number, as the reload can shift the rows. If the stall
    // is no longer in the list, the first row gets the focus.
    for (int i = 0; i < d->zeilen.size(); ++i) {
        if (d->zeilen.at(i).platz == platz) {
            fokus = i;
            break;
        }
    }
    zeigeZeilen(fokus);
}

// Accepting, rejecting and closing the dialog all pass through here, which makes it the one place
// that ends the transaction in normal use.
void TfrmMelkenPlatzKorrektur::done(int result)
{
    if (result == QDialog::Accepted) {
        try {
            if (d->Transaktion.isActive())
                d->Transaktion.commit();
        } catch (...) {
            GlobalExceptionHandler::handle(std::current_exception());
            // Returning without QDialog::done keeps the dialog open, so the user can try again or
            // cancel.
            return;
        }
    } else if (d->Transaktion.isActive()) {
        d->Transaktion.rollback();
    }
    QDialog::done(result);
}

// Rebuilds the model from zeilen and selects the row fokus. It must run after each change to
// zeilen, or the selection would point to the wrong entry.
void TfrmMelkenPlatzKorrektur::zeigeZeilen(int fokus)
{
    d->QPlatz.removeRows(0, d->QPlatz.rowCount());
    for (const TPlatzZeile &z : std::as_const(d->zeilen)) {
        QList<QStandardItem *> items;
        // The order must follow kFelder. An empty stall gets no ID, and the stall appears twice:
        // as its label in PLATZ and as the plain number in PLATZRAW.
        const QList<QVariant> werte{z.leer() ? QVariant() : QVariant(z.tier), z.nummer,
            z.knrDisplay, wert(z.statusIdx), z.name, wert(z.melkId), wert(z.menge),
            platzText(z.platz), wert(z.fluss), wert(z.dauer), wert(z.start), wert(z.platz)};
        for (const QVariant &w : werte) {
            auto *item = new QStandardItem;
            item->setData(w, Qt::DisplayRole);
            item->setEditable(false);
            items << item;
        }
        d->QPlatz.appendRow(items);
    }
    // Fokus is kept within the list: with 5 rows a wish for row 9 selects row 4. The check for an
    // empty list is needed because std::clamp must not get an upper limit of -1 below the lower
    // limit 0.
    if (!d->zeilen.isEmpty())
        d->liste->setCurrentSourceRow(std::clamp(fokus, 0, int(d->zeilen.size()) - 1));
}

// Gives the selected row as an index into zeilen, or -1 for no usable selection, so callers need
// only one check before using it.
int TfrmMelkenPlatzKorrektur::gewaehlteZeile() const
{
    const int zeile = d->liste->currentSourceRow();
    return zeile >= 0 && zeile < d->zeilen.size() ? zeile : -1;
}

TfrmMelkenPlatzKorrektur::TKorrekturSchritte TfrmMelkenPlatzKorrektur::Schritt() const
{
    return d->FSchritt;
}
// Refers to the dialog's own list, which changes with each step and replacement; it may include
// filled-in stalls without a cow.
const QList<TPlatzZeile> &TfrmMelkenPlatzKorrektur::Zeilen() const
{
    return d->zeilen;
}
QLabel *TfrmMelkenPlatzKorrektur::Info() const
{
    return d->info;
}
QComboBox *TfrmMelkenPlatzKorrektur::Melkzeit() const
{
    return d->melkzeit;
}
QComboBox *TfrmMelkenPlatzKorrektur::Seite() const
{
    return d->seite;
}
THVDBcxGrid *TfrmMelkenPlatzKorrektur::Liste() const
{
    return d->liste;
}
QPushButton *TfrmMelkenPlatzKorrektur::Weiter() const
{
    return d->weiter;
}
QPushButton *TfrmMelkenPlatzKorrektur::Zurueck() const
{
    return d->zurueck;
}
QPushButton *TfrmMelkenPlatzKorrektur::KuhErsetzen() const
{
    return d->kuhErsetzen;
}
QPushButton *TfrmMelkenPlatzKorrektur::Ok() const
{
    return d->ok;
}
QPushButton *TfrmMelkenPlatzKorrektur::Abbrechen() const
{
    return d->abbrechen;
}
