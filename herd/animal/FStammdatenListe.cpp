/*
 * Shows the animal window's pages as a list widget and translates between page and row. One static
 * table, indexed by TSeite, supplies label, key text, symbol and help number to the delegate and
 * to the static getters. Each row carries its page number under kSeiteRolle, so painting and
 * lookup go by that number and not by the row's position. A change of the current row goes out as
 * seiteGewaehlt, while changes made through addSeite, setWaehlbar and zeige run under a signal
 * blocker and stay silent. SchnellWeiterBild stands apart and draws a two-arrow glyph.
 */
#include "FStammdatenListe.h"

#include <core/mainwindow/FHauptSymbole.h>

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QSignalBlocker>
#include <QStyledItemDelegate>

#include <array>

using namespace Qt::StringLiterals;

namespace {

constexpr int kZeilenHoehe = 33;
constexpr int kBildGroesse = 28;

struct SeitenInfo
{
    const char16_t *label;
    const char16_t *taste;
    Symbol symbol;
    int hilfe;
};

const std::array<SeitenInfo, SeitenAnzahl> &seitenInfo()
{
    // The entries must stay in the order of TSeite, because info() uses the enum value as the
    // index: ssTierarzt is 4 and so reads the fifth entry. A new page needs its entry at the
    // matching place and a larger SeitenAnzahl; too few entries still compile and leave null
    // labels.
    static const std::array<SeitenInfo, SeitenAnzahl> info = {{
        {u"Stammdaten", u"F2", Symbol::TierBearbeiten, 2200},
        {u"Betriebsstätten", u"Umsch - F2", Symbol::BetriebWechsel, 2300},
        {u"Melken", u"", Symbol::Melken, 0},
        {u"Fütterung", u"", Symbol::Fuettern, 0},
        {u"Tierarzt", u"F5", Symbol::Gruppenbehandlung, 2400},
        {u"MLP - Daten", u"F6", Symbol::MLPBearbeiten, 2500},
        {u"Bemerkungen", u"F7", Symbol::TerminVerwaltung, 2600},
        {u"Bild", u"", Symbol::TierbestandStatistik, 2900},
        {u"Milch/Futter", u"", Symbol::Melkarbeit, 0},
        {u"Laktationsgrafik", u"F8", Symbol::MilchanlieferungStatistik, 2710},
        {u"Besamungsindex", u"F9", Symbol::BesamungsindexStatistik, 2720},
        {u"Zwischenkalbezeit", u"F11", Symbol::ZwischenkalbezeitStatistik, 2730},
    }};
    return info;
}

const SeitenInfo &info(TSeite seite)
{
    // There is no range check, so seite must be one of the enum's values.
    return seitenInfo()[size_t(seite)];
}

constexpr int kSeiteRolle = Qt::UserRole + 1;

// Picture, label and key line; a page that cannot be chosen is drawn embossed.
class SeitenDelegate final : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
    {
        return {175, kZeilenHoehe};
    }

    void paint(
        QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        // The page comes from the item's data, since a row number says nothing reliable once a
        // page has been left out of the list.
        const auto seite = TSeite(index.data(kSeiteRolle).toInt());
        const bool waehlbar = index.flags().testFlag(Qt::ItemIsEnabled);
        const bool gewaehlt = option.state.testFlag(QStyle::State_Selected);
        const QPalette &pal = option.palette;
        const QRect r = option.rect;
        p->save();
        p->fillRect(r, gewaehlt ? pal.color(QPalette::Highlight) : pal.color(QPalette::Base));
        const QPixmap bild = SymbolBild(info(seite).symbol, kBildGroesse);
        const QIcon icon(bild);
        // Centres the picture in the row: (33 - 28) / 2 gives 2 pixels above it. The detour
        // through QIcon is there for its Disabled mode, which yields the greyed picture.
        p->drawPixmap(r.left() + 2, r.top() + (r.height() - kBildGroesse) / 2,
            icon.pixmap(kBildGroesse, waehlbar ? QIcon::Normal : QIcon::Disabled));

        QFont fett = option.font;
        fett.setBold(gewaehlt);
        QFont klein = option.font;
        klein.setPointSizeF(option.font.pointSizeF() - 1);
        const int x = r.left() + kBildGroesse + 8;
        const int y1 = r.top() + 2;
        const int y2 = r.top() + QFontMetrics(option.font).height() + 1;
        const QString taste = QString::fromUtf16(info(seite).taste);
        // Draws label and key line in one colour, shifted by dx to the right and down, so that the
        // embossed look can be made from two calls. A page without a key gets the label only.
        auto zeichne = [&](const QColor &farbe, int dx) {
            p->setPen(farbe);
            p->setFont(fett);
            p->drawText(QRect(x + dx, y1 + dx, r.width() - x, r.height() / 2), Qt::AlignLeft,
                QString::fromUtf16(info(seite).label));
            if (!taste.isEmpty()) {
                p->setFont(klein);
                p->drawText(QRect(x + dx, y2 + dx, r.width() - x, r.height() / 2), Qt::AlignLeft,
                    u"("_s + taste + u")"_s);
            }
        };
        if (!waehlbar) {
            // The light copy, one pixel off, has to come first; the darker text then covers it and
            // leaves only an edge of light. In the other order the light copy would lie over the
            // text.
            zeichne(pal.color(QPalette::Light), 1);
            zeichne(pal.color(QPalette::Mid), 0);
        } else {
            zeichne(gewaehlt ? pal.color(QPalette::HighlightedText) : pal.color(QPalette::Text), 0);
        }
        if (option.state.testFlag(QStyle::State_HasFocus) && gewaehlt) {
            p->setPen(QPen(pal.color(QPalette::HighlightedText), 1, Qt::DotLine));
            // drawRect with a one-pixel pen reaches one pixel past the rectangle's right and
            // bottom, so -2 there matches the inset of 1 at the left and top.
            p->drawRect(r.adjusted(1, 1, -2, -2));
        }
        p->restore();
    }
};

} // namespace

