/*
 * Draws one picture in three ways, picked at each paint from two flags: the editor drawing until
 * m_compiled is set, afterwards the slide show or the single pool pixmap. compileDataExport
 * flattens the editor drawing into the compiled-object pool and writes a record that names it by
 * id; initWidget reads that record back in the same field order and sets m_compiled. The drawing
 * modes share m_pixmap, which holds what makeImage took from m_icon, what setFromData was given,
 * or the pool's image. The slide show comes into being at the first carousel paint and is then
 * driven by its own timer.
 */
#include "kstaticpicture.h"

#include "apppaths.h"
#include "boundedimage.h"
#include "kcolormapping.h"
#include "kcompileddata.h"
#include "kcontrolsupport.h"
#include "kdatastream.h"
#include "kwidgetfactory.h"

#include <QFileInfo>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

KPen themePen(int colourIndex)
{
    KBrush brush;
    brush.setKColor(KColor(colourIndex));
    KPen pen;
    pen.setKBrush(brush);
    return pen;
}

} // namespace

KStaticPicture::KStaticPicture(QWidget *parent) : KControlBaseObject(parent, 0)
{
    setLinePen(themePen(18));
    setFontPen(themePen(6));
}

KStaticPicture::~KStaticPicture() = default;

void KStaticPicture::registerKind()
{
    KWidgetFactory::registerKind(QStringLiteral("KStaticPicture"), [] { return new KStaticPicture; });
}

QString KStaticPicture::carouselFolder()
{
    return AppPaths::filePath(QStringLiteral("ftp/project"));
}

void KStaticPicture::initWidget(KDataStream &stream)
{
    QRect geometry;
    QString name;
    int activationTag = -1;
    int activationTagStatus = -1;
    int securityMode = 0;
    QString accessGroups;
    stream >> geometry >> name >> activationTag >> activationTagStatus >> securityMode >> accessGroups
        >> m_compiledPictureId;
    // The order of reads must match compileDataExport exactly. A version 58 record has no
    // transparency flag, so m_carousel follows the picture id directly; reading the flag there
    // would take the carousel's value instead.
    if (stream.KVersion() >= MouseTransparencyVersion) {
        bool transparent = false;
        stream >> transparent;
        setAttribute(Qt::WA_TransparentForMouseEvents, transparent);
    }
    stream >> m_carousel;

    setGeometry(geometry);
    setObjectName(name);
    setActivationTag(activationTag);
    setActivationTagStatus(activationTagStatus);
    setSecurityDisplayMode(KControlSupport::securityDisplayMode(securityMode));
    _writeAccessGroupProperty(accessGroups);
    m_compiled = true;
}

void KStaticPicture::compileDataExport(KDataStream &stream)
{
    // render() goes through paintEvent, so fill, frame and picture end up flattened in one pixmap.
    // The transparent fill and the missing DrawWindowBackground flag keep unpainted places
    // see-through.
    QPixmap rendered(size());
    rendered.fill(QColor(0, 0, 0, 0));
    render(&rendered, QPoint(0, 0), QRegion(), QWidget::DrawChildren);
    const int pictureId = KCompiledData::getInstance()->getObjId(rendered);

    stream << geometry() << objectName() << getActivationTag() << getActivationTagStatus()
           << int(getSecurityDisplayMode()) << _readAccessGroupProperty() << pictureId;
    if (stream.KVersion() >= MouseTransparencyVersion)
        stream << testAttribute(Qt::WA_TransparentForMouseEvents);
    stream << m_carousel;
}

void KStaticPicture::setPicType(PicType type)
{
    if (type == m_picType)
        return;
    m_picType = type;
    // Without a loaded file the type is only stored; setPicFile applies it when it calls
    // makeImage.
    if (!m_icon.isNull()) {
        makeImage();
        update();
    }
}

void KStaticPicture::setPicFile(const QString &path)
{
    if (path == m_picFile || !QFileInfo(path).isFile())
        return;
    m_picFile = path;
    m_icon = QIcon(path);
    // The file's natural size replaces any earlier picSize. A later setPicSize takes effect only
    // at the next makeImage.
    m_picSize = QPixmap(path).size();
    makeImage();
    update();
}

void KStaticPicture::setFromData(const QByteArray &data)
{
    const QPixmap loaded = BoundedImage::pixmapFromData(data);
    if (!loaded.isNull())
        m_pixmap = loaded.scaled(size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    update();
}

void KStaticPicture::clearPicture()
{
    m_pixmap = QPixmap();
    update();
}

// Always starts again from m_icon, so cropping or scaling done to m_pixmap earlier is not carried
// over. The inner size leaves the line width free on both sides: a width of 30 with a line of 1
// gives 28.
void KStaticPicture::makeImage()
{
    const int w = currentLinePen().pen().width();
    const QSize inner(width() - 2 * w, height() - 2 * w);
    switch (m_picType) {
    case OriginalSize:
        m_pixmap = m_icon.pixmap(m_picSize, QIcon::Normal, QIcon::Off);
        break;
    case ObjectSize:
        m_pixmap = m_icon.pixmap(inner, QIcon::Normal, QIcon::Off);
        break;
    case ScaleSize:
        m_pixmap = m_icon.pixmap(inner, QIcon::Normal, QIcon::Off);
        // QIcon does not enlarge a picture, so a small one can miss both inner sides and is scaled
        // up here: 10x10 in 28x18 becomes 18x18. If one side already matches, the picture fits and
        // stays as it is.
        if (m_pixmap.width() != inner.width() && m_pixmap.height() != inner.height())
            m_pixmap = m_pixmap.scaled(inner, Qt::KeepAspectRatio, Qt::FastTransformation);
        break;
    }
}

void KStaticPicture::resizeEvent(QResizeEvent *event)
{
    // A compiled widget keeps its pixmap through a resize.
    if (!m_icon.isNull() && !m_compiled)
        makeImage();
    KControlBaseObject::resizeEvent(event);
}

void KStaticPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    if (!m_compiled)
        paintEditor(painter);
    else if (m_carousel)
        paintCarousel(painter);
    else
        paintCompiled(painter);
}

