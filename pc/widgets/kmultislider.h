#ifndef KMULTISLIDER_H
#define KMULTISLIDER_H

#include <QSlider>

#include <array>

class QStyleOptionSlider;

// A horizontal slider whose handles divide its range into segments: up to
// seven handles, eight segments. A press picks the handle under the
// pointer; dragging it, or Left and Right, moves it, never closer to a
// neighbour than one handle's drawn width (the span). The base slider's
// own value is not used.
class KMultiSlider : public QSlider
{
    Q_OBJECT

public:
    static constexpr int MaxHandles = 7;

    // Seven handles, evenly laid out on the range 0 to 100; none active.
    explicit KMultiSlider(QWidget *parent = nullptr);

    int segments() const { return m_handleCount + 1; }
    int handleCount() const { return m_handleCount; }
    // The value of handle `index`; 0 outside 0 to MaxHandles - 1.
    int handleValue(int index) const;
    // -1 when no handle is active.
    int activeHandle() const { return m_activeHandle; }
    // The minimum gap between neighbours in slider units, at the current size.
    int handleSpan() const;
    // Where handle `index` is drawn.
    QRect handleRect(int index) const;

signals:
    void valueChanged(int index, int value);

public slots:
    // The handle values stay as they are, also outside the new range.
    void setRange(int min, int max);
    // 1 to 8 segments: evenly placed handles, one valueChanged each; any
    // other count is ignored.
    void setSegments(int segments);
    // Within 0 to MaxHandles - 1 and the range; no signal, no repaint.
    void setHandleValue(int index, int value);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QStyleOptionSlider handleOption(int position) const;
    void layOutEvenly(bool notify);
    void moveActiveHandle(int target);

    int m_handleCount = MaxHandles;
    std::array<int, MaxHandles> m_values{};
    int m_activeHandle = -1;
};

#endif // KMULTISLIDER_H
