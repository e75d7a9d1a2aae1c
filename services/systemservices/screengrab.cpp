#include "screengrab.h"

#include "khost.h"
#include "storagewrite.h"

#include <QApplication>
#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace {

QImage picture()
{
    QWidget *window = ScreenGrab::shownWindow();
    if (!window) {
        qDebug() << "no screen avaliable";
        return QImage();
    }
    return window->grab().toImage();
}

} // namespace

StorageResult saveScreen(const QString &path)
{
    const QImage image = picture();
    if (image.isNull())
        return StorageResult::failure(0, QObject::tr("no screen is shown"));
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.rgbSwapped().save(&buffer, "png"))
        return StorageResult::failure(0, QObject::tr("the picture cannot be made"));
    return writeWholeFile(path, png);
}

bool grabScreen(const QString &path)
{
    return saveScreen(path).ok;
}

bool grabScreenWithFormat(const QString &path, const char *format)
{
    const QImage image = picture();
    return !image.isNull() && image.save(path, format);
}

namespace ScreenGrab {

QWidget *shownWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    QWidget *main = KHost::mainWindow();
    return main && main->isVisible() ? main : nullptr;
}

QString fileName(const QString &screenName, int number)
{
    QString name = screenName;
    name.replace(QLatin1Char('/'), QLatin1Char('_')).replace(QLatin1Char('\\'), QLatin1Char('_'));
    if (number > 0)
        name += QStringLiteral("(%1)").arg(number);
    return QStringLiteral("screen_%1.png").arg(name);
}

QString freeFileName(const QString &folder, const QString &screenName)
{
    const QDir dir(folder);
    for (int number = 0; number <= MaxNumber; ++number) {
        const QString path = dir.absoluteFilePath(fileName(screenName, number));
        if (!StorageWrite::taken(path))
            return path;
    }
    return QString();
}

} // namespace ScreenGrab
