// hmi_draw_status_icons FOLDER
//
// Draws the status bar's 24 x 24 pictures into FOLDER/white, FOLDER/black
// and FOLDER itself (the busy lamp). The pictures in pc/statusbar/images
// were made with it; run it again after changing the artwork.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QTextStream>
#include <QTransform>

#include <functional>

namespace {

// Width and height of each picture in pixels. The shapes below use fixed coordinates on this 24 x
// 24 grid, so another value would not scale them.
constexpr int Side = 24;

// The two sets: light strokes for a dark bar ("black"), dark strokes for a
// white bar ("white").
struct Ink
{
    QColor stroke;
    // The quieter colour, for the outline of an unmounted volume and the triangle without alarms.
    QColor dim;
};

const QColor Activity(0x30, 0xd0, 0x40);
const QColor Warning(0xf0, 0xa0, 0x10);

using Drawing = std::function<void(QPainter &, const Ink &)>;

QImage draw(const Ink &ink, const Drawing &drawing)
{
    QImage image(Side, Side, QImage::Format_ARGB32);
    // A new QImage has undefined pixels; without this fill, whatever was in memory would show
    // around the shape.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing(painter, ink);
    return image;
}

void centredText(QPainter &painter, const QString &text, const QColor &colour)
{
    QFont font = painter.font();
    // Set in pixels, not points, so the mark keeps its size in the picture whatever the screen
    // resolution is.
    font.setPixelSize(11);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(colour);
    painter.drawText(QRect(0, 0, Side, Side), Qt::AlignCenter, text);
}

QPainterPath usbPlug()
{
    QPainterPath path;
    path.addRect(7, 2, 10, 6);
    path.addRoundedRect(QRectF(5, 8, 14, 14), 2, 2);
    return path;
}

// The closed outline through `corners`.
QPainterPath polygon(const QVector<QPointF> &corners)
{
    QPainterPath path;
    path.addPolygon(QPolygonF(corners));
    path.closeSubpath();
    return path;
}

QPainterPath sdCard()
{
    return polygon({{9, 2}, {19, 2}, {19, 22}, {5, 22}, {5, 6}});
}

// Turns a path a quarter clockwise about the middle of the picture, for the vertical bar.
// QTransform applies the last call first: the middle moves to the origin, the path turns, then it
// moves back. The point (12, 2) becomes (0, -10), then (10, 0), then (22, 12), so the top ends up
// at the right.
QPainterPath turned(const QPainterPath &path)
{
    QTransform turn;
    turn.translate(Side / 2.0, Side / 2.0);
    turn.rotate(90);
    turn.translate(-Side / 2.0, -Side / 2.0);
    return turn.map(path);
}

Drawing outline(const QPainterPath &path, bool active)
{
    // Captures by value, because the drawing runs long after the arguments of this call are gone.
    return [path, active](QPainter &painter, const Ink &ink) {
        painter.setPen(QPen(ink.stroke, 1.5));
        painter.setBrush(active ? Activity : Qt::transparent);
        painter.drawPath(path);
    };
}

// A link lamp: a ring with the port's mark, filled while data moves.
Drawing lamp(const QString &mark, bool active)
{
    QPainterPath ring;
    // Spans 2.5 to 21.5. The 1.5 wide pen adds 0.75 on each side, so the ring reaches from 1.75 to
    // 22.25 and is not cut off at the edge.
    ring.addEllipse(QRectF(2.5, 2.5, 19, 19));
    const Drawing drawRing = outline(ring, active);
    return [mark, active, drawRing](QPainter &painter, const Ink &ink) {
        // The ring goes first, as its green fill would cover the mark. On that fill the mark is
        // black in both sets; when idle it takes the set's stroke colour.
        drawRing(painter, ink);
        centredText(painter, mark, active ? QColor(Qt::black) : ink.stroke);
    };
}

// A storage volume: the device's outline over an empty level gauge.
Drawing unmountedVolume(const QPainterPath &path)
{
    return [path](QPainter &painter, const Ink &ink) {
        painter.setPen(QPen(ink.dim, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
        painter.setPen(QPen(ink.stroke, 2));
        // The 2 wide pen covers y 20 to 22, over the lower edge of the outline, so the line must
        // be drawn after it.
        painter.drawLine(QPointF(3, 21), QPointF(21, 21));
    };
}

// The triangle carries no sign of its own, since the alarm label paints the count over its middle.
Drawing warning(bool alarms)
{
    return [alarms](QPainter &painter, const Ink &ink) {
        painter.setPen(QPen(alarms ? Warning : ink.dim, 1.5));
        painter.setBrush(alarms ? Warning : Qt::transparent);
        painter.drawPath(polygon({{12, 2}, {22.5, 21.5}, {1.5, 21.5}}));
    };
}

Drawing buzzer(bool on)
{
    return [on](QPainter &painter, const Ink &ink) {
        painter.setPen(QPen(ink.stroke, 1.5));
        painter.setBrush(ink.stroke);
        painter.drawPath(polygon({{3, 9}, {7, 9}, {12, 4}, {12, 20}, {7, 15}, {3, 15}}));
        painter.setBrush(Qt::NoBrush);
        if (on) {
            // drawArc() counts in sixteenths of a degree from three o'clock, so each arc runs from
            // -60 to +60 degrees and opens towards the speaker.
            painter.drawArc(QRectF(10, 7, 8, 10), -60 * 16, 120 * 16);
            painter.drawArc(QRectF(10, 3, 12, 18), -60 * 16, 120 * 16);
        } else {
            painter.drawLine(QPointF(15, 9), QPointF(21, 15));
            painter.drawLine(QPointF(21, 9), QPointF(15, 15));
        }
    };
}

void emptyBattery(QPainter &painter, const Ink &ink)
{
    painter.setPen(QPen(ink.stroke, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(2, 7, 18, 10), 1.5, 1.5);
    painter.setBrush(ink.stroke);
    painter.drawRect(QRectF(20, 10, 2, 4));
}

void backlight(QPainter &painter, const Ink &ink)
{
    painter.setPen(QPen(ink.stroke, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(8, 8, 8, 8));
    for (int ray = 0; ray < 8; ++ray) {
        // Saving and restoring keeps each ray's turn separate; otherwise shifts and angles would
        // add up. Ray 0 runs from (12, 5) to (12, 2), and ray 2, turned by 90 degrees, from (19,
        // 12) to (22, 12).
        painter.save();
        painter.translate(12, 12);
        painter.rotate(ray * 45);
        painter.drawLine(QPointF(0, -7), QPointF(0, -10));
        painter.restore();
    }
}

void busyLamp(QPainter &painter, const Ink &)
{
    painter.setPen(QPen(QColor(0x70, 0, 0), 1));
    painter.setBrush(QColor(0xe0, 0x20, 0x20));
    painter.drawEllipse(QRectF(2.5, 2.5, 19, 19));
    // Without a pen the bar covers just its rectangle, y 10.5 to 13.5, centred on 12.
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRect(QRectF(6, 10.5, 12, 3));
}

bool save(const QImage &image, const QString &file, QTextStream &err)
{
    // QImage takes the format from the file's suffix, so the .ico file needs an image plugin that
    // can write that format.
    if (image.save(file))
        return true;
    err << "cannot write " << file << '\n';
    return false;
}

} // namespace

int main(int argc, char **argv)
{
    // Fonts need a running QGuiApplication, so it must exist before the first mark is drawn.
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    if (app.arguments().size() != 2) {
        err << "usage: hmi_draw_status_icons FOLDER\n";
        return 2;
    }
    const QDir folder(app.arguments().at(1));
    // The names are the ones the labels' tests load from each set, so a rename here has to be made
    // there too.
    const QList<QPair<QString, Drawing>> pictures = {
        {"1led-idle.png", lamp("1", false)},
        {"1led-io.png", lamp("1", true)},
        {"2led-idle.png", lamp("2", false)},
        {"2led-io.png", lamp("2", true)},
        {"3led-idle.png", lamp("3", false)},
        {"3led-io.png", lamp("3", true)},
        {"Eled-idle.png", lamp("E", false)},
        {"Eled-io.png", lamp("E", true)},
        {"USB-idle.png", outline(usbPlug(), false)},
        {"USB-io.png", outline(usbPlug(), true)},
        {"VUSB-idle.png", outline(turned(usbPlug()), false)},
        {"VUSB-io.png", outline(turned(usbPlug()), true)},
        {"SD-idle.png", outline(sdCard(), false)},
        {"SD-io.png", outline(sdCard(), true)},
        {"VSD-idle.png", outline(turned(sdCard()), false)},
        {"VSD-io.png", outline(turned(sdCard()), true)},
        {"USBvol-unmount.png", unmountedVolume(usbPlug())},
        {"SDvol-unmount.png", unmountedVolume(sdCard())},
        {"warn-e.png", warning(false)},
        {"warn-q.png", warning(true)},
        {"buzzer-off.png", buzzer(false)},
        {"buzzer-on.png", buzzer(true)},
        {"batt-off.png", emptyBattery},
        {"backlight-on.png", backlight},
    };
    const QList<QPair<QString, Ink>> sets = {
        {"black", {QColor(0xe8, 0xe8, 0xe8), QColor(0x90, 0x90, 0x90)}},
        {"white", {QColor(0x20, 0x20, 0x20), QColor(0x70, 0x70, 0x70)}},
    };
    bool ok = true;
    for (const auto &set : sets) {
        // Succeeds when the folder is already there, and also makes FOLDER itself, which the busy
        // lamp is written to later.
        if (!folder.mkpath(set.first)) {
            err << "cannot make " << folder.filePath(set.first) << '\n';
            return 1;
        }
        for (const auto &picture : pictures)
            ok &= save(draw(set.second, picture.second), folder.filePath(set.first + '/' + picture.first), err);
    }
    // The busy lamp ignores the ink, so an empty one will do. As above, `&=` still calls save()
    // after an earlier failure: the remaining pictures are written and the exit code is 1.
    ok &= save(draw({}, busyLamp), folder.filePath("OnLineBusy.ico"), err);
    return ok ? 0 : 1;
}
