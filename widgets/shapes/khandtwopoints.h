#ifndef KHANDTWOPOINTS_H
#define KHANDTWOPOINTS_H

#include "khandwidget.h"

// A shape defined by a drag from a first to a second point. A click without
// a drag gives a shape 50 pixels right and down of the click.
class KHandTwoPointWidget : public KHandWidget
{
    Q_OBJECT

public:
    explicit KHandTwoPointWidget(QWidget *parent = nullptr);

    int runState(int type, QMouseEvent *mouse, QKeyEvent *key) override;
    // From the two points grown by the line pen's width.
    void calcBoundingBox() override;

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;

    QPoint firstPoint() const { return m_first; }
    QPoint secondPoint() const { return m_second; }
    bool isDrawn() const { return m_drawn; }
    // The shape drawn from `first` to `second`, as a finished drag leaves
    // it; the widget is fitted around it.
    void setPoints(const QPoint &first, const QPoint &second);

protected:
    void writePoints(KDataStream &stream) const;
    void readPoints(KDataStream &stream);
    // Shows the shape as a compiled record restores it.
    void showRestored(const QRect &area, const KBrush &fill, const KPen &line);

    QPoint m_first;
    QPoint m_second;
    bool m_drawn = false;
};

// A straight line between the two points; both ends are editable.
class KHandLine : public KHandTwoPointWidget
{
    Q_OBJECT

public:
    explicit KHandLine(QWidget *parent = nullptr);

    int runState(int type, QMouseEvent *mouse, QKeyEvent *key) override;
    void drawContent(QPainter &painter, bool mask) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;

protected:
    int editPointCount() const override { return 2; }
    QPointF editPoint(int index) const override { return index == 0 ? m_first : m_second; }
    void setEditPoint(int index, const QPointF &point) override;
    bool handlesFollowVisibility() const override { return true; }
};

// A five-pointed star filling the widget; the base of the vector symbols.
class KHandVector : public KHandTwoPointWidget
{
    Q_OBJECT

public:
    explicit KHandVector(QWidget *parent = nullptr);

    void drawContent(QPainter &painter, bool mask) override;
    void compileDataExport(KDataStream &stream) override;
    void initWidget(KDataStream &stream) override;
};

// A dashed rectangle dragged out in the editor; it builds no mask and has no
// compiled record, and its settings stream holds only its points.
class KHandGeneralWidget : public KHandTwoPointWidget
{
    Q_OBJECT

public:
    explicit KHandGeneralWidget(QWidget *parent = nullptr);

    void calcBoundingBox() override;
    void drawContent(QPainter &, bool) override {}
    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

#endif // KHANDTWOPOINTS_H
