/*
 * Shows, replaces and removes the picture of the current animal. UpdatePage reads the animal's row
 * from T_TIER_BILD, and zeigeBild brings the label and the remove button in line with it after
 * each change. LadenClick handles the questions and the choice of file, then hands over to
 * BildLaden, which converts the file and posts the row without committing.
 */
#include "FrameStammBild.h"

#include "herd/DialogHilfen.h"
#include "TierSeitenDaten.h"

#include <controls/DBTools.h>
#include <controls/Meldungen.h>
#include <controls/Sanduhr.h>
#include <core/data/Datenmodul.h>
#include <db/DataSet.h>
#include <db/TableSql.h>

#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

struct TframeStammBild::Private
{
    Private()
        : QBild(DM->TAStammdaten())
    {
    }

    db::DataSet QBild;
    QLabel *bild = nullptr;
    QPushButton *laden = nullptr;
    QPushButton *entfernen = nullptr;
};

TframeStammBild::TframeStammBild(QWidget *parent)
    : TframeStammBase(parent)
    , d(std::make_unique<Private>())
{
    db::DataSet &q = d->QBild;
    // The parameter ID holds the animal's id, matched against TIER; it is not the key of the
    // picture row.
    q.setTable({.table = QStringLiteral("T_TIER_BILD"),
        .columns = {QStringLiteral("TIER"), QStringLiteral("BILD")},
        .where = QStringLiteral("TIER = :ID"),
        .generator = QStringLiteral("GEN_T_TIER_BILD_ID")});

    d->bild = new QLabel(this);
    d->bild->setObjectName(QStringLiteral("Bild"));
    d->bild->setAlignment(Qt::AlignCenter);
    d->bild->setFrameShape(QFrame::StyledPanel);
    d->bild->setMinimumSize(454, 342);
    d->laden = new QPushButton(QStringLiteral("Laden"), this);
    d->laden->setToolTip(QStringLiteral("Bild aus einer Datei laden"));
    d->entfernen = new QPushButton(QStringLiteral("Entfernen"), this);
    d->entfernen->setToolTip(QStringLiteral("Bild entfernen"));
    auto *knoepfe = new QHBoxLayout;
    knoepfe->addStretch();
    knoepfe->addWidget(d->laden);
    knoepfe->addWidget(d->entfernen);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(d->bild, 1);
    layout->addLayout(knoepfe);

    DateiWaehlen = [this] {
        return QFileDialog::getOpenFileName(this, QStringLiteral("Tier-Bild wählen"), QString(),
            QStringLiteral("Alle (*.jpg *.jpeg *.bmp);;JPEG-Grafikdatei (*.jpg *.jpeg);;"
                           "Bitmaps (*.bmp)"));
    };
    connect(d->laden, &QPushButton::clicked, this, [this] { Sicher([this] { LadenClick(); }); });
    connect(d->entfernen, &QPushButton::clicked, this,
        [this] { Sicher([this] { EntfernenClick(); }); });
    // The dataset is still closed here, so this shows the placeholder text and disables the remove
    // button until UpdatePage has run.
    zeigeBild();
}

TframeStammBild::~TframeStammBild()
{
    d->QBild.close();
}

void TframeStammBild::zeigeBild()
{
    const db::DataSet &q = d->QBild;
    QPixmap bild;
    if (q.isOpen() && !q.isEmpty())
        bild.loadFromData(q.field(QStringLiteral("BILD")).asBytes(), "JPEG");
    // Covers a closed dataset, an animal without a row and bytes that do not decode as JPEG.
    // QLabel shows either a text or a pixmap and setText clears the former content, so in each
    // branch the part to be shown is set last.
    if (bild.isNull()) {
        d->bild->setPixmap({});
        d->bild->setText(QStringLiteral("Kein Bild für das Tier vorhanden"));
    } else {
        d->bild->setText({});
        d->bild->setPixmap(bild);
    }
    // Depends on the row and not on the decoded picture, so a stored picture that cannot be shown
    // can still be removed.
    d->entfernen->setEnabled(q.isOpen() && !q.isEmpty());
}

void TframeStammBild::UpdatePage()
{
    db::DataSet &q = d->QBild;
    q.close();
    q.setParam(QStringLiteral("ID"), AktTierInfo() ? AktTierInfo()->TierID : 0);
    q.open();
    zeigeBild();
}

QString TframeStammBild::GetPageTitle() const
{
    return QStringLiteral("Bild");
}

void TframeStammBild::SetzeFokus()
{
    if (d->laden->isEnabled() && d->laden->isVisible())
        d->laden->setFocus();
}

void TframeStammBild::LadenClick()
{
    // A picture row needs an animal id to belong to, so nothing happens without a current animal
    // or with an id of 0 or less.
    if (!AktTierInfo() || AktTierInfo()->TierID <= 0)
        return;
    // The dataset must be open before isEmpty can tell whether there is a picture to replace.
    if (!d->QBild.isOpen())
        UpdatePage();
    if (!d->QBild.isEmpty()
        && ZeigeFrage(QStringLiteral("Das Tier hat bereits ein Bild.\n"
                                     "Wollen Sie das Bild wirklich durch ein neues ersetzen?"),
               1)
            != ModalResult::Yes) {
        return;
    }
    const QString datei = DateiWaehlen ? DateiWaehlen() : QString();
    if (!datei.isEmpty())
        BildLaden(datei);
}

bool TframeStammBild::BildLaden(const QString &datei)
{
    // Tested again because this method is public and can be called without LadenClick.
    const int tier = AktTierInfo() ? AktTierInfo()->TierID : 0;
    if (tier <= 0)
        return false;
    std::optional<QByteArray> jpeg;
    {
        // The inner block ends the Sanduhr object before the error message below can open.
        const Sanduhr sanduhr;
        jpeg = TierBildAusDatei(datei);
    }
    // Returns before the dataset is touched, so a file that cannot be read leaves the existing
    // picture in place.
    if (!jpeg) {
        ZeigeFehler(QStringLiteral("Laden des Bildes ist fehlgeschlagen."));
        return false;
    }
    db::DataSet &q = d->QBild;
    if (!q.isOpen())
        UpdatePage();
    // Keeps one row per animal: the first picture appends a row and sets TIER, a later one edits
    // that row and overwrites BILD.
    if (q.isEmpty()) {
        q.append();
        q.setValue(QStringLiteral("TIER"), tier);
    } else {
        q.edit();
    }
    q.setValue(QStringLiteral("BILD"), db::Bytes{*jpeg});
    SafePost(q);
    zeigeBild();
    return true;
}

void TframeStammBild::EntfernenClick()
{
    // When nothing was deleted, the row and the display stay as they are. After a deletion
    // zeigeBild finds no row and returns to the placeholder.
    if (DeleteConfirmed(
            d->QBild, QStringLiteral("Wollen Sie das Bild des Tieres wirklich löschen?")))
        zeigeBild();
}

db::DataSet &TframeStammBild::QBild() const
{
    return d->QBild;
}
QLabel *TframeStammBild::Bild() const
{
    return d->bild;
}
QPushButton *TframeStammBild::LadenButton() const
{
    return d->laden;
}
