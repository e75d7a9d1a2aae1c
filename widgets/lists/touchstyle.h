#ifndef TOUCHSTYLE_H
#define TOUCHSTYLE_H

class QWidget;

// The list widgets draw in Qt's Windows style whatever the application's
// style is, each with an instance of its own.
namespace TouchStyle {

// Gives `widget` a Windows style that lives and goes with it.
void apply(QWidget *widget);

} // namespace TouchStyle

#endif // TOUCHSTYLE_H
