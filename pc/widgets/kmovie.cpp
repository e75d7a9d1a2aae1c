/*
 * Playback runs on one single-shot timer: loadNextFrame() has KMoviePrivate::next() fetch the
 * frame that nextFrameNumber names, emits the signals for it and, while Running, starts the timer
 * with that frame's delay. next() asks infoForFrame(), which reads straight from the reader or
 * through frameMap, depending on cacheMode; an end marker sends it back to frame 0 while
 * playCounter allows. jumpToFrame() enters the same path by setting nextFrameNumber first. reset()
 * forgets the numbering and the cached frames and notes the device position that rewinds return
 * to, so a new source has to be set before it runs.
 */
#include "kmovie.h"

#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QMap>
#include <QTimer>

namespace {

constexpr int DefaultPixmapInterval = 150;
// Frames of no delay (a GIF may say 0) still leave the event loop time.
constexpr int ShortestTimerInterval = 10;

// One frame as the player keeps it. A null pixmap with delay -1 is no frame
// at all, unless it marks the end of the source.
struct FrameInfo
{
    QPixmap pixmap;
    int delay = -1;
    bool endMark = false;

    static FrameInfo invalid() { return {}; }
    static FrameInfo endMarker() { return {QPixmap(), -1, true}; }
    bool isEndMarker() const { return endMark; }
    bool isValid() const { return endMark || !(pixmap.isNull() && delay == -1); }
};

} // namespace

struct KMoviePrivate
{
    std::unique_ptr<QImageReader> reader = std::make_unique<QImageReader>();
    int speed = 100;
    KMovie::MovieState movieState = KMovie::NotRunning;
    QRect frameRect;
    QPixmap currentPixmap;
    int currentFrameNumber = -1;
    int nextFrameNumber = 0;
    int greatestFrameNumber = -1;
    int nextDelay = 0;
    int playCounter = -1;
    qint64 initialDevicePos = 0;
    KMovie::CacheMode cacheMode = KMovie::CacheNone;
    // Set once the end of the source was met; from then on greatestFrameNumber is taken as the
    // last frame and nothing is read beyond it.
    bool haveReadAll = false;
    bool isFirstIteration = true;
    QMap<int, FrameInfo> frameMap;
    // Kept apart from the reader's own file name, so that rewindReader() finds the file even if
    // that name was relative and the working directory has changed.
    QString absoluteFilePath;
    QTimer nextImageTimer;
    KMovie::Type type = KMovie::ReaderFrames;
    QList<QPixmap> pixmaps;
    int pixmapInterval = DefaultPixmapInterval;

    FrameInfo infoForFrame(int frameNumber);
    FrameInfo readUncached(int frameNumber);
    FrameInfo readCached(int frameNumber);
    bool rewindReader();
    bool next();
};

// Past a known end, only the number right after the last frame gives the end marker, which lets
// next() loop; higher ones are invalid. With last frame 4, frame 5 is the end and frame 6 is no
// frame.
FrameInfo KMoviePrivate::infoForFrame(int frameNumber)
{
    if (frameNumber < 0)
        return FrameInfo::invalid();
    if (haveReadAll && frameNumber > greatestFrameNumber)
        return frameNumber == greatestFrameNumber + 1 ? FrameInfo::endMarker() : FrameInfo::invalid();
    return cacheMode == KMovie::CacheNone ? readUncached(frameNumber) : readCached(frameNumber);
}

FrameInfo KMoviePrivate::readUncached(int frameNumber)
{
    // Reading in sequence needs no jump, as the reader already stands at the following image. At
    // the wrap to frame 0 a reader that cannot jump is rebuilt instead; another frame it cannot
    // jump to is invalid.
    if (frameNumber != currentFrameNumber + 1 && !reader->jumpToImage(frameNumber)) {
        if (frameNumber != 0 || !rewindReader())
            return FrameInfo::invalid();
    }
    if (!reader->canRead()) {
        haveReadAll = true;
        return FrameInfo::endMarker();
    }
    const QImage image = reader->read();
    if (image.isNull())
        return FrameInfo::invalid();
    greatestFrameNumber = qMax(greatestFrameNumber, frameNumber);
    return {QPixmap::fromImage(image), reader->nextImageDelay()};
}

