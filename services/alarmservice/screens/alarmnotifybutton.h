#ifndef ALARMNOTIFYBUTTON_H
#define ALARMNOTIFYBUTTON_H

#include <QSize>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;

// The floating alarm button: a push button with a red count badge on its
// top-right corner, overlapping the corner by half the badge's height. The
// operator may drag it; a press on the button part emits clicked(). Once
// blinking is switched on, the button text flips to its inverse colour
// every 500 ms. Starts hidden.
class AlarmNotifyButton : public QWidget
{
    Q_OBJECT

public:
    static constexpr int BlinkIntervalMs = 500;

    explicit AlarmNotifyButton(const QString &text, QWidget *parent = nullptr);

    int count() const { return m_count; }
    void setCount(int count);
    void increaseCount() { setCount(m_count + 1); }

    bool isBlink() const { return m_blink; }
    // Blinking, once on, runs as long as the button lives.
    void setBlink(bool on);

    QSize minimumSizeHint() const override { return m_sizeHint; }

signals:
    void clicked();

public slots:
    void blinkBackground();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void initBadge();
    void initButton(const QString &text);
    void initBlinkTimer();
    void adjustChildSize(QSize &sizeHint);

    QTimer *m_blinkTimer = nullptr;
    QPushButton *m_button = nullptr;
    QLabel *m_badge = nullptr;
    QSize m_sizeHint;
    int m_count = 0;
    bool m_blink = false;
    QPoint m_pressPosition;
};

#endif // ALARMNOTIFYBUTTON_H
