#ifndef KMOVIE_H
#define KMOVIE_H

#include <QImageReader>
#include <QList>
#include <QObject>
#include <QPixmap>

#include <memory>

class QIODevice;
struct KMoviePrivate;

// Plays an animation frame by frame and tells each new frame by signals,
// with the interface of QMovie: frames from an image reader on a file or a
// device, played at a speed in percent, cached or not, looping as the
// image format says. It also plays a list of pixmaps, every frame for the
// same interval. A widget that shows it paints currentPixmap() on updated().
class KMovie : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int speed READ speed WRITE setSpeed)
    Q_PROPERTY(CacheMode cacheMode READ cacheMode WRITE setCacheMode)

public:
    enum MovieState { NotRunning, Paused, Running };
    Q_ENUM(MovieState)
    enum CacheMode { CacheNone, CacheAll };
    Q_ENUM(CacheMode)
    // 0: frames from the image reader; 1: frames from the pixmap list.
    enum Type { ReaderFrames, PixmapFrames };

    explicit KMovie(QObject *parent = nullptr);
    KMovie(QIODevice *device, const QByteArray &format = QByteArray(), QObject *parent = nullptr);
    KMovie(const QString &fileName, const QByteArray &format = QByteArray(), QObject *parent = nullptr);
    KMovie(QList<QPixmap> pixmaps, int speed, QObject *parent = nullptr);
    ~KMovie() override;

    static QList<QByteArray> supportedFormats();

    void setDevice(QIODevice *device);
    QIODevice *device() const;
    void setFileName(const QString &fileName);
    QString fileName() const;
    void setFormat(const QByteArray &format);
    QByteArray format() const;
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const;
    void setScaledSize(const QSize &size);
    QSize scaledSize();
    int loopCount() const;

    // Plays `pixmaps`, cached, each frame for `interval` ms at speed 100.
    void setPixmaps(QList<QPixmap> pixmaps, int interval);
    QList<QPixmap> pixmaps() const;
    Type type() const;
    void setType(Type type);
    CacheMode cacheMode() const;
    CacheMode cacheMode();
    void setCacheMode(CacheMode mode);
    int speed() const;

    MovieState state() const;
    QRect frameRect() const;
    QPixmap currentPixmap() const;
    QImage currentImage() const;
    int currentFrameNumber() const;
    int nextFrameDelay() const;
    bool isValid() const;
    // The frames of the source; 0 while that is not known yet.
    int frameCount() const;

    // True when frame `frameNumber` is the current frame afterwards.
    bool jumpToFrame(int frameNumber);

public slots:
    void start();
    bool jumpToNextFrame();
    void setPaused(bool paused);
    void stop();
    // A speed of 0 or below would divide the frame delays by nothing: it
    // is taken as 1.
    void setSpeed(int percentSpeed);

signals:
    void started();
    void resized(const QSize &size);
    void updated(const QRect &rect);
    void stateChanged(KMovie::MovieState state);
    void error(QImageReader::ImageReaderError error);
    void finished();
    void frameChanged(int frameNumber);

private slots:
    void loadNextFrame();

private:
    void loadNextFrame(bool starting);
    void reset();
    void enterState(MovieState state);

    std::unique_ptr<KMoviePrivate> d;
};

Q_DECLARE_METATYPE(QImageReader::ImageReaderError)

#endif // KMOVIE_H
