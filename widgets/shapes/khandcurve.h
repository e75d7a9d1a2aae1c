#ifndef KHANDCURVE_H
#define KHANDCURVE_H

#include "khandwidget.h"

#include <QVector>

// A hand-drawn shape painted as an open polyline through a list of points,
// each of which gets a handle in edit mode. The compiled record is: version
// (signed 8-bit, 1), geometry, the point vector, bounding box, fill brush
// and line pen.
class KHandPointsWidget : public KHandWidget
{
    Q_OBJECT

public:
    explicit KHandPointsWidget(QWidget *parent = nullptr);

    QVector<QPointF> points() const { return m_points; }
    void setPoints(const QVector<QPointF> &points);

    // From the points (as whole numbers) grown by the line pen's width;
    // empty with fewer than two points.
    void calcBoundingBox() override;
    void drawContent(QPainter &painter, bool mask) override;
    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

    // Drops points that repeat the point kept before them.
    virtual void simplyPoints();

protected:
    // Points stored as QPoint instead of QPointF in the streams.
    virtual bool wholePoints() const { return false; }
    // Whether a resize scales the points to the new size.
    virtual bool scalesOnResize() const { return true; }
    virtual QPen polylinePen(bool mask) const { return strokePen(mask); }

    int editPointCount() const override { return m_points.size(); }
    QPointF editPoint(int index) const override { return m_points.at(index); }
    void setEditPoint(int index, const QPointF &point) override { m_points[index] = point; }

    void resizeEvent(QResizeEvent *event) override;

    void writePointVector(KDataStream &stream) const;
    void readPointVector(KDataStream &stream);
    // The position of a mouse event, or nothing for a missing event.
    static bool mousePosition(QMouseEvent *mouse, QPointF &position);
    // A press while the widget waits for its first point starts the stroke
    // there; false for any other event or state.
    bool startStroke(int type, const QPointF &at);

    QVector<QPointF> m_points;
};

// A free-hand stroke: the points follow the mouse while the button is held.
class KHandCurve1 : public KHandPointsWidget
{
    Q_OBJECT

public:
    explicit KHandCurve1(QWidget *parent = nullptr);
    int runState(int type, QMouseEvent *mouse, QKeyEvent *key) override;
};

// Free-hand stretches joined by straight ones; a double-click ends it.
class KHandCurve2 : public KHandPointsWidget
{
    Q_OBJECT

public:
    explicit KHandCurve2(QWidget *parent = nullptr);
    int runState(int type, QMouseEvent *mouse, QKeyEvent *key) override;
    void simplyPoints() override;

protected:
    bool wholePoints() const override { return true; }
    bool scalesOnResize() const override { return false; }
};

// A polyline of clicked vertices; a double-click ends it.
class KHandCurve3 : public KHandPointsWidget
{
    Q_OBJECT

public:
    explicit KHandCurve3(QWidget *parent = nullptr);
    int runState(int type, QMouseEvent *mouse, QKeyEvent *key) override;
};

#endif // KHANDCURVE_H
