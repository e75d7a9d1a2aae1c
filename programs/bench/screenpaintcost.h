#ifndef SCREENPAINTCOST_H
#define SCREENPAINTCOST_H

#include <QString>

// What showing a changing value costs on a screen of numeric displays, in
// this process and without a link: the screen the host shows, restored from
// its compiled file, each display handed its tag's bytes as a link hands
// them and the screen repainted after every round; beside the least widget
// that shows the same numbers, a plain QWidget painting a cached
// QStaticText, on a screen of as many at the same places.
class ScreenPaintCost
{
public:
    struct Figures
    {
        double displaySecondsPerValue = 0;
        double leastSecondsPerValue = 0;
        // Empty when both were measured.
        QString missing;
    };

    // `windowMs` of changing values for each of the two screens.
    static Figures measure(int displays, int windowMs);
};

#endif // SCREENPAINTCOST_H
