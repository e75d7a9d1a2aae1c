#ifndef FIXTUREANIMATIONS_H
#define FIXTUREANIMATIONS_H

#include <QJsonArray>
#include <QString>

// The fixture description's "animations" as the compiled project's
// animation items (compile/animations): each names its screen and control,
// and the tags (by name) that move it along x and y and show it, and the
// source and interval (seconds) of an external text, each optional:
//
//   "animations": [{"screen": 99, "control": "animLamp", "x": "anim_x", "y": "anim_y",
//                   "visible": "anim_shown", "textSource": 1, "interval": 2}]
namespace FixtureAnimations {

bool write(const QJsonArray &animations, const QJsonArray &tags, const QString &appDir, QString *error);

} // namespace FixtureAnimations

#endif // FIXTUREANIMATIONS_H
