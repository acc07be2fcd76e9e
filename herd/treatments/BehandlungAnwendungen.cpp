/*
 * Shows the rows of a DataSet as a three-column grid and writes edited cells back into its current
 * row. Signals of the DataSet ask for a redraw, updateProp copies the field values into the items,
 * and setCellText carries typed text the other way without posting it. A date text that cannot be
 * read stays in m_ungueltig beside the DataSet and makes DatumPruefen abort. Keys come in at the
 * grid itself or, through the event filter, at an open cell editor; both paths meet in datumTaste
 * and EnterGedrueckt. Rows appear once setDataSet was called, and posting is left to the owner's
 * Posten callback.
 */
#include "BehandlungAnwendungen.h"

#include "herd/DialogHilfen.h"

#include <controls/HVDateTools.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <controls/SilentAbort.h>
#include <db/DataSet.h>
#include <db/GermanFormat.h>

#include <QCalendarWidget>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The values are column numbers of the grid and also the indexes into feld(), so this order, the
// header labels and the field names have to change together.
enum Spalte { DATUM, VERABREICHUNG, MENGE };

// The size of the columns VERABREICHUNG and MENGE.
constexpr int kTextLaenge = 10;

// There is no bounds check: callers must pass a column from DATUM to MENGE, as setCellText and
// updateProp make sure of.
const QString &feld(int spalte)
{
    static const QString felder[] = {u"DATUM"_s, u"VERABREICHUNG"_s, u"MENGE"_s};
    return felder[spalte];
}

} // namespace

TAnwendungenGrid::TAnwendungenGrid(QWidget *parent)
    : THVCustomGrid(parent)
{
    setObjectName(u"Anwendungen"_s);
    setColumnCount(3);
    setHorizontalHeaderLabels({u"Datum"_s, u"Verabreichung"_s, u"Menge"_s});
    setColumnWidth(DATUM, 80);
    setColumnWidth(VERABREICHUNG, 94);
    setColumnWidth(MENGE, 80);
    horizontalHeader()->setStretchLastSection(true);
    // Moving to another cell takes the DataSet's cursor along. The comparison with currentRow()
    // ends the exchange with the currentRowChanged handler in setDataSet, which moves the grid in
    // the other direction.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row) {
        if (m_ds && row >= 0 && row < m_ds->rowCount() && row != m_ds->currentRow())
            Sicher([&] { m_ds->setCurrentRow(row); });
    });
    connect(this, &THVCustomGrid::ellipsisClicked, this, [this](int spalte) {
        Sicher([&] {
            if (spalte == DATUM)
                DatumWaehlen();
        });
    });
}

TAnwendungenGrid::~TAnwendungenGrid() = default;

// One list serves both the pick list in cellEditor and the check in setCellText, so a route added
// here is offered and accepted at once. setCellText stores a route without testing its length, so
// an entry has to fit into kTextLaenge; the longest, "äußerlich", has 9 characters.
QStringList TAnwendungenGrid::Verabreichungen()
{
    return {u"s. c."_s, u"i. m."_s, u"i. v."_s, u"i. z."_s, u"i. mam."_s, u"oral"_s, u"i. vag."_s,
        u"äußerlich"_s, u"rektal"_s};
}

// Keeps a pointer and takes no ownership, so the DataSet has to stay alive as long as the grid
// works with it.
void TAnwendungenGrid::setDataSet(db::DataSet &anwendungen)
{
    m_ds = &anwendungen;
    // Rows that come or go leave no typed text at another row.
    const auto zeilenAnders = [this] {
        m_ungueltig = {};
        requestUpdate();
    };
    // These three signals can shift the row numbers, which would leave m_ungueltig pointing at a
    // different administration. The signals for changes inside a row, further down, keep the text.
    connect(m_ds, &db::DataSet::reset, this, zeilenAnders);
    connect(m_ds, &db::DataSet::rowInserted, this, zeilenAnders);
    connect(m_ds, &db::DataSet::rowRemoved, this, zeilenAnders);
    connect(m_ds, &db::DataSet::rowChanged, this, [this] { requestUpdate(); });
    connect(m_ds, &db::DataSet::fieldChanged, this, [this] { requestUpdate(); });
    connect(m_ds, &db::DataSet::stateChanged, this, [this] { requestUpdate(); });
    // The grid follows the DataSet's cursor and stays in its column; when it has no current cell
    // yet, currentColumn() is -1 and column 0 is taken.
    connect(m_ds, &db::DataSet::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != currentRow())
            setCurrentCell(row, std::max(currentColumn(), 0));
    });
    requestUpdate();
}

