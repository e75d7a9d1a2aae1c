#ifndef KPIXELTESTWIDGET_H
#define KPIXELTESTWIDGET_H

#include <QWidget>

// The pixel test: fills the whole screen with white, black, red, blue and
// green in turn, one release of the touch each; the fifth release ends it
// and the widget deletes itself.
class KPixelTestWidget : public QWidget
{
    Q_OBJECT

public:
    explicit KPixelTestWidget(QWidget *parent = nullptr);

    // Shows the widget above the other windows.
    void run();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QColor currentColour() const;

    int colourIndex = 0;
};

#endif // KPIXELTESTWIDGET_H
