#ifndef KHANDWIDGET_H
#define KHANDWIDGET_H

#include "shapewidget.h"

#include <QCursor>
#include <QList>
#include <QPointer>

class QKeyEvent;
class QMouseEvent;

// A shape the user draws with the mouse in the editor: a drawing state
// machine fed with mouse events, the bounding box the drawing covers (pen
// included) and, in edit mode, one handle per editable point.
//
// Points are kept in the coordinates the mouse events' global positions
// give while drawing, and in the parent's coordinates once edit mode has
// moved them there; the picture is drawn relative to the bounding box.
class KHandWidget : public UnregularShapeWidget
{
    Q_OBJECT

public:
    // The event codes of runState.
    enum MouseEventType { Press = 0, Release = 1, Move = 2, DoubleClick = 3 };
    // The results of runState.
    enum StateResult { Ignored = -1, Drawing = 0, Finished = 1 };

    explicit KHandWidget(QWidget *parent = nullptr);
    ~KHandWidget() override;

    virtual QRect boundingBox() const { return m_boundingBox; }
    virtual QCursor defaulrCursor(int) { return QCursor(Qt::CrossCursor); }
    virtual int runState(int type, QMouseEvent *mouse, QKeyEvent *key);
    virtual int currentState() const { return m_state; }
    virtual void setCurrentState(int state) { m_state = state; }
    virtual void setStateActivate(int state);
    virtual void calcBoundingBox() {}
    virtual void setBoundingBox(QRect &box) { m_boundingBox = box; }

    // Keeps the widget fitted around the drawing as the pen grows or shrinks.
    void setLinePen(const KPen &pen) override;
    void setLinePenBlink(const KPen &pen) override;

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;

    // Edit mode for shapes with editable points: the points move into the
    // parent's coordinates and each gets a handle in the host.
    void openEditMode(QWidget *host) override;
    void closeEditMode() override;
    int handleCount() const { return m_handles.size(); }
    NormalWidgetHandle *handle(int index) const { return m_handles.value(index); }

public slots:
    // Moves the point of the dragged handle and refits the widget.
    void widgetHandleChanged(int index);

protected:
    // The editable points; shapes without any keep edit mode empty.
    virtual int editPointCount() const { return 0; }
    virtual QPointF editPoint(int) const { return QPointF(); }
    virtual void setEditPoint(int, const QPointF &) {}

    // Sets the geometry to the bounding box, rebuilds the mask, repaints.
    void fitToBoundingBox();
    // The width of the normal line pen.
    int linePenWidth() const;
    // The Qt pen of the line pen over the widget, flat capped; in the mask
    // pass its mask form, at least 10 pixels wide so thin lines are easy to hit.
    QPen strokePen(bool mask) const;

    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    // Whether showing or hiding the shape shows or hides its handles.
    virtual bool handlesFollowVisibility() const { return false; }

    QRect m_boundingBox = QRect(0, 0, 0, 0);
    int m_state = 0;

private:
    QPoint parentToHost(const QPoint &point, QWidget *host) const;
    QPoint hostToParent(const QPoint &point, QWidget *host) const;
    void deleteHandles();

    QList<QPointer<NormalWidgetHandle>> m_handles;
    QPointer<QWidget> m_host;
};

#endif // KHANDWIDGET_H
