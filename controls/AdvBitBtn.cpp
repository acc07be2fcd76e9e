/*
 * Draws a push button whose image and caption are placed by its own arithmetic while the style
 * supplies frame, text drawing and focus mark. The setters store their values and request a
 * repaint, some also a new layout. On painting, the button's condition selects a state, stateImage
 * delivers the picture for it, and place computes both positions from the sizes. sizeHint measures
 * the same image and caption, so the two paths must treat the text alike.
 */
#include "AdvBitBtn.h"

#include "ImageList.h"

#include <QBitmap>
#include <QPainter>
#include <QStyleOptionButton>

TAdvBitBtn::TAdvBitBtn(QWidget *parent)
    : TAdvBitBtn(QString(), parent)
{
}

TAdvBitBtn::TAdvBitBtn(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
{
}

void TAdvBitBtn::setGlyph(const QPixmap &strip)
{
    m_strip = strip;
    // Only square images can be counted this way: 64 x 16 gives 4, while 80 x 16 would give 5 and
    // is taken as one image. Other proportions leave the count as it was.
    if (!strip.isNull() && strip.height() > 0 && strip.width() % strip.height() == 0) {
        const int n = strip.width() / strip.height();
        m_numImages = n < 5 ? n : 1;
    }
    updateGeometry();
    update();
}

void TAdvBitBtn::setNumImages(int count)
{
    if (count == 0)
        return;
    // The count must stay at least 1 because image() divides by it.
    m_numImages = std::clamp(count, 1, 4);
    updateGeometry();
    update();
}

void TAdvBitBtn::setImages(const ImageList *images, int index)
{
    // Without this, a list set earlier would go on triggering repaints of this button.
    disconnect(m_imagesChanged);
    m_images = images;
    m_imageIndex = images ? index : -1;
    if (images)
        m_imagesChanged = connect(images, &ImageList::changed, this, [this] { update(); });
    updateGeometry();
    update();
}

void TAdvBitBtn::setGlyphLayout(Layout layout)
{
    m_layout = layout;
    update();
}

void TAdvBitBtn::setMargin(int margin)
{
    if (margin >= -1) {
        m_margin = margin;
        update();
    }
}

void TAdvBitBtn::setSpacing(int spacing)
{
    m_spacing = spacing;
    update();
}

QPixmap TAdvBitBtn::image(int index) const
{
    const int w = m_strip.width() / m_numImages;
    QPixmap pm = m_strip.copy(index * w, 0, w, m_strip.height());
    // The strip's transparent colour is the colour of its bottom-left pixel.
    const QImage img = m_strip.toImage();
    // The colour is read from the whole strip, so every image in it shares one transparent colour.
    const QColor transparent = img.pixelColor(0, img.height() - 1);
    pm.setMask(pm.createMaskFromColor(transparent, Qt::MaskInColor));
    return pm;
}

QPixmap TAdvBitBtn::baseImage() const
{
    if (!m_strip.isNull())
        return image(0);
    if (m_images)
        return m_images->image(m_imageIndex);
    return {};
}

QPixmap TAdvBitBtn::stateImage(State state) const
{
    // A single image or one from the list has no variants, so the style derives the disabled look
    // and the other states show it unchanged.
    if (m_strip.isNull() || m_numImages == 1) {
        const QPixmap up = baseImage();
        if (state != State::Disabled || up.isNull())
            return up;
        QStyleOption opt;
        opt.initFrom(this);
        return style()->generatedIconPixmap(QIcon::Disabled, up, &opt);
    }
    switch (state) {
    case State::Up:
        return image(0);
    case State::Disabled:
        return image(1);
    case State::Down:
        // Strips with fewer images fall back to the first one: with two images both Down and
        // Exclusive show image 0, with three only Exclusive does.
        return image(m_numImages >= 3 ? 2 : 0);
    case State::Exclusive:
        return image(m_numImages >= 4 ? 3 : 0);
    }
    return {};
}

QString TAdvBitBtn::caption() const
{
    QString t = text();
    t.replace(u'|', u'\n');
    return t;
}

QSize TAdvBitBtn::captionSize() const
{
    const QString t = caption();
    // Measured with the same mnemonic flag that paintEvent draws with, so the "&" marking a
    // shortcut takes no room.
    return t.isEmpty() ? QSize() : fontMetrics().size(Qt::TextShowMnemonic, t);
}

TAdvBitBtn::Placement TAdvBitBtn::place(
    const QRect &client, QSize glyph, QSize text, Layout layout, int margin, int spacing)
{
    // With only one part there is nothing to separate. This also replaces a spacing of -1, so the
    // automatic margin centres that part.
    if (glyph.isEmpty() || text.isEmpty())
        spacing = 0;
    const bool horizontal = layout == Layout::Left || layout == Layout::Right;
    const int length = horizontal ? client.width() : client.height();
    const int image = horizontal ? glyph.width() : glyph.height();
    const int size = horizontal ? text.width() : text.height();
    if (margin == -1 && spacing == -1) {
        // The free room is split into three: length 100, image 16 and text 40 give 44 / 3 = 14, so
        // a left image starts at 14 and the text at 44.
        margin = spacing = (length - image - size) / 3;
    } else if (margin == -1) {
        // Image, gap and text are centred as one block: with the same sizes and spacing 4 the
        // margin is 41 / 2 = 20, placing image and text at 20 and 40.
        margin = (length - image - size - spacing + 1) / 2;
    } else if (spacing == -1) {
        // The margin is fixed, so the text is centred in what remains: margin 8 gives (100 - 8 -
        // 16 - 40) / 2 = 18, and the text starts at 42.
        spacing = (length - margin - image - size) / 2;
    }
    int glyphAt = 0, textAt = 0;
    if (layout == Layout::Left || layout == Layout::Top) {
        glyphAt = margin;
        textAt = margin + image + spacing;
    } else {
        // Right and Bottom count from the far end: with margin 20 and spacing 4 the image lands at
        // 64 and the text at 20.
        glyphAt = length - margin - image;
        textAt = length - margin - image - spacing - size;
    }
    Placement p;
    if (horizontal) {
        p.glyph = QPoint(glyphAt, (client.height() - glyph.height() + 1) / 2);
        p.text = QPoint(textAt, (client.height() - text.height() + 1) / 2);
    } else {
        p.glyph = QPoint((client.width() - glyph.width() + 1) / 2, glyphAt);
        p.text = QPoint((client.width() - text.width() + 1) / 2, textAt);
    }
    // Up to here the positions are relative to the client area; this moves them into the button's
    // coordinates.
    p.glyph += client.topLeft();
    p.text += client.topLeft();
    return p;
}

QSize TAdvBitBtn::sizeHint() const
{
    const QSize g = baseImage().size();
    const QSize t = captionSize();
    // The hint reserves at least 4 pixels between the parts, also when spacing is -1 and the real
    // gap is known only on painting.
    const int gap = g.isEmpty() || t.isEmpty() ? 0 : std::max(m_spacing, 4);
    QSize content = m_layout == Layout::Left || m_layout == Layout::Right
        ? QSize(g.width() + gap + t.width(), std::max(g.height(), t.height()))
        : QSize(std::max(g.width(), t.width()), g.height() + gap + t.height());
    QStyleOptionButton opt;
    initStyleOption(&opt);
    content = content.expandedTo(QSize(0, fontMetrics().height()));
    return style()
        ->sizeFromContents(QStyle::CT_PushButton, &opt, content + QSize(8, 4), this)
        .expandedTo(QSize(75, 0));
}

void TAdvBitBtn::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QStyleOptionButton opt;
    initStyleOption(&opt);
    // The style must draw the bare button only; text or icon left in the option could be painted a
    // second time.
    opt.text.clear();
    opt.icon = QIcon();
    style()->drawControl(QStyle::CE_PushButtonBevel, &opt, &painter, this);

    const bool down = isDown() || (isCheckable() && isChecked());
    State state = State::Up;
    // The order decides: disabled wins over checked, and checked wins over pressed.
    if (!isEnabled())
        state = State::Disabled;
    else if (isCheckable() && isChecked())
        state = State::Exclusive;
    else if (down)
        state = State::Down;
    const QPixmap pm = stateImage(state);
    const QRect client = style()->subElementRect(QStyle::SE_PushButtonContents, &opt, this);
    const QSize textSize = captionSize();
    // In right-to-left layouts Left and Right change places; Top and Bottom stay.
    Placement p = place(client, pm.size(), textSize,
        layoutDirection() == Qt::RightToLeft && m_layout == Layout::Left
            ? Layout::Right
            : (layoutDirection() == Qt::RightToLeft && m_layout == Layout::Right ? Layout::Left
                                                                                 : m_layout),
        m_margin, m_spacing);
    // A checked button that is not being pressed keeps its image in place, hence isDown() rather
    // than down.
    if (isDown())
        p.glyph += QPoint(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &opt, this),
            style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &opt, this));
    if (!pm.isNull())
        painter.drawPixmap(p.glyph, pm);
    if (!textSize.isEmpty()) {
        style()->drawItemText(&painter, QRect(p.text, textSize),
            Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(), caption(),
            QPalette::ButtonText);
    }
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = style()->subElementRect(QStyle::SE_PushButtonFocusRect, &opt, this);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &painter, this);
    }
}