// Frames are read in order, one at a time, so that a frame number asked for
// beyond the end reads no further than the source's last frame.
FrameInfo KMoviePrivate::readCached(int frameNumber)
{
    // Frames up to greatestFrameNumber skip the loop and come from the map. A jump ahead reads and
    // keeps the frames between: with 2 the greatest, asking for 5 reads 3, 4 and 5.
    for (int i = greatestFrameNumber + 1; i <= frameNumber; ++i) {
        if (reader->canRead()) {
            const QImage image = reader->read();
            if (image.isNull())
                return FrameInfo::invalid();
            greatestFrameNumber = i;
            const FrameInfo info{QPixmap::fromImage(image), reader->nextImageDelay()};
            frameMap.insert(i, info);
            if (i == frameNumber)
                return info;
        } else if (type != KMovie::PixmapFrames || greatestFrameNumber >= pixmaps.size() - 1) {
            // Either the reader has run dry or the list is used up. With 3 pixmaps this is reached
            // at i = 3, and with an empty list at i = 0, since -1 >= -1.
            haveReadAll = true;
            return FrameInfo::endMarker();
        } else {
            greatestFrameNumber = i;
            const FrameInfo info{pixmaps.value(i), pixmapInterval};
            frameMap.insert(i, info);
            if (i == frameNumber)
                return info;
        }
    }
    return frameMap.value(frameNumber, FrameInfo::invalid());
}

// A reader that cannot jump back to the first frame is replaced by a new
// one on the same source, its device wound back to where the play began.
bool KMoviePrivate::rewindReader()
{
    QIODevice *device = reader->device();
    if (device && device->isSequential())
        return false;
    const QString fileName = reader->fileName();
    const QByteArray format = reader->format();
    const QColor background = reader->backgroundColor();
    const QSize scaledSize = reader->scaledSize();
    if (fileName.isEmpty())
        reader = std::make_unique<QImageReader>(device, format);
    else
        reader = std::make_unique<QImageReader>(absoluteFilePath, format);
    // canRead() makes the new reader open its file; seek() fails on a device that is not open.
    reader->canRead();
    if (reader->device())
        reader->device()->seek(initialDevicePos);
    reader->setBackgroundColor(background);
    reader->setScaledSize(scaledSize);
    return true;
}

bool KMoviePrivate::next()
{
    QElapsedTimer time;
    time.start();
    const FrameInfo info = infoForFrame(nextFrameNumber);
    if (!info.isValid())
        return false;
    if (info.isEndMarker()) {
        // The loop count is asked for at the first end only. A count of 2 gives three passes: the
        // first end sets 2 and lowers it to 1, the second lowers it to 0, the third finds 0 and
        // stops.
        if (isFirstIteration) {
            if (nextFrameNumber == 0)
                return false;
            playCounter = reader->loopCount();
            isFirstIteration = false;
        }
        if (playCounter == 0)
            return false;
        if (playCounter != -1)
            --playCounter;
        nextFrameNumber = 0;
        return next();
    }
    currentFrameNumber = nextFrameNumber++;
    // The reader scales what it reads itself, but pixmaps from the list and frames cached before
    // the size was set still need it here.
    const QSize scaledSize = reader->scaledSize();
    if (scaledSize.isValid() && scaledSize != info.pixmap.size())
        currentPixmap = QPixmap::fromImage(info.pixmap.toImage().scaled(scaledSize));
    else
        currentPixmap = info.pixmap;
    const int elapsed = int(time.elapsed());
    // The time spent on reading counts towards the delay: 100 ms at speed 200 is 50, and after 15
    // ms of reading 35 are left. A slow read gives 0, not a negative wait.
    nextDelay = qMax(0, info.delay * 100 / speed - elapsed);
    return true;
}

