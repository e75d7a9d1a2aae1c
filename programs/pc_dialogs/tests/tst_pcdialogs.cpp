// hmi_pc_dialogs run as a user runs it, on the sample project (security
// groups Operators and Administrators, in that order).
#include "fixtureproject.h"
#include "programrun.h"
#include "tempappdir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Each test below starts the program through here, directly or by way of shot(), so it sees the
// program only by its exit status, its two output streams and the files it writes.
ProgramRun runDialogs(const QStringList &arguments)
{
    return runWindowedProgram(QStringLiteral(HMI_PC_DIALOGS), arguments, true, 15000);
}

// The first and last rows where two shots differ; (-1, -1) when they do not.
QPair<int, int> differingRows(const QImage &a, const QImage &b)
{
    int first = -1;
    int last = -1;
    // Only the area that both shots cover is compared, since pixel() may not be asked outside an
    // image. A difference in size alone is therefore not reported, and a null shot gives (-1, -1).
    for (int y = 0; y < qMin(a.height(), b.height()); ++y) {
        for (int x = 0; x < qMin(a.width(), b.width()); ++x) {
            if (a.pixel(x, y) != b.pixel(x, y)) {
                // `first` is set once, while `last` moves on with each differing row, and one
                // differing pixel settles a row. Differences in rows 12, 13 and 20 give (12, 20),
                // although the rows between 13 and 20 are alike.
                if (first < 0)
                    first = y;
                last = y;
                break;
            }
        }
    }
    return {first, last};
}

// GoogleTest builds a new fixture object for each test, so each one gets its own compiled project
// in `app` and its own empty folder in `shots`. This is why several tests can use the same file
// name, such as macros.txt, without meeting each other's files.
class PcDialogs : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test body from running, so no test starts the
        // program on a project that was not built.
        ASSERT_TRUE(shots.isValid());
        QString error;
        ASSERT_TRUE(FixtureProject::buildFromFile(QStringLiteral(HMI_SAMPLE_PROJECT), app.path(),
                                                  {{QStringLiteral("MODBUS_PORT"), QStringLiteral("1502")}}, &error))
            << qPrintable(error);
    }

    // The pop-up with `selected` ticked, shot; what it printed.
    QImage shot(const QString &selected, QString *printed)
    {
        // The file is named after the ticked group. On a file system that ignores case,
        // "Operators" and "operators" share one file; that does no harm, because the earlier shot
        // has already been read into memory.
        const QString file = shots.filePath(selected.isEmpty() ? QStringLiteral("none.png") : selected + ".png");
        QStringList arguments{"access-groups", "--project", app.path(), "--screenshot", file};
        if (!selected.isEmpty())
            arguments << "--select" << selected;
        const ProgramRun run = runDialogs(arguments);
        // An ASSERT macro returns without a value and cannot stand in a function that answers a
        // QImage, hence EXPECT. After a failed run the function still goes on and answers what it
        // finds.
        EXPECT_EQ(run.status, 0) << qPrintable(run.errors);
        *printed = run.output.trimmed();
        // QImage does not report a missing or unreadable file; it becomes a null image, which the
        // caller has to ask for with isNull().
        return QImage(file);
    }

    TempAppDir app;
    QTemporaryDir shots;
};

// The rows of `shot` with over 100 pixels of the colour that marks a line
// in error.
int rowsInTheErrorColour(const QImage &shot)
{
    // Red is already at full brightness, so lighter(160) takes away saturation instead: the result
    // is a pale red, (255, 153, 153). The mark has to be computed in this way to match pixel for
    // pixel, as no tolerance is allowed below.
    const QRgb mark = QColor(Qt::red).lighter(160).rgb();
    int rows = 0;
    for (int y = 0; y < shot.height(); ++y) {
        int marked = 0;
        // Setting the alpha bits on both sides leaves only the colour to compare. Letters drawn
        // over the mark do not match, so the row is asked for more than 100 matching pixels and
        // not for its full width.
        for (int x = 0; x < shot.width(); ++x)
            marked += (shot.pixel(x, y) | 0xff000000) == (mark | 0xff000000);
        rows += marked > 100;
    }
    return rows;
}

} // namespace

