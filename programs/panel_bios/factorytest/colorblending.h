#ifndef COLORBLENDING_H
#define COLORBLENDING_H

#include <QWidget>

// The colour test strip: a horizontal gradient through blue, yellow, red,
// green and back to blue across the whole widget.
class ColorBlending : public QWidget
{
    Q_OBJECT

public:
    explicit ColorBlending(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
};

#endif // COLORBLENDING_H
