/*
 * Feeds the bytes of an animated picture through a buffer into a movie whose frames a child label
 * shows. Bytes from a form stream or a file go straight to setByteArray, while a compiled record
 * leaves only a pool index that the first paint turns into bytes. resizeGif picks the movie's
 * scaled size from the picture type, and compileRecord reads that size back to decide whether to
 * store a smaller picture.
 */
#include "kgifdisplay.h"

#include "kcompileddata.h"
#include "kgifreducer.h"
#include "kgraphicsrecords.h"
#include "khost.h"
#include "kpanelruntime.h"
#include "kthemedbackground.h"
#include "recordlimits.h"

#include <QDebug>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QPainter>

#include <cmath>

namespace {

// Starts the movie once; a picture it cannot play leaves it stopped.
void startMovie(QMovie *movie)
{
    // A paused movie also counts as not running, so this resumes it as well.
    if (movie->state() != QMovie::Running)
        movie->start();
}

} // namespace

KGifDisplay::KGifDisplay(QWidget *parent)
    : KControlBaseObject(parent, 0)
    , m_movie(new QMovie)
    , m_label(new QLabel)
    , m_buffer(new QBuffer)
{
    m_movie->setCacheMode(QMovie::CacheAll);
    m_label->setMovie(m_movie);
    m_label->setParent(this);
}

KGifDisplay::~KGifDisplay()
{
    // The label shows the movie and the movie reads the buffer, so each user is deleted before
    // what it uses.
    delete m_label;
    delete m_movie;
    delete m_buffer;
}

void KGifDisplay::widgetStreamExport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamExport(stream);
    stream.exportBigArray(m_picture);
    stream << m_fileName;
}

void KGifDisplay::widgetStreamImport(KDataStream &stream)
{
    KControlBaseObject::widgetStreamImport(stream);
    // Nothing of this class is read up to version 4; versions 5 to 7 give the picture but leave
    // m_fileName as it was.
    if (stream.KVersion() <= 4)
        return;
    stream.importBigArray(m_picture);
    if (stream.KVersion() >= 8)
        stream >> m_fileName;
    setByteArray();
}

void KGifDisplay::initWidget(KDataStream &stream)
{
    armKGifDisplay record;
    KGraphicsRecords::readRaw(stream, record);
    // A record that fails these checks is dropped whole: the base is not initialised and no pool
    // index is taken over.
    if (!RecordLimits::inRange(stream, record.picType, OriginalSize, ScaleSize)
        || !RecordLimits::check(stream, RecordLimits::holdsGeometry(record.labelX, record.labelY, record.labelWidth,
                                                                    record.labelHeight)))
        return;
    KControlBaseObject::initWidget(KCompiledData::getInstance(), &record.base);
    m_type = PicType(record.picType);
    m_pendingPicture = record.picture;
    m_label->setGeometry(record.labelX, record.labelY, record.labelWidth, record.labelHeight);
    m_firstPaint = true;
}

void KGifDisplay::compileDataExport(KDataStream &stream)
{
    compileRecord(KCompiledData::getInstance(), stream);
}

void KGifDisplay::compileRecord(KCompiledData *pool, KDataStream &stream)
{
    armKGifDisplay record;
    record.picType = m_type;
    m_naturalSize = naturalSize();
    const QSize scaled = m_movie->scaledSize();
    // Areas are compared, in 64 bits so that the products cannot overflow: 100x50 (5000) against a
    // natural 200x100 (20000) is reduced. An invalid scaled size means no scaling was set, and the
    // picture is kept.
    const bool reduce = m_type != OriginalSize && scaled.isValid()
                        && qint64(scaled.width()) * scaled.height()
                               < qint64(m_naturalSize.width()) * m_naturalSize.height();
    qDebug() << objectName() << (reduce ? "reduced" : "kept") << scaled << m_naturalSize;
    QByteArray stored = reduce ? KGifReducer::reduce(m_picture, scaled, m_naturalSize, objectName())
                               : m_picture;
    record.picture = pool->getObjId(stored);
    // A label nobody placed shows the frames over the whole widget.
    const bool placed = m_label->testAttribute(Qt::WA_Resized) || m_label->testAttribute(Qt::WA_Moved);
    const QRect labelRect = placed ? m_label->geometry() : rect();
    record.labelX = labelRect.x();
    record.labelY = labelRect.y();
    record.labelWidth = labelRect.width();
    record.labelHeight = labelRect.height();
    KControlBaseObject::compileDataExport(pool, &record.base);
    KGraphicsRecords::writeRaw(stream, record);
}

void KGifDisplay::setGifFile(const QString &path)
{
    m_fileName = path;
    QFile file(path);
    // A null path or a file that cannot be opened replaces the old picture with an empty one.
    m_picture = !path.isNull() && file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    setByteArray();
}

void KGifDisplay::setGifType(PicType type)
{
    if (type == m_type)
        return;
    m_type = type;
    // Without a file name only the type is stored here; paintEvent applies the scaling of
    // ObjectSize and ScaleSize.
    if (!m_fileName.isNull())
        resizeGif(false);
}

