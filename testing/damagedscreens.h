#ifndef DAMAGEDSCREENS_H
#define DAMAGEDSCREENS_H

#include <QByteArray>
#include <QMap>
#include <QString>

// Compiled screen files whose records once crashed, hung or ate the memory
// of the panel, by name, each the fixture builder's file of one screen
// ("Main", 200 × 100) with the damage written into it:
//   "numeric-display-digit-count"  a number display "control" of 10^9 digits
//   "dial-start-angle"             a dial "control" starting at 10^300 degrees
//   "bar-decimal-shift"            a bar "control" shifting 10^9 places
//   "container-named-its-own-parent"  a panel named as the screen, "Main", so its own parent
//   "dialog-of-an-unknown-parent"  a sub-screen whose dialog "control" names "Mxin"
//                                  as its parent
//   "screen-larger-than-any-panel" a screen of 20000 × 20000
//   "drop-list-larger-than-any-panel"  a list "control" of 60000 × 60000
//   "control-of-negative-size"     a list "control" of -160 × -60
//   "record-bool-bytes"            a dial "control" whose bools hold 2 and 255
//   "record-enum-value"            a list "control" with security display mode -1
//   "drop-list-closing-on-the-lists-screen"  the sample's intact Lists screen
// The fuzz corpus keeps them as regressions; tests check how each is read.
namespace DamagedScreens {

// Empty, with `error`, when a file cannot be made.
QMap<QString, QByteArray> all(const QString &sampleProject, QString *error);

} // namespace DamagedScreens

#endif // DAMAGEDSCREENS_H
