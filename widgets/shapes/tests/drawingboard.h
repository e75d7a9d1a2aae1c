#ifndef DRAWINGBOARD_H
#define DRAWINGBOARD_H

#include "khandwidget.h"
#include "themetesting.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QTest>
#include <QWidget>

// Stands in for the editor's drawing surface: every mouse event it gets is
// handed to the shape being drawn, as the editor does. The board stays at the
// screen origin, so its positions are the global positions the shape sees.
class DrawingBoard : public QWidget
{
public:
    explicit DrawingBoard(KHandWidget *shape)
        : m_shape(shape)
    {
        setMouseTracking(true);
        resize(600, 600);
    }

    int lastResult() const { return m_lastResult; }
    QList<int> results() const { return m_results; }

protected:
    void mousePressEvent(QMouseEvent *event) override { run(KHandWidget::Press, event); }
    void mouseReleaseEvent(QMouseEvent *event) override { run(KHandWidget::Release, event); }
    void mouseMoveEvent(QMouseEvent *event) override { run(KHandWidget::Move, event); }
    void mouseDoubleClickEvent(QMouseEvent *event) override { run(KHandWidget::DoubleClick, event); }

private:
    void run(int type, QMouseEvent *event)
    {
        m_lastResult = m_shape->runState(type, event, nullptr);
        m_results.append(m_lastResult);
    }

    KHandWidget *m_shape;
    int m_lastResult = -2;
    QList<int> m_results;
};

// A mouse move with the left button held, as a drag delivers it.
inline void dragTo(QWidget *widget, const QPoint &global)
{
    QMouseEvent move(QEvent::MouseMove, widget->mapFromGlobal(global), global, Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// A double-click as a mouse delivers it: press, release, double-click, release.
inline void doubleClick(QWidget *widget, const QPoint &position)
{
    QTest::mousePress(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, position);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, position);
}

// A mouse move as the editor's surface gets it while drawing.
inline void moveOn(QWidget *widget, const QPoint &position)
{
    QMouseEvent move(QEvent::MouseMove, position, widget->mapToGlobal(position), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// A resize as a shown widget gets it (a hidden one gets it only when shown).
inline void resizeTo(QWidget *widget, const QSize &size)
{
    const QSize before = widget->size();
    widget->resize(size);
    QResizeEvent event(size, before);
    QCoreApplication::sendEvent(widget, &event);
}

using ThemeTesting::themeBrush;
using ThemeTesting::themePen;

#endif // DRAWINGBOARD_H
