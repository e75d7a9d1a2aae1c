// Rows of DMC50 program files, as the loader hands them over, turned into
// step registers. Input: the step count byte, then the rows' text, one row
// a line, its cells split at tabs. Whatever is taken must be a whole step
// of 96 bytes per row and print back as the cells it came from.
#include "dmc50programfile.h"
#include "fuzzinput.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzInput input(data, size);
    const int count = input.takeByte() % (Dmc50ProgramFile::MaxSteps + 1);
    QList<QStringList> rows;
    for (const QString &line : QString::fromUtf8(input.rest()).split(QLatin1Char('\n')))
        rows.append(line.split(QLatin1Char('\t')));
    rows = rows.mid(0, count);
    if (!Dmc50ProgramFile::rowsComplete(rows, rows.size()))
        return 0;
    QList<QByteArray> steps;
    QStringList messages;
    if (!Dmc50ProgramFile::registerBytes(rows, steps, messages)) {
        if (messages.isEmpty() || !steps.isEmpty())
            std::abort();
        return 0;
    }
    if (steps.size() != rows.size() || !messages.isEmpty())
        std::abort();
    for (int r = 0; r < rows.size(); ++r) {
        if (steps.at(r).size() != Dmc50ProgramFile::BytesPerStep)
            std::abort();
        const QStringList printed = Dmc50ProgramFile::stepRow(r + 1, steps.at(r));
        for (int column = 1; column < Dmc50ProgramFile::CellsPerRow; ++column) {
            QString cell = rows.at(r).at(column).trimmed();
            if (cell.startsWith(QLatin1Char('+')))
                cell.remove(0, 1);
            if (printed.at(column).toULongLong() != cell.toULongLong())
                std::abort();
        }
    }
    return 0;
}
