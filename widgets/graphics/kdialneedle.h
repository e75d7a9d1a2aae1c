#ifndef KDIALNEEDLE_H
#define KDIALNEEDLE_H

class QPainter;

// Paints a dial's needle in its own frame: the origin at the pivot, the
// needle pointing up toward negative y, `length` pixels long. The dial
// rotates the painter to the needle's angle first.
class KDialNeedle
{
public:
    virtual ~KDialNeedle() = default;
    virtual void paintNeedle(QPainter *painter, double length) = 0;
};

#endif // KDIALNEEDLE_H
