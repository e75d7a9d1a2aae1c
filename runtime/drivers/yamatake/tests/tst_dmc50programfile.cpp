// The files a DMC50 program travels in: the register bytes of value
// cells and the cells that are refused, the rows of a step read, the
// template, the choice of the file to write, and the bytes of a saved file
// against a file made with iconv from the header's texts.
#include "dmc50programfile.h"
#include "kcsvsaver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using namespace Dmc50ProgramFile;

// A data row: its label and 24 value cells, `cells` first, then zeros.
QStringList row(const QStringList &cells)
{
    // The label goes in first, so the caller's first cell lands in column 1. Rows with fewer than
    // 24 cells are padded with "0"; longer ones are not cut.
    QStringList result{stepLabel(1)};
    result += cells;
    while (result.size() < CellsPerRow)
        result.append(QStringLiteral("0"));
    return result;
}

// Leaves an empty file at the path, closed when the QFile goes out of scope. A failed ASSERT_TRUE
// returns only from this helper, so the calling test records the failure and still runs on.
void touch(const QString &path)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

TEST(Dmc50ProgramFile, StepsLieThirtyTwoRegistersApartFromNa1000)
{
    EXPECT_EQ(stepAddress(0), QStringLiteral("NA1000"));
    EXPECT_EQ(stepAddress(1), QStringLiteral("NA1020"));
    // The suffix is hexadecimal in lower case: 31 steps of 32 registers are 992, or 0x3e0, past
    // 0x1000.
    EXPECT_EQ(stepAddress(31), QStringLiteral("NA13e0"));
    EXPECT_EQ(stepRegister(31), 0x13e0u);
}

struct CellCase
{
    const char *cell;
    const char *bytes; // the value's four bytes in hex, empty when refused
};

// The fixture holds no state; it only lets each CellCase run as a test of its own.
class ValueCells : public ::testing::TestWithParam<CellCase>
{
};

TEST_P(ValueCells, BecomeFourBytesLeastSignificantFirstOrAreRefused)
{
    const CellCase &c = GetParam();
    QList<QByteArray> bytes;
    QStringList messages;
    const bool valid = registerBytes({row({QString::fromUtf8(c.cell)})}, bytes, messages);
    // An empty bytes string marks a cell that must be refused, so a case picks its branch by its
    // first character.
    if (*c.bytes) {
        ASSERT_TRUE(valid) << c.cell;
        ASSERT_EQ(bytes.size(), 1);
        ASSERT_EQ(bytes.first().size(), BytesPerStep);
        EXPECT_EQ(bytes.first().left(4).toHex(), QByteArray(c.bytes)) << c.cell;
        // The padding cells of the row must come out as zero bytes, so the one value fills only
        // the first four.
        EXPECT_EQ(bytes.first().mid(4), QByteArray(BytesPerStep - 4, '\0'));
    } else {
        EXPECT_FALSE(valid) << c.cell;
        EXPECT_TRUE(bytes.isEmpty());
        ASSERT_EQ(messages.size(), 1);
        // Rows are counted from 0 among the rows passed in, and the label is column 0, which puts
        // the first value at column 1.
        EXPECT_EQ(messages.first(),
                  QStringLiteral("The value [%1] at row 0 and column 1 is invalid, please check it.\n")
                      .arg(QString::fromUtf8(c.cell)));
    }
}

// 70000 is 0x00011170, so its bytes run 70 11 01 00. The largest accepted value is 4294967295, and
// one more is refused instead of wrapping to 0. Outer spaces, a plus sign and leading zeros are
// accepted; signs below zero, fractions, hex, group separators, empty cells and digits outside
// ASCII are not.
INSTANTIATE_TEST_SUITE_P(Cells, ValueCells,
                         ::testing::Values(CellCase{"4294967295", "ffffffff"}, CellCase{"70000", "70110100"},
                                           CellCase{"0", "00000000"}, CellCase{" +12 ", "0c000000"},
                                           CellCase{"007", "07000000"}, CellCase{"4294967296", ""},
                                           CellCase{"-1", ""}, CellCase{"", ""}, CellCase{"1.5", ""},
                                           CellCase{"0x10", ""}, CellCase{"1,000", ""},
                                           CellCase{"99999999999", ""}, CellCase{"١٢", ""}));

TEST(Dmc50ProgramFile, EveryInvalidCellIsReportedAtItsRowAndColumnAndNothingIsKept)
{
    QList<QByteArray> bytes;
    QStringList messages;
    // The valid cells 1, 2 and 3 stand beside the bad ones to show that one bad cell discards the
    // bytes of all rows while checking goes on to the last row.
    EXPECT_FALSE(registerBytes({row({"1", "x"}), row({"", "2", "3", "-4"})}, bytes, messages));
    EXPECT_TRUE(bytes.isEmpty());
    EXPECT_EQ(messages, QStringList({"The value [x] at row 0 and column 2 is invalid, please check it.\n",
                                     "The value [] at row 1 and column 1 is invalid, please check it.\n",
                                     "The value [-4] at row 1 and column 4 is invalid, please check it.\n"}));
}

TEST(Dmc50ProgramFile, TheLabelAndCellsAfterTheTwentyFifthAreNotRead)
{
    QStringList cells = row({"5"});
    cells[0] = QStringLiteral("程序9");
    // This lands at index 25, just past the label and the 24 values.
    cells.append(QStringLiteral("not a number"));
    QList<QByteArray> bytes;
    QStringList messages;
    ASSERT_TRUE(registerBytes({cells}, bytes, messages));
    EXPECT_EQ(bytes.first().left(4).toHex(), QByteArray("05000000"));
    EXPECT_TRUE(rowsComplete({cells}, 1));
    // Now the row has its label and only 23 values, one short of complete.
    cells = cells.mid(0, 24);
    EXPECT_FALSE(rowsComplete({row({}), cells}, 2));
    // Only as many rows as the count asks for are checked, so the short second row does no harm
    // here.
    EXPECT_TRUE(rowsComplete({row({}), cells}, 1));
}