void KGifDisplay::setSimulate(bool)
{
    if (m_fileName.isNull())
        return;
    m_paused = !m_paused;
    m_movie->setPaused(m_paused);
}

void KGifDisplay::setMovieStart(bool run)
{
    if (run)
        startMovie(m_movie);
    else
        m_movie->stop();
}

bool KGifDisplay::movieStart() const
{
    return m_movie->state() == QMovie::Running;
}

QSize KGifDisplay::naturalSize() const
{
    // A separate buffer and movie leave the playing movie's position alone and give the unscaled
    // frame size. The probe is declared after its buffer, so it is destroyed first.
    QByteArray bytes = m_picture;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QMovie probe(&buffer);
    probe.jumpToFrame(0);
    const QSize size = probe.currentImage().size();
    return size.isEmpty() ? QSize(-1, -1) : size;
}

void KGifDisplay::setByteArray()
{
    // QBuffer ignores setData while it is open, so it must be closed first, and the movie stopped
    // before its device closes.
    if (m_buffer->isOpen()) {
        m_movie->stop();
        m_buffer->close();
    }
    m_buffer->setData(m_picture);
    m_buffer->open(QIODevice::ReadOnly);
    m_movie->setDevice(m_buffer);
    startMovie(m_movie);
    update();
}

void KGifDisplay::setScaledSize(const QSize &size)
{
    // Each paint can come through here by way of resizeGif; without this test, update() would
    // request another paint every time.
    if (m_movie->scaledSize() == size)
        return;
    m_movie->setScaledSize(size);
    update();
}

QSize KGifDisplay::fittedSize() const
{
    // The picture's proportions, fractions kept so that a fitted picture
    // is not distorted.
    const QSize natural = m_naturalSize.isValid() ? m_naturalSize : naturalSize();
    // This also keeps a zero height out of the division below.
    if (natural.isEmpty())
        return size();
    const double ratio = double(natural.width()) / natural.height();
    // The full width is tried first. A 200x100 picture in a 300x200 widget gives 300x150; in a
    // 300x100 widget the height of 150 is too much, so the result is 200x100.
    const int h = int(std::lround(width() / ratio));
    if (h <= height())
        return QSize(width(), h);
    return QSize(int(std::lround(height() * ratio)), height());
}

void KGifDisplay::resizeGif(bool painting)
{
    switch (m_type) {
    case OriginalSize:
        // The natural size does not depend on the widget, so painting skips the decoding that
        // measures it. The other two types follow the widget's size and are worked out again at
        // each paint.
        if (!painting) {
            m_naturalSize = naturalSize();
            setScaledSize(m_naturalSize);
        }
        break;
    case ObjectSize:
        setScaledSize(size());
        break;
    case ScaleSize:
        setScaledSize(fittedSize());
        break;
    }
    // Outside the panel runtime this restores the pause after setByteArray has started the movie.
    if (!isPanelRuntime())
        m_movie->setPaused(m_paused);
}

void KGifDisplay::paintEvent(QPaintEvent *)
{
    if (KHost::disablePaint())
        return;
    setAutoFillBackground(false);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    const KThemedLook look{currentFillBrush(), currentLinePen(), frameStyleOption(), defaultColorTheme()};
    KThemedPainting::paintBackground(painter, rect(), look, true);
    KThemedPainting::paintFrame(painter, rect(), look);

    // The bytes must be in m_picture before resizeGif, which may measure them, and the scaled size
    // is set before setByteArray starts playback. Resetting the index to -1 makes the fetch happen
    // once.
    if (m_pendingPicture >= 0) {
        m_picture = KCompiledData::getInstance()->getQByteArray(m_pendingPicture);
        m_pendingPicture = -1;
        resizeGif(false);
        setByteArray();
    }
    resizeGif(true);
    if (m_firstPaint) {
        // Loading has started the movie even in a disabled widget, so it is paused here;
        // changeEvent resumes it on enabling.
        if (!isEnabled() && movieStart())
            m_movie->setPaused(true);
        m_firstPaint = false;
    }
}

void KGifDisplay::showEvent(QShowEvent *event)
{
    // Until the first paint, starting is left to paintEvent.
    if (m_wasRunning && !m_firstPaint)
        startMovie(m_movie);
    KControlBaseObject::showEvent(event);
}

void KGifDisplay::hideEvent(QHideEvent *event)
{
    // This must be noted before stop(). A paused movie is noted as not running, so showEvent does
    // not restart it.
    m_wasRunning = movieStart();
    m_movie->stop();
    KControlBaseObject::hideEvent(event);
}

void KGifDisplay::changeEvent(QEvent *event)
{
    KControlBaseObject::changeEvent(event);
    if (event->type() != QEvent::EnabledChange)
        return;
    if (isEnabled())
        startMovie(m_movie);
    else
        m_movie->stop();
}
