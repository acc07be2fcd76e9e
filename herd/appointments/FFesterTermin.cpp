/*
 * Loads one row of T_TERMINE into input fields and writes it back together with at most one
 * repetition row from T_TERMINE_WIEDERHOLEN. Init must run first: it takes the caller's
 * transaction, opens the data set and remembers the repetition's id. OkClick checks the dates,
 * posts the appointment and uses that id to choose between insert, update and delete. Leaving the
 * dialog in another way drops the pending edit in done. The date check at the top is a free
 * function, so other dialogs can use it too.
 */
#include "FFesterTermin.h"

#include "herd/DialogHilfen.h"

#include <controls/DBTools.h>
#include <controls/HVDateEdit.h>
#include <controls/HVDateTools.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/Query.h>
#include <db/TableSql.h>
#include <db/Transaction.h>

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {
constexpr int kHilfeKontext = 13210;

// QSpinBox clamps to its range, so neither typing nor setValue can produce a negative number or
// one above max.
QSpinBox *zahl(QWidget *parent, int max)
{
    auto *box = new QSpinBox(parent);
    box->setRange(0, max);
    return box;
}
} // namespace

bool TerminDatumFalsch(THVDateEdit *edit, bool pflicht)
{
    // DatumPruefen returns true when it refuses the text, so no second message follows for the
    // same input.
    if (DatumPruefen(edit->text(), edit, pflicht))
        return true;
    const std::optional<QDate> datum = DatumAusText(edit->text());
    // No date at this point means an empty field that is not required, which is accepted. Both
    // limits are inclusive: with a program date of 10.05.2024, 01.01.1900 and 10.05.2124 pass,
    // while 31.12.1899 and 11.05.2124 are refused.
    if (!datum || (*datum >= QDate(1900, 1, 1) && *datum <= ProgrammDatum().addYears(100)))
        return false;
    ZeigeFehler(QStringLiteral("Das Datum %1 liegt vor 1900 oder mehr als 100 Jahre in der "
                               "Zukunft.")
                    .arg(datum->toString(QStringLiteral("dd.MM.yyyy"))));
    edit->setFocus(Qt::OtherFocusReason);
    return true;
}

struct TfrmFesterTermin::Private
{
    // Borrowed from the caller of Init; it has to outlive the dialog's use of it.
    db::Transaction *ta = nullptr;
    int gespeichert = -1;
    // Created in Init and not in the constructor, because a data set needs the transaction it
    // works in.
    std::unique_ptr<db::DataSet> termin;
    // Id of the repetition row found by Init, -1 when the appointment has none. OkClick decides by
    // its sign whether a row has to be inserted or already exists.
    int wiederholenId = -1;
};

TfrmFesterTermin::TfrmFesterTermin(QWidget *owner)
    : QDialog(owner)
    , Datum(new THVDateEdit(this))
    , Vor(zahl(this, 100))
    , Nach(zahl(this, 100))
    , Text(new QComboBox(this))
    , Erledigen(new QCheckBox(QStringLiteral("Termin erledigen"), this))
    , Bemerkung(new QPlainTextEdit(this))
    , Wiederholen(new QCheckBox(QStringLiteral("Wiederholen"), this))
    , Intervall(zahl(this, 999))
    , IntervallArt(new QComboBox(this))
    , Bis(new THVDateEdit(this))
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("frmFesterTermin"));
    setWindowTitle(QStringLiteral("Fester Termin"));
    // This has to come first: a combo box that is not editable has no line edit to limit.
    Text->setEditable(true);
    Text->lineEdit()->setMaxLength(50);
    // The order is binding: Init and OkClick translate the index into the stored letter, 0 = T, 1
    // = W, 2 = M.
    IntervallArt->addItems(
        {QStringLiteral("Tage"), QStringLiteral("Wochen"), QStringLiteral("Monate")});

    auto *tage = new QHBoxLayout;
    tage->addWidget(new QLabel(QStringLiteral("Anzeige Tage  vor:"), this));
    tage->addWidget(Vor);
    tage->addWidget(new QLabel(QStringLiteral("nach:"), this));
    tage->addWidget(Nach);
    tage->addStretch();
    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datum:"), Datum);
    form->addRow(tage);
    form->addRow(QStringLiteral("Text:"), Text);
    form->addRow(Erledigen);
    form->addRow(QStringLiteral("Bemerkung:"), Bemerkung);

    auto *gruppe = new QGroupBox(this);
    auto *wiederholung = new QHBoxLayout(gruppe);
    wiederholung->addWidget(Wiederholen);
    wiederholung->addWidget(new QLabel(QStringLiteral("Intervall"), this));
    wiederholung->addWidget(Intervall);
    wiederholung->addWidget(IntervallArt);
    wiederholung->addWidget(new QLabel(QStringLiteral("bis"), this));
    wiederholung->addWidget(Bis);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(gruppe);
    const TDialogKnoepfe k = DialogKnoepfe(this, layout, kHilfeKontext);
    connect(k.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
    auto schalten = [this] {
        for (QWidget *w : std::initializer_list<QWidget *>{Intervall, IntervallArt, Bis})
            w->setEnabled(Wiederholen->isChecked());
    };
    connect(Wiederholen, &QCheckBox::toggled, this, schalten);
    // toggled fires only on a change, so the initial unticked state has to be applied by hand.
    schalten();
    resize(520, 360);
}