TEST(Dmc50ProgramFile, AStepReadBackPrintsItsValuesUnsigned)
{
    QByteArray bytes(BytesPerStep, '\0');
    // Byte 3 is the top byte of the first value, giving 0x80000000. Read as signed it would print
    // as -2147483648, and the next value as -1.
    bytes[3] = char(0x80);
    bytes[4] = char(0xff);
    bytes[5] = char(0xff);
    bytes[6] = char(0xff);
    bytes[7] = char(0xff);
    const QStringList cells = stepRow(3, bytes);
    ASSERT_EQ(cells.size(), CellsPerRow);
    EXPECT_EQ(cells.at(0), QStringLiteral("程序3"));
    EXPECT_EQ(cells.at(1), QStringLiteral("2147483648"));
    EXPECT_EQ(cells.at(2), QStringLiteral("4294967295"));
    EXPECT_EQ(cells.at(24), QStringLiteral("0"));
}

TEST(Dmc50ProgramFile, TheTemplateOfTwoStepsIsTheHeaderAndTwoRowsOfZeros)
{
    const QList<QStringList> rows = templateRows(2);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows.at(0), header());
    EXPECT_EQ(rows.at(1), QStringList({"程序1"}) + QVector<QString>(24, "0").toList());
    EXPECT_EQ(rows.at(2), QStringList({"程序2"}) + QVector<QString>(24, "0").toList());
    // With no steps the header row still remains.
    EXPECT_EQ(templateRows(0).size(), 1);
}

TEST(Dmc50ProgramFile, TheFileToWriteIsTheOneMatchIgnoringCase)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    EXPECT_TRUE(findProgramFile(folder, 7).isEmpty());
    touch(folder + "/prog_7_old.TXT");
    touch(folder + "/PROG_17.txt");
    touch(folder + "/PROG_7.txt.bak");
    // Only the first file fits: 17 is another number, and the .bak name does not end in .txt.
    EXPECT_EQ(findProgramFile(folder, 7), QDir(folder).absoluteFilePath("prog_7_old.TXT"));
    // Beside PROG_7.txt no file is chosen.
    touch(folder + "/PROG_7.txt");
    // Two files now match program 7, and an ambiguous choice gives an empty path.
    EXPECT_TRUE(findProgramFile(folder, 7).isEmpty());
    // A folder of a matching name is no file.
    ASSERT_TRUE(QDir(folder).mkdir("PROG_-2.txt"));
    EXPECT_TRUE(findProgramFile(folder, -2).isEmpty());
    touch(folder + "/PROG_-2_.txt");
    // The folder PROG_-2.txt is still there, so this also shows that it does not count as a second
    // match.
    EXPECT_EQ(findProgramFile(folder, -2), QDir(folder).absoluteFilePath("PROG_-2_.txt"));
}

TEST(Dmc50ProgramFile, SavedAndErrorFilesAreNamedByTheProgramNumber)
{
    const QString folder = QStringLiteral("/app");
    EXPECT_EQ(savedProgramPath(folder, 7), QStringLiteral("/app/PROG_7.txt"));
    // Only -1 stands for the template; -5 keeps its number, and error files keep even -1.
    EXPECT_EQ(savedProgramPath(folder, -1), QStringLiteral("/app/PROG_template.txt"));
    EXPECT_EQ(savedProgramPath(folder, -5), QStringLiteral("/app/PROG_-5.txt"));
    EXPECT_EQ(errorFilePath(folder, true, 7), QStringLiteral("/app/WRITE_PROG_7_ERROR.txt"));
    EXPECT_EQ(errorFilePath(folder, false, -1), QStringLiteral("/app/READ_PROG_-1_ERROR.txt"));
}

// data/dmc50_program.txt is data/dmc50_program.utf8.txt through
// `iconv -f UTF-8 -t UTF-16LE` behind the bytes FF FE.
TEST(Dmc50ProgramFile, ASavedProgramIsByteForByteTheIconvFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QByteArray first(BytesPerStep, '\0');
    const quint32 values[] = {2147483648u, 70000u, 4294967295u};
    for (int i = 0; i < RegistersPerStep; ++i) {
        // The first three values need the high bytes; the others equal their index, so a value
        // written in the wrong column shows up.
        const quint32 value = i < 3 ? values[i] : quint32(i);
        for (int b = 0; b < 4; ++b)
            first[4 * i + b] = char(value >> (8 * b) & 0xFF);
    }
    // Steps 1 and 3 are used so that the label must come from the step number and not from the
    // row's position.
    const QList<QStringList> rows{header(), stepRow(1, first), stepRow(3, QByteArray(BytesPerStep, '\0'))};
    KCSVSaver saver;
    const QString path = savedProgramPath(dir.path(), 5);
    ASSERT_TRUE(saver.saveFile(rows, path)) << qPrintable(saver.errorMessageList().join('\n'));
    QFile saved(path);
    QFile expected(QStringLiteral(DMC50_TEST_DATA "/dmc50_program.txt"));
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
    // Comparing in hex keeps a mismatch readable, since UTF-16 text is full of zero bytes.
    EXPECT_EQ(saved.readAll().toHex(), expected.readAll().toHex());
}

} // namespace
