/*
 * Shows a KMultiSlider in its own window, optionally drags one handle with synthetic mouse events
 * and saves a picture, then prints the handle values once the event loop ends. Moves are printed
 * as they happen, through a valueChanged connection.
 */
#include "multislidermode.h"
#include "kmultislider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTextStream>
#include <QTimer>

namespace MultiSliderMode {

namespace {

void sendMouse(QWidget *widget, QEvent::Type type, const QPoint &position, Qt::MouseButtons buttons)
{
    QMouseEvent event(type, position, widget->mapToGlobal(position), Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

// A press on the handle's centre, a move to the target and the release.
void drag(KMultiSlider &slider, int handle, int percent)
{
    const QPoint from = slider.handleRect(handle).center();
    // In whole pixels: 25 percent of a width of 480 is x = 120; y stays on the handle's centre
    // line.
    const QPoint to(slider.width() * percent / 100, from.y());
    sendMouse(&slider, QEvent::MouseButtonPress, from, Qt::LeftButton);
    sendMouse(&slider, QEvent::MouseMove, to, Qt::LeftButton);
    sendMouse(&slider, QEvent::MouseButtonRelease, to, Qt::NoButton);
}

} // namespace

int run(const Options &options, QTextStream &out)
{
    KMultiSlider slider;
    slider.setWindowTitle(QStringLiteral("KMultiSlider"));
    slider.resize(480, 40);
    slider.setSegments(options.segments);
    // Connected after setSegments, so value changes during set-up are not printed.
    QObject::connect(&slider, qOverload<int, int>(&KMultiSlider::valueChanged), [&out](int index, int value) {
        out << "moved " << index << " to " << value << '\n';
    });
    int status = 0;
    // Half the delay passes before the drag and half after it: with 300, the picture follows the
    // drag by 150 ms.
    QTimer::singleShot(options.delay / 2, &slider, [&] {
        if (options.dragHandle >= 0)
            drag(slider, options.dragHandle, options.dragPercent);
        if (options.screenshot.isEmpty())
            return;
        QTimer::singleShot(options.delay / 2, &slider, [&] {
            if (!slider.grab().save(options.screenshot, "PNG")) {
                out << "cannot write " << options.screenshot << '\n';
                status = 1;
            }
            slider.close();
        });
    });
    slider.show();
    // The slider is a local and outlives its closed window, so its values can still be read below.
    QApplication::exec();
    for (int i = 0; i < slider.handleCount(); ++i)
        out << "handle " << i << ": " << slider.handleValue(i) << '\n';
    return status;
}

} // namespace MultiSliderMode