// The shot without ticks is the baseline. A tick is located by the rows in which a later shot
// differs from it, so the test depends on the order of the rows and not on their pixel positions.
TEST_F(PcDialogs, TheAccessGroupsShowTheirTicksRowByRowAndPrintTheTickedGroups)
{
    QString printed;
    const QImage none = shot(QString(), &printed);
    ASSERT_FALSE(none.isNull());
    EXPECT_EQ(none.size(), QSize(130, 150));
    EXPECT_TRUE(printed.isEmpty()) << qPrintable(printed);

    const QImage operators = shot(QStringLiteral("Operators"), &printed);
    EXPECT_EQ(printed, QStringLiteral("Operators"));
    const QImage administrators = shot(QStringLiteral("Administrators"), &printed);
    EXPECT_EQ(printed, QStringLiteral("Administrators"));
    // Lower case is another name: nothing ticked.
    const QImage lower = shot(QStringLiteral("operators"), &printed);
    EXPECT_TRUE(printed.isEmpty());
    // This also shows that two separate runs draw the same picture when the ticks are the same,
    // which the comparisons with `none` below rely on.
    EXPECT_EQ(differingRows(none, lower), qMakePair(-1, -1));

    // The first row's tick lies wholly above the second row's.
    const QPair<int, int> first = differingRows(none, operators);
    const QPair<int, int> second = differingRows(none, administrators);
    // If the first tick were not drawn, its rows would be (-1, -1), and -1 lies above any row of
    // the second tick: the last comparison would hold for a tick that is not there. Both pairs
    // must be real rows first.
    ASSERT_GE(first.first, 0);
    ASSERT_GE(second.first, 0);
    EXPECT_LT(first.second, second.first);
}

TEST_F(PcDialogs, BadArgumentsAndAFolderWithoutAProjectEndWithStatusTwo)
{
    // The cases that name a project folder are complete but for one fault, so that this fault
    // decides the status: an unknown dialog, an existing folder that holds no project, an unknown
    // option.
    const QStringList bad[] = {
        {},
        {"access-groups"},
        {"no-such-dialog", "--project", app.path()},
        {"access-groups", "--project", shots.path()},
        {"access-groups", "--project", app.path(), "--frobnicate"},
    };
    for (const QStringList &arguments : bad) {
        const ProgramRun run = runDialogs(arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QStringLiteral("hmi_pc_dialogs: "))) << qPrintable(run.errors);
    }
}

TEST_F(PcDialogs, TheHexViewerShowsAFileWithItsAddressColumn)
{
    const QString file = shots.filePath(QStringLiteral("data.bin"));
    QFile data(file);
    ASSERT_TRUE(data.open(QIODevice::WriteOnly));
    data.write("Hello, hex viewer! 0123456789");
    // The bytes must be on disk before another process reads the file; close() flushes what QFile
    // still buffers.
    data.close();
    const QString picture = shots.filePath(QStringLiteral("hex.png"));
    const ProgramRun run = runDialogs({"hex-view", file, "--screenshot", picture});
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    const QImage shot(picture);
    ASSERT_FALSE(shot.isNull());
    // The first line's address digits lie at the view's top left.
    int inked = 0;
    // The area is 20 rows by 120 columns, 2400 pixels, of which more than 40 must be dark. Its
    // position is tied to the view's margins and font, so a change of layout there can mean new
    // numbers here.
    for (int y = 10; y < 30; ++y) {
        for (int x = 20; x < 140; ++x)
            inked += qGray(shot.pixel(x, y)) < 128 ? 1 : 0;
    }
    EXPECT_GT(inked, 40);

    const ProgramRun missing = runDialogs({"hex-view", shots.filePath(QStringLiteral("missing.bin"))});
    EXPECT_EQ(missing.status, 2);
    EXPECT_TRUE(missing.errors.contains(QStringLiteral("hmi_pc_dialogs: cannot read"))) << qPrintable(missing.errors);
}

