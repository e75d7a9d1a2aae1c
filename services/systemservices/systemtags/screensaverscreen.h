#ifndef SCREENSAVERSCREEN_H
#define SCREENSAVERSCREEN_H

#include <QWidget>

// The black window of the screen saver, above everything. A touch on it, or
// a key pressed anywhere while it shows, reports touched(); the key goes on
// to its receiver, the touch does not reach what lies below.
class ScreenSaverScreen : public QWidget
{
    Q_OBJECT

public:
    explicit ScreenSaverScreen(QWidget *parent = nullptr);

signals:
    void touched();

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
};

#endif // SCREENSAVERSCREEN_H