KMovie::KMovie(QObject *parent)
    : QObject(parent)
    , d(std::make_unique<KMoviePrivate>())
{
    // Single shot, because each frame has its own delay: loadNextFrame() starts the timer again
    // for the next one.
    d->nextImageTimer.setSingleShot(true);
    connect(&d->nextImageTimer, &QTimer::timeout, this, qOverload<>(&KMovie::loadNextFrame));
}

KMovie::KMovie(QIODevice *device, const QByteArray &format, QObject *parent)
    : KMovie(parent)
{
    d->reader->setDevice(device);
    d->reader->setFormat(format);
    d->initialDevicePos = device ? device->pos() : 0;
}

KMovie::KMovie(const QString &fileName, const QByteArray &format, QObject *parent)
    : KMovie(parent)
{
    d->absoluteFilePath = QDir(fileName).absolutePath();
    d->reader->setFileName(fileName);
    d->reader->setFormat(format);
    if (d->reader->device())
        d->initialDevicePos = d->reader->device()->pos();
}

KMovie::KMovie(QList<QPixmap> pixmaps, int speed, QObject *parent)
    : KMovie(parent)
{
    // A list needs CacheAll, since only readCached() looks at the pixmaps. The speed here is a
    // percentage; the interval stays at DefaultPixmapInterval, so speed 200 shows each pixmap for
    // about 75 ms.
    d->cacheMode = CacheAll;
    d->type = PixmapFrames;
    d->pixmaps = std::move(pixmaps);
    setSpeed(speed);
}

KMovie::~KMovie() = default;

QList<QByteArray> KMovie::supportedFormats()
{
    QList<QByteArray> animated;
    for (const QByteArray &format : QImageReader::supportedImageFormats()) {
        // Whether a format can be animated is answered by its handler, and a reader makes a
        // handler only when it has a device. The format is given by name, so the buffer needs no
        // content.
        QBuffer empty;
        empty.open(QIODevice::ReadOnly);
        if (QImageReader(&empty, format).supportsAnimation())
            animated << format;
    }
    return animated;
}

void KMovie::reset()
{
    d->nextImageTimer.stop();
    if (d->reader->device())
        d->initialDevicePos = d->reader->device()->pos();
    d->currentFrameNumber = -1;
    d->nextFrameNumber = 0;
    d->greatestFrameNumber = -1;
    d->nextDelay = 0;
    d->playCounter = -1;
    d->haveReadAll = false;
    d->isFirstIteration = true;
    d->frameMap.clear();
}

void KMovie::setDevice(QIODevice *device)
{
    d->reader->setDevice(device);
    reset();
}

QIODevice *KMovie::device() const
{
    return d->reader->device();
}

void KMovie::setFileName(const QString &fileName)
{
    d->absoluteFilePath = QDir(fileName).absolutePath();
    d->reader->setFileName(fileName);
    reset();
}

QString KMovie::fileName() const
{
    return d->reader->fileName();
}

void KMovie::setFormat(const QByteArray &format)
{
    d->reader->setFormat(format);
}

QByteArray KMovie::format() const
{
    return d->reader->format();
}

void KMovie::setBackgroundColor(const QColor &color)
{
    d->reader->setBackgroundColor(color);
}

QColor KMovie::backgroundColor() const
{
    return d->reader->backgroundColor();
}

void KMovie::setScaledSize(const QSize &size)
{
    d->reader->setScaledSize(size);
}

QSize KMovie::scaledSize()
{
    return d->reader->scaledSize();
}

int KMovie::loopCount() const
{
    return d->reader->loopCount();
}

void KMovie::setPixmaps(QList<QPixmap> pixmaps, int interval)
{
    d->pixmaps = std::move(pixmaps);
    d->type = PixmapFrames;
    d->cacheMode = CacheAll;
    reset();
    d->pixmapInterval = interval;
}

QList<QPixmap> KMovie::pixmaps() const
{
    return d->pixmaps;
}

KMovie::Type KMovie::type() const
{
    return d->type;
}

void KMovie::setType(Type type)
{
    d->type = type;
}

KMovie::CacheMode KMovie::cacheMode() const
{
    return d->cacheMode;
}

KMovie::CacheMode KMovie::cacheMode()
{
    return d->cacheMode;
}

