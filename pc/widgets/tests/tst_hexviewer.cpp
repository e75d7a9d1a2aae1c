// The hex viewer, its view and its windowed reader, offscreen.
#include "binfilereader.h"
#include "binviewwidget.h"
#include "hexviewer.h"
#include "messageboxrecorder.h"
#include "messagecapture.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A failed open or a short write gives a null path, on which the caller's open fails in turn. On
// success the local QFile closes on return, so the bytes are flushed before a reader opens the
// path.
QString writeFile(const QTemporaryDir &dir, const char *name, const QByteArray &bytes)
{
    const QString path = dir.filePath(QLatin1String(name));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// The i / 256 term shifts every block of 256 bytes by one against the block before it: index 0
// gives 0, while index 256 gives 7937, whose low byte is 1. A read that is off by one such block
// therefore does not compare equal.
QByteArray counting(int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char(i * 31 + i / 256);
    return bytes;
}

} // namespace

TEST(BinViewWidgetLine, AddressValuesGroupsAndPadding)
{
    const struct
    {
        QByteArray bytes;
        // File offset of the first byte, printed in addressBase and padded with zeros to ten
        // digits: 12 stays 0000000012 in decimal, while 8 becomes 0000000010 in octal.
        qint64 offset;
        int perLine;
        // 0 leaves the address column out; 8, 10 and 16 are number bases.
        int addressBase;
        // The base also sets the cell width: two digits in hexadecimal, three in octal padded with
        // zeros, three in decimal padded with blanks.
        int dataBase;
        // Applies to the hexadecimal digits of the address as well as to those of the data.
        bool upper;
        // The whole line is compared, trailing blanks included, because the character column is
        // placed by the length of this text.
        const char *text;
    } lines[] = {
        {"ABCD", 0, 4, 16, 16, true, " 0000000000    41 42 43 44    "},
        // A further blank before the fifth byte.
        {"ABCDEFGH", 8, 8, 16, 16, true, " 0000000008    41 42 43 44  45 46 47 48    "},
        // A short last line: three blanks per missing byte.
        {"AB", 4, 4, 16, 16, true, " 0000000004    41 42          "},
        {QByteArray("\xab\xcd", 2), 0x1a2b, 4, 16, 16, false, " 0000001a2b    ab cd          "},
        {QByteArray("\xab\xcd", 2), 0x1a2b, 4, 16, 16, true, " 0000001A2B    AB CD          "},
        // Ten a line: groups of five.
        {"ABCDEFGHIJ", 0, 10, 16, 16, true, " 0000000000    41 42 43 44 45  46 47 48 49 4A    "},
        {QByteArray("\x07\xff", 2), 12, 2, 10, 10, true, " 0000000012      7 255    "},
        {QByteArray("\x07\xff", 2), 8, 2, 8, 8, true, " 0000000010    007 377    "},
        // No address column.
        {"A", 0, 4, 0, 16, true, "   41             "},
    };
    for (const auto &l : lines)
        EXPECT_EQ(BinViewWidget::lineText(l.bytes, l.offset, l.perLine, l.addressBase, l.dataBase, l.upper),
                  QLatin1String(l.text))
            << l.text;
}

