#ifndef KCOLORTHEMEWIDGET_H
#define KCOLORTHEMEWIDGET_H

#include "kthemedwidget.h"

#include <QWidget>

class KDataStream;

// A widget that paints with its theme values and blinks them: a new theme
// value repaints at once, and a paint that the host holds back leaves the
// blink phases as they are.
class KColorThemeWidget : public KThemedWidget<QWidget>
{
    Q_OBJECT
    Q_INTERFACES(KColorThemeObject)

public:
    explicit KColorThemeWidget(QWidget *parent = nullptr);

    KColorMapping *defaultColorTheme() override { return defaultColorTheme(this); }
    void setFrameStyleOption(const KStyleOptionFrameV3 &frame) override;
    void setFrameStyleDescription(const QString &description) override;

    // The theme of the nearest ancestor that is a colour-theme object (the
    // widget itself is not asked), else the global default theme.
    static KColorMapping *defaultColorTheme(QWidget *widget);

    // Blink intervals below this run at this: a project cannot make the
    // panel repaint faster than the display can show.
    static constexpr int ShortestBlinkMs = 10;
    static void startBlinkTimer(QTimer &timer, int ms);

protected:
    void themeValueChanged() override { repaint(); }
    void startBlinking(QTimer &timer, int ms) override { startBlinkTimer(timer, ms); }

    // The theme values in the order of the widget settings stream.
    void writeThemeValues(KDataStream &stream) const;
    void readThemeValues(KDataStream &stream);
    // Starts the timer of every channel whose blink time is above 0.
    void startBlinkTimers();

protected slots:
    void fontblinkTimeup();
    void fillblinkTimeup();
    void lineblinkTimeup();

private:
    void flipPhase(bool &phase);
};

#endif // KCOLORTHEMEWIDGET_H
