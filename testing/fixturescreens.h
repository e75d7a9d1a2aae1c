#ifndef FIXTURESCREENS_H
#define FIXTURESCREENS_H

#include <QJsonArray>
#include <QString>

// The compiled screens of a fixture project: each control of the
// description is built in code through the widget factory, given its name,
// geometry, properties, tags and actions, and writes its own compiled data
// after its head. Then the screen information file and the image pool of
// the pictures the controls pooled are written.
//
//   "screens": [{"id": 1, "name": "Main", "width": 800, "height": 480,
//                "background": "#1d2b3a", "sub": false, "x": 0, "y": 0,
//                "theme": "亮麗",
//                "controls": [{"class": "KLamp", "name": "lamp1",
//                              "parent": "Main", "page": 0,
//                              "geometry": [10, 10, 80, 30],
//                              "properties": {"toolTip": "..."},
//                              "theme": {"fillBrush": 24, "linePen": 6, "fontPen": 6},
//                              "tags": {"activationTag": "hr1_u16"},
//                              "actions": {"action": [{"processor": "SystemKActionProcessor",
//                                                      "action": "ChangeScreen",
//                                                      "argument": "1",
//                                                      "parameters": {"Screen Num": 2}}]}}]}]
//
// The first screen is the start screen; a control's parent defaults to its
// screen; "tags" name tags of the description and set the property to the
// tag's id; "theme" gives theme colour indices, after the properties (so a
// property may first pick the part they go to); "points" ([[x, y], ...] on
// the screen) draw a hand-drawn shape, a line or a pipe, whose geometry is
// then the box its drawing covers. A screen's "theme" names one of the
// built-in colour themes: the screen then holds its controls in a screen
// root (HDesignerWidget, "screenRoot") that carries the theme and paints
// the background; without one the controls take the default theme.
namespace FixtureScreens {

bool write(const QJsonArray &screens, const QJsonArray &tags, const QString &appDir, QString *error);

} // namespace FixtureScreens

#endif // FIXTURESCREENS_H
