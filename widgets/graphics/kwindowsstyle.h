#ifndef KWINDOWSSTYLE_H
#define KWINDOWSSTYLE_H

#include <QProxyStyle>

// Qt's Windows style with larger touch targets: a slider handle 10 pixels
// longer and a title bar 20 pixels taller. Each widget that uses it sets an
// instance of its own.
class KWinDowsStyle : public QProxyStyle
{
    Q_OBJECT

public:
    KWinDowsStyle();

    int pixelMetric(PixelMetric metric, const QStyleOption *option = nullptr,
                    const QWidget *widget = nullptr) const override;
};

#endif // KWINDOWSSTYLE_H
