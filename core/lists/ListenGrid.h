#pragma once

#include "ListenToolsSpalten.h"

#include <controls/HVcxGrid.h>

#include <QDate>

#include <functional>
#include <memory>

// The grid of a designed list: builds its columns from the list's screen design over the
// fields of the bound, open list data (stacked cells of several lines, the hidden heading
// column that turns rows into bold bands, the status-icon column, running numbers and fixed
// values, the done flag of an appointment list) and turns a double click or Enter into
// opening the row's animal or, on a ticked done flag, marking the appointment done.
class THVDBcxGridBovaro : public THVDBcxGrid
{
    Q_OBJECT
public:
    using TTierOpenEvent = std::function<void(int tier)>;
    using TErledigenEvent = std::function<void(const QDate &termin, int terminId, int tier)>;

    explicit THVDBcxGridBovaro(QWidget *parent = nullptr);
    ~THVDBcxGridBovaro() override;

    void SetDesign(const QList<ListenDesignZeile> &design);
    [[nodiscard]] const QList<ListenDesignZeile> &Design() const;
    void SetStatusIcon(const ImageList *bilder); // borrowed
    [[nodiscard]] const ImageList *StatusIcon() const;
    // Stacked cells drop their trailing empty lines.
    void SetMultiLineShort(bool kurz);

    // Rebuilds the columns from the design over the bound DataSet, which must be open.
    void UpdateGrid();
    [[nodiscard]] const ListenGridAufbau &Aufbau() const;

    // The field of the animal id; empty when the design marks none.
    [[nodiscard]] QString TierID() const;
    [[nodiscard]] bool IsTerminliste() const;
    [[nodiscard]] bool IsEintragZuErledigen() const;
    // The animal id of the focused row, 0 when there is none.
    [[nodiscard]] int AktTierID() const;

    // Calls OnTierOpen with the focused row's animal; false when there is none to open.
    bool DoTierOpen();
    // Calls OnErledigen for the focused appointment when its done flag is ticked.
    void DoTerminErledigen();

    TTierOpenEvent OnTierOpen;
    TErledigenEvent OnErledigen;

protected:
    // Paints a row whose heading column holds a text as one bold band; false: normal cell.
    virtual bool ZelleZeichnen(
        QPainter *painter, const QStyleOptionViewItem &zelle, int sourceRow, int column);
    // The status picture of an integer value; false (drawn as text) otherwise.
    virtual bool StatusZeichnen(
        QPainter *painter, const QStyleOptionViewItem &zelle, int sourceRow, int column);

private:
    void zeileGeoeffnet(int sourceRow);
    bool zeichne(QPainter *painter, const QStyleOptionViewItem &zelle, int sourceRow, int column);

    struct Private;
    std::unique_ptr<Private> d;
};
