#include "widgetviews.h"

#include "controlkinds.h"
#include "kmovie.h"
#include "kreferencetrend.h"
#include "uiloader.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>

namespace WidgetViews {

namespace {

// The player's current frame, scaled to the label.
class MovieView : public QLabel
{
public:
    explicit MovieView(KMovie *movie)
    {
        movie->setParent(this);
        setScaledContents(true);
        resize(160, 160);
        connect(movie, &KMovie::updated, this, [this, movie] { setPixmap(movie->currentPixmap()); });
    }
};

QList<QPixmap> pixmapsIn(const QString &folder)
{
    QStringList filters;
    for (const QByteArray &format : QImageReader::supportedImageFormats())
        filters << QStringLiteral("*.") + QString::fromLatin1(format);
    QList<QPixmap> pixmaps;
    const QDir dir(folder);
    for (const QString &name : dir.entryList(filters, QDir::Files, QDir::Name)) {
        const QPixmap pixmap(dir.filePath(name));
        if (!pixmap.isNull())
            pixmaps << pixmap;
    }
    return pixmaps;
}

} // namespace

QWidget *referenceTrend(int windowSeconds, bool simulate, QString *error)
{
    if (windowSeconds < 0) {
        *error = QStringLiteral("--window needs a number of seconds");
        return nullptr;
    }
    auto *trend = new KReferenceTrend;
    trend->resize(480, 280);
    if (windowSeconds > 0)
        trend->axisX()->setDisplayWindow(windowSeconds, false);
    trend->drawSampleData(simulate);
    return trend;
}

QWidget *movie(const QString &file, const QString &pixmapFolder, int speed, QString *error)
{
    KMovie *player = nullptr;
    if (!pixmapFolder.isEmpty()) {
        const QList<QPixmap> pixmaps = pixmapsIn(pixmapFolder);
        if (pixmaps.isEmpty()) {
            *error = QStringLiteral("no pictures in %1").arg(pixmapFolder);
            return nullptr;
        }
        player = new KMovie(pixmaps, speed);
    } else {
        player = new KMovie(file, QByteArray());
        player->setSpeed(speed);
        if (!player->isValid()) {
            *error = QStringLiteral("cannot read %1").arg(file);
            delete player;
            return nullptr;
        }
    }
    auto *view = new MovieView(player);
    player->start();
    return view;
}

QWidget *form(const QString &file, QString *error)
{
    QFile device(file);
    if (!device.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read %1: %2").arg(file, device.errorString());
        return nullptr;
    }
    ControlKinds::registerAll();
    HmiForms::QUiLoader loader;
    QWidget *top = loader.load(&device);
    if (!top)
        *error = QStringLiteral("cannot load %1: %2").arg(file, loader.errorString());
    return top;
}

} // namespace WidgetViews
