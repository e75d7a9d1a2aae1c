#ifndef GRAPHICSWIDGETS_H
#define GRAPHICSWIDGETS_H

#include <QMap>
#include <QString>

class QWidget;

// How a widget factory makes the graphic widgets: one creator per class
// name, each taking the parent as its only argument.
namespace GraphicsWidgets {

using Creator = QWidget *(*)(QWidget *parent);

QWidget *createHorizontalBar(QWidget *parent);
QWidget *createVerticalBar(QWidget *parent);
QWidget *createSlider(QWidget *parent);
QWidget *createDial(QWidget *parent);

// "KHorizontalBar", "KVerticalBar", "KSlider", "KDialWidget".
QMap<QString, Creator> creators();

} // namespace GraphicsWidgets

#endif // GRAPHICSWIDGETS_H
