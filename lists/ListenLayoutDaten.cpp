/*
 * Keeps the layout rows of a list in memory while a dialog edits them, and converts between column
 * values and the controls that show them. lesen fills the rows, setzen changes a value and marks
 * its row, and schreiben sends the marked rows back in the caller's transaction. The second half
 * serves the grids: GitterEnterEinrichten hangs an event filter on a grid, and AuswahlZelle passes
 * the same filter to the pick lists it creates. The filter must therefore be set up before the
 * cells are filled.
 */
#include "ListenLayoutDaten.h"

#include <controls/Meldungen.h>
#include <controls/MessageRequest.h>
#include <db/Field.h>
#include <db/Query.h>

#include <QCheckBox>
#include <QComboBox>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>

using namespace Qt::StringLiterals;

// The statement needs a parameter :LISTE and must select ID as well, because schreiben finds the
// row again by that column. Rows and change flags are appended in pairs and share their index.
void TLayoutZeilen::lesen(db::Transaction &ta, const QString &sql, int liste)
{
    zeilen.clear();
    geaendert.clear();
    db::Query q(ta, sql);
    q.setParam(u"LISTE"_s, liste);
    q.execute();
    while (q.next()) {
        Zeile z;
        for (int i = 0; i < q.columnCount(); ++i)
            z.insert(q.columnName(i), q.value(i));
        zeilen.append(z);
        geaendert.append(false);
    }
}

void TLayoutZeilen::schreiben(
    db::Transaction &ta, const QString &tabelle, const QStringList &spalten)
{
    QStringList setzen;
    // Column BREITE becomes "BREITE = :BREITE", so the parameter has the column's name and can be
    // set from the row map below.
    for (const QString &s : spalten)
        setzen.append(s + u" = :"_s + s);
    db::Query q(ta, u"UPDATE %1 SET %2 WHERE ID = :ID"_s.arg(tabelle, setzen.join(u", "_s)));
    for (qsizetype i = 0; i < zeilen.size(); ++i) {
        if (!geaendert.at(i))
            continue;
        for (const QString &s : spalten)
            q.setParam(s, zeilen.at(i).value(s));
        q.setParam(u"ID"_s, zeilen.at(i).value(u"ID"_s));
        q.execute();
        // With the flag cleared, a second call writes only the rows changed since this one.
        geaendert[i] = false;
    }
}

QString TLayoutZeilen::text(int zeile, const QString &spalte) const
{
    // A row index outside the list is read as an empty row instead of failing, which spares
    // callers the check when nothing is selected.
    return db::Field({}, zeilen.value(zeile).value(spalte)).asString().trimmed();
}

void TLayoutZeilen::setzen(int zeile, const QString &spalte, const db::Value &wert)
{
    // Setting the value a row already holds does not mark it, so filling controls and reading them
    // back causes no update.
    if (zeile < 0 || zeile >= zeilen.size() || zeilen.at(zeile).value(spalte) == wert)
        return;
    zeilen[zeile][spalte] = wert;
    geaendert[zeile] = true;
}

db::Value FlagWert(const QCheckBox &box)
{
    return box.isChecked() ? u"T"_s : u"F"_s;
}

db::Value ZahlWert(const QLineEdit &edit)
{
    // An empty field and text that is not an integer both end as NULL.
    bool ok = false;
    const int z = edit.text().trimmed().toInt(&ok);
    return ok ? db::Value{z} : db::Value{};
}

db::Value TextWert(const QLineEdit &edit)
{
    return edit.text().isEmpty() ? db::Value{} : db::Value{edit.text()};
}

void ZeigeFlag(QCheckBox &box, const QString &wert)
{
    box.setChecked(wert == u"T");
}

void ZeigeZahl(QLineEdit &edit, const db::Value &wert)
{
    const db::Field f({}, wert);
    edit.setText(f.isNull() ? QString() : QString::number(f.asInt(0)));
}