void KMovie::setCacheMode(CacheMode mode)
{
    d->cacheMode = mode;
}

int KMovie::speed() const
{
    return d->speed;
}

void KMovie::setSpeed(int percentSpeed)
{
    d->speed = qMax(1, percentSpeed);
}

KMovie::MovieState KMovie::state() const
{
    return d->movieState;
}

QRect KMovie::frameRect() const
{
    return d->frameRect;
}

QPixmap KMovie::currentPixmap() const
{
    return d->currentPixmap;
}

QImage KMovie::currentImage() const
{
    return d->currentPixmap.toImage();
}

int KMovie::currentFrameNumber() const
{
    return d->currentFrameNumber;
}

int KMovie::nextFrameDelay() const
{
    return d->nextDelay;
}

bool KMovie::isValid() const
{
    return d->greatestFrameNumber >= 0 || d->reader->canRead();
}

int KMovie::frameCount() const
{
    // A reader without a source (that of a pixmap list) answers -1: no count.
    const int count = d->reader->imageCount();
    if (count > 0)
        return count;
    return d->haveReadAll ? d->greatestFrameNumber + 1 : 0;
}

void KMovie::enterState(MovieState state)
{
    d->movieState = state;
    emit stateChanged(state);
}

void KMovie::loadNextFrame()
{
    loadNextFrame(false);
}

void KMovie::loadNextFrame(bool starting)
{
    if (d->next()) {
        if (starting && d->movieState == NotRunning) {
            enterState(Running);
            emit started();
        }
        if (d->frameRect.size() != d->currentPixmap.rect().size()) {
            d->frameRect = d->currentPixmap.rect();
            emit resized(d->frameRect.size());
        }
        emit updated(d->frameRect);
        emit frameChanged(d->currentFrameNumber);
        // The state is looked at after the signals, since a slot may have paused or stopped the
        // movie meanwhile.
        if (d->movieState == Running)
            d->nextImageTimer.start(qMax(ShortestTimerInterval, d->nextDelay));
        return;
    }
    // A play that used up its loops leaves the counter at 0, so its normal end is not reported as
    // an error; a source that fails at its very first frame still has -1 and is.
    if (d->playCounter != 0)
        emit error(d->reader->error());
    // A failed jump while paused leaves the movie paused; otherwise the play is over, and the next
    // start() begins at frame 0 with a fresh loop count.
    if (d->movieState != Paused) {
        d->nextFrameNumber = 0;
        d->isFirstIteration = true;
        d->playCounter = -1;
        enterState(NotRunning);
        emit finished();
    }
}

void KMovie::start()
{
    if (d->movieState == NotRunning)
        loadNextFrame(true);
    else if (d->movieState == Paused)
        setPaused(false);
}

void KMovie::setPaused(bool paused)
{
    if (paused) {
        if (d->movieState == NotRunning)
            return;
        enterState(Paused);
        d->nextImageTimer.stop();
    } else {
        if (d->movieState == Running)
            return;
        enterState(Running);
        // Resuming waits the whole delay of the current frame again, not just the rest of it.
        d->nextImageTimer.start(qMax(ShortestTimerInterval, d->nextDelay));
    }
}

void KMovie::stop()
{
    if (d->movieState == NotRunning)
        return;
    enterState(NotRunning);
    d->nextImageTimer.stop();
    d->nextFrameNumber = 0;
}

bool KMovie::jumpToFrame(int frameNumber)
{
    if (frameNumber < 0)
        return false;
    if (d->currentFrameNumber == frameNumber)
        return true;
    d->nextFrameNumber = frameNumber;
    // The pending timeout would load one more frame; loadNextFrame() starts the timer anew if the
    // movie is still Running.
    if (d->movieState == Running)
        d->nextImageTimer.stop();
    loadNextFrame();
    // A frame number beyond the end either ends the play, which resets the
    // frame numbers, or starts it again from frame 0: in neither case is
    // the frame asked for shown.
    return d->currentFrameNumber == frameNumber;
}

bool KMovie::jumpToNextFrame()
{
    return jumpToFrame(d->currentFrameNumber + 1);
}
