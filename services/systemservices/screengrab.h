#ifndef SCREENGRAB_H
#define SCREENGRAB_H

#include "storagesync.h"

#include <QString>

class QWidget;

// Pictures of the window the operator sees: the active window, else the
// host's main window. Both false when there is none or the file cannot be
// written.

// PNG with red and blue exchanged, the colour order of the panel's
// screenshots, written whole: under a new name, synced, then renamed, so
// that no empty or partial file is left. The failure's reason is told;
// its error is 0 when no picture could be taken (no window).
StorageResult saveScreen(const QString &path);
bool grabScreen(const QString &path);
// In `format` ("PPM" for printing), colours as shown.
bool grabScreenWithFormat(const QString &path, const char *format);

namespace ScreenGrab {

constexpr int MaxNumber = 999;

// The window a picture is taken of; null when there is none.
QWidget *shownWindow();
// "screen_<name>.png" in `folder`, or the first free of
// "screen_<name>(1).png" to "screen_<name>(999).png"; empty when all are
// taken. Separators in the name become "_", so the file stays in the folder.
QString freeFileName(const QString &folder, const QString &screenName);
// "screen_<name>.png", the name made safe as above.
QString fileName(const QString &screenName, int number = 0);

} // namespace ScreenGrab

#endif // SCREENGRAB_H
