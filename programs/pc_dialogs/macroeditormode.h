#ifndef MACROEDITORMODE_H
#define MACROEDITORMODE_H

#include <QString>

class QTextStream;

// hmi_pc_dialogs macro-editor: the macro editor on the macros of a macro
// text file; OK writes them back and, with a project, files them compiled
// in the project's macro folder.
namespace MacroEditorMode {

struct Options
{
    QString macrosFile;
    // A compiled project's folder, opened as the current project; empty for none.
    QString project;
    // Once shown: the macro whose syntax is checked, as if Syntax Check
    // were pressed on it.
    QString check;
    QString screenshot;
    int delay = 300;
    // Presses OK once shown (after the check and the screenshot).
    bool accept = false;
};

// Fills the function pool's custom macros from the macro text file at
// `path`; false, `error` set, when it cannot be read or is no such file.
bool readMacros(const QString &path, QString *error);
// Writes the pool's custom macros to `path` and says so on `out`.
bool writeMacros(const QString &path, QTextStream &out);

// The exit status: 0 (also after Cancel), 1 when a macro does not compile
// or a file cannot be written, 2 with `error` set when the macro file or the
// project cannot be read.
int run(const Options &options, QTextStream &out, QString *error);

} // namespace MacroEditorMode

#endif // MACROEDITORMODE_H
