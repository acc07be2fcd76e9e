/*
 * Lets the user enter a calving with one to three calves, checks it and stores it with the animals
 * created for the calves. Init must run after construction: it stores the mother's data, proposes
 * the first ear tag and works out the earliest permitted date. SetzeAnzahl then switches the calf
 * rows on and derives each further number from the row above. OkClick takes one snapshot of the
 * input, runs it through the rules in KalbungRegeln and writes it under the control of the
 * UncertainSave object. That object and the id of the last try are kept between clicks, so both a
 * second Ok and the closing in done can settle a commit that went unanswered.
 */
#include "FKalbungNeu.h"

#include "herd/DialogHilfen.h"

#include <controls/HVDateEdit.h>
#include <controls/HVDateEditPruefung.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <db/Error.h>
#include <db/Transaction.h>
#include <db/UncertainSave.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kHilfeKontext = 2220;
// Sizes the widget arrays and limits the spin box. The row titles in the constructor are a
// separate list and must have at least as many entries, since titel.at(i) is read for each row.
constexpr int kKaelber = 3;

// Ear tags are entered in capitals.
class GrossValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    // Never rejects anything: it only rewrites the text. The input is a reference, so the line
    // edit takes over the capitals while the user types.
    State validate(QString &input, int &) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

} // namespace

// Widgets and state of one dialog. The arrays run in parallel: index i is the same calf in all
// four, counted from 0.
struct TfrmKalbungNeu::Private
{
    THVDateEdit *datum = nullptr;
    QComboBox *verlauf = nullptr;
    QSpinBox *kalber = nullptr;
    std::array<QLineEdit *, kKaelber> nummer{};
    std::array<QRadioButton *, kKaelber> maennlich{};
    std::array<QRadioButton *, kKaelber> weiblich{};
    std::array<QCheckBox *, kKaelber> datensatz{};
    QPlainTextEdit *bemerkung = nullptr;
    bool normal = true;
    // Switches off the ear tag proposals, both in Init and in SetzeAnzahl.
    bool neuesTier = false;
    int tier = 0;
    QDate gebDat;
    QDate trocken;
    QDate minDatum;
    // Set once SpeichereNeueKalbung has returned, thus before the commit is known to have worked.
    // The next try passes it on, so a repeated save keeps its id.
    int kalbungId = 0;
    QDate versucht; // the date of the calving last written
    db::UncertainSave speichern;
};