TEST(BinFileReader, TheWindowMovesAQuarterForwardAndThreeQuartersBackNeverBelowZero)
{
    // Declared before the reader and so destroyed after it: the directory is removed once the
    // reader is gone.
    QTemporaryDir dir;
    // 1 MiB is sixteen windows of 65536 bytes, so the far reads below have to move the window.
    const QByteArray bytes = counting(1 << 20);
    const QString path = writeFile(dir, "large.bin", bytes);
    BinFileReader reader;
    ASSERT_TRUE(reader.open(path));
    EXPECT_EQ(reader.size(), bytes.size());
    EXPECT_EQ(reader.windowStart(), 0);
    // The end is inclusive: 65535 is the last offset in a window of 65536 bytes.
    EXPECT_EQ(reader.windowEnd(), 65535);

    EXPECT_EQ(reader.bytesAt(900000, 8), bytes.mid(900000, 8));
    // 900000 - 16384 = 883616, so the window reaches to 949151 and the next read, at 800000, lies
    // before it.
    EXPECT_EQ(reader.windowStart(), 900000 - 65536 / 4);
    // Backwards, three quarters of the window lie behind the offset.
    EXPECT_EQ(reader.bytesAt(800000, 8), bytes.mid(800000, 8));
    // 800000 - 49152 = 750848. A reader going backwards finds the bytes before the offset already
    // loaded.
    EXPECT_EQ(reader.windowStart(), 800000 - 65536 * 3 / 4);
    // Back to the start: the window starts at 0, never below.
    EXPECT_EQ(reader.bytesAt(0, 8), bytes.left(8));
    EXPECT_EQ(reader.windowStart(), 0);
    // The end of the file gives what is left.
    EXPECT_EQ(reader.bytesAt(bytes.size() - 3, 8), bytes.right(3));
    // An offset equal to the size is already past the last byte. It gives an empty array, as a
    // negative offset does.
    EXPECT_TRUE(reader.bytesAt(bytes.size(), 8).isEmpty());
    EXPECT_TRUE(reader.bytesAt(-1, 8).isEmpty());
    reader.close();
    // A closed reader reports the same size of -1 as one whose open failed.
    EXPECT_EQ(reader.size(), -1);
}

TEST(BinFileReader, AFileThatCannotBeOpenedKeepsItsErrorText)
{
    // The capture has to exist before the open, since the message is logged while the open fails.
    MessageCapture log;
    BinFileReader reader;
    EXPECT_FALSE(reader.open(QStringLiteral("/nonexistent/file.bin")));
    EXPECT_FALSE(reader.errorString().isEmpty());
    EXPECT_EQ(reader.size(), -1);
    EXPECT_FALSE(log.linesContaining(QStringLiteral("Error ")).isEmpty());
}

TEST(BinViewWidget, AnEmptyFileShowsNothingWithARangeOfZero)
{
    QTemporaryDir dir;
    BinFileReader reader;
    // Opening a file of no bytes succeeds; it is not treated as an error.
    ASSERT_TRUE(reader.open(writeFile(dir, "empty.bin", QByteArray())));
    BinViewWidget view;
    view.resize(400, 300);
    view.setReader(&reader);
    EXPECT_EQ(view.lineCount(), 0);
    // Grabbing renders the widget without showing it, so the paint code runs here with no lines to
    // draw.
    view.grab();
    EXPECT_EQ(view.verticalScrollBar()->minimum(), 0);
    EXPECT_EQ(view.verticalScrollBar()->maximum(), 0);
}

TEST(BinViewWidget, LinesCountUpAndTheAddressColumnIsDrawn)
{
    QTemporaryDir dir;
    BinFileReader reader;
    ASSERT_TRUE(reader.open(writeFile(dir, "nine.bin", counting(9))));
    BinViewWidget view;
    view.resize(500, 200);
    // Taken before a reader is set and at the same size as the later picture, since images of
    // different sizes would differ in any case.
    const QImage blank = view.grab().toImage();
    view.setReader(&reader);
    EXPECT_EQ(view.dataSize(), 9);
    EXPECT_EQ(view.lineCount(), 1);  // 16 a line
    view.setBytesPerLine(4);
    // Nine bytes at four a line make two full lines and a last one with a single byte, which
    // counts as a line too.
    EXPECT_EQ(view.lineCount(), 3);
    const QImage drawn = view.grab().toImage();
    // The address digits of the first line lie at its start.
    bool inked = false;
    // The search covers x 5 to 79 and y 2 to 13 and stops at the first pixel darker than mid grey.
    for (int x = 5; x < 80 && !inked; ++x) {
        for (int y = 2; y < 14 && !inked; ++y)
            inked = qGray(drawn.pixel(x, y)) < 128;
    }
    EXPECT_TRUE(inked);
    EXPECT_NE(drawn, blank);
    // Without the address column the rest of the line moves, so the picture has to change.
    view.setAddressBase(0);
    EXPECT_NE(view.grab().toImage(), drawn);
}

