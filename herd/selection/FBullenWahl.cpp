/*
 * Lists the bulls of T_BULLEN_STAMM in the dialog that TfrmStierWahl builds, by handing it another
 * select. The check box and the return from the master data dialog both end in Neuladen(), which
 * swaps the select through SetzeAbfrage() and then looks for the bull that was current before.
 */
#include "FBullenWahl.h"

#include "herd/bulls/FBullenStammdaten.h"

#include <controls/DBTools.h>
#include <controls/ZeigeModal.h>
#include <core/start/GlobalExceptionHandler.h>
#include <db/DataSet.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {

// NAME and HBNR are renamed to STIER and NUMMER because the base class reads its grid columns and
// Stier()/Nummer() by those names.
QString abfrage(bool alle)
{
    return alle ? u"SELECT ID, NAME STIER, HBNR NUMMER, LETZTE_VERWENDUNG\n"
                  "FROM T_BULLEN_STAMM ORDER BY NAME NULLS LAST, HBNR NULLS LAST"_s
                : u"SELECT ID, NAME STIER, HBNR NUMMER, LETZTE_VERWENDUNG\n"
                  "FROM T_BULLEN_STAMM WHERE SICHTBAR = 'T' ORDER BY NAME NULLS LAST, HBNR "
                  "NULLS LAST"_s;
}

} // namespace

TfrmBullenWahl::TfrmBullenWahl(QWidget *owner)
    : TfrmStierWahl(owner, abfrage(false), u"Bullen Wahl"_s)
{
    m_unsichtbare = new QCheckBox(u"unsichtbare Bullen anzeigen"_s, this);
    m_unsichtbare->setObjectName(u"Unsichtbare"_s);
    auto *stammdaten = new QPushButton(u"Bullen\nStammdaten"_s, this);
    stammdaten->setObjectName(u"BullenStammdaten"_s);
    stammdaten->setAutoDefault(false);
    Knopfleiste()->insertWidget(0, m_unsichtbare);
    Knopfleiste()->insertWidget(1, stammdaten);
    connect(m_unsichtbare, &QCheckBox::toggled, this, Abgesichert([this] { Neuladen(); }));
    connect(stammdaten, &QPushButton::clicked, this, Abgesichert([this] { Stammdaten(); }));
}

int TfrmBullenWahl::BulleId() const
{
    return QTiere().isOpen() && !QTiere().isEmpty() ? QTiere().field(u"ID"_s).asInt(0) : 0;
}

bool TfrmBullenWahl::GeheZuBulle(int id)
{
    return id > 0 && LocateInteger(QTiere(), u"ID"_s, id);
}

QCheckBox &TfrmBullenWahl::Unsichtbare() const
{
    return *m_unsichtbare;
}

void TfrmBullenWahl::Neuladen()
{
    // Must be read before SetzeAbfrage() closes the dataset. If the new select no longer lists
    // this bull, GeheZuBulle() just returns false; an id of 0 is not searched at all.
    const int id = BulleId();
    SetzeAbfrage(abfrage(m_unsichtbare->isChecked()));
    GeheZuBulle(id);
}

void TfrmBullenWahl::Stammdaten()
{
    ZeigeModal<TfrmBullenStammdaten>(this);
    Neuladen();
}