TEST_F(PcDialogs, TheFileBrowserShowsItsFolderAndTellsTheSegment)
{
    // The result is not looked at here, because without the folder the open() below fails and ends
    // the test.
    QDir(shots.path()).mkdir(QStringLiteral("files"));
    QFile panel(shots.filePath(QStringLiteral("files/screen.dis")));
    ASSERT_TRUE(panel.open(QIODevice::WriteOnly));
    panel.write("screen");
    panel.close();
    const QString picture = shots.filePath(QStringLiteral("browse.png"));
    const ProgramRun run =
        runDialogs({"browse-file", "--root", shots.filePath(QStringLiteral("files")), "--screenshot", picture});
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    const QImage shot(picture);
    // The width is fixed, while the height is only given a lower bound.
    EXPECT_EQ(shot.width(), 544);
    EXPECT_GE(shot.height(), 300);
    // Nothing was loaded: the segment is empty.
    EXPECT_EQ(run.output, QStringLiteral("size 0\nsum 0\n"));

    const ProgramRun noFolder = runDialogs({"browse-file", "--root", shots.filePath(QStringLiteral("none"))});
    EXPECT_EQ(noFolder.status, 2);
}

// D typed into the dialog checks ".DIS(D)": the other files leave the list,
// and the shot shows it.
TEST_F(PcDialogs, TheFileBrowserShotAfterTheDisKey)
{
    // The folder shown in the browser is a subfolder of `shots`, and the pictures are saved beside
    // it, not in it. Otherwise the first run's picture would be one more file in the second run's
    // folder, and the two runs would no longer start from the same files.
    const QDir files(shots.filePath(QStringLiteral("files")));
    ASSERT_TRUE(QDir(shots.path()).mkdir(QStringLiteral("files")));
    // Four files with one ".dis" among them: the key takes three names out of the list. The QFile
    // goes out of scope at the end of each turn, which closes it and puts its byte on disk before
    // the program starts.
    for (const char *name : {"screen.dis", "a.pic", "b.pic", "c.cat"}) {
        QFile file(files.filePath(QLatin1String(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("x");
    }
    QList<QImage> images;
    // The order matters: images.at(0) is the shot without a key and images.at(1) the one after D.
    for (const QString &keys : {QString(), QStringLiteral("d")}) {
        const QString picture = shots.filePath(QStringLiteral("browse-%1.png").arg(keys.isEmpty() ? "plain" : "dis"));
        QStringList arguments{"browse-file", "--root", files.path(), "--screenshot", picture};
        if (!keys.isEmpty())
            arguments << "--keys" << keys;
        const ProgramRun run = runDialogs(arguments);
        ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
        images << QImage(picture);
        ASSERT_FALSE(images.last().isNull());
    }
    // The loops below run over the first shot's size and read both shots, so a smaller second shot
    // would be read outside its bounds.
    ASSERT_EQ(images.at(0).size(), images.at(1).size());
    int changed = 0;
    for (int y = 0; y < images.at(0).height(); ++y) {
        for (int x = 0; x < images.at(0).width(); ++x)
            changed += images.at(0).pixel(x, y) != images.at(1).pixel(x, y) ? 1 : 0;
    }
    EXPECT_GT(changed, 200) << "the checked button and the shorter list";
}

TEST_F(PcDialogs, TheAddressPickerAndTheTagPanelAreShotAndCancelled)
{
    struct Case
    {
        QStringList arguments;
        QSize least;
    };
    // `least` holds lower bounds and not the exact size, since a dialog may grow with the font and
    // the style.
    const Case cases[] = {
        {{"address-picker", "--project", app.path(), "--link", "PLC1", "--address", "1-HR100"}, {280, 140}},
        {{"add-tags"}, {321, 275}},
    };
    for (const Case &c : cases) {
        const QString picture = shots.filePath(c.arguments.first() + ".png");
        // The case is const, so the two further arguments are added to a copy of its list.
        const ProgramRun run = runDialogs(QStringList(c.arguments) << "--screenshot" << picture);
        ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
        // Cancelled: nothing confirmed.
        EXPECT_TRUE(run.output.isEmpty()) << qPrintable(run.output);
        const QImage shot(picture);
        ASSERT_FALSE(shot.isNull()) << qPrintable(picture);
        EXPECT_GE(shot.width(), c.least.width());
        EXPECT_GE(shot.height(), c.least.height());
        // Not a blank window: some dark text.
        int inked = 0;
        // The dark pixels are counted over the whole shot, so the text may stand anywhere in the
        // dialog.
        for (int y = 0; y < shot.height(); ++y) {
            for (int x = 0; x < shot.width(); ++x)
                inked += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
        }
        EXPECT_GT(inked, 200) << qPrintable(c.arguments.first());
    }
}

TEST_F(PcDialogs, TheAddressPickerRefusesAMissingLinkOrType)
{
    // The first case lacks the link and the last one the project. The two with --type name a link
    // that exists, so it is the type that is refused: once a number that is not accepted, once no
    // number at all.
    const QStringList bad[] = {
        {"address-picker", "--project", app.path()},
        {"address-picker", "--project", app.path(), "--link", "PLC9"},
        {"address-picker", "--project", app.path(), "--link", "PLC1", "--type", "12"},
        {"address-picker", "--project", app.path(), "--link", "PLC1", "--type", "x"},
        {"address-picker", "--link", "PLC1"},
    };
    for (const QStringList &arguments : bad) {
        const ProgramRun run = runDialogs(arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QStringLiteral("hmi_pc_dialogs: "))) << qPrintable(run.errors);
        // The confirmed address would go to the standard output, so a refused run must leave it
        // empty and speak only through the errors.
        EXPECT_TRUE(run.output.isEmpty());
    }
}

// The macro editor on the sample's macro file: Syntax Check on the macro
// that names an unknown tag reports its line, which the shot shows marked.
TEST_F(PcDialogs, TheMacroEditorMarksTheLineOfAnUnknownTag)
{
    // The editor is given a copy because it can write its file back, and the fixture is shared by
    // other tests. QFile::copy() does not overwrite and fails when the target exists, which the
    // test's own fresh folder rules out.
    const QString macros = shots.filePath("macros.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_FIXTURES_DIR "/sample_macros.txt"), macros));
    const QString file = shots.filePath("macroeditor.png");
    const ProgramRun run = runDialogs({"macro-editor", "--macros", macros, "--project", app.path(), "--check",
                                       "Broken", "--screenshot", file});
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    EXPECT_TRUE(run.output.contains("Info: Syntax error at line 2: Tag name 'no_such_tag' doesn't exist"))
        << qPrintable(run.output);
    // Closed by the window: nothing written back.
    EXPECT_TRUE(run.output.contains("cancelled")) << qPrintable(run.output);
    QFile original(QStringLiteral(HMI_FIXTURES_DIR "/sample_macros.txt"));
    QFile edited(macros);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && edited.open(QIODevice::ReadOnly));
    // Both files are opened without text translation and compared byte for byte, so even a changed
    // line ending would count as written back.
    EXPECT_EQ(edited.readAll(), original.readAll());

    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 908);
    // The marked line: a band of the error colour, one text line high.
    const int markedRows = rowsInTheErrorColour(shot);
    EXPECT_GT(markedRows, 8);
    EXPECT_LT(markedRows, 40);
}

namespace {

// The lowest row of the shot's tree column that shows dark text.
int lastTextRow(const QImage &shot)
{
    // Stays -1 when no row holds dark text, and for a null shot, whose height is 0.
    int last = -1;
    for (int y = 0; y < shot.height(); ++y) {
        // Only columns 12 to 349 are searched, so text to the right of the tree cannot pass for
        // one of its rows.
        for (int x = 12; x < 350; ++x) {
            if (QColor(shot.pixel(x, y)).lightness() < 100) {
                // Rows are visited from top to bottom and a later one overwrites an earlier one,
                // so the lowest row with a dark pixel remains. The break only ends the search
                // within the row.
                last = y;
                break;
            }
        }
    }
    return last;
}

} // namespace

// The macro tree on the sample's macro file, with "Custom Macro" opened:
// its two macros appear below it; nothing is written back.
TEST_F(PcDialogs, TheMacroTreeOpensTheCustomMacros)
{
    const QString macros = shots.filePath("macros.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_FIXTURES_DIR "/sample_macros.txt"), macros));
    const QString closed = shots.filePath("closed.png");
    const QString opened = shots.filePath("opened.png");
    // Both runs use the same copy, so the byte comparison further down covers the two of them, the
    // one that opens a row and the one that does not.
    const ProgramRun plain = runDialogs({"macro-tree", "--macros", macros, "--project", app.path(), "--screenshot", closed});
    ASSERT_EQ(plain.status, 0) << qPrintable(plain.errors);
    const ProgramRun run = runDialogs({"macro-tree", "--macros", macros, "--project", app.path(), "--open",
                                       "Custom Macro", "--screenshot", opened});
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    EXPECT_EQ(run.output.trimmed(), "no changes");
    QFile original(QStringLiteral(HMI_FIXTURES_DIR "/sample_macros.txt"));
    QFile kept(macros);
    ASSERT_TRUE(original.open(QIODevice::ReadOnly) && kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), original.readAll());

    const QImage before(closed);
    const QImage after(opened);
    // lastTextRow() answers -1 for a null shot. Without this check, a missing first picture would
    // make the distances below meaningless.
    ASSERT_FALSE(before.isNull());
    ASSERT_FALSE(after.isNull());
    EXPECT_GE(after.width(), 971);
    // Two more rows of text, each over 12 pixels high.
    EXPECT_GT(lastTextRow(after), lastTextRow(before) + 24);
    EXPECT_LT(lastTextRow(after), lastTextRow(before) + 60);
}

// Compile in the tree on the macro that names an unknown tag: the box says
// where, and the line is marked.
TEST_F(PcDialogs, TheMacroTreeCompilesTheShownMacro)
{
    const QString macros = shots.filePath("macros.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_FIXTURES_DIR "/sample_macros.txt"), macros));
    const QString file = shots.filePath("compiled.png");
    const ProgramRun run = runDialogs({"macro-tree", "--macros", macros, "--project", app.path(), "--open", "Broken",
                                       "--compile", "--screenshot", file});
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    EXPECT_TRUE(run.output.contains("ERROR!\nLine 2: Tag name 'no_such_tag' doesn't exist")) << qPrintable(run.output);
    // The counterpart on a macro that compiles: it shows that the error above comes from the
    // macro's text and not from compiling as such.
    const ProgramRun sound = runDialogs({"macro-tree", "--macros", macros, "--project", app.path(), "--open",
                                         "TripleHr1", "--compile", "--screenshot", shots.filePath("sound.png")});
    ASSERT_EQ(sound.status, 0) << qPrintable(sound.errors);
    // The verdict must be the very first thing printed here, while for the broken macro it is
    // enough that it appears.
    EXPECT_TRUE(sound.output.startsWith("OK!\n")) << qPrintable(sound.output);

    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    const int markedRows = rowsInTheErrorColour(shot);
    EXPECT_GT(markedRows, 8);
    EXPECT_LT(markedRows, 40);
}

// A macro added in the tree is in the file once it closes.
TEST_F(PcDialogs, TheMacroTreeWritesItsChangesBackOnClose)
{
    const QString macros = shots.filePath("macros.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_FIXTURES_DIR "/sample_macros.txt"), macros));
    const ProgramRun run = runDialogs(
        {"macro-tree", "--macros", macros, "--add", "--screenshot", shots.filePath("added.png")});
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    // Three macros are the sample's two and the added one, so the whole file is written and not
    // only the new macro.
    EXPECT_TRUE(run.output.contains("wrote 3 macro(s) to " + macros)) << qPrintable(run.output);
    QFile written(macros);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(written.readAll());
    // The new macro's name carries the number 3, the count of macros it brings the file to.
    EXPECT_TRUE(text.contains("[CustomMacro3]")) << qPrintable(text);
    EXPECT_TRUE(text.contains("[TripleHr1]")) << qPrintable(text);
    EXPECT_TRUE(text.contains("#im_w0 = #hr1_u16 + 1")) << qPrintable(text);
    // The line with the unknown tag is kept as it stands: writing back does not depend on the
    // macros being free of errors.
    EXPECT_TRUE(text.contains("#hr2_u16 = #no_such_tag + 1")) << qPrintable(text);
}

TEST_F(PcDialogs, TheMacroTreeRefusesBadArguments)
{
    const QString macros = shots.filePath("macros.txt");
    ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_FIXTURES_DIR "/sample_macros.txt"), macros));
    // Only the first two cases are at fault over the macro file, by giving none and by naming one
    // that does not exist. The others need the real copy, so that the unknown row or the delay
    // that is no number is what gets refused.
    const QList<QStringList> cases = {
        {"macro-tree"},
        {"macro-tree", "--macros", shots.filePath("none.txt")},
        {"macro-tree", "--macros", macros, "--open", "NoSuchRow"},
        {"macro-tree", "--macros", macros, "--delay", "soon"},
    };
    for (const QStringList &arguments : cases) {
        const ProgramRun run = runDialogs(arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QStringLiteral("hmi_pc_dialogs: "))) << qPrintable(run.errors);
    }
}