TStammdatenListe::TStammdatenListe(QWidget *parent)
    : QListWidget(parent)
{
    setObjectName(u"Seiten"_s);
    // A view does not own its delegate; the parent passed here is what deletes it.
    setItemDelegate(new SeitenDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    connect(this, &QListWidget::currentRowChanged, this, [this](int row) {
        // Row -1 means that no row is current, and seite() would then dereference a null item.
        if (row >= 0)
            Q_EMIT seiteGewaehlt(seite(row));
    });
}

void TStammdatenListe::addSeite(TSeite seite)
{
    auto *item = new QListWidgetItem(label(seite));
    item->setData(kSeiteRolle, int(seite));
    item->setSizeHint({175, kZeilenHoehe});
    // The row still appears, as the model's own signals are not blocked; only the list's are, so
    // filling it cannot emit seiteGewaehlt.
    const QSignalBlocker block(this);
    addItem(item);
}

int TStammdatenListe::zeile(TSeite seite) const
{
    // Searches by page number because rows close up when a page is left out: without ssMelken,
    // ssFutter (value 3) would stand in row 2.
    for (int i = 0; i < count(); ++i) {
        if (item(i)->data(kSeiteRolle).toInt() == int(seite))
            return i;
    }
    return -1;
}

TSeite TStammdatenListe::seite(int zeile) const
{
    // zeile must be an existing row; item() returns null for any other.
    return TSeite(item(zeile)->data(kSeiteRolle).toInt());
}

void TStammdatenListe::setWaehlbar(TSeite seite, bool waehlbar)
{
    const int z = zeile(seite);
    if (z < 0)
        return;
    const QSignalBlocker block(this);
    // Without ItemIsEnabled the row refuses mouse and keyboard, and the delegate reads the same
    // flag to draw it embossed. A page without a row was already passed over above.
    item(z)->setFlags(waehlbar ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags);
}

void TStammdatenListe::zeige(TSeite seite)
{
    const QSignalBlocker block(this);
    const int z = zeile(seite);
    // For a page without a row z is -1, which leaves the list with no current row.
    setCurrentRow(z);
    // The delegate highlights by selection and not by current row, so the row is selected
    // explicitly as well.
    if (z >= 0)
        item(z)->setSelected(true);
}

QString TStammdatenListe::label(TSeite seite)
{
    return QString::fromUtf16(info(seite).label);
}

QString TStammdatenListe::taste(TSeite seite)
{
    return QString::fromUtf16(info(seite).taste);
}

int TStammdatenListe::hilfeKontext(TSeite seite)
{
    return info(seite).hilfe;
}

QPixmap SchnellWeiterBild(int groesse)
{
    QPixmap bild(groesse, groesse);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const qreal h = groesse / 2.0;
    // Draws a triangle from its tip; richtung 1 puts the base to the right of the tip, -1 to the
    // left. For groesse 20, h is 10: the first tip is at (1, 5) with its base at x = 9, the second
    // at (19, 15) with its base at x = 11, so the two do not overlap.
    auto pfeil = [&](QPointF spitze, qreal richtung, const QColor &farbe) {
        QPainterPath pfad;
        pfad.moveTo(spitze);
        pfad.lineTo(spitze.x() + richtung * h * 0.8, spitze.y() - h * 0.38);
        pfad.lineTo(spitze.x() + richtung * h * 0.8, spitze.y() + h * 0.38);
        pfad.closeSubpath();
        p.setBrush(farbe);
        p.drawPath(pfad);
    };
    pfeil({h * 0.1, h * 0.5}, 1, QColor(0x1e, 0x63, 0xb5));
    pfeil({groesse - h * 0.1, h * 1.5}, -1, QColor(0x2e, 0x7d, 0x32));
    return bild;
}
