#pragma once

#include <QString>
#include <QVariant>

#include <functional>

class ImageList;

// One column of a THVDBcxGrid: what it shows, how it looks, and how it takes part in the
// stored layout (by its name). Set up with designated initialisers:
//   grid.addColumn({.name = "MENGE1", .caption = "Menge", .width = 60,
//                   .alignment = Qt::AlignRight, .band = 1, .displayFormat = "0.00",
//                   .footer = GridColumn::Footer::Sum});
struct GridColumn
{
    enum class Kind { Text, CheckBox, Image };
    enum class Footer { None, Sum, Text };

    QString name{}; // identity in the stored layout; also the field shown unless `field` is set
    QString field{}; // field (model column by header) when it differs from name
    QString caption{}; // header text; "\n" starts a further header line
    int width = 80; // designed width in pixels
    Qt::Alignment alignment = Qt::AlignLeft;
    bool visible = true;
    bool sortable = true;
    bool emptyLast = false; // sorting: empty values compare after filled ones (else before)
    bool resizable = true; // takes part in the automatic widths; the user may size it
    int band = -1; // index of its band in a banded grid
    int lines = 1; // text lines of a cell ("\n" in the value); the row grows to fit
    QString displayFormat{}; // DisplayFormat pattern ("0.00", "n:ss"); empty: default text
    Kind kind = Kind::Text;
    QVariant checkedValue = true; // CheckBox: the value that shows a tick ("T" for flags)
    QVariant uncheckedValue = false; // CheckBox: written when the tick is taken away
    bool readOnly = true; // CheckBox: whether a click toggles the value
    const ImageList *images = nullptr; // Image: the value is the index into this list
    Footer footer = Footer::None;
    QString footerFormat{}; // of the sum; empty: displayFormat

    // A calculated column: the value for a row of the underlying model (no field then).
    std::function<QVariant(int sourceRow)> value{};
    // Own text for a value (instead of displayFormat).
    std::function<QString(const QVariant &value)> text{};
    // Own sort key for a row of the underlying model (instead of the shown value).
    std::function<QVariant(int sourceRow)> sortKey{};

    // CheckBox: 1 ticked, 0 unticked, -1 neither (an empty or unknown value).
    [[nodiscard]] int tickOf(const QVariant &value) const;
};

struct GridBand
{
    QString caption{};
    bool bold = false;
};