namespace {

// The runs of pixels unlike the background in row `y`, as (first, last)
// columns; gaps of a pixel or two inside a handle do not split it.
QList<QPair<int, int>> runsInRow(const QImage &shot, int y, QRgb background)
{
    QList<QPair<int, int>> runs;
    for (int x = 0; x < shot.width(); ++x) {
        if (shot.pixel(x, y) == background)
            continue;
        // A distance of 3 leaves two background pixels between. Columns 10, 11 and 14 become one
        // run, (10, 14), while 10, 11 and 15 become two, (10, 11) and (15, 15). A row of plain
        // background gives an empty list.
        if (!runs.isEmpty() && x - runs.last().second <= 3)
            runs.last().second = x;
        else
            runs.append({x, x});
    }
    return runs;
}

// The handles as drawn: the first row above the groove that crosses
// `count` runs of one width.
QList<QPair<int, int>> handlesInShot(const QImage &shot, int count)
{
    // The top left corner stands for the background, so nothing may be drawn there. In the test
    // below this holds, as the lowest handle stands at 25.
    const QRgb background = shot.pixel(0, 0);
    // The search climbs from the middle of the shot. A row in which the groove shows between the
    // handles joins them into fewer runs and is passed over.
    for (int y = shot.height() / 2; y >= 0; --y) {
        const QList<QPair<int, int>> runs = runsInRow(shot, y, background);
        if (runs.size() != count)
            continue;
        bool even = true;
        // `second - first` is one less than the width, so a run must be at least 7 pixels wide and
        // within one pixel of the first run's width. Runs of (20, 30), (60, 71) and (100, 110)
        // pass; (60, 72) in the middle would not.
        for (const auto &run : runs)
            even = even && run.second - run.first >= 6 && qAbs((run.second - run.first) - (runs.first().second - runs.first().first)) <= 1;
        if (even)
            return runs;
    }
    // No fitting row gives an empty list, which the caller must check before it asks for first().
    return {};
}

QList<int> printedHandles(const QString &output)
{
    QList<int> values;
    for (const QString &line : output.split('\n')) {
        // A line such as "handle 1: 40" gives 40, the text after the first ": ". Others, such as
        // "moved 1 to 40", are skipped. The values keep the printed order, and a value that is no
        // number would come out as 0.
        if (line.startsWith("handle "))
            values << line.section(": ", 1).toInt();
    }
    return values;
}

} // namespace

