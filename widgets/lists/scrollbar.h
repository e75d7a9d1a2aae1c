#ifndef SCROLLBAR_H
#define SCROLLBAR_H

#include <QScrollBar>

// A vertical scroll bar wide enough for a finger: its width can be set, it
// draws in the Windows style and its groove is white.
class ScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ScrollBar(QWidget *parent = nullptr);

    int barWidth() const { return m_barWidth; }
    void setBarWidth(int width);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_barWidth = 17;
};

#endif // SCROLLBAR_H
