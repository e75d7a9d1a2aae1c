#ifndef PANELSCREEN_H
#define PANELSCREEN_H

#include <QSize>

// The panel's screen as windows size themselves to it. The platform layer
// registers the panel's own at start-up (it loads the panel settings first
// when it has to); until then a PC screen of 800 × 480, not turned, stands in.
class PanelScreen
{
public:
    virtual ~PanelScreen();

    // In pixels, as the panel is built, before any turn.
    virtual QSize panelSize() const = 0;
    // Quarter turns: 1 and 3 stand the panel on its side.
    virtual int rotation() const = 0;

    // Never null: the registered screen or the PC stand-in.
    static const PanelScreen *instance();
    // Not owned; null restores the stand-in.
    static void setInstance(const PanelScreen *screen);

    // What the operator sees: the panel size with width and height swapped
    // when the panel stands on its side.
    static QSize usableSize();
};

#endif // PANELSCREEN_H
