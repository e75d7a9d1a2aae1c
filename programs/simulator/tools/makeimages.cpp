// hmi_simulator_images OUTDIR
//
// Draws the shell's pictures into OUTDIR: the panel frames (a brown bezel
// around the panel's size, named HMI_Frame_<width>X<height>), the exit
// button's icon and the application icon.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextStream>

namespace {

// Width of the rim on each side, in pixels: a 320 x 240 panel gets a picture of 368 x 288.
constexpr int Bezel = 24;
const QSize FrameSizes[] = {{320, 240}, {480, 272}, {800, 480}, {800, 600}, {1024, 768}, {1280, 800}};

// The outer rounded rectangle and the inner panel rectangle go into one path. Its default odd-even
// fill colours only the area between them, so the panel's place stays transparent.
QImage frame(const QSize &panel)
{
    QImage image(panel + QSize(2 * Bezel, 2 * Bezel), QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so it has to be cleared before anything is blended
    // onto it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient brown(0, 0, 0, image.height());
    brown.setColorAt(0, QColor(0x8a, 0x5a, 0x36));
    brown.setColorAt(1, QColor(0x4e, 0x30, 0x1c));
    QPainterPath bezel;
    bezel.addRoundedRect(QRectF(image.rect()).adjusted(0.5, 0.5, -0.5, -0.5), 14, 14);
    bezel.addRect(QRectF(QPointF(Bezel, Bezel), QSizeF(panel)));
    painter.fillPath(bezel, brown);
    painter.setPen(QPen(QColor(0x2a, 0x1a, 0x10), 2));
    painter.drawRect(QRect(QPoint(Bezel - 1, Bezel - 1), panel + QSize(1, 1)));
    return image;
}

// Everything is centred on 15.5, the middle of 31 pixels: the circle runs from 1.5 to 29.5 and the
// cross from 10 to 21. With its 2 pixel pen the circle reaches from 0.5 to 30.5 and is not
// clipped.
QImage cancelIcon()
{
    QImage image(31, 31, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0xc0, 0x30, 0x30));
    painter.setPen(QPen(Qt::white, 2));
    painter.drawEllipse(QRectF(1.5, 1.5, 28, 28));
    painter.setPen(QPen(Qt::white, 3, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(10, 10), QPointF(21, 21));
    painter.drawLine(QPointF(21, 10), QPointF(10, 21));
    return image;
}

// The screen lies 6 pixels inside the body on all four sides (2 to 8 and 62 to 56 across, 8 to 14
// and 52 to 46 down). The foot begins at 52, where the body ends, and is centred on 32.
QImage applicationIcon()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(QColor(0x6b, 0x44, 0x28));
    painter.setPen(Qt::NoPen);
    painter.drawRoundedRect(QRectF(2, 8, 60, 44), 6, 6);
    painter.setBrush(QColor(0x1d, 0x2b, 0x3a));
    painter.drawRect(QRectF(8, 14, 48, 32));
    painter.setBrush(QColor(0x3c, 0xb0, 0x4a));
    painter.drawEllipse(QRectF(14, 22, 14, 14));
    painter.setBrush(QColor(0x6b, 0x44, 0x28));
    painter.drawRect(QRectF(26, 52, 12, 6));
    return image;
}

} // namespace

// Returns 2 for wrong arguments and 1 when the folder or a picture cannot be written.
int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        QTextStream(stderr) << "usage: hmi_simulator_images OUTDIR\n";
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    // Creates the output folder itself with any missing parents; one that already exists counts as
    // success.
    if (!out.mkpath(QStringLiteral(".")))
        return 1;
    bool saved = true;
    // The &= does not short-circuit, so after a failed save the remaining pictures are still
    // written. The name carries the panel's size, not the larger size of the picture.
    for (const QSize &size : FrameSizes)
        saved &= frame(size).save(out.filePath(QStringLiteral("HMI_Frame_%1X%2.png").arg(size.width()).arg(size.height())));
    saved &= cancelIcon().save(out.filePath(QStringLiteral("cancel_icon.png")));
    saved &= applicationIcon().save(out.filePath(QStringLiteral("hmi_simulator.png")));
    return saved ? 0 : 1;
}