void TAnwendungenGrid::setMengen(const QStringList &mengen)
{
    m_mengen = mengen;
}

// Fills the cells anew from the DataSet. A missing or closed DataSet counts as zero rows, which
// empties the grid; items that exist already are reused.
void TAnwendungenGrid::updateProp()
{
    const int rows = m_ds && m_ds->isOpen() ? m_ds->rowCount() : 0;
    setRowCount(rows);
    for (int r = 0; r < rows; ++r) {
        for (int c = DATUM; c <= MENGE; ++c) {
            QTableWidgetItem *it = item(r, c);
            if (!it) {
                it = new QTableWidgetItem;
                setItem(r, c, it);
            }
            const QVariant wert = db::toVariant(m_ds->value(r, m_ds->fieldIndex(feld(c))));
            // The unreadable text goes before the stored date, so the cell keeps showing what was
            // typed while the DATUM field still holds its former value.
            if (c == DATUM && r == m_ungueltig.row)
                it->setText(m_ungueltig.text);
            else
                it->setText(c == DATUM ? GermanFormat::date(wert.toDate()) : wert.toString());
            it->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
        }
    }
    refreshEditor();
    viewport()->update();
}

THVCellEditor TAnwendungenGrid::cellEditor(int row, int column) const
{
    if (!m_ds || row < 0 || row >= m_ds->rowCount())
        return {.type = THVEditType::etReadOnly};
    switch (column) {
    case DATUM:
        return {.type = THVEditType::etEllipsis};
    case VERABREICHUNG:
        return {.type = THVEditType::etPick,
            .pickList = Verabreichungen(),
            .dropDownRows = 10,
            .maxLength = kTextLaenge};
    case MENGE:
        return {.type = THVEditType::etPick, .pickList = m_mengen, .maxLength = kTextLaenge};
    default:
        return {.type = THVEditType::etReadOnly};
    }
}

bool TAnwendungenGrid::istZelleReadOnly(int, int column) const
{
    return column < DATUM || column > MENGE;
}

// Stores an edited text in the field of its column. The row becomes the DataSet's current one
// first, because setValue and setNull name no row and would otherwise write into another
// administration. The change is not posted here.
void TAnwendungenGrid::setCellText(int row, int column, const QString &text)
{
    if (!m_ds || row < 0 || row >= m_ds->rowCount() || column < DATUM || column > MENGE)
        return;
    Sicher([&] {
        if (m_ds->currentRow() != row)
            m_ds->setCurrentRow(row);
        // A new entry in a date cell replaces the remembered text, whichever row that belonged to;
        // there is room for one such text at a time.
        if (column == DATUM)
            m_ungueltig = {};
        // An emptied cell becomes null in each of the three columns, ahead of the checks below. A
        // null date is therefore accepted here and has to be caught when the row is posted.
        if (text.trimmed().isEmpty()) {
            m_ds->setNull(feld(column));
        } else if (column == DATUM) {
            const std::optional<QDate> datum = DatumAusText(text);
            if (!datum) {
                // Kept as typed to be mended; the stored date is not touched.
                m_ungueltig = {row, text.trimmed()};
                requestUpdate();
                ZeigeFehler(u"%1 ist kein gültiges Datum"_s.arg(text.trimmed()));
                return;
            }
            m_ds->setValue(feld(column), *datum);
        } else if (column == VERABREICHUNG) {
            // The stock book knows only these routes; another spelling is taken as the list
            // writes it, anything else (a route run into by the next text) is refused.
            const QStringList routen = Verabreichungen();
            // simplified() trims the text and folds runs of blanks into one, so "I.  M." is found
            // and stored as "i. m.". A text without the inner blank, "i.m.", matches nothing and
            // is refused.
            const QString getippt = text.simplified();
            const auto it = std::find_if(routen.cbegin(), routen.cend(),
                [&](const QString &r) { return r.compare(getippt, Qt::CaseInsensitive) == 0; });
            if (it == routen.cend()) {
                ZeigeFehler(u"Verabreichung \"%1\" ist keine der vorgesehenen:\n%2"_s.arg(
                    text.trimmed(), routen.join(u", "_s)));
                // Unlike a bad date, a refused route is not remembered; the redraw brings the
                // stored value back into the cell.
                requestUpdate();
                return;
            }
            m_ds->setValue(feld(column), *it);
        } else if (text.trimmed().size() > kTextLaenge) {
            // Refused, not cut: the stock book must hold what was given.
            ZeigeFehler(u"%1 darf höchstens %2 Zeichen lang sein."_s
                            .arg(horizontalHeaderItem(column)->text())
                            .arg(kTextLaenge));
            requestUpdate();
            return;
        } else {
            m_ds->setValue(feld(column), text.trimmed());
        }
    });
}

