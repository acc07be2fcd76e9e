/*
 * Marks one occurrence of an appointment as done, with a date and a remark, in a transaction the
 * dialog owns. Init starts that transaction, stores which occurrence is meant and fills the labels
 * and the list of earlier remarks. OkClick checks the input, runs the update for a fixed or a
 * per-animal appointment and commits only if a row was changed. The animal id set by Init selects
 * between the two kinds throughout: below 1 means a fixed appointment.
 */
#include "FTerminErledigen.h"

#include "herd/BemerkungsWahl.h"
#include "herd/DialogHilfen.h"
#include "FFesterTermin.h"

#include <controls/HVDateEdit.h>
#include <controls/HVDateTools.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/TextList.h>
#include <core/data/Datenmodul.h>
#include <db/Field.h>
#include <db/Query.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kHilfeKontext = 13200; // the appointments
constexpr int kBemerkungTierMax = 1000; // T_TERMINE_ERLEDIGEN.BEMERKUNG

} // namespace

struct TfrmTerminErledigen::Private
{
    QDate termin;
    int terminId = 0;
    int tier = 0;
    // The appointment's trimmed text, loaded by Init for the label and written again into the row
    // of a per-animal occurrence.
    QString text;
    // The full remarks, in the same order as the entries of BemerkungWahl; a combo box index is
    // used directly as an index into this list.
    TTextList bemerkungen;
    std::unique_ptr<db::Transaction> ta;
};