void KStaticPicture::takePoolPixmap()
{
    // The id falls back to -1 once used, so later calls leave m_pixmap alone.
    if (m_compiledPictureId < 0)
        return;
    m_pixmap = KCompiledData::getInstance()->getQPixmap(m_compiledPictureId);
    m_compiledPictureId = -1;
}

void KStaticPicture::paintCompiled(QPainter &painter)
{
    takePoolPixmap();
    setAutoFillBackground(false);
    painter.drawPixmap(0, 0, m_pixmap);
}

void KStaticPicture::paintCarousel(QPainter &painter)
{
    if (!m_slideShow)
        startCarousel();
    switch (m_slide.show) {
    case KPictureCarousel::Step::Nothing:
        break;
    case KPictureCarousel::Step::OwnImage:
        takePoolPixmap();
        painter.drawPixmap(0, 0, m_pixmap);
        break;
    case KPictureCarousel::Step::Picture:
        // Stretched over the whole widget without keeping the aspect ratio.
        painter.drawImage(rect(), m_slide.picture);
        break;
    }
}

void KStaticPicture::startCarousel()
{
    m_slideShow = std::make_unique<KPictureCarousel>(carouselFolder());
    m_slideShow->rebuild();
    m_carouselTimer = new QTimer(this);
    // Slides differ in length, so the timer fires once and nextSlide arms it again with the new
    // slide's time.
    m_carouselTimer->setSingleShot(true);
    connect(m_carouselTimer, &QTimer::timeout, this, [this] {
        nextSlide();
        update();
    });
    // No update() is needed here: the paint that called this draws m_slide right afterwards.
    nextSlide();
}

void KStaticPicture::nextSlide()
{
    m_slide = m_slideShow->step();
    // The first step shows nothing: the show begins with the next one.
    m_carouselTimer->start(m_slide.show == KPictureCarousel::Step::Nothing ? KPictureCarousel::MinimumIntervalMs
                                                                         : m_slide.intervalMs);
}

void KStaticPicture::paintEditor(QPainter &painter)
{
    setAutoFillBackground(false);
    painter.setRenderHint(QPainter::Antialiasing);
    KColorMapping *theme = defaultColorTheme();
    KBrush fill = currentFillBrush();
    KPen line = currentLinePen();
    const int w = line.pen().width();
    // Without a theme the fill is an empty brush and the pen a default one, which still gets the
    // line width below.
    const QBrush brush = theme ? theme->generateBrush(fill, rect()) : QBrush();
    QPen pen = theme ? theme->generatePen(line, rect()) : QPen();
    pen.setWidth(w);
    painter.setBrush(brush);
    painter.setPen(pen);

    KStyleOptionFrameV3 frame = frameStyleOption();
    if (frameDrawing() == KStyleOptionFrameV3::DescriptionDrawing) {
        if (frame.description.contains(QLatin1String("ellipse"), Qt::CaseInsensitive)) {
            QPainterPath path;
            // The stroke is centred on the path, so half a line width of inset keeps it inside the
            // widget: a line of 4 starts at 2 and reaches out to 0.
            path.addEllipse(QRect(w / 2, w / 2, width() - w, height() - w));
            painter.drawPath(path);
        }
    } else if (frame.frameShape != QFrame::NoFrame || w > 0) {
        QPen wide = pen;
        // The rectangle lies on the widget's edge, where the outer half of the stroke is clipped.
        // Doubling the pen leaves about w visible, and the factor 4 for a Box about 2 * w.
        wide.setWidth((frame.frameShape == QFrame::Box ? 4 : 2) * w);
        painter.setPen(wide);
        painter.drawRect(rect());
        painter.setPen(pen);
    } else {
        painter.fillRect(rect(), brush);
    }
    frame.drawFrame(KStyleOptionFrameV3::FrameDrawing(frameDrawing()), rect(), w, painter, pen.brush());

    const QRect inner(w, w, width() - 2 * w, height() - 2 * w);
    switch (m_picType) {
    case ObjectSize:
        painter.drawPixmap(inner, m_pixmap);
        break;
    case OriginalSize:
        // The crop replaces m_pixmap itself, so pixmap() returns the smaller image after a paint,
        // and the full one comes back only through makeImage.
        if (m_pixmap.width() > inner.width() || m_pixmap.height() > inner.height())
            m_pixmap = m_pixmap.copy(QRect(QPoint(0, 0), inner.size()));
        painter.drawPixmap(w, w, m_pixmap);
        break;
    default:
        painter.drawPixmap(w, w, m_pixmap);
        break;
    }
}