void ZeigeCode(QComboBox &box, const QString &code)
{
    // A code missing from the list gives index -1, which clears the selection; CodeWert then
    // returns an empty text.
    box.setCurrentIndex(box.findData(code));
}

QString CodeWert(const QComboBox &box)
{
    return box.currentData().toString();
}

QLineEdit *ZahlEdit(int min, int max, QWidget *eltern)
{
    auto *edit = new QLineEdit(eltern);
    // The line edit is the validator's parent and deletes it.
    edit->setValidator(new QIntValidator(min, max, edit));
    edit->setMaximumWidth(70);
    return edit;
}

QComboBox *AuswahlZelle(
    QTableWidget &grid, int zeile, int spalte, const QStringList &texte, const QString &text)
{
    auto *box = new QComboBox(&grid);
    box->setMaxVisibleItems(15);
    box->addItems(texte);
    box->setCurrentIndex(int(texte.indexOf(text)));
    grid.setCellWidget(zeile, spalte, box);
    // The property is set by GitterEnterEinrichten. In a grid without it the pointer is null and
    // the pick list keeps its usual Enter key.
    if (auto *enter = grid.property("gitterEnter").value<QObject *>())
        box->installEventFilter(enter);
    return box;
}

namespace {

// One filter serves the grid and its pick lists. It is a child of the grid, so the reference to
// the grid stays valid for the filter's lifetime.
class GitterEnter final : public QObject
{
public:
    GitterEnter(QTableWidget &grid, std::function<void()> anhaengen)
        : QObject(&grid)
        , m_grid(grid)
        , m_anhaengen(std::move(anhaengen))
    {
        grid.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *objekt, QEvent *ereignis) override
    {
        if (ereignis->type() != QEvent::KeyPress)
            return false;
        const int taste = static_cast<QKeyEvent *>(ereignis)->key();
        if (taste != Qt::Key_Return && taste != Qt::Key_Enter)
            return false;
        int zeile = m_grid.currentRow();
        int spalte = m_grid.currentColumn();
        // A pick list in a cell: its cell is the current one.
        for (int z = 0; z < m_grid.rowCount(); ++z) {
            for (int s = 0; s < m_grid.columnCount(); ++s) {
                // When the key comes from the grid itself no cell widget matches, and the current
                // cell read above stands.
                if (m_grid.cellWidget(z, s) == objekt) {
                    zeile = z;
                    spalte = s;
                }
            }
        }
        // Without a current cell there is nowhere to move from, so the key goes on to the control.
        if (zeile < 0)
            return false;
        if (spalte + 1 < m_grid.columnCount()) {
            gehe(zeile, spalte + 1);
        } else if (zeile + 1 < m_grid.rowCount()) {
            gehe(zeile + 1, 0);
        } else if (ZeigeFrage(QStringLiteral("Weitere Einschränkung eingeben?"), 0)
            == ModalResult::Yes) {
            m_anhaengen();
        } else if (QWidget *weiter = m_grid.nextInFocusChain()) {
            weiter->setFocus();
        }
        return true;
    }

private:
    void gehe(int zeile, int spalte)
    {
        m_grid.setCurrentCell(zeile, spalte);
        // A cell with a pick list must give the focus to that widget, or the next key would reach
        // the grid instead of the list.
        if (QWidget *zelle = m_grid.cellWidget(zeile, spalte))
            zelle->setFocus();
        else
            m_grid.setFocus();
    }

    QTableWidget &m_grid;
    std::function<void()> m_anhaengen;
};

} // namespace

// The filter keeps its own copy of anhaengen, so whatever the function captures must live as long
// as the grid takes keys.
void GitterEnterEinrichten(QTableWidget &grid, const std::function<void()> &anhaengen)
{
    grid.setProperty(
        "gitterEnter", QVariant::fromValue<QObject *>(new GitterEnter(grid, anhaengen)));
}
