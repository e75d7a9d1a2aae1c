#ifndef CHARTBACKDROP_H
#define CHARTBACKDROP_H

#include <QPixmap>
#include <QRect>
#include <QTransform>

class QPainter;

// What a chart restored from its compiled record draws its data over: the
// picture of its frame, axes and grid taken when the screen was compiled,
// the plot rectangle and the value-to-pixel transform of that moment.
struct ChartBackdrop
{
    QPixmap picture;
    QRect plot;
    QTransform transform;

    // Draws the picture and clips the painter to the plot rectangle.
    void paint(QPainter &painter) const;
    // The value span across the plot width; 0 for a degenerate transform.
    double spanX() const;
};

#endif // CHARTBACKDROP_H
