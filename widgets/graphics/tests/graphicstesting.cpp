/*
 * Paints widgets into images on a white ground, passes compiled objects through a byte stream into
 * the shared pool, and builds small PNG and stream inputs for the tests.
 */
#include "graphicstesting.h"

#include "imagetesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "streamtesting.h"

#include <QPainter>
#include <QWidget>

namespace GraphicsTesting {

QImage rendered(QWidget *widget)
{
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::white);
    // Without the window background: what shows is what the widget paints.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

void loadIntoPanel(KCompiledData &compiler)
{
    QByteArray bytes;
    {
        // The inner scope ends the writing stream before the bytes are read back.
        KDataStream out(&bytes, KDataStream::Write);
        compiler.streamExport(out);
    }
    KDataStream in(bytes);
    KCompiledData::getInstance()->streamImport(in);
}

QByteArray cornerMarkPng()
{
    QImage mark(10, 10, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    // The temporary painter is destroyed with this statement, so painting has finished before the
    // image is encoded.
    QPainter(&mark).fillRect(0, 0, 4, 4, Qt::black);
    return pngOf(mark);
}

QByteArray compiledStream(const QByteArray &body, int version)
{
    return StreamTesting::versionHead(version) + body;
}

} // namespace GraphicsTesting