// Defined here because the unique_ptr can delete Private only where the struct is complete.
TfrmFesterTermin::~TfrmFesterTermin() = default;

int TfrmFesterTermin::GespeicherteId() const
{
    return d->gespeichert;
}

// Valid only after Init; before that there is no data set to refer to.
db::DataSet &TfrmFesterTermin::QTermin() const
{
    return *d->termin;
}

void TfrmFesterTermin::Init(db::Transaction &ta, int id)
{
    d->ta = &ta;
    d->termin = std::make_unique<db::DataSet>(ta);
    db::DataSet &q = *d->termin;
    q.setTable({.table = QStringLiteral("T_TERMINE"),
        .columns = {QStringLiteral("DATUM"), QStringLiteral("VOR"), QStringLiteral("NACH"),
            QStringLiteral("TEXT"), QStringLiteral("ERLEDIGT"), QStringLiteral("BEMERKUNG"),
            QStringLiteral("ERLEDIGEN")},
        .where = QStringLiteral("ID = :ID"),
        .generator = QStringLiteral("G_TERMINE_ID"),
        .canRemove = false});
    // For a new appointment the query runs with -1, so both cases open the data set in the same
    // way.
    q.setParam(QStringLiteral("ID"), id > 0 ? id : -1);
    q.open();

    Text->clear();
    db::Query texte(
        ta, QStringLiteral("SELECT DISTINCT TEXT FROM T_TERMINE ORDER BY TEXT NULLS LAST"));
    texte.execute();
    // The first item added to an empty combo box becomes the current one and fills the edit line.
    // The text is therefore set after this loop, also for a new appointment, where it is emptied
    // again.
    while (texte.next()) {
        const QString t = texte.field(0).asString().trimmed();
        if (!t.isEmpty())
            Text->addItem(t);
    }
    Wiederholen->setChecked(false);
    d->wiederholenId = -1;

    // An id whose row no longer exists ends up here as well and is treated as a new appointment.
    if (id <= 0 || q.isEmpty()) {
        q.append();
        q.setValue(QStringLiteral("VOR"), 7);
        q.setValue(QStringLiteral("NACH"), db::Value(0));
        q.setValue(QStringLiteral("ERLEDIGEN"), QStringLiteral("F"));
        Datum->setDate(std::nullopt);
        Text->setCurrentText(QString());
    } else {
        Datum->setDate(q.field(QStringLiteral("DATUM")).asDate());
        Text->setCurrentText(q.field(QStringLiteral("TEXT")).asString().trimmed());
        Bemerkung->setPlainText(q.field(QStringLiteral("BEMERKUNG")).asString());
        db::Query w(ta,
            QStringLiteral("SELECT ID, INTERVALL, INTERVALL_ART, BIS FROM "
                           "T_TERMINE_WIEDERHOLEN WHERE TERMIN_ID = :ID"));
        w.setParam(QStringLiteral("ID"), id);
        w.execute();
        // Only the first repetition row is read; an appointment without one leaves the box
        // unticked and the id at -1.
        if (w.next() && w.field(0).toInt()) {
            d->wiederholenId = w.field(0).asInt(-1);
            Intervall->setValue(w.field(1).asInt(0));
            const QString art = w.field(2).asString().trimmed();
            // Anything other than W or M, an empty value included, counts as days.
            IntervallArt->setCurrentIndex(art == u"W" ? 1 : (art == u"M" ? 2 : 0));
            Bis->setDate(w.field(3).asDate());
            Wiederholen->setChecked(true);
        }
    }
    // Read from the data set in both cases, so a new appointment shows the 7 and 0 set above; the
    // same numbers stand in for missing values in a stored row.
    Vor->setValue(q.field(QStringLiteral("VOR")).asInt(7));
    Nach->setValue(q.field(QStringLiteral("NACH")).asInt(0));
    Erledigen->setChecked(q.field(QStringLiteral("ERLEDIGEN")).asString() == u"T");
}