TfrmTerminErledigen::TfrmTerminErledigen(QWidget *owner)
    : QDialog(owner)
    , Erledigt(new THVDateEdit(this))
    , BemerkungWahl(new QComboBox(this))
    , Bemerkung(new QPlainTextEdit(this))
    , TierLabel(new QLabel(this))
    , TerminLabel(new QLabel(this))
    , d(std::make_unique<Private>())
{
    setObjectName(QStringLiteral("frmTerminErledigen"));
    setWindowTitle(QStringLiteral("Termin erledigen"));
    d->ta = std::make_unique<db::Transaction>(
        DM->Datenbank(), db::TransactionOptions{}, QStringLiteral("TAErledigen"));
    BemerkungWahl->setMaxVisibleItems(10);
    QFont fett = TerminLabel->font();
    fett.setBold(true);
    TerminLabel->setFont(fett);

    auto *form = new QFormLayout;
    form->addRow(TierLabel);
    form->addRow(TerminLabel);
    form->addRow(QStringLiteral("Erledigt:"), Erledigt);
    form->addRow(QStringLiteral("Bemerkung:"), BemerkungWahl);
    form->addRow(Bemerkung);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const TDialogKnoepfe k = DialogKnoepfe(this, layout, kHilfeKontext);
    connect(k.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
    // activated reports only a choice made by the user. Filling the box or resetting its index
    // therefore does not overwrite the remark field.
    connect(BemerkungWahl, &QComboBox::activated, this,
        [this](int index) { bemerkungGewaehlt(index); });
    resize(420, 300);
}

TfrmTerminErledigen::~TfrmTerminErledigen() = default;

const TTextList &TfrmTerminErledigen::Bemerkungen() const
{
    return d->bemerkungen;
}

void TfrmTerminErledigen::Init(const QDate &termin, int terminId, int tier)
{
    d->termin = termin;
    d->terminId = terminId;
    d->tier = tier;
    Erledigt->setDate(ProgrammDatum());
    Bemerkung->clear();
    // Init can be called again on the same dialog; a transaction still running is then reused. It
    // has to be active before bemerkungenLaden, which already queries in it.
    if (!d->ta->isActive())
        d->ta->start();
    bemerkungenLaden();

    db::Transaction &ta = *d->ta;
    QString text;
    // The id means a different table in each case: T_TERMINE for a fixed appointment,
    // T_TERMINE_EINSTELLUNG, the rule, for a per-animal one.
    if (tier < 1) {
        TierLabel->clear();
        db::Query q(ta, QStringLiteral("SELECT TEXT FROM T_TERMINE WHERE ID = :ID"));
        q.setParam(QStringLiteral("ID"), terminId);
        text = db::Field(QString(), q.scalar()).asString();
    } else {
        db::Query tierQ(ta,
            QStringLiteral("SELECT KNRDISPLAY, NAME, NUMMER FROM V_STAMMDATEN_EX WHERE ID = :ID"));
        tierQ.setParam(QStringLiteral("ID"), tier);
        tierQ.execute();
        QStringList teile;
        // An animal that is not found leaves the list empty, and with it the label. An empty
        // column keeps its place: a missing name gives "number, , 12".
        if (tierQ.next()) {
            for (int i = 0; i < 3; ++i)
                teile << tierQ.field(i).asString().trimmed();
        }
        TierLabel->setText(teile.join(QStringLiteral(", ")));
        db::Query q(ta, QStringLiteral("SELECT TEXT FROM T_TERMINE_EINSTELLUNG WHERE ID = :ID"));
        q.setParam(QStringLiteral("ID"), terminId);
        text = db::Field(QString(), q.scalar()).asString();
    }
    d->text = text.trimmed();
    // For the program date the label reads "Heute: Impfung", for another day "03.05.2024:
    // Impfung".
    TerminLabel->setText(termin == ProgrammDatum()
            ? QString(QStringLiteral("Heute: ") + d->text)
            : termin.toString(QStringLiteral("dd.MM.yyyy")) + QStringLiteral(": ") + d->text);
}

// Collects the remarks from both tables without duplicates. Those of per-animal occurrences come
// first, then those of fixed appointments that are new, each group in alphabetical order.
void TfrmTerminErledigen::bemerkungenLaden()
{
    d->bemerkungen.Clear();
    BemerkungWahl->clear();
    for (const QString &sql :
        {QStringLiteral("SELECT BEMERKUNG FROM T_TERMINE_ERLEDIGEN\n"
                        "WHERE BEMERKUNG IS NOT NULL ORDER BY BEMERKUNG NULLS LAST"),
            QStringLiteral("SELECT BEMERKUNG FROM T_TERMINE\n"
                           "WHERE BEMERKUNG IS NOT NULL ORDER BY BEMERKUNG NULLS LAST")}) {
        db::Query q(*d->ta, sql);
        q.execute();
        while (q.next()) {
            const QString bemerkung = q.field(0).asString();
            // A duplicate must be skipped for the list and the combo box together, otherwise their
            // indexes would drift apart.
            if (d->bemerkungen.Find(bemerkung) >= 0)
                continue;
            d->bemerkungen.Add(bemerkung);
            // The box shows the display form of the remark, while the list keeps the stored
            // wording that a selection puts into the field.
            BemerkungWahl->addItem(TBemerkungsWahl::anzeige(bemerkung));
        }
    }
    // Adding the first entry made it the current one; without this reset the box would appear to
    // have a remark chosen.
    BemerkungWahl->setCurrentIndex(-1);
}

// Replaces whatever is in the remark field with the full stored text, not with the display form.
void TfrmTerminErledigen::bemerkungGewaehlt(int index)
{
    if (index >= 0 && index < d->bemerkungen.Count())
        Bemerkung->setPlainText(d->bemerkungen.GetItems(index));
}

// Each failed check returns with the dialog and its transaction still open, so the user can
// correct the input and press "Ok" again.
void TfrmTerminErledigen::OkClick()
{
    db::Transaction &ta = *d->ta;
    if (Erledigt->text().trimmed().isEmpty()) {
        ZeigeFehler(QStringLiteral("Geben Sie ein, wann der Termin erledigt wurde."));
        Erledigt->setFocus();
        return;
    }
    if (TerminDatumFalsch(Erledigt, true))
        return;
    // An empty or unreadable text has been refused above, so there is a date to dereference.
    const QDate erledigt = *DatumAusText(Erledigt->text());
    // A mistyped future year would keep the appointment quiet until then.
    if (erledigt > ProgrammDatum()) {
        ZeigeFehler(QStringLiteral("Das Datum \"Erledigt\" liegt in der Zukunft."));
        Erledigt->setFocus();
        return;
    }
    const QString bemerkung = Bemerkung->toPlainText().trimmed();
    // The limit belongs to the per-animal table, so a fixed appointment is not held to it. Exactly
    // 1000 characters pass, 1001 are refused; they are counted after trimming.
    if (d->tier >= 1 && bemerkung.size() > kBemerkungTierMax) {
        ZeigeFehler(QStringLiteral("Die Bemerkung ist %1 Zeichen lang; erlaubt sind höchstens "
                                   "%2 Zeichen.")
                        .arg(bemerkung.size())
                        .arg(kBemerkungTierMax));
        Bemerkung->setFocus();
        return;
    }
    int geaendert = 0;
    // ERLEDIGT_TERMIN only moves forward. If 10.05. is stored, marking 03.05. keeps 10.05. and
    // marking 17.05. sets 17.05. COALESCE is needed because MAXVALUE gives NULL as soon as one
    // argument is NULL, which is the case before the first marking.
    if (d->tier < 1) {
        // The marked occurrence closes itself and the earlier ones, never a later one already
        // closed; a marked appointment is listed as done again.
        db::Query q(ta,
            QStringLiteral("UPDATE T_TERMINE SET ERLEDIGT = :ERLEDIGT, BEMERKUNG = "
                           ":BEMERKUNG,\nERLEDIGT_TERMIN = MAXVALUE(COALESCE(ERLEDIGT_TERMIN, "
                           "CAST(:TERMIN AS DATE)), CAST(:TERMIN AS DATE)), AUSGEBLENDET = NULL\n"
                           "WHERE ID = :TERMIN_ID"));
        q.setParam(QStringLiteral("ERLEDIGT"), erledigt);
        q.setParam(QStringLiteral("TERMIN"), d->termin);
        q.setParam(QStringLiteral("BEMERKUNG"), bemerkung);
        q.setParam(QStringLiteral("TERMIN_ID"), d->terminId);
        q.execute();
        geaendert = q.rowsAffected();
    } else {
        // The database creates the occurrence's row when it is due; then it is marked.
        db::Query anlegen(ta,
            QStringLiteral("EXECUTE PROCEDURE P_DO_TERMIN_ANLEGEN(:ID, :TERMIN, :TIER, :HEUTE)"));
        anlegen.setParam(QStringLiteral("ID"), d->terminId);
        anlegen.setParam(QStringLiteral("TERMIN"), d->termin);
        anlegen.setParam(QStringLiteral("TIER"), d->tier);
        anlegen.setParam(QStringLiteral("HEUTE"), ProgrammDatum());
        // Has to run before the update, which only changes an existing row and would otherwise
        // find none for an occurrence not yet stored.
        anlegen.execute();
        db::Query q(ta,
            QStringLiteral("UPDATE T_TERMINE_ERLEDIGEN SET ERLEDIGT = :ERLEDIGT, TEXT = :TEXT,\n"
                           "BEMERKUNG = :BEMERKUNG, AUSGEBLENDET = NULL WHERE TERMIN_ID = "
                           ":TERMIN_ID AND\nTERMIN = :TERMIN AND TIER = :TIER"));
        // The rule's text is copied into the occurrence's row, and the row is found by rule, date
        // and animal together.
        q.setParam(QStringLiteral("ERLEDIGT"), erledigt);
        q.setParam(QStringLiteral("TEXT"), d->text);
        q.setParam(QStringLiteral("BEMERKUNG"), bemerkung);
        q.setParam(QStringLiteral("TERMIN_ID"), d->terminId);
        q.setParam(QStringLiteral("TERMIN"), d->termin);
        q.setParam(QStringLiteral("TIER"), d->tier);
        q.execute();
        geaendert = q.rowsAffected();
    }
    // No row matched. The rollback also takes back whatever the procedure did, and the dialog
    // closes because another try with the same occurrence has no prospect.
    if (geaendert == 0) {
        ta.rollback();
        ZeigeFehler(QStringLiteral("Der Termin konnte nicht als erledigt gespeichert werden:\n"
                                   "Es gibt ihn nicht mehr oder er ist heute nicht fällig."));
        reject();
        return;
    }
    // Committed before accept, so an accepted dialog means that the marking is stored.
    ta.commit();
    accept();
}
