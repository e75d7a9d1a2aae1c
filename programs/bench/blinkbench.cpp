// hmi_bench_blink [--smoke] [--window MS]
//
// Prints the cost of blinking: a screen of 500 multi-state lamps whose
// current state blinks its fill and line, CPU seconds per second of
// blinking, next to the same screen with the lamps at rest.
#include "benchtable.h"
#include "kcolormapping.h"
#include "kcolorthememultistatewidget.h"
#include "processclock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPainter>
#include <QTextStream>
#include <QTimer>

namespace {

const int Lamps = 500;
const int BlinkMs = 500;

// A lamp that paints the way the screen widgets do: the current fill and
// line through the theme, and its frame.
class BlinkLamp : public KColorThemeMultiStateWidget
{
public:
    BlinkLamp(QWidget *screen, int *paints) : KColorThemeMultiStateWidget(screen, 2), m_paints(paints)
    {
        KBrush on, off;
        on.setKColor(KColor(QColor(Qt::green)));
        off.setKColor(KColor(QColor(Qt::darkGreen)));
        setFillBrush(on, 1);
        setFillBrushBlink(off, 1);
        KPen line;
        line.setQPen(QPen(Qt::black, 2));
        setLinePen(line, 1);
        KStyleOptionFrameV3 frame;
        frame.frameShape = QFrame::Panel;
        frame.state = QStyle::State_Raised;
        setFrameStyleOption(frame, 1);
    }

    void setBlinking(bool blinking)
    {
        setFillBlinkTime(blinking ? BlinkMs : 0, 1);
        setLineBlinkTime(blinking ? BlinkMs : 0, 1);
        setCurrentControlState(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        ++*m_paints;
        KColorMapping *theme = defaultColorTheme();
        KBrush fill = currentFillBrush();
        KPen line = currentLinePen();
        QPainter painter(this);
        painter.setBrush(theme->generateBrush(fill, rect()));
        painter.setPen(theme->generatePen(line, rect()));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        KStyleOptionFrameV3 frame = frameStyleOption();
        frame.drawFrame(KStyleOptionFrameV3::FrameDrawing(frame.frameDrawing), rect(), 2, painter,
                        painter.pen().brush());
    }

private:
    int *m_paints;
};

struct Sample
{
    double cpuPerSecond = 0;
    double paintsPerSecond = 0;
};

Sample measure(QList<BlinkLamp *> &lamps, bool blinking, int windowMs, const int &paints)
{
    for (BlinkLamp *lamp : lamps) {
        lamp->setCurrentControlState(0);
        lamp->setBlinking(blinking);
    }
    QApplication::processEvents();  // the repaint of the switch is not part of the window
    const int paintsBefore = paints;
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(windowMs, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = wall.elapsed() / 1000.0;
    return {(processCpuSeconds() - cpuBefore) / seconds, (paints - paintsBefore) / seconds};
}

QString number(double value, int precision = 4)
{
    return QString::number(value, 'g', precision);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cost of 500 blinking multi-state widgets."));
    parser.addHelpOption();
    parser.addOptions({
        {"smoke", "A short window: checks that every figure can be taken."},
        {"window", "Length of each measurement.", "ms", "5000"},
    });
    parser.process(app);
    const int windowMs = parser.isSet(QStringLiteral("smoke"))
        ? 3 * BlinkMs
        : qMax(3 * BlinkMs, parser.value(QStringLiteral("window")).toInt());

    int paints = 0;
    QWidget screen;
    screen.resize(1024, 768);
    QList<BlinkLamp *> lamps;
    for (int i = 0; i < Lamps; ++i) {
        auto *lamp = new BlinkLamp(&screen, &paints);
        lamp->setGeometry((i % 25) * 40, (i / 25) * 38, 38, 36);
        lamps << lamp;
    }
    screen.show();
    QApplication::processEvents();

    const Sample rest = measure(lamps, false, windowMs, paints);
    const Sample blinking = measure(lamps, true, windowMs, paints);

    BenchTable table;
    const QString item = QStringLiteral("blink");
    if (blinking.paintsPerSecond <= 0) {
        table.addMissing(item, QStringLiteral("CPU per s of blinking"), QStringLiteral("no lamp repainted"));
    } else {
        table.add({item,
                   QStringLiteral("CPU s per s, %1 lamps blinking fill and line every %2 ms").arg(Lamps).arg(BlinkMs),
                   number(blinking.cpuPerSecond), number(rest.cpuPerSecond) + QStringLiteral(" at rest"),
                   number(blinking.cpuPerSecond - rest.cpuPerSecond) + QStringLiteral(" for blinking")});
        table.add({item, QStringLiteral("lamp paints per s"), number(blinking.paintsPerSecond),
                   QStringLiteral("at most %1 (fill and line tick together)").arg(Lamps * 1000 / BlinkMs), QString()});
    }
    QTextStream out(stdout);
    table.print(out);
    return table.hasMissing() ? 1 : 0;
}
