/*
 * Keeps the registered screen and works out the size that windows have to fit, falling back to a
 * fixed PC screen.
 */
#include "panelscreen.h"

namespace {

class PcScreen : public PanelScreen
{
public:
    QSize panelSize() const override { return QSize(800, 480); }
    int rotation() const override { return 0; }
};

const PanelScreen *registeredScreen = nullptr;

} // namespace

PanelScreen::~PanelScreen() = default;

const PanelScreen *PanelScreen::instance()
{
    static const PcScreen pcScreen;
    return registeredScreen ? registeredScreen : &pcScreen;
}

void PanelScreen::setInstance(const PanelScreen *screen)
{
    registeredScreen = screen;
}

QSize PanelScreen::usableSize()
{
    const PanelScreen *screen = instance();
    const int rotation = screen->rotation();
    // Turned once, a panel of 480 × 320 gives 320 × 480; turned twice, it stays 480 × 320.
    const QSize size = screen->panelSize();
    return rotation == 1 || rotation == 3 ? size.transposed() : size;
}
