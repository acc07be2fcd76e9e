/*
 * Offers a list of months and hands back the chosen one as a date; FreieMonate works out which
 * months are still free. SetzeMonate has to run before the dialog is shown, since the combo box
 * holds only texts and Monat looks up the date by index in the list kept beside it.
 */
#include "FMilchanlieferungNeu.h"

#include <core/help/Hilfe.h>

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

using namespace Qt::StringLiterals;

TfrmMilchanlieferungNeu::TfrmMilchanlieferungNeu(QWidget *owner)
    : QDialog(owner)
{
    setWindowTitle(u"Neues Monat"_s);
    SetzeHilfeKontext(this, 7000);
    auto *haupt = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_monat = new QComboBox(this);
    m_monat->setObjectName(u"Monat"_s);
    m_monat->setMaxVisibleItems(13);
    form->addRow(u"Monat:"_s, m_monat);
    haupt->addLayout(form);
    auto *knoepfe = new QHBoxLayout;
    auto *ok = new QPushButton(u"Ok"_s, this);
    ok->setDefault(true);
    auto *abbrechen = new QPushButton(u"Abbrechen"_s, this);
    knoepfe->addStretch();
    knoepfe->addWidget(ok);
    knoepfe->addWidget(abbrechen);
    haupt->addLayout(knoepfe);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(abbrechen, &QPushButton::clicked, this, &QDialog::reject);
}

void TfrmMilchanlieferungNeu::SetzeMonate(const QList<QDate> &monate)
{
    m_monate = monate;
    m_monat->clear();
    for (const QDate &m : monate)
        m_monat->addItem(m.toString(u"MM/yyyy"_s));
    // An empty list gives index -1, for which Monat returns an invalid date.
    m_monat->setCurrentIndex(static_cast<int>(monate.size()) - 1);
}

QDate TfrmMilchanlieferungNeu::Monat() const
{
    const int i = m_monat->currentIndex();
    return i >= 0 && i < m_monate.size() ? m_monate.at(i) : QDate();
}

QComboBox &TfrmMilchanlieferungNeu::MonatBox() const
{
    return *m_monat;
}

QList<QDate> FreieMonate(const QList<QDate> &vorhanden, const QDate &heute)
{
    QList<QDate> frei;
    // Going to the first day before stepping back gives a clean month start: 15 January 2024 leads
    // to 1 December 2023.
    const QDate letzter = QDate(heute.year(), heute.month(), 1).addMonths(-1);
    for (QDate m(1985, 1, 1); m <= letzter; m = m.addMonths(1)) {
        // Compares year and month only, so a stored date may lie on any day of its month.
        if (std::none_of(vorhanden.begin(), vorhanden.end(),
                [&](const QDate &v) { return v.year() == m.year() && v.month() == m.month(); }))
            frei << m;
    }
    return frei;
}
