#pragma once

// Internal state of THVDBcxGrid, shared by its implementation files only.

#include "GridDelegate.h"
#include "GridFooter.h"
#include "GridHeader.h"
#include "GridLayout.h"
#include "GridModel.h"
#include "GridSortModel.h"
#include "HVcxGrid.h"

#include <db/DataSet.h>

#include <QPointer>

#include <optional>
#include <vector>

namespace db {
class DataSetModel;
}

struct THVDBcxGrid::Private
{
    GridModel *model = nullptr; // child of the grid
    GridSortModel *sort = nullptr; // child of the grid
    GridHeader *header = nullptr; // child of the grid
    GridFooter *footer = nullptr; // child of the grid
    GridDelegate *delegate = nullptr;
    db::DataSetModel *dataSetModel = nullptr; // child of the grid when bound to a DataSet
    QPointer<db::DataSet> dataSet;
    std::vector<QMetaObject::Connection> dataSetConnections;

    QList<GridBand> bands;
    bool autoWidth = true;
    bool fitting = false;
    std::vector<int> baseWidths; // by logical column: the widths the automatic width scales
    QString emptyText;
    bool enterToDblClick = true;
    CellStyler styler;
    CellPainter painter;
    std::vector<QString> footerTexts;
    bool geometryGuard = false;
    bool footerPolicy = false; // the vertical bar's policy is set by the footer's layout
    bool syncing = false;
    int sortColumn = -1;
    Qt::SortOrder sortOrder = Qt::AscendingOrder;

    IniFile *ini = nullptr;
    QString windowName;
    QString viewName;
    std::optional<GridLayout> internalLayout;

    [[nodiscard]] bool hasFooter() const
    {
        for (const GridColumn &c : model->columns()) {
            if (c.footer != GridColumn::Footer::None)
                return true;
        }
        return false;
    }
};
