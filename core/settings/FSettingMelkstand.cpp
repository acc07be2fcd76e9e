/*
 * Lets the user name the milking places and the reminders and choose a side for the places.
 * SettingsRead finds the place numbers in T_MELKEN with a read-only transaction of its own and
 * takes names and sides from the indexed settings. SettingsStore writes the tables back row by
 * row, a place under the number in its first column and a reminder under its row position.
 * T_MELKEN itself is only read.
 */
#include "FSettingMelkstand.h"

#include "core/data/Datenmodul.h"
#include "core/data/Grundeinstellungen.h"

#include <db/Query.h>
#include <db/Transaction.h>

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

constexpr int kErinnerungen = 4;

// A table that says so when it is empty.
class TTabelle final : public QTableWidget
{
public:
    TTabelle(const QStringList &spalten, QWidget *parent)
        : QTableWidget(0, int(spalten.size()), parent)
    {
        setHorizontalHeaderLabels(spalten);
        verticalHeader()->hide();
        horizontalHeader()->setStretchLastSection(true);
        horizontalHeader()->setSectionsMovable(false);
        horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
        // Reminders are stored by row position, so the rows must stay in the order in which they
        // were filled.
        setSortingEnabled(false);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setEditTriggers(QAbstractItemView::AllEditTriggers);
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QTableWidget::paintEvent(event);
        if (rowCount() > 0)
            return;
        // A scroll area's content is painted on its viewport, so the painter opens that and not
        // the table itself.
        QPainter p(viewport());
        p.drawText(
            viewport()->rect(), Qt::AlignCenter, QStringLiteral("< Keine Daten vorhanden >"));
    }
};

// Leaves out the editable and selectable flags: SettingsStore reads the place number back from
// such a cell and uses it as the settings index, so the user must not change it.
QTableWidgetItem *nurLesen(int zahl)
{
    auto *item = new QTableWidgetItem(QString::number(zahl));
    item->setFlags(Qt::ItemIsEnabled);
    return item;
}

// A cell without an item gives an empty string instead of a null access.
QString zelle(const QTableWidget &tabelle, int row, int column)
{
    const QTableWidgetItem *item = tabelle.item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

TframeSettingMelkstand::TframeSettingMelkstand(QWidget *owner)
    : TframeSettingBase(owner)
    , Melkplatz(new TTabelle({QStringLiteral("Adresse"), QStringLiteral("Links/Rechts"),
                                 QStringLiteral("Bezeichnung")},
          this))
    , Erinnerung(new TTabelle({QStringLiteral("Nr"), QStringLiteral("Bezeichnung")}, this))
{
    Melkplatz->setColumnWidth(0, 70);
    Melkplatz->setColumnWidth(1, 100);
    Erinnerung->setColumnWidth(0, 50);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Bezeichnung Melkplatz"), this));
    layout->addWidget(Melkplatz, 2);
    layout->addWidget(new QLabel(QStringLiteral("Bezeichnung Erinnerungen"), this));
    layout->addWidget(Erinnerung, 1);
}

void TframeSettingMelkstand::SettingsRead()
{
    Melkplatz->setRowCount(0);
    db::Transaction transaktion(DM->Datenbank(),
        {.isolation = db::Isolation::ReadCommitted, .readOnly = true},
        QStringLiteral("Transaktion"));
    // UNION drops duplicates: place 5 found in both PLATZ1 and PLATZ2 gives one row. Nulls and
    // numbers from 255 up are left out.
    db::Query qsql(transaktion,
        QStringLiteral("SELECT PLATZ1 FROM T_MELKEN WHERE PLATZ1 IS NOT NULL AND PLATZ1 < 255 "
                       "UNION SELECT PLATZ2 FROM T_MELKEN WHERE PLATZ2 IS NOT NULL "
                       "AND PLATZ2 < 255"));
    qsql.execute();
    while (qsql.next()) {
        const int platz = qsql.field(0).asInt(0);
        const int row = Melkplatz->rowCount();
        Melkplatz->insertRow(row);
        Melkplatz->setItem(row, 0, nurLesen(platz));
        auto *seite = new QComboBox(Melkplatz);
        seite->addItem(QStringLiteral("Links"), QStringLiteral("L"));
        seite->addItem(QStringLiteral("Rechts"), QStringLiteral("R"));
        // A stored side other than L or R makes findData return -1, so the box shows no choice;
        // SettingsStore then gets an invalid currentData and writes an empty string.
        seite->setCurrentIndex(
            seite->findData(Einstellungen->GetValueIndexedString(sMelkenPlatzLR, platz).trimmed()));
        Melkplatz->setCellWidget(row, 1, seite);
        Melkplatz->setItem(row, 2,
            new QTableWidgetItem(Einstellungen->GetValueIndexedString(sMelkenPlatz, platz)));
    }
    qsql.close();
    transaktion.commit();

    Erinnerung->setRowCount(kErinnerungen);
    for (int i = 1; i <= kErinnerungen; ++i) {
        Erinnerung->setItem(i - 1, 0, nurLesen(i));
        Erinnerung->setItem(i - 1, 1,
            new QTableWidgetItem(Einstellungen->GetValueIndexedString(sMelkenErinnerung, i)));
    }
}

void TframeSettingMelkstand::SettingsStore()
{
    for (int row = 0; row < Melkplatz->rowCount(); ++row) {
        const int platz = zelle(*Melkplatz, row, 0).toInt();
        const auto *seite = qobject_cast<QComboBox *>(Melkplatz->cellWidget(row, 1));
        Einstellungen->SetValueIndexedString(
            sMelkenPlatzLR, platz, seite ? seite->currentData().toString().trimmed() : QString());
        Einstellungen->SetValueIndexedString(sMelkenPlatz, platz, zelle(*Melkplatz, row, 2));
    }
    // The second bound matters before the first SettingsRead, when the table has no rows: without
    // it four empty names would replace the stored ones.
    for (int i = 1; i <= kErinnerungen && i <= Erinnerung->rowCount(); ++i)
        Einstellungen->SetValueIndexedString(sMelkenErinnerung, i, zelle(*Erinnerung, i - 1, 1));
}
