#ifndef SHAPEWIDGET_H
#define SHAPEWIDGET_H

#include "kcolorthemewidget.h"
#include "kcontrolinterface.h"

#include <QRegion>
#include <QTransform>

// A decoration that a screen draws: theme pens and brushes, a transform that
// vector artwork is mapped through, the editor's edit-mode flag and the
// settings stream carried by the property __zqeditor_p_widget_stream.
// Shapes bind to no tag; the concrete shapes write their own compiled records.
class ShapeWidget : public KColorThemeWidget, public KControlInterface
{
    Q_OBJECT
    Q_INTERFACES(KControlInterface)
    Q_PROPERTY(QString __zqeditor_p_widget_stream READ _widgetStreamExport WRITE _widgetStreamImport)

public:
    explicit ShapeWidget(QWidget *parent = nullptr);

    QSize minimumSizeHint() const override { return QSize(100, 100); }

    virtual bool inRegion(const QPoint &point) = 0;
    virtual void resetRegion() {}
    virtual void FlipH() {}
    virtual void FlipV() {}
    virtual void RotateR90() {}
    virtual void RotateL90() {}
    virtual void Rotate(double) {}
    virtual void setTransform(QTransform transform) { m_transform = transform; }
    virtual QTransform transform() const { return m_transform; }
    virtual void openEditMode(QWidget *host);
    virtual void closeEditMode();
    virtual bool isInOpenEditMode() const { return m_openEditMode; }
    virtual void setOpenEditMode(bool open) { m_openEditMode = open; }
    virtual void widgetStreamExport(KDataStream &stream);
    virtual void widgetStreamImport(KDataStream &stream);
    virtual QString _widgetStreamExport();
    virtual void _widgetStreamImport(QString text);

    // Every colour setter empties the mask first, since it may change what
    // the shape covers.
    void setFillBrush(const KBrush &brush) override;
    void setLinePen(const KPen &pen) override;
    void setFontPen(const KPen &pen) override;
    void setFillBrushBlink(const KBrush &brush) override;
    void setLinePenBlink(const KPen &pen) override;
    void setFontPenBlink(const KPen &pen) override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    QTransform m_transform;
    bool m_openEditMode = false;
};

// A shape whose visible and clickable area is its drawing: the paint draws
// the shape once into a one-bit mask (kept until resetRegion) and once on
// the widget.
class UnregularShapeWidget : public ShapeWidget
{
    Q_OBJECT

public:
    explicit UnregularShapeWidget(QWidget *parent = nullptr);

    // Draws the shape in widget coordinates; with mask set, with the mask
    // forms of its pens and brushes.
    virtual void drawContent(QPainter &painter, bool mask) = 0;

    bool inRegion(const QPoint &) override { return true; }
    void resetRegion() override { m_maskRegion = QRegion(); }

    static QColor maskColor(const QColor &color);
    static QPen maskPen(const QPen &pen);
    static QBrush maskBrush(const QBrush &brush);
    bool isMasked() const { return m_masked; }
    void setMasked(bool masked);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QRegion m_maskRegion;
    bool m_masked = true;
};

// Marks the handle widgets of shapes in edit mode.
class ShapeWidgetHandleInterface
{
};
#define ShapeWidgetHandleInterface_iid "zqeditor.shape.ShapeWidgetHandleInterface"
Q_DECLARE_INTERFACE(ShapeWidgetHandleInterface, ShapeWidgetHandleInterface_iid)

// The small red square that stands on an editable point of a shape; dragging
// it reports the point's index (its tag).
class NormalWidgetHandle : public QWidget, public ShapeWidgetHandleInterface
{
    Q_OBJECT
    Q_INTERFACES(ShapeWidgetHandleInterface)

public:
    explicit NormalWidgetHandle(QWidget *host);

    // The point the handle is centred on, in the host's coordinates.
    void setHotSpot(const QPoint &point);
    QPoint hotSpot() const { return pos() + QPoint(3, 3); }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

signals:
    void positionChanged(int tag);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    int m_tag = -1;
};

#endif // SHAPEWIDGET_H