TfrmKalbungNeu::TfrmKalbungNeu(QWidget *owner)
    : QDialog(owner)
    , d(std::make_unique<Private>())
{
    setWindowTitle(QStringLiteral("Kalbung"));
    auto *layout = new QVBoxLayout(this);
    auto *oben = new QGridLayout;
    d->datum = new THVDateEdit(this);
    d->verlauf = new QComboBox(this);
    d->verlauf->setEditable(true);
    d->verlauf->addItems(KalbungVerlaeufe());
    // Starts without a chosen course; the field is empty rather than showing the first list entry.
    d->verlauf->setCurrentIndex(-1);
    d->verlauf->setMinimumWidth(300);
    d->verlauf->lineEdit()->setMaxLength(50); // T_KALBUNGEN.VERLAUF
    d->kalber = new QSpinBox(this);
    // The lower limit also lifts the spin box from its default 0 to 1. The upper limit keeps loops
    // over its value inside the arrays.
    d->kalber->setRange(1, kKaelber);
    oben->addWidget(new QLabel(QStringLiteral("Datum:"), this), 0, 0);
    oben->addWidget(d->datum, 0, 1);
    oben->addWidget(new QLabel(QStringLiteral("Verlauf:"), this), 1, 0);
    oben->addWidget(d->verlauf, 1, 1, 1, 3);
    oben->addWidget(new QLabel(QStringLiteral("Anzahl Kälber:"), this), 2, 0);
    oben->addWidget(d->kalber, 2, 1);
    layout->addLayout(oben);

    const QStringList titel{
        QStringLiteral("1. Kalb:"), QStringLiteral("2. Kalb:"), QStringLiteral("3. Kalb")};
    auto *kaelber = new QGridLayout;
    for (int i = 0; i < kKaelber; ++i) {
        kaelber->addWidget(new QLabel(titel.at(i), this), i, 0);
        kaelber->addWidget(new QLabel(QStringLiteral("Nummer:"), this), i, 1);
        d->nummer[size_t(i)] = new QLineEdit(this);
        d->nummer[size_t(i)]->setMaxLength(15);
        // setValidator takes no ownership, so the line edit is made the parent and deletes the
        // validator with itself.
        d->nummer[size_t(i)]->setValidator(new GrossValidator(d->nummer[size_t(i)]));
        kaelber->addWidget(d->nummer[size_t(i)], i, 2);
        // Each calf needs its own group: all radio buttons here share the dialog as parent and
        // would otherwise exclude each other across the rows.
        auto *gruppe = new QButtonGroup(this);
        d->maennlich[size_t(i)] = new QRadioButton(QStringLiteral("m"), this);
        d->weiblich[size_t(i)] = new QRadioButton(QStringLiteral("w"), this);
        gruppe->addButton(d->maennlich[size_t(i)]);
        gruppe->addButton(d->weiblich[size_t(i)]);
        d->maennlich[size_t(i)]->setChecked(true);
        kaelber->addWidget(d->maennlich[size_t(i)], i, 3);
        kaelber->addWidget(d->weiblich[size_t(i)], i, 4);
        d->datensatz[size_t(i)] = new QCheckBox(QStringLiteral("Datensatz erstellen"), this);
        d->datensatz[size_t(i)]->setChecked(true);
        kaelber->addWidget(d->datensatz[size_t(i)], i, 5);
    }
    layout->addLayout(kaelber);
    auto *hinweis = new QLabel(QStringLiteral("Hinweis: Bei Totgeburt als Nummer TOTGEBURT "
                                              "eingeben und Datensatz erstellen demarkieren"),
        this);
    hinweis->setWordWrap(true);
    layout->addWidget(hinweis);
    auto *bemerkungGruppe = new QGroupBox(QStringLiteral("Bemerkung"), this);
    auto *bemerkungLayout = new QVBoxLayout(bemerkungGruppe);
    d->bemerkung = new QPlainTextEdit(bemerkungGruppe);
    d->bemerkung->setTabChangesFocus(true);
    bemerkungLayout->addWidget(d->bemerkung);
    layout->addWidget(bemerkungGruppe, 1);
    const TDialogKnoepfe k = DialogKnoepfe(this, layout, kHilfeKontext);
    connect(k.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
    connect(d->kalber, &QSpinBox::valueChanged, this, [this](int n) { SetzeAnzahl(n); });
    // The spin box already stands at 1 and sends no signal for it, so the second and third rows
    // are disabled by this direct call.
    SetzeAnzahl(1);
    resize(560, 400);
}

TfrmKalbungNeu::~TfrmKalbungNeu() = default;

// Prepares the dialog for one mother. Only the first calf gets a number here; the others get
// theirs when SetzeAnzahl enables their rows, so the count should be raised after this call.
void TfrmKalbungNeu::Init(
    bool normal, bool neuesTier, int tier, const QDate &gebDat, const QDate &trocken)
{
    d->normal = normal;
    d->neuesTier = neuesTier;
    d->tier = tier;
    d->gebDat = gebDat;
    d->trocken = trocken;
    const QDate heute = ProgrammDatum();
    d->datum->setDate(heute);
    db::Transaction &ta = DM->TAStammdaten();
    if (!neuesTier) {
        d->nummer[0]->setText(NaechsteNummer(
            DM->GetSQLValueString(ta, QStringLiteral("SELECT * FROM P_GET_LETZTE_LOM"))));
    }
    const QDate letzte
        = DM->GetSQLValueDate(ta, QStringLiteral("SELECT DATUM FROM P_GET_LETZTE_KALBUNG(:TIER)"),
            false, {{QStringLiteral("TIER"), tier}});
    // An invalid date stands for "no earlier calving" and is turned into nullopt, which makes the
    // birth the lower limit.
    d->minDatum = MinKalbungDatum(
        letzte.isValid() ? std::optional<QDate>(letzte) : std::nullopt, gebDat, heute);
    d->datum->setFocus();
}

// Brings the spin box and the calf rows to the same count. A count beyond the range is clamped by
// the spin box: 5 asked for at 1 gives 3 rows, while 5 asked for at 3 changes nothing.
void TfrmKalbungNeu::SetzeAnzahl(int anzahl)
{
    if (d->kalber->value() != anzahl) {
        d->kalber->setValue(anzahl); // comes back through valueChanged
        return;
    }
    // The first row stays enabled. Going upwards matters: from 1 to 3, the second number comes
    // from the first, and the third from the second just filled in.
    for (int i = 1; i < kKaelber; ++i) {
        const bool aktiv = anzahl > i;
        const bool warAktiv = d->nummer[size_t(i)]->isEnabled();
        for (QWidget *w : {static_cast<QWidget *>(d->nummer[size_t(i)]),
                 static_cast<QWidget *>(d->maennlich[size_t(i)]),
                 static_cast<QWidget *>(d->weiblich[size_t(i)]),
                 static_cast<QWidget *>(d->datensatz[size_t(i)])})
            w->setEnabled(aktiv);
        // Only a row that was off until now gets a proposal, so a number typed into an active row
        // survives a change of the count. Switching a row off and on again replaces its number,
        // with an empty text if the row above holds no usable ear tag.
        if (aktiv && !warAktiv && !d->neuesTier)
            d->nummer[size_t(i)]->setText(NaechsteNummer(d->nummer[size_t(i - 1)]->text()));
    }
}

// Returns the active rows only; texts left in disabled rows are ignored.
QList<TKalb> TfrmKalbungNeu::kaelber() const
{
    QList<TKalb> l;
    for (int i = 0; i < d->kalber->value(); ++i) {
        l.append({d->nummer[size_t(i)]->text().trimmed(), !d->weiblich[size_t(i)]->isChecked(),
            d->datensatz[size_t(i)]->isChecked()});
    }
    return l;
}

// Checks and stores the calving. Refusals leave through FehlerUndAbbruch, and the code after it
// relies on that call not returning: the date is dereferenced below without another test.
void TfrmKalbungNeu::OkClick()
{
    DatumsfelderPruefen(this);
    // A course typed as it is in the list counts as chosen from it.
    const QString verlauf = d->verlauf->currentText().trimmed();
    // Selecting the entry replaces the typed text with the list's spelling, so "KEINE ANGABE" is
    // stored as "keine Angabe". A text that is not in the list stays as typed.
    for (int i = 0; i < d->verlauf->count(); ++i) {
        if (d->verlauf->itemText(i).compare(verlauf, Qt::CaseInsensitive) == 0) {
            d->verlauf->setCurrentIndex(i);
            break;
        }
    }
    const QList<TKalb> kaelber = this->kaelber();
    const std::optional<QDate> datum = d->datum->date();
    if (const std::optional<TKalbungFehler> f
        = PruefeNeueKalbung(datum, kaelber, ProgrammDatum(), d->gebDat, d->minDatum)) {
        // The calf index decides where the focus goes: -1 means the date is at fault, otherwise it
        // is that calf's number field.
        FehlerUndAbbruch(f->kalb >= 0 ? static_cast<QWidget *>(d->nummer[size_t(f->kalb)])
                                      : static_cast<QWidget *>(d->datum),
            f->text);
    }
    db::Transaction &ta = DM->TAStammdaten();
    // A try whose commit got no answer is looked up before anything is written again: found,
    // the calving is stored and the dialog closes; the calves' numbers are taken by then.
    d->speichern.save(ta, [&] {
        if (const std::optional<TKalbungFehler> f = PruefeKalbNummernFrei(ta, kaelber))
            FehlerUndAbbruch(d->nummer[size_t(f->kalb)], f->text);
        TNeueKalbung k;
        k.id = d->kalbungId; // a cut try is stored under its id
        k.tier = d->tier;
        k.datum = *datum;
        // Noted before the write, so that done can name the calving even if the save ends in an
        // exception.
        d->versucht = k.datum;
        k.verlauf = d->verlauf->currentText().trimmed();
        k.bemerkung = d->bemerkung->toPlainText();
        if (d->trocken.isValid())
            k.trocken = d->trocken;
        k.kaelber = kaelber;
        // Without a MeldungAuto function the user is asked about each created calf. If it returns
        // false, the question is skipped and no report is queued.
        const bool melden = DM->MeldungAuto ? DM->MeldungAuto() : true;
        d->kalbungId = SpeichereNeueKalbung(ta, k, [melden](const QString &nummer) {
            return melden
                && ZeigeFrageFmt(QStringLiteral("Soll eine Geburtsmeldung für das Kalb\n    %s\n"
                                                "an HI - Tier vorbereitet werden?"),
                       {nummer}, 0)
                == ModalResult::Yes;
        });
        // Tells the save object which row proves that the calving was stored, and how to name it
        // to the user.
        return db::UncertainSave::Work{
            db::UncertainSave::row(QStringLiteral("T_KALBUNGEN"), QStringLiteral("ID"),
                d->kalbungId),
            QStringLiteral("Die Kalbung vom %1").arg(k.datum.toString(u"dd.MM.yyyy"))};
    });
    accept();
}

// Cancelling also ends here. With no open outcome, or after a successful Ok, the dialog simply
// closes; otherwise the fate of the last try is settled first.
void TfrmKalbungNeu::done(int result)
{
    if (result == QDialog::Accepted || !d->speichern.pending()) {
        QDialog::done(result);
        return;
    }
    const QString kalbung
        = QStringLiteral("Die Kalbung vom %1").arg(d->versucht.toString(u"dd.MM.yyyy"));
    // Three outcomes: true for stored, false for not stored, empty for unknown.
    std::optional<bool> gespeichert;
    // A connection the outage broke is regained by the next call: the look-up runs again once.
    for (int versuch = 0; versuch < 2 && !gespeichert; ++versuch) {
        try {
            gespeichert = d->speichern.resolve(DM->TAStammdaten());
        } catch (const db::Error &e) {
            // Only a lost connection is worth the second look-up. Any other failure ends the loop
            // with the outcome still unknown.
            if (e.connectionFault() != db::Error::ConnectionFault::Lost)
                break;
        } catch (...) {
            break;
        }
    }
    if (!gespeichert) {
        ZeigeWarnung(QStringLiteral("Ob die Kalbung vom %1 gespeichert wurde, ist nicht bekannt: "
                                    "Der Datenbank-Server hat auf das Nachsehen nicht "
                                    "geantwortet.\nBitte prüfen Sie beim Tier, ob die Kalbung "
                                    "vorhanden ist, bevor Sie sie noch einmal eingeben.")
                .arg(d->versucht.toString(u"dd.MM.yyyy")));
        QDialog::done(result);
        return;
    }
    if (*gespeichert) {
        // resolve told the farmer; the animal window takes the stored calving up.
        QDialog::done(QDialog::Accepted);
        return;
    }
    if (ZeigeFrage(QStringLiteral("%1 ist nicht gespeichert.\nSoll der Dialog offen bleiben, "
                                  "damit Sie sie noch einmal speichern können?")
                .arg(kalbung),
            0)
        == ModalResult::Yes)
        return;
    QDialog::done(result);
}

THVDateEdit *TfrmKalbungNeu::Datum() const
{
    return d->datum;
}

QComboBox *TfrmKalbungNeu::Verlauf() const
{
    return d->verlauf;
}

// The index is checked by at(): a negative or too large one throws std::out_of_range. The three
// getters below behave alike.
QLineEdit *TfrmKalbungNeu::Nummer(int kalb) const
{
    return d->nummer.at(size_t(kalb));
}

QRadioButton *TfrmKalbungNeu::Maennlich(int kalb) const
{
    return d->maennlich.at(size_t(kalb));
}

QRadioButton *TfrmKalbungNeu::Weiblich(int kalb) const
{
    return d->weiblich.at(size_t(kalb));
}

QCheckBox *TfrmKalbungNeu::Datensatz(int kalb) const
{
    return d->datensatz.at(size_t(kalb));
}

QPlainTextEdit *TfrmKalbungNeu::Bemerkung() const
{
    return d->bemerkung;
}

QDate TfrmKalbungNeu::MinDatum() const
{
    return d->minDatum;
}

int TfrmKalbungNeu::KalbungId() const
{
    return d->kalbungId;
}
