#ifndef KSTATICWIDGETINTERFACE_H
#define KSTATICWIDGETINTERFACE_H

#include <QByteArray>
#include <QPixmap>
#include <QSize>

class QPainter;

// The unchanging part of a widget painted once, when its screen is compiled,
// into a PNG image that travels in the compiled data. At run time the widget
// fills itself with the decoded image and draws only its changing parts.
class KStaticWidgetInterface
{
public:
    virtual ~KStaticWidgetInterface() = default;

    // The static part as PNG bytes, transparent where nothing was painted.
    virtual QByteArray outputStaticImage();
    // Draws the static part into a painter set up at the widget's origin.
    virtual void startPaint(QPainter *painter) = 0;
    virtual bool setStaticImage(const QByteArray &pngBytes);
    virtual bool setStaticImage(const QPixmap &pixmap);
    // The widget's size; (-1, -1) when the object is no widget.
    virtual QSize getOutputSize();
    // The image, decoded from the compiled data on first use.
    virtual QPixmap getPixmap();

    bool isStaticPainting() const { return m_staticPainting; }
    // Whether there is an image to paint from: a widget built from a form
    // (in the editor, or by a form loader) has none until it is compiled,
    // and then draws everything live.
    bool hasStaticImage() const { return staticImageIndex >= 0 || !m_image.isNull(); }

    // Index of the image's bytes in the compiled data; -1 for none or
    // already decoded.
    int staticImageIndex = -1;

private:
    bool m_staticPainting = true;
    QPixmap m_image;
};

#endif // KSTATICWIDGETINTERFACE_H
