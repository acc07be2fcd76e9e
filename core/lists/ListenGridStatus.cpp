/*
 * Draws the round status pictures in code and hands them out as three shared image lists. On its
 * first call StatusBilder has erzeuge build all three sets, one zeichne call per status, and after
 * that it only picks one. A picture's position in its set is the status index, so the order of the
 * colour table carries meaning.
 */
#include "ListenGridStatus.h"

#include <controls/ImageList.h>

#include <QCoreApplication>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace {

// Must match the length of kFarben: with fewer colours the array still compiles and fills up with
// invalid ones.
constexpr int kAnzahl = 13;

// One colour per status; the grey levels and marks keep them apart on black-and-white paper.
const std::array<QColor, kAnzahl> kFarben = {QColor(0x9e, 0x9e, 0x9e), QColor(0x43, 0xa0, 0x47),
    QColor(0x1e, 0x88, 0xe5), QColor(0xfb, 0xc0, 0x2d), QColor(0xe5, 0x39, 0x35),
    QColor(0x8e, 0x24, 0xaa), QColor(0x00, 0x89, 0x7b), QColor(0xf4, 0x51, 0x1e),
    QColor(0x6d, 0x4c, 0x41), QColor(0x3f, 0x51, 0xb5), QColor(0xc0, 0xca, 0x33),
    QColor(0xd8, 0x1b, 0x60), QColor(0x54, 0x6e, 0x7a)};

QPixmap zeichne(int index, int groesse, bool schwarzWeiss)
{
    QPixmap bild(groesse, groesse);
    bild.fill(Qt::transparent);
    QPainter p(&bild);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF kreis(1, 1, groesse - 2, groesse - 2);
    p.setPen(QPen(Qt::black, std::max(1.0, groesse / 16.0)));
    if (schwarzWeiss) {
        p.setBrush(Qt::white);
        p.drawEllipse(kreis);
        // The remainder keeps the style within Dense1Pattern to Dense7Pattern: index 9 gives 2 and
        // so Dense3Pattern.
        p.setBrush(QBrush(Qt::black, Qt::BrushStyle(Qt::Dense1Pattern + index % 7)));
        const double rand = groesse / 5.0;
        p.drawEllipse(kreis.adjusted(rand, rand, -rand, -rand));
    } else {
        p.setBrush(kFarben.at(size_t(index)));
        p.drawEllipse(kreis);
    }
    return bild;
}

ImageList *erzeuge(int groesse, bool schwarzWeiss)
{
    auto *liste = new ImageList(QSize(groesse, groesse), QCoreApplication::instance());
    for (int i = 0; i < kAnzahl; ++i)
        liste->add(zeichne(i, groesse, schwarzWeiss));
    return liste;
}

} // namespace

// The first call needs a running application object, which pixmaps require and which becomes the
// parent of the sets.
const ImageList &StatusBilder(StatusBildArt art)
{
    // Owned by the application object: they live as long as the windows that show them.
    static ImageList *const klein = erzeuge(16, false);
    static ImageList *const gross = erzeuge(64, false);
    static ImageList *const grossSW = erzeuge(64, true);
    switch (art) {
    case StatusBildArt::Klein:
        return *klein;
    case StatusBildArt::Gross:
        return *gross;
    case StatusBildArt::GrossSW:
        break;
    }
    return *grossSW;
}