namespace {

// The character cells of the first line of a file at 4 bytes a line.
QImage characterCells(const QByteArray &bytes)
{
    QTemporaryDir dir;
    BinFileReader reader;
    // A null image reports the failure. The caller checks its reference picture for null first, as
    // two null images would compare equal.
    if (!reader.open(writeFile(dir, "line.bin", bytes)))
        return QImage();
    BinViewWidget view;
    view.resize(500, 200);
    view.setReader(&reader);
    view.setBytesPerLine(4);
    // The viewport is grabbed rather than the whole view, so that the frame and the scroll bars do
    // not shift the coordinates.
    const QImage drawn = view.viewport()->grab().toImage();
    // Measured in the view's own font. Multiplying a text length by this width relies on all
    // characters being equally wide.
    const QRect cell = QFontMetrics(view.viewFont())
                           .boundingRect(view.viewport()->rect(), Qt::AlignCenter | Qt::TextSingleLine, QStringLiteral("0"));
    // The arguments have to match what the view draws. For four bytes the text is 1 + 10 + 4 + 11
    // + 4 = 30 characters long, so the character column starts 30 cells in.
    const int start = BinViewWidget::lineText(bytes, 0, 4, 16, 16, true).size() * cell.width();
    // Cutting out the character column keeps the hexadecimal values, which differ from file to
    // file, out of the comparison.
    return drawn.copy(start, 0, bytes.size() * cell.width(), cell.height());
}

} // namespace

TEST(BinViewWidget, BytesWithNoPrintableCharacterShowAsDots)
{
    // A line of real dots serves as the reference, so no glyph shape is written into the test.
    const QImage dots = characterCells("....");
    ASSERT_FALSE(dots.isNull());
    // The explicit length keeps the leading zero byte, at which a plain C string would end.
    const QByteArray controls[] = {QByteArray("\x00\x01\x1f\x7f", 4), QByteArray("\x85\x9b\xad\x0a", 4)};
    for (const QByteArray &bytes : controls)
        EXPECT_EQ(characterCells(bytes), dots) << bytes.toHex().constData();
    EXPECT_NE(characterCells("A.b."), dots);
    // A byte above 0x7f may be printable: 0xe9 has to draw something other than a dot.
    EXPECT_NE(characterCells(QByteArray("\xe9...", 4)), dots);
}

TEST(HexViewer, PagesAndLineWidthsAndAFileThatCannotBeOpened)
{
    QTemporaryDir dir;
    auto *viewer = new HexViewer;
    viewer->resize(520, 300);
    ASSERT_TRUE(viewer->viewFile(writeFile(dir, "large.bin", counting(1 << 16))));
    EXPECT_TRUE(viewer->windowTitle().endsWith(QStringLiteral("large.bin")));
    EXPECT_EQ(viewer->view()->bytesPerLine(), 4);
    viewer->widgetChangeDoubleDWRow();
    EXPECT_EQ(viewer->view()->bytesPerLine(), 8);
    viewer->widgetChangeDWRow();
    // 65536 bytes at four a line give 16384 lines.
    EXPECT_EQ(viewer->view()->lineCount(), 16384);
    viewer->grab();
    QScrollBar *bar = viewer->view()->verticalScrollBar();
    // With a range shorter than a page, the step down would stop at the maximum and the next
    // comparison would mean nothing.
    ASSERT_GT(bar->maximum(), bar->pageStep());
    viewer->widgetDown();
    EXPECT_EQ(bar->value(), bar->pageStep());
    viewer->widgetUp();
    EXPECT_EQ(bar->value(), 0);
    delete viewer;

    // Installed before the open that fails, and cleared so that the count of 1 below covers this
    // open alone.
    MessageBoxRecorder::install();
    MessageBoxRecorder::clear();
    auto *broken = new HexViewer;
    EXPECT_FALSE(broken->viewFile(dir.filePath(QStringLiteral("missing.bin"))));
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().title, QStringLiteral("Error"));
    // The prefix alone is compared; the text that follows it is left open.
    EXPECT_TRUE(MessageBoxRecorder::requests().first().text.startsWith(
        QStringLiteral("An error occured while opening file: \n\n")));
    EXPECT_EQ(broken->view()->lineCount(), 0);
    delete broken;
}