// Gives an invalid date when there is no DataSet, no current row or a null in the field. Callers
// test isValid() and fall back to the program date.
QDate TAnwendungenGrid::zeilenDatum() const
{
    if (!m_ds || m_ds->currentRow() < 0)
        return {};
    return m_ds->field(u"DATUM"_s).asDate().value_or(QDate());
}

// The common way for the date keys and the date dialog to write. An invalid date changes nothing,
// and a valid one also clears the unreadable text of this row, since it would otherwise still
// cover the new date and block storing.
void TAnwendungenGrid::setzeDatum(const QDate &datum)
{
    if (m_ds && m_ds->currentRow() >= 0 && datum.isValid()) {
        if (m_ungueltig.row == m_ds->currentRow())
            m_ungueltig = {};
        m_ds->setValue(u"DATUM"_s, datum);
    }
}

// Has to run before a post: the DataSet knows nothing of the unreadable text and would store the
// former date without complaint. It returns normally when no such text is held.
void TAnwendungenGrid::DatumPruefen()
{
    if (m_ungueltig.row < 0)
        return;
    // If the row is not in the grid, the focus stays where it is, but the message and the abort
    // still follow.
    if (m_ungueltig.row < rowCount()) {
        setFocus(Qt::OtherFocusReason);
        setCurrentCell(m_ungueltig.row, DATUM);
    }
    ZeigeFehler(u"%1 ist kein gültiges Datum"_s.arg(m_ungueltig.text));
    throw SilentAbort();
}

// An empty date counts from the program date, so a first step of 1 gives the day after it and not
// the program date itself.
void TAnwendungenGrid::DatumSchritt(int tage)
{
    const QDate d = zeilenDatum();
    setzeDatum((d.isValid() ? d : ProgrammDatum()).addDays(tage));
}

void TAnwendungenGrid::DatumHeute()
{
    setzeDatum(ProgrammDatum());
}

