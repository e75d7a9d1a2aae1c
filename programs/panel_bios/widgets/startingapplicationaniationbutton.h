#ifndef STARTINGAPPLICATIONANIATIONBUTTON_H
#define STARTINGAPPLICATIONANIATIONBUTTON_H

#include "glossyeffects.h"

#include <QColor>
#include <QList>
#include <QWidget>

class ClockTimer;

// The count-down that starts the panel runtime: from 5 to 0, one second
// each from the moment it is shown, in a dotted circle whose colour follows
// the count; a tap stops it instead.
class StartingApplicationAniationButton : public QWidget, public SpecialEffectsDrawingInterface
{
    Q_OBJECT

public:
    static constexpr int TickMs = 1000;

    explicit StartingApplicationAniationButton(QWidget *parent = nullptr);

    int count() const { return m_count; }
    bool isCounting() const;
    bool isPressed() const { return m_pressed; }
    void setPressed(bool pressed);

signals:
    // One tick after 0 was shown.
    void countDownToZero();
    // A press on the button was released.
    void buttonClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void init();
    void tick();
    void drawCircle(QPainter &painter, const QRect &rect);
    void drawText(QPainter &painter, const QRect &rect);

    // On the clock seam, so that tests step through the count-down.
    ClockTimer *m_timer;
    int m_count = 5;
    bool m_pressed = false;
    QList<QColor> m_colours;
};

#endif // STARTINGAPPLICATIONANIATIONBUTTON_H
