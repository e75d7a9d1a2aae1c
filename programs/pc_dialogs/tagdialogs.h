#ifndef TAGDIALOGS_H
#define TAGDIALOGS_H

#include <QString>

class QTextStream;

// The tag dialogs of hmi_pc_dialogs, run as the program runs them; apart
// from main() so that a test can answer them in the same process.
namespace TagDialogs {

// Opens the compiled project in `folder` as the current project, the one
// TagSystem::instance() answers.
bool openProject(const QString &folder, QString *error);

// Opens the address picker dialog of the simple address picker of the
// current project's link `link`, on the link's dictionary (from the
// project's "database/drivers") and stations, the picker holding `address`
// for tags of `dataType`. Prints the confirmed address; prints nothing when
// the dialog is cancelled. With a `screenshot` file the dialog is saved
// as PNG once shown and cancelled. Answers the exit status: 0, 1 when the
// screenshot cannot be written, 2 with `error` set when the link or its
// dictionary cannot be found.
int pickAddress(const QString &folder, const QString &link, int dataType, const QString &address,
                const QString &screenshot, QTextStream &out, QString *error);

// Shows the add-multiple-tags panel with OK and Cancel and prints its
// settings, one "key value" line each, when OK is pressed.
int addTags(const QString &screenshot, QTextStream &out);

} // namespace TagDialogs

#endif // TAGDIALOGS_H
