#ifndef MACROTEXTFILE_H
#define MACROTEXTFILE_H

#include <QMessageBox>
#include <QString>

#include <functional>

class QIODevice;

namespace kmacro {
class FunctionPool;
}

// Custom macros as a text file: UTF-8, one section per macro, headed by a
// line "[" + name + "]" and followed by the macro's lines, each ended by
// CR LF. Reading takes lines ended by CR LF or LF and ignores what stands
// ahead of the first head line.
namespace MacroTextFile {

constexpr int MaxLinesPerMacro = 500;

// Whether `line` heads a section; its name in `name`.
bool isHeadLine(const QString &line, QString *name = nullptr);
// The lines a macro text writes: split at CR LF, a lone CR or a lone LF,
// empty lines kept (an empty text is one empty line).
QStringList linesOf(const QString &text);

// Writes every custom macro of `pool`, by name; the number written.
int write(QIODevice &file, const kmacro::FunctionPool &pool);

// Asked, with the name, when the pool already holds a macro of a section's
// name: Yes or YesToAll overwrite it, No or NoToAll take the section under
// the first free name "name_N". The "to all" answers are not asked again
// during the same read.
using DuplicateQuestion = std::function<QMessageBox::StandardButton(const QString &name)>;

struct ReadResult
{
    // The macros taken into the pool.
    int taken = 0;
    // Set when a section had more than MaxLinesPerMacro lines: the name it
    // was to be taken under. Reading stopped there; the section was not taken.
    QString tooLong;
};

// Reads sections into `pool`; macros it makes get group "User Defined" and
// description "Description".
ReadResult read(QIODevice &file, kmacro::FunctionPool &pool, const DuplicateQuestion &ask);

// The first free name "name_N", N from 1.
QString freeName(const kmacro::FunctionPool &pool, const QString &name);

} // namespace MacroTextFile

#endif // MACROTEXTFILE_H
