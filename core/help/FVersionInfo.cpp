/*
 * Lists the collected file versions in a table and copies them as text. Showing the window
 * schedules Einlesen() through the event loop, and the copy button calls it directly; m_gelesen
 * lets whichever comes first do the work. m_dateien then feeds both the table and the clipboard
 * text.
 */
#include "FVersionInfo.h"

#include "core/data/Grundeinstellungen.h"

#include <common/ProgVersion.h>
#include <controls/Sanduhr.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

TfrmVersionInfo::TfrmVersionInfo(QWidget *parent)
    : QDialog(parent)
    , m_liste(new QTableWidget(this))
{
    setWindowTitle(QStringLiteral("Versionen"));
    setSizeGripEnabled(true);
    resize(820, 480);
    m_liste->setObjectName(QStringLiteral("Liste"));
    m_liste->setColumnCount(5);
    // The fifth column has no title and stays empty: Einlesen() fills four.
    m_liste->setHorizontalHeaderLabels({QStringLiteral("Datei"), QStringLiteral("Version"),
        QStringLiteral("Ort"), QStringLiteral("Beschreibung"), QString()});
    m_liste->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_liste->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_liste->verticalHeader()->hide();
    m_liste->setShowGrid(false);
    m_liste->setStyleSheet(
        QStringLiteral("QTableWidget::item { border-bottom: 1px solid #d0d0d0; }"));

    auto *zwischenablage = new QPushButton(QStringLiteral("in Zwischen-\nablage kopieren"), this);
    zwischenablage->setObjectName(QStringLiteral("Zwischenablage"));
    auto *schliessen = new QPushButton(QStringLiteral("Schließen"), this);
    schliessen->setObjectName(QStringLiteral("Schliessen"));
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addWidget(zwischenablage);
    knoepfe->addStretch();
    knoepfe->addWidget(schliessen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_liste);
    layout->addLayout(knoepfe);
    connect(zwischenablage, &QPushButton::clicked, this, &TfrmVersionInfo::ZwischenablageClick);
    connect(schliessen, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmVersionInfo::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // The reading runs after this event has returned, so it does not hold up the opening; with the
    // dialog as context the call is dropped if the dialog is destroyed first.
    if (!m_gelesen)
        QTimer::singleShot(0, this, [this] { Einlesen(); });
}

void TfrmVersionInfo::Einlesen()
{
    if (m_gelesen)
        return;
    m_gelesen = true;
    {
        const Sanduhr sanduhr;
        m_dateien = SammleDateiVersionen(QCoreApplication::applicationFilePath(),
            UdfBibliothek(Einstellungen->Programmverzeichnis()));
    }
    // The rows have to exist before setItem() can place anything in them.
    m_liste->setRowCount(int(m_dateien.size()));
    for (int r = 0; r < int(m_dateien.size()); ++r) {
        const TFileInfo &d = m_dateien[size_t(r)];
        // The column order puts Version before Path, unlike the member order of TFileInfo.
        const QStringList werte{d.Filename, d.Version, d.Path, d.Description};
        for (int c = 0; c < werte.size(); ++c)
            m_liste->setItem(r, c, new QTableWidgetItem(werte[c]));
    }
    m_liste->resizeColumnsToContents();
}

void TfrmVersionInfo::ZwischenablageClick()
{
    // Fills the list if the click comes before the scheduled reading; otherwise it returns at
    // once.
    Einlesen();
    TEinstellungen &e = *Einstellungen;
    QApplication::clipboard()->setText(VersionsText(e.Programmverzeichnis(), e.Datenbankname(),
        QString::fromStdString(GetProgVersion()), BetriebssystemText(), m_dateien));
}
