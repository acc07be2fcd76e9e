/*
 * Edits one rule row of T_TERMINE_EINSTELLUNG through widgets that are filled and read by hand,
 * not bound to the data set. Init has to run first: it loads the choice lists, opens the row or
 * appends one with defaults, and copies the fields into the widgets. OkClick copies them back,
 * posts, keeps the new ID and closes. Each way of closing ends in done, which cancels an edit
 * still pending. The data set works in the transaction given to Init, so that transaction has to
 * outlive it.
 */
#include "FTierTermin.h"

#include "herd/DialogHilfen.h"

#include <controls/DBTools.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kHilfeKontext = 13220;

// Codes as stored in WOCHENTAGE, Monday first. Index i here, in kWochentagTitel and in the
// Wochentage boxes means the same day, so the three have to keep one order.
const char *const kWochentage[] = {"MO", "DI", "MI", "DO", "FR", "SA", "SO"};
const char *const kWochentagTitel[] = {"Mo", "Di", "Mi", "Do", "Fr", "Sa", "So"};

// A stored code and the caption shown for it. The captions are read as UTF-8 because of the
// umlauts, the codes as Latin-1.
struct Code
{
    const char *code;
    const char *text;
};
// The first entry doubles as the fallback: Init selects index 0 when a stored code is not in the
// table. The same holds for kKlassen.
const Code kAnker[] = {{"GE", "Geburt"}, {"SK", "Soll kalben"}, {"KA", "Kalbung"}, {"ZU", "Zugang"},
    {"AB", "Abgang"}, {"BE", "Besamung"}, {"RI", "Rindern"}, {"TU", "Trächtigkeitsuntersuchung"},
    {"TS", "Trockenstellen"}, {"TB", "Behandlung"}, {"WM", "Behandlung, Wartezeit-Ende Milch"},
    {"WF", "Behandlung, Wartezeit-Ende Fleisch"}, {"BW", "Betriebsstätten Wechsel"}};
const Code kKlassen[] = {
    {"AL", "Alle Tiere"}, {"GM", "männlich"}, {"GW", "weiblich"}, {"KA", "Kalbin"}, {"KU", "Kuh"}};

// Puts the code into the item data as a QString; findData in Init and currentData in OkClick
// depend on that type.
template <std::size_t N> void fuelle(QComboBox *box, const Code (&codes)[N])
{
    for (const Code &c : codes)
        box->addItem(QString::fromUtf8(c.text), QString::fromLatin1(c.code));
}

QSpinBox *zahl(QWidget *parent, int min, int max)
{
    auto *box = new QSpinBox(parent);
    box->setRange(min, max);
    return box;
}

QComboBox *eingabe(QWidget *parent)
{
    // The box has a line edit only once it is editable, so setEditable has to come before
    // setMaxLength.
    auto *box = new QComboBox(parent);
    box->setEditable(true);
    box->lineEdit()->setMaxLength(50);
    return box;
}

// Blank input is stored as NULL, other text without its outer spaces: "  Rind " gives "Rind",
// three spaces give NULL.
db::Value textOderNull(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? db::Value() : db::Value(t);
}
} // namespace

struct TfrmTierTermin::Private
{
    // Stays -1 until OkClick has posted; done with another result leaves it as it is.
    int gespeichert = -1;
    // Null until Init has run. QRegel and OkClick dereference it unchecked, done does check.
    std::unique_ptr<db::DataSet> regel;
};

