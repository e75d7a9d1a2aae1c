// hmi_bench_blink [--smoke] [--window MS]
//
// Prints the cost of blinking, CPU seconds per second of blinking next to
// the same screen at rest: a screen of 500 multi-state widgets whose
// current state blinks its fill and line, and a screen of 200 lamps
// (restored from their compiled record) that blink their fill and text.
#include "benchtable.h"
#include "kcolormapping.h"
#include "kcolorthememultistatewidget.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "klamp.h"
#include "processclock.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLoggingCategory>
#include <QPainter>
#include <QTextStream>
#include <QTimer>

#include <functional>

namespace {

const int Lamps = 500;
const int RealLamps = 200;
// Half a second per blink: a widget whose fill and line change together repaints at most 1000 /
// 500 = 2 times a second.
const int BlinkMs = 500;

// A lamp that paints the way the screen widgets do: the current fill and
// line through the theme, and its frame.
class BlinkLamp : public KColorThemeMultiStateWidget
{
public:
    // `paints` is one counter shared by the lamps of a screen and stays the caller's: it must
    // outlive them, as each paint writes through it.
    BlinkLamp(QWidget *screen, int *paints) : KColorThemeMultiStateWidget(screen, 2), m_paints(paints)
    {
        KBrush on, off;
        on.setKColor(KColor(QColor(Qt::green)));
        off.setKColor(KColor(QColor(Qt::darkGreen)));
        // The look is given to state 1 alone; state 0 serves as the place to switch from.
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

    // A time of 0 puts the lamp at rest, with the same brushes and pen, so the two measurements
    // differ in the blinking alone.
    void setBlinking(bool blinking)
    {
        setFillBlinkTime(blinking ? BlinkMs : 0, 1);
        setLineBlinkTime(blinking ? BlinkMs : 0, 1);
        setCurrentControlState(1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // Counted here rather than by an event filter, so that the count adds next to nothing to
        // the CPU time measured.
        ++*m_paints;
        KColorMapping *theme = defaultColorTheme();
        KBrush fill = currentFillBrush();
        KPen line = currentLinePen();
        QPainter painter(this);
        painter.setBrush(theme->generateBrush(fill, rect()));
        painter.setPen(theme->generatePen(line, rect()));
        // drawRect() draws its outline past the given width and height, hence one less of each: a
        // lamp of 38 by 36 passes 37 by 35.
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        KStyleOptionFrameV3 frame = frameStyleOption();
        frame.drawFrame(KStyleOptionFrameV3::FrameDrawing(frame.frameDrawing), rect(), 2, painter,
                        painter.pen().brush());
    }

private:
    int *m_paints;
};

// Both figures are divided by the wall time of their own window, so windows that ended a little
// early or late still compare.
struct Sample
{
    double cpuPerSecond = 0;
    double paintsPerSecond = 0;
};

// Counts the paints of the widgets it watches.
class PaintCounter : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        // False hands the event on to the widget: it must still paint, or the window would hold no
        // painting cost.
        return false;
    }
};

// One window of the screen's life, its widgets set to blink or to rest.
Sample measure(const std::function<void(bool)> &setBlinking, bool blinking, int windowMs, const int &paints)
{
    // `paints` refers to the live counter, which goes on rising while the loop below runs; only
    // the difference between the two readings belongs to the window.
    setBlinking(blinking);
    QApplication::processEvents();  // the repaint of the switch is not part of the window
    const int paintsBefore = paints;
    const double cpuBefore = processCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(windowMs, &loop, &QEventLoop::quit);
    loop.exec();
    // The timer may quit the loop late, so the rates use the time that really passed. With 1500
    // paints in 1.5 s the sample holds 1000 paints per second.
    const double seconds = wall.elapsed() / 1000.0;
    return {(processCpuSeconds() - cpuBefore) / seconds, (paints - paintsBefore) / seconds};
}

// The 'g' format drops trailing zeros and turns to an exponent for large values: 0.0123456 gives
// 0.01235, and 12345.6 gives 1.235e+04.
QString number(double value, int precision = 4)
{
    return QString::number(value, 'g', precision);
}

void addRows(BenchTable &table, const QString &item, const QString &screen, int widgets, const Sample &rest,
             const Sample &blinking)
{
    // Without a repaint the CPU figure would be that of a screen at rest and pass for very cheap
    // blinking, so the item goes down as missing.
    if (blinking.paintsPerSecond <= 0) {
        table.addMissing(item, QStringLiteral("CPU per s of blinking"), QStringLiteral("nothing repainted"));
        return;
    }
    // The last column holds a difference here, not a ratio: 0.05 while blinking and 0.01 at rest
    // give "0.04 for blinking".
    table.add({item, QStringLiteral("CPU s per s, %1").arg(screen), number(blinking.cpuPerSecond),
               number(rest.cpuPerSecond) + QStringLiteral(" at rest"),
               number(blinking.cpuPerSecond - rest.cpuPerSecond) + QStringLiteral(" for blinking")});
    // The bound is one repaint per widget and blink: 500 widgets give 500 * 1000 / 500 = 1000 a
    // second, 200 lamps give 400. Multiplying first keeps the integer division exact.
    table.add({item, QStringLiteral("paints per s"), number(blinking.paintsPerSecond),
               QStringLiteral("at most %1 (the blinks tick together)").arg(widgets * 1000 / BlinkMs), QString()});
}

// The compiled record of a lamp of one state that blinks its fill and its
// text, as a screen file holds it.
QByteArray blinkingLampRecord()
{
    // The pool is a local, set as the compile instance while the lamp is filled and exported, and
    // unset further down before it goes out of scope.
    KCompiledData pool(KCompiledData::CompileStorage);
    KCompiledData::setCompileInstance(&pool);
    KLamp lamp;
    lamp.resize(38, 36);
    lamp.setStateTexts({QStringLiteral("Run\n42")});
    lamp.setStateColors({QStringLiteral("#00c000")});
    lamp.setStateBlinkColors({QStringLiteral("#006000")});
    lamp.setBlinkTime(BlinkMs);
    lamp.setFontBlinkTime(BlinkMs, 0);
    QByteArray record;
    {
        // The inner block ends the stream before the bytes it wrote are used; the pool's export
        // below does the same.
        KDataStream out(&record, KDataStream::Write);
        lamp.compileDataExport(out);
    }
    QByteArray poolBytes;
    {
        KDataStream out(&poolBytes, KDataStream::Write);
        // Exported after the lamp, so that whatever the lamp's export adds to the pool is written
        // too.
        pool.streamExport(out);
    }
    KCompiledData::setCompileInstance(nullptr);
    // The pool's bytes go into the instance that getInstance() now returns, before the caller
    // restores its lamps from the record.
    KDataStream in(poolBytes);
    KCompiledData::getInstance()->streamImport(in);
    return record;
}

} // namespace

