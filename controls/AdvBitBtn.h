#pragma once

#include <QPointer>
#include <QPushButton>

class ImageList;

// The push button of the dialogs with an image beside, above or below its caption. The image
// comes from a strip of up to four images side by side (up, disabled, down, checked) or from
// an image list by index. "|" in the caption starts a new line. The style draws the button;
// the button places image and caption as designed (margin -1 centres both as one block,
// spacing -1 spreads the free room evenly).
class TAdvBitBtn : public QPushButton
{
    Q_OBJECT
public:
    enum class Layout { Left, Right, Top, Bottom };

    struct Placement
    {
        QPoint glyph;
        QPoint text;
    };

    explicit TAdvBitBtn(QWidget *parent = nullptr);
    explicit TAdvBitBtn(const QString &caption, QWidget *parent = nullptr);

    // The strip; its number of images follows from width / height when that is 1 to 4.
    void setGlyph(const QPixmap &strip);
    [[nodiscard]] const QPixmap &glyph() const { return m_strip; }
    void setNumImages(int count); // 1..4; above 4 is 4, 0 is ignored
    [[nodiscard]] int numImages() const { return m_numImages; }
    void setImages(const ImageList *images, int index); // used when no strip is set
    void setGlyphLayout(Layout layout);
    [[nodiscard]] Layout glyphLayout() const { return m_layout; }
    void setMargin(int margin); // -1 or more
    [[nodiscard]] int margin() const { return m_margin; }
    void setSpacing(int spacing);
    [[nodiscard]] int spacing() const { return m_spacing; }

    // The image shown in a state (null without an image).
    enum class State { Up, Disabled, Down, Exclusive };
    [[nodiscard]] QPixmap stateImage(State state) const;
    // Where image and caption go in the client rectangle.
    [[nodiscard]] static Placement place(
        const QRect &client, QSize glyph, QSize text, Layout layout, int margin, int spacing);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    [[nodiscard]] QPixmap image(int index) const; // of the strip, transparent colour masked
    [[nodiscard]] QPixmap baseImage() const;
    [[nodiscard]] QString caption() const;
    [[nodiscard]] QSize captionSize() const;

    QPixmap m_strip;
    int m_numImages = 1;
    QPointer<const ImageList> m_images;
    QMetaObject::Connection m_imagesChanged;
    int m_imageIndex = -1;
    Layout m_layout = Layout::Left;
    int m_margin = -1;
    int m_spacing = 4;
};
