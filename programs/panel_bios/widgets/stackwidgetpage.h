#ifndef STACKWIDGETPAGE_H
#define STACKWIDGETPAGE_H

#include "glossyeffects.h"

#include <QWidget>

// A page of the settings window, on its glossy background.
class StackWidgetPage : public QWidget, public SpecialEffectsDrawingInterface
{
    Q_OBJECT

public:
    // 0 and 1 paint the linear gloss, 2 the radial glow; others nothing.
    enum BackgroundDrawingType { LinearGlossBackground = 1, RadialGlossBackground = 2 };

    explicit StackWidgetPage(QWidget *parent = nullptr);
    StackWidgetPage(BackgroundDrawingType type, QWidget *parent = nullptr);

    BackgroundDrawingType drawingType() const { return m_drawingType; }
    void setDrawingType(const BackgroundDrawingType &type);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    BackgroundDrawingType m_drawingType;
};

#endif // STACKWIDGETPAGE_H
