#ifndef PAINTPAUSE_H
#define PAINTPAUSE_H

class QWidget;

// What a pause of the painting does to a screen page: the animated
// pictures shown on it stop and its sliders take no input; at the end of
// the pause the animations of enabled pictures play again and the sliders
// take input again. Widgets hidden on the page are left as they are.
namespace PaintPause {

void apply(QWidget *page, bool paused);

} // namespace PaintPause

#endif // PAINTPAUSE_H
