/*
 * Lets the user pick one farm site and stores its id in the settings. The constructor fills the
 * list widget and m_ids from a single call, so a row number in the one is the index of the same
 * site in the other; uebernehmen() depends on that when it turns the selected row back into an id.
 */
#include "FWahlBetriebListen.h"

#include "core/data/Datenmodul.h"
#include "core/data/Grundeinstellungen.h"
#include "core/help/Hilfe.h"

#include <db/Transaction.h>

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TfrmWahlBetriebListen::TfrmWahlBetriebListen(QWidget *parent)
    : QDialog(parent)
    , m_liste(new QListWidget(this))
{
    setWindowTitle(QStringLiteral("Betriebsstätte auswählen"));
    SetzeHilfeKontext(this, 10300);
    m_liste->setObjectName(QStringLiteral("Liste"));

    auto *knoepfe = new QDialogButtonBox(this);
    knoepfe->addButton(QStringLiteral("Ok"), QDialogButtonBox::AcceptRole);
    knoepfe->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    connect(knoepfe, &QDialogButtonBox::accepted, this, &TfrmWahlBetriebListen::uebernehmen);
    connect(knoepfe, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_liste, &QListWidget::itemDoubleClicked, this, &TfrmWahlBetriebListen::uebernehmen);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(
        new QLabel(QStringLiteral("Wählen Sie die aktive Betriebsstätte für Listen aus:"), this));
    layout->addWidget(m_liste);
    layout->addWidget(knoepfe);

    // A short transaction of its own: the list is read once and nothing stays open.
    db::Transaction ta(DM->Datenbank(), {}, QStringLiteral("TABetriebswahl"));
    ta.start();
    QStringList namen;
    DM->SetBetriebsstaettenliste(ta, namen, &m_ids);
    ta.commit();
    m_liste->addItems(namen);

    // A negative result from Find means that the stored site is not in the list; row 0 is selected
    // then.
    const int aktiv = m_ids.Find(quint32(Einstellungen->AktBetriebListen()));
    const int zeile = aktiv >= 0 ? aktiv : 0;
    if (m_liste->count() > 0)
        m_liste->setCurrentRow(zeile);
}

void TfrmWahlBetriebListen::uebernehmen()
{
    const int zeile = m_liste->currentRow();
    // With an empty list currentRow() is -1: the setting keeps its value and the dialog still
    // closes as accepted.
    if (zeile >= 0 && zeile < m_ids.Count())
        Einstellungen->SetAktBetriebListen(int(m_ids.GetItems(zeile)));
    accept();
}