TfrmTierTermin::TfrmTierTermin(QWidget *owner)
    : QDialog(owner)
    , Ankerpunkt(new QComboBox(this))
    , Termin(zahl(this, -10000, 10000))
    , Vor(zahl(this, 0, 100))
    , Nach(zahl(this, 0, 100))
    , Betriebsstaette(new QComboBox(this))
    , Tierklasse(new QComboBox(this))
    , Text(new QLineEdit(this))
    , Medikament(eingabe(this))
    , Erledigen(new QCheckBox(QStringLiteral("Termin erledigen"), this))
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("frmTierTermin"));
    setWindowTitle(QStringLiteral("Tierbezogener Termin"));
    Text->setMaxLength(50);
    fuelle(Ankerpunkt, kAnker);
    fuelle(Tierklasse, kKlassen);

    auto *termin = new QHBoxLayout;
    termin->addWidget(Termin);
    termin->addWidget(new QLabel(
        QStringLiteral("Tage vor/nach Ankerpunkt\n(negativ = vor/positiv = nach)"), this));
    termin->addStretch();
    auto *tage = new QHBoxLayout;
    tage->addWidget(new QLabel(QStringLiteral("vor:"), this));
    tage->addWidget(Vor);
    tage->addWidget(new QLabel(QStringLiteral("nach:"), this));
    tage->addWidget(Nach);
    tage->addStretch();
    auto *wochentage = new QHBoxLayout;
    // The array holds null pointers until this loop, which also fixes the day that belongs to each
    // index.
    for (int i = 0; i < 7; ++i) {
        Wochentage[i] = new QCheckBox(QString::fromLatin1(kWochentagTitel[i]), this);
        wochentage->addWidget(Wochentage[i]);
    }
    wochentage->addStretch();

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Ankerpunkt:"), Ankerpunkt);
    form->addRow(QStringLiteral("Termin:"), termin);
    form->addRow(QStringLiteral("Anzeige Tage"), tage);
    form->addRow(QStringLiteral("Wochentage:"), wochentage);
    form->addRow(QStringLiteral("Betriebsstätte:"), Betriebsstaette);
    form->addRow(QStringLiteral("Tierklasse:"), Tierklasse);
    form->addRow(QStringLiteral("Text:"), Text);
    form->addRow(QStringLiteral("Medikament:"), Medikament);
    form->addRow(Erledigen);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const TDialogKnoepfe k = DialogKnoepfe(this, layout, kHilfeKontext);
    // OkClick calls accept last, so an exception from the post leaves the dialog open with the
    // input intact.
    connect(k.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
    resize(480, 380);
}

TfrmTierTermin::~TfrmTierTermin() = default;

int TfrmTierTermin::GespeicherteId() const
{
    return d->gespeichert;
}

db::DataSet &TfrmTierTermin::QRegel() const
{
    return *d->regel;
}

void TfrmTierTermin::Init(db::Transaction &ta, int id)
{
    // Clearing first keeps a second Init from doubling the entries. The "Alle" entry carries no
    // data and has to stay at index 0, which OkClick reads as "no single place".
    Betriebsstaette->clear();
    Betriebsstaette->addItem(QStringLiteral("Alle Betriebsstätten"));
    db::Query staetten(ta, QStringLiteral("SELECT ID, BEZEICHNUNG FROM T_BETRIEBSSTAETTEN"));
    staetten.execute();
    while (staetten.next())
        Betriebsstaette->addItem(
            staetten.field(1).asString().trimmed(), staetten.field(0).asInt(0));
    Medikament->clear();
    // DISTINCT works on the trimmed name, so names that differ only in outer spaces show up once.
    db::Query medikamente(ta,
        QStringLiteral("SELECT DISTINCT TRIM(BEZEICHNUNG) FROM T_MEDIKAMENTE WHERE ANZEIGEN = "
                       "'T' ORDER BY 1 NULLS LAST"));
    medikamente.execute();
    while (medikamente.next())
        Medikament->addItem(medikamente.field(0).asString());

    d->regel = std::make_unique<db::DataSet>(ta);
    db::DataSet &q = *d->regel;
    q.setTable({.table = QStringLiteral("T_TERMINE_EINSTELLUNG"),
        .columns = {QStringLiteral("ANKERPUNKT"), QStringLiteral("TERMIN"), QStringLiteral("VOR"),
            QStringLiteral("NACH"), QStringLiteral("WOCHENTAGE"), QStringLiteral("BETRIEBSSTAETTE"),
            QStringLiteral("TIERKLASSE"), QStringLiteral("TEXT"), QStringLiteral("MEDIKAMENT"),
            QStringLiteral("ERLEDIGEN")},
        .where = QStringLiteral("ID = :ID"),
        .generator = QStringLiteral("G_TERMINE_EINSTELLUNG_ID"),
        .canRemove = false});
    q.setParam(QStringLiteral("ID"), id > 0 ? id : -1);
    q.open();
    // An id above 0 whose row no longer exists also ends here and becomes a new rule. WOCHENTAGE
    // and BETRIEBSSTAETTE are left null, which the widgets show as all seven days and all places.
    if (id <= 0 || q.isEmpty()) {
        q.append();
        q.setValue(QStringLiteral("ANKERPUNKT"), QStringLiteral("GE"));
        q.setValue(QStringLiteral("TERMIN"), db::Value(0));
        q.setValue(QStringLiteral("VOR"), 7);
        q.setValue(QStringLiteral("NACH"), db::Value(0));
        q.setValue(QStringLiteral("TIERKLASSE"), QStringLiteral("AL"));
        q.setValue(QStringLiteral("TEXT"), QStringLiteral("Text"));
        q.setValue(QStringLiteral("ERLEDIGEN"), QStringLiteral("F"));
    }
    // findData gives -1 for an unknown or empty code; qMax turns that into 0, the first entry.
    Ankerpunkt->setCurrentIndex(
        qMax(0, Ankerpunkt->findData(q.field(QStringLiteral("ANKERPUNKT")).asString().trimmed())));
    Termin->setValue(q.field(QStringLiteral("TERMIN")).asInt(0));
    Vor->setValue(q.field(QStringLiteral("VOR")).asInt(7));
    Nach->setValue(q.field(QStringLiteral("NACH")).asInt(0));
    zeigeWochentage(q.field(QStringLiteral("WOCHENTAGE")).asString());
    // Null and an ID that is missing from the list both select index 0, "Alle Betriebsstätten".
    const std::optional<int> stall = q.field(QStringLiteral("BETRIEBSSTAETTE")).toInt();
    Betriebsstaette->setCurrentIndex(stall ? qMax(0, Betriebsstaette->findData(*stall)) : 0);
    Tierklasse->setCurrentIndex(
        qMax(0, Tierklasse->findData(q.field(QStringLiteral("TIERKLASSE")).asString().trimmed())));
    Text->setText(q.field(QStringLiteral("TEXT")).asString().trimmed());
    Medikament->setCurrentText(q.field(QStringLiteral("MEDIKAMENT")).asString().trimmed());
    Erledigen->setChecked(q.field(QStringLiteral("ERLEDIGEN")).asString() == u"T");
}

