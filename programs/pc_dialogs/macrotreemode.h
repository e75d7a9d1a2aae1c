#ifndef MACROTREEMODE_H
#define MACROTREEMODE_H

#include <QString>

class QTextStream;

// hmi_pc_dialogs macro-tree: the macro tree on the macros of a macro text
// file; what was changed in it is written back when it closes.
namespace MacroTreeMode {

struct Options
{
    QString macrosFile;
    // A compiled project's folder, whose tags Compile looks up; empty for none.
    QString project;
    // Once shown: the row of this name is clicked, and opened when it has rows.
    QString open;
    // Once shown (after `open`): Add New Custom Macro is pressed.
    bool add = false;
    // Once shown (after `open`): Compile is pressed.
    bool compile = false;
    QString screenshot;
    int delay = 300;
};

// The exit status: 0, 1 when a file cannot be written, 2 with `error` set
// when the macro file or the project cannot be read or `open` names no row.
int run(const Options &options, QTextStream &out, QString *error);

} // namespace MacroTreeMode

#endif // MACROTREEMODE_H
