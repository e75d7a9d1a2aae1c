#ifndef MYSCROLLBAR_H
#define MYSCROLLBAR_H

#include <QScrollBar>

#include <memory>

class QStyle;

// The wide scroll bar of the trends' curve list, easy to hit on a touch
// panel: drawn in the "Windows" style with white page areas.
class MyScrollBar : public QScrollBar
{
public:
    explicit MyScrollBar(QWidget *parent = nullptr);
    ~MyScrollBar() override;

    int preferredWidth() const { return m_preferredWidth; }
    // Also the scroll bar's minimum width.
    void setPreferredWidth(int width);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_preferredWidth = 35;
    std::unique_ptr<QStyle> m_style;
};

#endif // MYSCROLLBAR_H