// Four segments, the middle handle dragged: the handles are drawn where
// the printed values put them, and a drag past a neighbour stops short.
TEST_F(PcDialogs, TheMultiSliderPrintsTheValuesItsHandlesShow)
{
    const QString file = shots.filePath("slider.png");
    // Four segments have three handles, counted from 0 and standing at 25, 50 and 75, so "1,40"
    // moves the middle one from 50 to 40.
    const ProgramRun run = runDialogs({"multi-slider", "--segments", "4", "--drag", "1,40", "--screenshot", file});
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    EXPECT_TRUE(run.output.startsWith("moved 1 to 40\n")) << qPrintable(run.output);
    const QList<int> values = printedHandles(run.output);
    // The outer parentheses are needed: the preprocessor would otherwise take the commas in the
    // braces as separators of macro arguments.
    ASSERT_EQ(values, (QList<int>{25, 40, 75}));

    const QImage shot(file);
    ASSERT_FALSE(shot.isNull());
    const QList<QPair<int, int>> handles = handlesInShot(shot, 3);
    ASSERT_EQ(handles.size(), 3);
    // Both columns of a run belong to the handle, hence the 1 added.
    const int handleWidth = handles.first().second - handles.first().first + 1;
    for (int i = 0; i < 3; ++i) {
        // A handle's left edge travels over the width less one handle, so that at 100 the handle
        // still lies inside. In a shot 211 pixels wide with handles of 11, the value 40 puts the
        // left edge at 40 * 200 / 100 = 80.
        const double left = values.at(i) * double(shot.width() - handleWidth) / 100;
        EXPECT_NEAR(handles.at(i).first, left, 2.5) << i;
    }

    const ProgramRun past = runDialogs(
        {"multi-slider", "--segments", "4", "--drag", "1,95", "--screenshot", shots.filePath("past.png")});
    ASSERT_EQ(past.status, 0) << qPrintable(past.errors);
    const QList<int> stopped = printedHandles(past.output);
    ASSERT_EQ(stopped.size(), 3);
    EXPECT_EQ(stopped.at(0), 25);
    // The target 95 lies beyond the neighbour at 75. The test accepts any stop from 61 to 74 for
    // the dragged handle, but the two others must keep their values exactly.
    EXPECT_GT(stopped.at(1), 60);
    EXPECT_LT(stopped.at(1), 75);
    EXPECT_EQ(stopped.at(2), 75);
}

TEST_F(PcDialogs, TheMultiSliderRefusesBadArguments)
{
    // Handle 3 does not exist with four segments, whose handles are 0 to 2. "1" lacks the value,
    // and 101 lies just past the end of the scale.
    const QList<QStringList> cases = {
        {"multi-slider", "--segments", "0"},
        {"multi-slider", "--segments", "9"},
        {"multi-slider", "--segments", "four"},
        {"multi-slider", "--segments", "4", "--drag", "3,50"},
        {"multi-slider", "--drag", "1"},
        {"multi-slider", "--drag", "1,101"},
    };
    for (const QStringList &arguments : cases) {
        const ProgramRun run = runDialogs(arguments);
        EXPECT_EQ(run.status, 2) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QStringLiteral("hmi_pc_dialogs: "))) << qPrintable(run.errors);
        EXPECT_TRUE(run.output.isEmpty());
    }
}
