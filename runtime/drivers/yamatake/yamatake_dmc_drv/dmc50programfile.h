#ifndef DMC50PROGRAMFILE_H
#define DMC50PROGRAMFILE_H

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The text files a DMC50 program travels in, all directly in the
// application folder: a program is up to 32 steps of 24 registers, step s
// at NA1000 + 0x20 x (s - 1); a file holds a header row and one row per
// step, its label ("程序<s>") and the 24 values as unsigned decimals, tab
// separated, UTF-16LE with a byte-order mark (the CSV classes' defaults).
namespace Dmc50ProgramFile {

constexpr int MaxSteps = 32;
constexpr int RegistersPerStep = 24;
constexpr int BytesPerStep = 4 * RegistersPerStep;
constexpr int CellsPerRow = 1 + RegistersPerStep;
constexpr quint32 FirstStepRegister = 0x1000;
constexpr quint32 StepStride = 0x20;

// Step `index` (from 0): its first register and that register's NA text.
quint32 stepRegister(int index);
QString stepAddress(int index);

QStringList header();
QString stepLabel(int step);
// The header and `steps` rows of zeros.
QList<QStringList> templateRows(int steps);

// The one file of the folder named PROG_<program>.txt or
// PROG_<program>_<anything>.txt, in any case; empty when none or several.
QString findProgramFile(const QString &folder, int program);
// Where a program read from the controller is saved; program -1 is the
// template file.
QString savedProgramPath(const QString &folder, int program);
// WRITE_PROG_<program>_ERROR.txt or READ_PROG_<program>_ERROR.txt.
QString errorFilePath(const QString &folder, bool write, int program);

// Whether the rows `rows` (header dropped) would use all have a label and
// 24 values.
bool rowsComplete(const QList<QStringList> &rows, int count);
// The 96 bytes of each row, 4 per value least significant first; false
// with one message per invalid cell, counted from the first data row and
// the label cell.
bool registerBytes(const QList<QStringList> &rows, QList<QByteArray> &bytes, QStringList &messages);
// The file row of a step read as 96 bytes.
QStringList stepRow(int step, const QByteArray &bytes);

} // namespace Dmc50ProgramFile

#endif // DMC50PROGRAMFILE_H
