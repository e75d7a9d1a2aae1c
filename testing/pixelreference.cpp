/*
 * Holds a painted image against the PNG file kept under its name, or, in writing mode, replaces
 * that file. The constructor reads the environment once, so the mode stays fixed for the object's
 * life. Both images pass through comparable() before their raw lines are read.
 */
#include "pixelreference.h"

#include <QDir>

PixelReference::PixelReference(const QString &folder)
    : m_folder(folder)
    , m_writing(qEnvironmentVariableIntValue("HMI_WRITE_PIXEL_REFERENCES") == 1)
{
}

QImage PixelReference::comparable(const QImage &image)
{
    // ARGB32 stores one QRgb per pixel, which is what lets compare() read scan lines as QRgb
    // arrays.
    return image.convertToFormat(QImage::Format_ARGB32);
}

QString PixelReference::compare(const QString &name, const QImage &image) const
{
    const QString path = QDir(m_folder).filePath(name + QStringLiteral(".png"));
    const QImage painted = comparable(image);
    if (m_writing) {
        QDir().mkpath(m_folder);
        return painted.save(path, "PNG") ? QStringLiteral("wrote %1").arg(path)
                                         : QStringLiteral("could not write %1").arg(path);
    }
    QImage kept(path);
    if (kept.isNull())
        return QStringLiteral("no picture %1").arg(path);
    kept = comparable(kept);
    // Must precede the pixel loop, which indexes both images by the painted size. A null image
    // counts as 0x0 and is reported here.
    if (kept.size() != painted.size())
        return QStringLiteral("%1: painted %2x%3, kept %4x%5")
            .arg(name)
            .arg(painted.width())
            .arg(painted.height())
            .arg(kept.width())
            .arg(kept.height());
    int differing = 0;
    QPoint first;
    for (int y = 0; y < painted.height(); ++y) {
        const auto *paintedLine = reinterpret_cast<const QRgb *>(painted.constScanLine(y));
        const auto *keptLine = reinterpret_cast<const QRgb *>(kept.constScanLine(y));
        for (int x = 0; x < painted.width(); ++x) {
            if (paintedLine[x] == keptLine[x])
                continue;
            // Only the first hit in row order sets the point: with (3, 0) and (0, 1) differing, it
            // stays (3, 0) and the count ends at 2.
            if (differing++ == 0)
                first = QPoint(x, y);
        }
    }
    if (differing == 0)
        return QString();
    return QStringLiteral("%1: %2 pixels differ, the first at (%3, %4): painted #%5, kept #%6")
        .arg(name)
        .arg(differing)
        .arg(first.x())
        .arg(first.y())
        .arg(painted.pixel(first), 8, 16, QLatin1Char('0'))
        .arg(kept.pixel(first), 8, 16, QLatin1Char('0'));
}
