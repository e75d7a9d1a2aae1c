/*
 * Converts a controller program between the cell rows of its text file and the register bytes of
 * its steps, and builds the labels, addresses and file names that go with them. On the way to the
 * controller, rowsComplete checks the shape of the rows and registerBytes their values while
 * packing them; on the way back, stepRow turns one step's bytes into a row under its label. The
 * functions keep no state between calls, and the contents of files are neither read nor written
 * here.
 */
#include "dmc50programfile.h"

#include <QDir>
#include <QRegularExpression>

namespace Dmc50ProgramFile {

namespace {

// A value cell: an unsigned decimal of 32 bits, blanks around it and a
// plus sign allowed.
bool parseValue(const QString &cell, quint32 &value)
{
    QString text = cell.trimmed();
    if (text.startsWith(QLatin1Char('+')))
        text.remove(0, 1);
    // Ten digits hold 4294967295, and the bound keeps the 64-bit sum below from overflowing.
    // Leading zeros count too, so "00000000001" is refused.
    if (text.isEmpty() || text.size() > 10)
        return false;
    quint64 number = 0;
    for (const QChar c : qAsConst(text)) {
        // Comparing with the ASCII digits keeps out the digits of other scripts, which the
        // subtraction of '0' would turn into wrong numbers.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        number = number * 10 + quint64(c.unicode() - '0');
    }
    // 4294967296 also has ten digits, so the range needs a check of its own. `value` stays
    // untouched on failure.
    if (number > 0xFFFFFFFFULL)
        return false;
    value = quint32(number);
    return true;
}

} // namespace

quint32 stepRegister(int index)
{
    // Index 1 gives 0x1000 + 0x20 = 0x1020. The index counts from 0, the step number in stepLabel
    // from 1.
    return FirstStepRegister + StepStride * quint32(index);
}

QString stepAddress(int index)
{
    return QStringLiteral("NA") + QString::number(stepRegister(index), 16);
}

QStringList header()
{
    // One title per cell of a row, 25 in register order after the label's blank one; adding or
    // dropping one shifts the titles against the values.
    return {QStringLiteral(" "),
            QStringLiteral("設定溫度"),
            QStringLiteral("設定時間(時)"),
            QStringLiteral("設定時間(分)"),
            QStringLiteral("設定時間(秒)"),
            QStringLiteral("G. SOAK +"),
            QStringLiteral("G. SOAK  -"),
            QStringLiteral("PID 群組"),
            QStringLiteral("Empty"),
            QStringLiteral("EVENT1 機械泵ON"),
            QStringLiteral("EVENT2 粗抽閥"),
            QStringLiteral("EVENT3 魯式ON"),
            QStringLiteral("EVENT4 備壓"),
            QStringLiteral("EVENT5 氮氣分壓"),
            QStringLiteral("EVENT6 加熱"),
            QStringLiteral("EVENT7 混合氣分壓"),
            QStringLiteral("EVENT8 測漏"),
            QStringLiteral("EVENT9 脈衝換氣"),
            QStringLiteral("EVENT10"),
            QStringLiteral("EVENT11"),
            QStringLiteral("EVENT12"),
            QStringLiteral("DI1"),
            QStringLiteral("DI2"),
            QStringLiteral("DI3 程式結束"),
            QStringLiteral("DI4 真空未達 HOLD")};
}

QString stepLabel(int step)
{
    return QStringLiteral("程序%1").arg(step);
}

QList<QStringList> templateRows(int steps)
{
    QList<QStringList> rows{header()};
    for (int s = 1; s <= steps; ++s) {
        QStringList row{stepLabel(s)};
        for (int i = 0; i < RegistersPerStep; ++i)
            row.append(QStringLiteral("0"));
        rows.append(row);
    }
    return rows;
}

QString findProgramFile(const QString &folder, int program)
{
    // The underscore required after the number keeps program 1 from matching PROG_12.txt.
    const QRegularExpression pattern(
        QStringLiteral("^PROG_%1(_.*)?\\.txt$").arg(QRegularExpression::escape(QString::number(program))),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::DotMatchesEverythingOption);
    QString found;
    const QFileInfoList entries = QDir(folder).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!pattern.match(entry.fileName()).hasMatch())
            continue;
        if (!found.isEmpty())
            return QString();
        found = entry.absoluteFilePath();
    }
    return found;
}

QString savedProgramPath(const QString &folder, int program)
{
    const QString number = program == -1 ? QStringLiteral("template") : QString::number(program);
    return folder + QDir::separator() + QStringLiteral("PROG_%1.txt").arg(number);
}

QString errorFilePath(const QString &folder, bool write, int program)
{
    return folder + QDir::separator()
        + QStringLiteral("%1_PROG_%2_ERROR.txt").arg(write ? QStringLiteral("WRITE") : QStringLiteral("READ")).arg(program);
}

bool rowsComplete(const QList<QStringList> &rows, int count)
{
    // Rows that do not exist are not missed: with `count` 32 and 5 rows, five are checked and the
    // result can still be true.
    for (int r = 0; r < count && r < rows.size(); ++r) {
        if (rows.at(r).size() < CellsPerRow)
            return false;
    }
    return true;
}

bool registerBytes(const QList<QStringList> &rows, QList<QByteArray> &bytes, QStringList &messages)
{
    bytes.clear();
    bool valid = true;
    for (int r = 0; r < rows.size(); ++r) {
        QByteArray step;
        step.reserve(BytesPerStep);
        for (int column = 1; column < CellsPerRow; ++column) {
            // value() gives an empty text past the end of a short row, which parseValue refuses,
            // so such a row ends in messages and not in an access out of range.
            const QString cell = rows.at(r).value(column);
            quint32 value = 0;
            if (!parseValue(cell, value)) {
                messages.append(QStringLiteral("The value [%1] at row %2 and column %3 is invalid, please check it.\n")
                                    .arg(cell)
                                    .arg(r)
                                    .arg(column));
                valid = false;
            }
            // 258 (0x00000102) becomes the bytes 02 01 00 00.
            for (int i = 0; i < 4; ++i)
                step.append(char(value >> (8 * i) & 0xFF));
        }
        bytes.append(step);
    }
    // Parsing went on past a bad cell to report the others as well, with 0 in its place; those
    // bytes must not get out.
    if (!valid)
        bytes.clear();
    return valid;
}

QStringList stepRow(int step, const QByteArray &bytes)
{
    QStringList row{stepLabel(step)};
    for (int i = 0; i + 4 <= bytes.size(); i += 4) {
        // Without the quint8 casts a byte from 0x80 up could be sign-extended: FF 00 00 00 has to
        // give 255, not 4294967295.
        const quint32 value = quint32(quint8(bytes.at(i))) | quint32(quint8(bytes.at(i + 1))) << 8
            | quint32(quint8(bytes.at(i + 2))) << 16 | quint32(quint8(bytes.at(i + 3))) << 24;
        row.append(QString::number(value));
    }
    return row;
}

} // namespace Dmc50ProgramFile