void TAnwendungenGrid::DatumWaehlen()
{
    QDialog dialog(this);
    dialog.setWindowTitle(u"Datum wählen"_s);
    auto *kalender = new QCalendarWidget(&dialog);
    const QDate start = zeilenDatum();
    kalender->setSelectedDate(start.isValid() ? start : ProgrammDatum());
    auto *knoepfe = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    auto *layout = new QVBoxLayout(&dialog);
    layout->addWidget(kalender);
    layout->addWidget(knoepfe);
    connect(knoepfe, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(knoepfe, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    // A double click or Enter on a day accepts the dialog directly. Leaving by Cancel keeps the
    // date as it was.
    connect(kalender, &QCalendarWidget::activated, &dialog, &QDialog::accept);
    if (dialog.exec() == QDialog::Accepted)
        setzeDatum(kalender->selectedDate());
}

// Works on the grid's current cell, so an open editor must have handed over its text before this
// is called, as eventFilter does; otherwise the tests below would see the old content.
void TAnwendungenGrid::EnterGedrueckt()
{
    const int row = currentRow();
    switch (currentColumn()) {
    case DATUM:
        if (m_ungueltig.row == row)
            break; // stays to be mended
        setCurrentCell(row, VERABREICHUNG);
        // An empty route opens its pick list. The call is queued so that the list comes up after
        // the present key event has been dealt with.
        if (item(row, VERABREICHUNG) && item(row, VERABREICHUNG)->text().isEmpty())
            QMetaObject::invokeMethod(
                this, [this] { dropDown(true); }, Qt::QueuedConnection);
        break;
    case VERABREICHUNG:
        setCurrentCell(row, MENGE);
        break;
    case MENGE:
        // An exception from Posten leaves this method, so a row that fails its checks keeps the
        // cursor and neither the next row nor AmEnde is reached.
        if (Posten)
            Posten();
        // With three rows, Enter in row 1 goes to row 2; in row 2 the test 3 < 3 fails and AmEnde
        // is called.
        if (row + 1 < rowCount())
            setCurrentCell(row + 1, DATUM);
        else if (AmEnde)
            AmEnde();
        break;
    default:
        break;
    }
}

// Returns true when the key was used. Outside the date column it uses none, so Up and Down keep
// their normal meaning there. Up means a later day, Down an earlier one.
bool TAnwendungenGrid::datumTaste(int key)
{
    if (currentColumn() != DATUM)
        return false;
    switch (key) {
    case Qt::Key_Up:
        DatumSchritt(1);
        return true;
    case Qt::Key_Down:
        DatumSchritt(-1);
        return true;
    case Qt::Key_F12:
        DatumHeute();
        return true;
    default:
        return false;
    }
}

void TAnwendungenGrid::keyPressEvent(QKeyEvent *event)
{
    bool genommen = false;
    Sicher([&] {
        // Alt+Down needs its own test because the branch below accepts keys without modifiers,
        // where Down steps the date back by a day.
        if (event->modifiers() == Qt::AltModifier && event->key() == Qt::Key_Down
            && currentColumn() == DATUM) {
            DatumWaehlen();
            genommen = true;
        } else if (event->modifiers() == Qt::NoModifier) {
            genommen = datumTaste(event->key());
            if (!genommen && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
                EnterGedrueckt();
                genommen = true;
            }
        }
    });
    if (!genommen)
        THVCustomGrid::keyPressEvent(event);
}

// Acts on key presses of direct children of the viewport, where the cell editors live, and leaves
// other events to the base class. Returning true keeps the key from the editor.
bool TAnwendungenGrid::eventFilter(QObject *object, QEvent *event)
{
    if (event->type() == QEvent::KeyPress && object->isWidgetType()
        && static_cast<QWidget *>(object)->parentWidget() == viewport()) {
        auto *editor = static_cast<QWidget *>(object);
        auto *k = static_cast<QKeyEvent *>(event);
        // Enter on the number pad carries KeypadModifier; without this mask it would not count as
        // plain Enter.
        const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
        bool genommen = false;
        Sicher([&] {
            if ((k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter)
                && mods == Qt::NoModifier) {
                // Stored and closed here, before the delegate would close the editor once more
                // after the grid has moved on.
                commitData(editor);
                closeEditor(editor, QAbstractItemDelegate::NoHint);
                // Set before EnterGedrueckt, so the key counts as used even when posting ends in
                // an exception. The editor is closed by then and must not get the key again.
                genommen = true;
                EnterGedrueckt();
            } else if (currentColumn() == DATUM) {
                if (k->modifiers() == Qt::AltModifier && k->key() == Qt::Key_Down) {
                    DatumWaehlen();
                    genommen = true;
                } else if (k->modifiers() == Qt::NoModifier) {
                    genommen = datumTaste(k->key());
                }
            }
        });
        if (genommen)
            return true;
    }
    return THVCustomGrid::eventFilter(object, event);
}

bool TAnwendungenGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    const bool offen = THVCustomGrid::edit(index, trigger, event);
    // Enter and the date keys reach the grid before the editor (and its delegate) use them.
    if (offen) {
        // The filter can be installed only now, because the editor widget comes into being when
        // the base class opens the cell.
        if (QWidget *editor = indexWidget(index)) {
            editor->installEventFilter(this);
            // A choice from the open pick list (Enter or a click) is taken and the row goes on
            // as Enter goes on: the next text lands in the next cell, not behind the choice.
            if (auto *pick = qobject_cast<QComboBox *>(editor)) {
                connect(pick, &QComboBox::activated, this,
                    [this, pick, wo = QPersistentModelIndex(index)] {
                        // Queued so that the combo box finishes handling the choice before its
                        // editor is committed and closed.
                        QMetaObject::invokeMethod(
                            this,
                            [this, p = QPointer<QComboBox>(pick), wo] {
                                // By the time the queued call runs, the editor may be deleted, its
                                // row removed or the cursor moved on. The guarded pointer and the
                                // persistent index detect this, and the cursor does not advance a
                                // second time.
                                if (!p || !wo.isValid() || indexWidget(wo) != p
                                    || currentIndex() != QModelIndex(wo))
                                    return;
                                Sicher([&] {
                                    commitData(p);
                                    closeEditor(p, QAbstractItemDelegate::NoHint);
                                    EnterGedrueckt();
                                });
                            },
                            Qt::QueuedConnection);
                    });
            }
        }
    }
    return offen;
}
