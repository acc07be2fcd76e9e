/*
 * Builds a frame with a fixed number of label pairs once and reuses them: filling changes the
 * texts and hides surplus rows, placing picks the arrow side and shows the frame. Fill before
 * placing, since the position depends on the size the texts need.
 */
#include "StatistikDaten.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

using namespace Qt::StringLiterals;

namespace {

QLabel *Pfeil(const QString &text, QWidget *parent)
{
    auto *pfeil = new QLabel(text, parent);
    QFont f = pfeil->font();
    f.setPointSize(14);
    pfeil->setFont(f);
    pfeil->setAlignment(Qt::AlignBottom);
    return pfeil;
}

void Farben(QLabel *label, const QColor &hintergrund, const QColor &schrift)
{
    // A fully transparent colour turns the fill off, so the frame's own background shows through.
    label->setAutoFillBackground(hintergrund.alpha() != 0);
    QPalette p = label->palette();
    p.setColor(QPalette::Window, hintergrund);
    p.setColor(QPalette::WindowText, schrift);
    label->setPalette(p);
}

} // namespace

TStatistikDaten::TStatistikDaten(int zeilen, QWidget *parent)
    : QFrame(parent)
{
    setObjectName(u"Daten"_s);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    auto *aussen = new QHBoxLayout(this);
    aussen->setContentsMargins(2, 2, 2, 2);
    m_pfeilLinks = Pfeil(u"◀"_s, this);
    m_pfeilRechts = Pfeil(u"▶"_s, this);
    auto *innen = new QGridLayout;
    innen->setSpacing(1);
    m_ueberschrift = new QLabel(this);
    m_ueberschrift->setObjectName(u"Datum"_s);
    QFont fett = m_ueberschrift->font();
    fett.setBold(true);
    m_ueberschrift->setFont(fett);
    innen->addWidget(m_ueberschrift, 0, 0, 1, 2);
    for (int i = 0; i < zeilen; ++i) {
        auto *name = new QLabel(this);
        auto *wert = new QLabel(this);
        wert->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Row 0 holds the heading across both columns, so the pairs start at 1.
        innen->addWidget(name, i + 1, 0);
        innen->addWidget(wert, i + 1, 1);
        m_namen << name;
        m_werte << wert;
    }
    aussen->addWidget(m_pfeilLinks);
    aussen->addLayout(innen);
    aussen->addWidget(m_pfeilRechts);
    hide();
}

void TStatistikDaten::Fuellen(const QString &ueberschrift, const QList<Zeile> &zeilen)
{
    m_ueberschrift->setText(ueberschrift);
    // Runs over the labels built in the constructor: with 15 built and 10 rows given, the last 5
    // pairs are hidden. Rows beyond the built pairs are not shown.
    for (qsizetype i = 0; i < m_namen.size(); ++i) {
        const bool da = i < zeilen.size();
        m_namen[i]->setVisible(da);
        m_werte[i]->setVisible(da);
        if (!da)
            continue;
        const Zeile &z = zeilen.at(i);
        m_namen[i]->setText(z.name);
        m_werte[i]->setText(z.wert);
        Farben(m_namen[i], z.hintergrund, z.schrift);
        Farben(m_werte[i], Qt::transparent, z.schrift);
    }
    adjustSize();
}

void TStatistikDaten::Platzieren(int mitte, QSize bild)
{
    // Tries the left arrow first. The size is taken again after a switch, because hidden labels
    // take no room in the layout.
    m_pfeilLinks->show();
    m_pfeilRechts->hide();
    adjustSize();
    int x = mitte - 7;
    // With mitte 500, a width of 200 and a picture 700 wide, 710 exceeds 700, so the panel moves
    // to x = 307.
    if (mitte + width() + 10 > bild.width()) {
        m_pfeilLinks->hide();
        m_pfeilRechts->show();
        adjustSize();
        x = mitte + 7 - width();
    }
    move(x, bild.height() - 10 - height());
    show();
    raise();
}

QString TStatistikDaten::Ueberschrift() const
{
    return m_ueberschrift->text();
}

QStringList TStatistikDaten::Namen() const
{
    QStringList l;
    for (QLabel *n : m_namen) {
        // isHidden looks at the label's own state, so the answer is right even while the panel
        // itself is hidden; isVisible would be false then.
        if (!n->isHidden())
            l << n->text();
    }
    return l;
}

QStringList TStatistikDaten::Werte() const
{
    QStringList l;
    for (qsizetype i = 0; i < m_werte.size(); ++i) {
        if (!m_namen[i]->isHidden())
            l << m_werte[i]->text();
    }
    return l;
}

bool TStatistikDaten::PfeilLinks() const
{
    return !m_pfeilLinks->isHidden();
}
