#ifndef WIDGETVIEWS_H
#define WIDGETVIEWS_H

#include <QString>

class QWidget;

// The PC widgets that hmi_pc_dialogs shows on their own: the reference
// trend, the frame player and a form from the run-time loader. Each gives
// a new top-level widget, or null with `error` set.
namespace WidgetViews {

// A display window of `windowSeconds` (0 keeps the trend's own), simulating
// when `simulate` is set.
QWidget *referenceTrend(int windowSeconds, bool simulate, QString *error);
// An animated file, or with `pixmapFolder` the pictures in that folder in
// name order, played at `speed` percent.
QWidget *movie(const QString &file, const QString &pixmapFolder, int speed, QString *error);
QWidget *form(const QString &file, QString *error);

} // namespace WidgetViews

#endif // WIDGETVIEWS_H
