#ifndef KSTATICPICTURE_H
#define KSTATICPICTURE_H

#include "kcontrolbaseobject.h"
#include "kpicturecarousel.h"

#include <QIcon>
#include <QPixmap>
#include <QSize>

#include <memory>

class QTimer;

// A picture inside the widget's theme background and frame. In the editor
// it draws itself from the picture file; compiling renders it once into the
// compiled-object pool, and at run time it only draws that pixmap, or, in
// carousel mode, a slide show of its own image and the pictures of the
// panel's FTP project folder ("ftp/project" in the application folder).
class KStaticPicture : public KControlBaseObject
{
    Q_OBJECT
    Q_PROPERTY(PicType picType READ getPicType WRITE setPicType)
    Q_PROPERTY(QString picFileName READ getPicFile WRITE setPicFile)
    Q_PROPERTY(QSize picSize READ getPicSize WRITE setPicSize)
    Q_PROPERTY(bool carousel READ getCarousel WRITE setCarousel)

public:
    enum PicType { OriginalSize = 0, ObjectSize = 1, ScaleSize = 2 };
    Q_ENUM(PicType)
    using PIC_DATA = KPictureCarousel::Entry;

    // From this stream version on the record says whether mouse events pass through.
    static constexpr int MouseTransparencyVersion = 59;

    explicit KStaticPicture(QWidget *parent = nullptr);
    ~KStaticPicture() override;

    // Makes the widget factory build this class.
    static void registerKind();
    // The folder the carousel shows, below the application folder.
    static QString carouselFolder();

    void initWidget(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    // The theme is baked into the rendered image: no settings stream.
    void widgetStreamExport(KDataStream &) override {}
    void widgetStreamImport(KDataStream &) override {}

    PicType getPicType() const { return m_picType; }
    void setPicType(PicType type);
    QString getPicFile() const { return m_picFile; }
    // Ignored for a path with no file or the current one.
    void setPicFile(const QString &path);
    QSize getPicSize() const { return m_picSize; }
    void setPicSize(const QSize &size) { m_picSize = size; }
    bool getCarousel() const { return m_carousel; }
    void setCarousel(bool on) { m_carousel = on; }
    bool isCompiled() const { return m_compiled; }

    // Shows image data handed in at run time, scaled to the widget; data
    // that is no image leaves the picture as it was.
    void setFromData(const QByteArray &data);
    // Shows nothing until the next picture.
    void clearPicture();

    QPixmap pixmap() const { return m_pixmap; }

public slots:
    void makeImage();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void paintCompiled(QPainter &painter);
    void paintCarousel(QPainter &painter);
    // The slide show advances on its timer alone: a repaint (a sub-screen
    // closing over it) shows the slide it has.
    void startCarousel();
    void nextSlide();
    void paintEditor(QPainter &painter);
    // The pool's pixmap, asked for once.
    void takePoolPixmap();

    PicType m_picType = OriginalSize;
    QIcon m_icon;
    QString m_picFile;
    QSize m_picSize{-1, -1};
    QPixmap m_pixmap;
    int m_compiledPictureId = -1;
    bool m_compiled = false;
    bool m_carousel = false;
    std::unique_ptr<KPictureCarousel> m_slideShow;
    QTimer *m_carouselTimer = nullptr;
    KPictureCarousel::Step m_slide;
};

#endif // KSTATICPICTURE_H
