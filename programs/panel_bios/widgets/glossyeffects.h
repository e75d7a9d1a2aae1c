#ifndef GLOSSYEFFECTS_H
#define GLOSSYEFFECTS_H

class QPainter;
class QRect;

// The glossy black look of the setup program: semi-transparent gradients
// painted over black. Widgets combine the effects in fixed orders. The
// effects neither save nor restore the painter: the brushes drawShadow and
// drawLinearGradient leave behind fill the shapes painted after them.
class SpecialEffectsDrawingInterface
{
public:
    virtual ~SpecialEffectsDrawingInterface();

    virtual void drawShadow(QPainter &painter, const QRect &rect);
    virtual void drawBarShadow(QPainter &painter, const QRect &rect);
    virtual void drawLinearGradient(QPainter &painter, const QRect &rect);
    virtual void drawRadialGradient(QPainter &painter, const QRect &rect);
    virtual void drawHighlight(QPainter &painter, const QRect &rect);
};

#endif // GLOSSYEFFECTS_H