// The two screens are measured one after the other, each in its own block: the CPU clock covers
// the whole process, so the first screen's widgets must be gone before the second is timed.
int main(int argc, char **argv)
{
    // Qt picks its platform plugin when the application object is built, so this has to come
    // first. A platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Restoring the widgets from their records logs each record's size; the
    // table is the bench's only output.
    QLoggingCategory::setFilterRules(QStringLiteral("default.debug=false"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Cost of blinking multi-state widgets and lamps."));
    parser.addHelpOption();
    parser.addOptions({
        {"smoke", "A short window: checks that every figure can be taken."},
        {"window", "Length of each measurement.", "ms", "5000"},
    });
    parser.process(app);
    // No window is shorter than three blinks, 1500 ms: "--window 200" and a text that is no number
    // (read as 0) both end up there.
    const int windowMs = parser.isSet(QStringLiteral("smoke"))
        ? 3 * BlinkMs
        : qMax(3 * BlinkMs, parser.value(QStringLiteral("window")).toInt());
    BenchTable table;

    {
        // Declared before the screen, and so destroyed after the lamps that point to it.
        int paints = 0;
        QWidget screen;
        screen.resize(1024, 768);
        QList<BlinkLamp *> lamps;
        for (int i = 0; i < Lamps; ++i) {
            auto *lamp = new BlinkLamp(&screen, &paints);
            // A grid of 25 columns and 20 rows: the last lamp, 499, sits at 960, 722 and ends at
            // 998, 758, inside the 1024 by 768 screen, so that no lamp is left unpainted.
            lamp->setGeometry((i % 25) * 40, (i / 25) * 38, 38, 36);
            lamps << lamp;
        }
        screen.show();
        QApplication::processEvents();
        const auto setBlinking = [&](bool blinking) {
            for (BlinkLamp *lamp : lamps) {
                // Through state 0 first: after the rest measurement the lamps are already in state
                // 1, and selecting it again would be no change of state.
                lamp->setCurrentControlState(0);
                lamp->setBlinking(blinking);
            }
        };
        const Sample rest = measure(setBlinking, false, windowMs, paints);
        const Sample blinking = measure(setBlinking, true, windowMs, paints);
        addRows(table, QStringLiteral("blink"),
                QStringLiteral("%1 widgets blinking fill and line every %2 ms").arg(Lamps).arg(BlinkMs), Lamps, rest,
                blinking);
    }

    {
        const QByteArray record = blinkingLampRecord();
        PaintCounter counter;
        QWidget screen;
        screen.resize(1024, 768);
        QList<KLamp *> lamps;
        for (int i = 0; i < RealLamps; ++i) {
            auto *lamp = new KLamp(&screen);
            // A stream of its own for each lamp, so that each reads the record from its start.
            KDataStream in(record);
            lamp->initWidget(in);
            // Set after the restore, so that the grid's place and size stand whatever the record
            // brought. Lamp 199 ends at 998, 398, inside the screen.
            lamp->setGeometry((i % 20) * 50, (i / 20) * 40, 48, 38);
            // KLamp has no counter of its own as BlinkLamp has, so its paints are counted from
            // outside.
            lamp->installEventFilter(&counter);
            lamps << lamp;
        }
        screen.show();
        QApplication::processEvents();
        const auto setBlinking = [&](bool blinking) {
            for (KLamp *lamp : lamps) {
                // The record's lamp has a single state, hence index 0 for both times.
                lamp->setFillBlinkTime(blinking ? BlinkMs : 0, 0);
                lamp->setFontBlinkTime(blinking ? BlinkMs : 0, 0);
            }
        };
        const Sample rest = measure(setBlinking, false, windowMs, counter.paints);
        const Sample blinking = measure(setBlinking, true, windowMs, counter.paints);
        addRows(table, QStringLiteral("lamps"),
                QStringLiteral("%1 lamps blinking fill and text every %2 ms").arg(RealLamps).arg(BlinkMs), RealLamps,
                rest, blinking);
    }

    QTextStream out(stdout);
    table.print(out);
    // A missing figure makes the exit code 1, so a smoke run can be judged without reading the
    // table.
    return table.hasMissing() ? 1 : 0;
}