void TfrmFesterTermin::OkClick()
{
    const bool wiederholen = Wiederholen->isChecked();
    // The end date is checked only while the repetition is ticked, so text left in the disabled
    // field cannot block "Ok". It may be empty, the start date may not.
    if (TerminDatumFalsch(Datum, true) || (wiederholen && TerminDatumFalsch(Bis, false)))
        return;
    // An end before the start would hide the appointment altogether.
    const std::optional<QDate> bisDatum = DatumAusText(Bis->text());
    // The start date can be dereferenced because the check above has refused an empty or
    // unreadable one. Equal dates pass: start and end on 10.05. are accepted, an end on 09.05. is
    // not.
    if (wiederholen && bisDatum && *bisDatum < *DatumAusText(Datum->text())) {
        ZeigeFehler(QStringLiteral("Das Datum \"bis\" liegt vor dem Datum des Termins."));
        Bis->setFocus(Qt::OtherFocusReason);
        return;
    }
    db::DataSet &q = *d->termin;
    // A loaded row is still in browse state and must be switched to editing. A row appended by
    // Init already accepts values.
    if (q.state() == db::DataSetState::Browse)
        q.edit();
    q.setValue(QStringLiteral("DATUM"), Datum->date() ? db::Value(*Datum->date()) : db::Value());
    q.setValue(QStringLiteral("VOR"), Vor->value());
    q.setValue(QStringLiteral("NACH"), Nach->value());
    const QString text = Text->currentText().trimmed();
    // A text of blanks only is stored as NULL, not as an empty string.
    q.setValue(QStringLiteral("TEXT"), text.isEmpty() ? db::Value() : db::Value(text));
    q.setValue(QStringLiteral("ERLEDIGEN"),
        Erledigen->isChecked() ? QStringLiteral("T") : QStringLiteral("F"));
    const QString bemerkung = Bemerkung->toPlainText();
    q.setValue(
        QStringLiteral("BEMERKUNG"), bemerkung.isEmpty() ? db::Value() : db::Value(bemerkung));
    SafePost(q);
    // Read after the post, because the repetition row below refers to the appointment by this id.
    d->gespeichert = q.field(QStringLiteral("ID")).asInt(-1);

    const int terminId = d->gespeichert;
    static const char *const kArten[] = {"T", "W", "M"};
    // The bound keeps the array access valid: an index of -1, no selection, becomes 0 and gives T.
    const QString art = QString::fromLatin1(kArten[qBound(0, IntervallArt->currentIndex(), 2)]);
    // NULL stands for a repetition without an end.
    const db::Value bis = Bis->date() ? db::Value(*Bis->date()) : db::Value();
    // Ticked without a stored row inserts, ticked with one updates, unticked with one deletes.
    // Unticked without a row needs no statement.
    if (d->wiederholenId < 0 && Wiederholen->isChecked()) {
        db::Query w(*d->ta,
            QStringLiteral("INSERT INTO T_TERMINE_WIEDERHOLEN (TERMIN_ID, "
                           "INTERVALL, INTERVALL_ART, BIS) VALUES (:TERMIN_ID, "
                           ":INTERVALL, :ART, :BIS);"));
        w.setParam(QStringLiteral("TERMIN_ID"), terminId);
        w.setParam(QStringLiteral("INTERVALL"), Intervall->value());
        w.setParam(QStringLiteral("ART"), art);
        w.setParam(QStringLiteral("BIS"), bis);
        w.execute();
    } else if (d->wiederholenId >= 0 && Wiederholen->isChecked()) {
        db::Query w(*d->ta,
            QStringLiteral("UPDATE T_TERMINE_WIEDERHOLEN SET INTERVALL = "
                           ":INTERVALL,INTERVALL_ART = :ART,BIS = :BIS WHERE "
                           "(ID = :ID);"));
        w.setParam(QStringLiteral("INTERVALL"), Intervall->value());
        w.setParam(QStringLiteral("ART"), art);
        w.setParam(QStringLiteral("BIS"), bis);
        w.setParam(QStringLiteral("ID"), d->wiederholenId);
        w.execute();
    } else if (d->wiederholenId >= 0) {
        db::Query w(*d->ta, QStringLiteral("DELETE FROM T_TERMINE_WIEDERHOLEN WHERE (ID = :ID);"));
        w.setParam(QStringLiteral("ID"), d->wiederholenId);
        w.execute();
    }
    // Closed before accept, which ends in done: there an open data set outside browse state would
    // be cancelled.
    q.close();
    accept();
}

void TfrmFesterTermin::done(int result)
{
    // Reached by "Ok", cancel and Escape alike. An appended or edited row that was not posted is
    // discarded here, and the caller's transaction stays as it is. The pointer is null if Init
    // never ran.
    if (d->termin && d->termin->isOpen() && d->termin->state() != db::DataSetState::Browse)
        d->termin->cancel();
    QDialog::done(result);
}
