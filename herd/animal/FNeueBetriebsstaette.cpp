/*
 * Asks for the date of a move and a farm site and hands both back only on confirmation.
 * WaehleNeueBetriebsstaette runs the dialog modally; the constructor fills the controls, okClick
 * decides whether it may close with success, and the getters then read the controls. The combo box
 * and m_ids are parallel lists: entry i of one belongs to entry i of the other.
 */
#include "FNeueBetriebsstaette.h"

#include "TierBetriebsstaette.h"

#include <controls/HVDateEdit.h>
#include <controls/HVDateTools.h>
#include <controls/Meldungen.h>
#include <controls/ProgrammDatum.h>
#include <core/data/Datenmodul.h>
#include <core/help/Hilfe.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kHilfeKontext = 2310;
}

TfrmNeueBetriebsstaette::TfrmNeueBetriebsstaette(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(QStringLiteral("Neue Betriebsstätte"));
    SetzeHilfeKontext(this, kHilfeKontext);

    m_datum = new THVDateEdit(this);
    m_staetten = new QComboBox(this);
    m_staetten->setEditable(false);
    m_staetten->setMinimumWidth(220);
    m_staetten->setMaxVisibleItems(10);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("Datum des Wechsels:"), m_datum);
    form->addRow(QStringLiteral("Betriebsstätte"), m_staetten);

    m_ok = new QPushButton(QStringLiteral("Ok"), this);
    m_ok->setDefault(true);
    auto *abbrechen = new QPushButton(QStringLiteral("Abbrechen"), this);
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(m_ok);
    knoepfe->addWidget(abbrechen);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(knoepfe);

    connect(m_ok, &QPushButton::clicked, this, &TfrmNeueBetriebsstaette::okClick);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);

    m_datum->setDate(ProgrammDatum());
    ladeBetriebsstaetten();
}

TfrmNeueBetriebsstaette::~TfrmNeueBetriebsstaette() = default;

void TfrmNeueBetriebsstaette::ladeBetriebsstaetten()
{
    m_staetten->clear();
    // Cleared together with the box; leftover IDs would shift the index lookup in
    // betriebsstaette().
    m_ids.Clear();
    if (!DM)
        return;
    const QList<TBetriebsstaette> staetten = LeseBetriebsstaetten(DM->Datenbank());
    for (const TBetriebsstaette &s : staetten) {
        m_ids.Add(quint32(s.id));
        m_staetten->addItem(s.bezeichnung);
    }
    // Set after filling, because Qt selects the first item by itself when it is added to an empty
    // box.
    m_staetten->setCurrentIndex(StandardBetriebsstaette(staetten));
}

QDate TfrmNeueBetriebsstaette::datum() const
{
    return m_datum->date().value_or(QDate());
}

int TfrmNeueBetriebsstaette::betriebsstaette() const
{
    // Without a site the index is -1 and the result 0; index 2 gives the third ID added.
    const int index = m_staetten->currentIndex();
    return index < 0 ? 0 : int(m_ids.GetItems(index));
}

void TfrmNeueBetriebsstaette::okClick()
{
    if (DatumPruefen(m_datum->text(), m_datum, false))
        return; // a typed text that is no date, already reported
    const std::optional<QDate> d = m_datum->date();
    // The program date itself passes: if it is 10 March, 10 March is accepted and 11 March
    // refused.
    QString fehler;
    if (!d || !d->isValid())
        fehler = QStringLiteral("Sie müssen ein Datum angeben!");
    else if (*d > ProgrammDatum())
        fehler = QStringLiteral("Das Datum darf nicht in der Zukunft sein!");
    if (!fehler.isEmpty()) {
        ZeigeFehler(fehler);
        m_datum->setFocus();
        return;
    }
    accept();
}

bool WaehleNeueBetriebsstaette(QWidget *owner, QDate &datum, int &betriebsstaetteId)
{
    // The owner may delete the dialog while exec() runs; the QPointer is then null, nothing is
    // read or deleted twice, and the caller's variables keep their values.
    QPointer<TfrmNeueBetriebsstaette> dialog = new TfrmNeueBetriebsstaette(owner);
    const bool ok = dialog->exec() == QDialog::Accepted;
    if (dialog) {
        if (ok) {
            datum = dialog->datum();
            betriebsstaetteId = dialog->betriebsstaette();
        }
        delete dialog;
    }
    return ok;
}