void TfrmTierTermin::zeigeWochentage(const QString &wochentage)
{
    // Empty parts are dropped, so null, "" and ";" all give an empty list, and that ticks every
    // day. "mo;FR" ticks only Mo and Fr.
    const QStringList codes = wochentage.trimmed().toUpper().split(u';', Qt::SkipEmptyParts);
    for (int i = 0; i < 7; ++i)
        Wochentage[i]->setChecked(
            codes.isEmpty() || codes.contains(QString::fromLatin1(kWochentage[i])));
}

QString TfrmTierTermin::WochentageText() const
{
    // Ticks on Mo and Fr give "MO;FR". No tick gives "", which OkClick stores as NULL and the next
    // Init shows with all boxes ticked.
    QStringList codes;
    for (int i = 0; i < 7; ++i) {
        if (Wochentage[i]->isChecked())
            codes << QString::fromLatin1(kWochentage[i]);
    }
    return codes.join(u';');
}

void TfrmTierTermin::OkClick()
{
    db::DataSet &q = *d->regel;
    // A new rule is still in the insert state from Init; only a loaded row rests in Browse and has
    // to be switched to edit before setValue.
    if (q.state() == db::DataSetState::Browse)
        q.edit();
    q.setValue(QStringLiteral("ANKERPUNKT"), Ankerpunkt->currentData().toString());
    q.setValue(QStringLiteral("TERMIN"), Termin->value());
    q.setValue(QStringLiteral("VOR"), Vor->value());
    q.setValue(QStringLiteral("NACH"), Nach->value());
    q.setValue(QStringLiteral("WOCHENTAGE"), textOderNull(WochentageText()));
    // Index 0 is the entry for all places and is stored as NULL, not as a number.
    q.setValue(QStringLiteral("BETRIEBSSTAETTE"),
        Betriebsstaette->currentIndex() > 0 ? db::Value(Betriebsstaette->currentData().toInt())
                                            : db::Value());
    q.setValue(QStringLiteral("TIERKLASSE"), Tierklasse->currentData().toString());
    q.setValue(QStringLiteral("TEXT"), textOderNull(Text->text()));
    q.setValue(QStringLiteral("MEDIKAMENT"), textOderNull(Medikament->currentText()));
    q.setValue(QStringLiteral("ERLEDIGEN"),
        Erledigen->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    SafePost(q);
    // The ID is read after the post and while the set is still open. Closing the set before accept
    // means that done finds nothing to cancel.
    d->gespeichert = q.field(QStringLiteral("ID")).asInt(-1);
    q.close();
    accept();
}

void TfrmTierTermin::done(int result)
{
    // Accept, reject and the window's close button all pass here. The set may be missing (Init
    // never ran), closed (after OkClick) or in Browse (nothing changed); in the other cases the
    // pending row is dropped before the dialog closes.
    if (d->regel && d->regel->isOpen() && d->regel->state() != db::DataSetState::Browse)
        d->regel->cancel();
    QDialog::done(result);
}
