#ifndef WORKINGAREA_H
#define WORKINGAREA_H

#include <QList>
#include <QPoint>
#include <QWidget>

// The drawing surface of the trace pad. It is split into a left and a right
// half and into horizontal bands; the operator traces both edges of an
// outline, Create turns the strokes into one edge value per band (the
// curve) and a glue line inside it, and a selected band's edge can then be
// moved left or right.
class WorkingArea : public QWidget
{
    Q_OBJECT

public:
    // Band indices of the left half carry this offset.
    static constexpr int LeftOffset = 10000;
    // The range of the indent and of the band height, pixels.
    static constexpr int MinimumSize = 3;
    static constexpr int MaximumSize = 30;

    // `owner` is the trace pad that holds the area.
    explicit WorkingArea(QWidget *owner);

    int curveState() const { return m_curveState; }
    const QList<int> &regionBounds() const { return m_regionBounds; }
    int bandCount() const { return m_regionBounds.size(); }
    int totalRegion() const { return 2 * bandCount(); }
    int splitX() const { return m_splitX; }
    const QList<int> &valuesLeft() const { return m_valuesLeft; }
    const QList<int> &valuesRight() const { return m_valuesRight; }
    const QList<int> &filledLeft() const { return m_filledLeft; }
    const QList<int> &filledRight() const { return m_filledRight; }
    const QList<QPoint> &glueLeft() const { return m_glueLeft; }
    const QList<QPoint> &glueRight() const { return m_glueRight; }
    const QList<QPoint> &strokeLeft() const { return m_strokeLeft; }
    const QList<QPoint> &strokeRight() const { return m_strokeRight; }
    int focusIndex() const { return m_focusIndex; }

    // The region under a point: a right-half band, LeftOffset + a left-half
    // band, or -1.
    int checkRegion(const QPoint &point) const;
    bool rightSide(int x) const { return x > m_splitX; }
    bool focusRegionInReght() const { return m_focusIndex < LeftOffset; }
    int focusRegion() const { return m_focusIndex >= LeftOffset ? m_focusIndex - LeftOffset : m_focusIndex; }

    bool showRawData() const { return m_showRawData; }
    bool showFillPointMarker() const { return m_showFillPointMarker; }
    int indentSize() const { return m_indentSize; }
    int regionSize() const { return m_regionSize; }
    // Takes stored settings as they are; the next resize lays the bands out.
    void restoreSettings(bool showFillPointMarker, bool showRawData, int indentSize, int regionSize);

    // Installs a curve (left and right edge values, band by band) as
    // measured, and computes its glue line.
    void setCurve(const QList<int> &left, const QList<int> &right);

    void initRegion();
    void calcGlueRegion();

signals:
    void sigRegionChanged(int bands);

public slots:
    void slotClear();
    void slotCreateCurve();
    void addPoints(QPoint point);
    void slotMRight(int i = 1);
    void slotMLeft(int i = 1);
    void slotShowFillPointMarker(bool show);
    void slotShowRawData(bool show);
    void slotIndentSize(int size);
    void slotRegionSize(int size);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Moves the selected edge by `delta`, kept within its half.
    void moveFocusedEdge(int delta);
    void clearCurve();
    int bandTop(int band) const { return band == 0 ? 0 : m_regionBounds.at(band - 1); }

    int m_curveState = 0;
    QList<QPoint> m_strokeRight;
    QList<QPoint> m_strokeLeft;
    QList<int> m_regionBounds;
    QList<int> m_valuesRight;
    QList<int> m_valuesLeft;
    QList<int> m_filledRight;
    QList<int> m_filledLeft;
    QList<QPoint> m_glueRight;
    QList<QPoint> m_glueLeft;
    int m_focusIndex = -1;
    int m_splitX = 0;
    bool m_showFillPointMarker = false;
    bool m_showRawData = false;
    int m_indentSize = 5;
    int m_regionSize = 20;
};

#endif // WORKINGAREA_H
