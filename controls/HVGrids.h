#pragma once

#include <QStringList>
#include <QTableWidget>

#include <functional>

// The value type of a cell of the typed string grids.
enum class THVEditType { etReadOnly, etText, etNumber, etDate, etPick, etPickReadOnly, etEllipsis };

// How the in-place editor of one cell behaves.
struct THVCellEditor
{
    THVEditType type = THVEditType::etText;
    QStringList pickList; // etPick, etPickReadOnly: the entries of the drop-down list
    int dropDownRows = 10;
    int digits = 1; // etNumber
    double min = 0;
    double max = 99999999.9;
    int maxLength = 0; // text, free-text pick and ellipsis cells: the column's size (0: none)
};

// The base of the typed string grids (property grid, column edit grid): the subclass says per
// cell what type it has; the grid edits it in place with a plain edit, a number edit checked key
// by key, a drop-down list (free text with etPick, only its entries with etPickReadOnly) or an
// edit with a "..." button (Alt+Enter does the same). A stored text is shown as it is, also
// outside a number cell's range; only what the user types is checked. Edits are stored only
// when the text was changed.
class THVCustomGrid : public QTableWidget
{
    Q_OBJECT
public:
    explicit THVCustomGrid(QWidget *parent = nullptr);
    ~THVCustomGrid() override;

    // Rebuilding waits until endUpdate(); endUpdate(true) rebuilds in any case.
    void beginUpdate();
    void endUpdate(bool force = false);
    // Opens (true) or closes with acceptance (false) the pick list of the cell being edited.
    void dropDown(bool down);

    // Called before a pick list opens; the handler may change its entries.
    std::function<void(int column, int row, QStringList &entries)> onPicklistDropdown;

    // For the editor: the cell's editor, whether the cell forbids typing, and storing a text.
    [[nodiscard]] virtual THVCellEditor cellEditor(int row, int column) const = 0;
    [[nodiscard]] virtual bool istZelleReadOnly(int row, int column) const = 0;
    virtual void setCellText(int row, int column, const QString &text) = 0;

Q_SIGNALS:
    void ellipsisClicked(int column, int row);
    void editTextSet(int column, int row, const QString &value); // after an edit was stored

protected:
    // Rebuilds rows, columns and texts from the subclass's data.
    virtual void updateProp() = 0;
    // updateProp() now, or at endUpdate() while updates are suspended.
    void requestUpdate();
    // An open editor is opened anew, so it follows a changed cell type or text.
    void refreshEditor();
    // Whether an edit is being stored (the editor stays as it is meanwhile).
    [[nodiscard]] bool storing() const { return m_storing; }

private:
    friend class HVGridDelegate;
    bool m_storing = false;
    bool m_canUpdate = true;
    bool m_mustUpdate = true;
};
