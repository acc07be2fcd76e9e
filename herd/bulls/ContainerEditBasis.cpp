/*
 * Carries one table row through a modal edit: Neu or Bearbeiten starts the transaction if needed,
 * opens the row and calls Geladen, then OkClick checks, posts and accepts. Derived classes add
 * their widgets through Formular and their rules through the virtual hooks. Nothing here commits.
 */
#include "ContainerEditBasis.h"

#include "herd/DialogHilfen.h"

#include <controls/DBTools.h>
#include <core/data/Datenmodul.h>
#include <core/help/Hilfe.h>
#include <db/TableSql.h>

#include <QFormLayout>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {
constexpr int kHilfeKontext = 14100;
}

TfrmContainerEditBasis::TfrmContainerEditBasis(QWidget *owner, const QString &titel,
    const QString &tabelle, const QStringList &spalten, const QString &generator)
    : QDialog(owner)
    , m_ta(DM->Datenbank(),
          {.isolation = db::Isolation::ReadCommitted, .lockTimeoutSeconds = db::kSperrWartezeit},
          u"TAEdit"_s)
    , m_ds(m_ta)
{
    setWindowTitle(titel);
    SetzeHilfeKontext(this, kHilfeKontext);
    QStringList ohneSchluessel = spalten;
    // The key is covered by the where clause and the generator, so it is taken out even if a
    // derived class lists it.
    ohneSchluessel.removeAll(u"ID"_s);
    m_ds.setTable({.table = tabelle,
        .columns = ohneSchluessel,
        .where = u"ID = :ID"_s,
        .generator = generator,
        .canRemove = false});

    auto *haupt = new QVBoxLayout(this);
    m_form = new QFormLayout;
    haupt->addLayout(m_form);
    const TDialogKnoepfe k = DialogKnoepfe(this, haupt, kHilfeKontext);
    connect(k.ok, &QPushButton::clicked, this, [this] { Sicher([this] { OkClick(); }); });
}

void TfrmContainerEditBasis::Neu()
{
    if (!m_ta.isActive())
        m_ta.start();
    m_ds.setParam(u"ID"_s, -1);
    m_ds.open();
    m_ds.insert();
    Geladen();
}

void TfrmContainerEditBasis::Bearbeiten(int id)
{
    if (!m_ta.isActive())
        m_ta.start();
    m_ds.setParam(u"ID"_s, id);
    m_ds.open();
    // If the row is gone, the set stays empty, no edit begins and Id() returns 0; Geladen is
    // called all the same.
    if (!m_ds.isEmpty())
        m_ds.edit();
    Geladen();
}

int TfrmContainerEditBasis::Id() const
{
    return m_ds.isOpen() && !m_ds.isEmpty() ? m_ds.field(u"ID"_s).asInt(0) : 0;
}

void TfrmContainerEditBasis::OkClick()
{
    // A false check or an exception from the post or the hook after it never reaches accept, so
    // the dialog stays open.
    if (!VorDemSpeichern())
        return;
    SafePost(m_ds);
    NachDemSpeichern();
    accept();
}
