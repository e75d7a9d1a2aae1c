#ifndef MULTISLIDERMODE_H
#define MULTISLIDERMODE_H

#include <QString>

class QTextStream;

// hmi_pc_dialogs multi-slider: the multi-handle slider in a window of its
// own; the handle values are printed when it closes.
namespace MultiSliderMode {

struct Options
{
    int segments = 8;
    // Once shown: handle `dragHandle` dragged to `dragPercent` of the width
    // with the mouse; -1 for no drag.
    int dragHandle = -1;
    int dragPercent = 0;
    QString screenshot;
    int delay = 300;
};

// The exit status: 0, or 1 when the screenshot cannot be written.
int run(const Options &options, QTextStream &out);

} // namespace MultiSliderMode

#endif // MULTISLIDERMODE_H
