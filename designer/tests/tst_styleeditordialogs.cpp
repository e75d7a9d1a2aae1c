// The style editor's dialogs run as a user runs them: the states dialog on
// the sample screen's lamp, the style colour and border type dialogs on a
// styled push button.
#include "programrun.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What one run of the editor leaves behind, gathered so that a test can compare several runs. It
// holds no path into the temporary folder, which is gone by the time a test sees the result.
struct DialogShot
{
    ProgramRun run;
    QImage image;
    // A null point means that no "selected" line was read. The tests assert against that before
    // they use the point as the centre of the lamp or the button, because an unset point would
    // place their areas around (0, 0).
    QPoint selected;
    QStringList states;  // the rows of the states dialog open at the end
};

// Runs the editor with the given steps, then takes its picture and its printed lines apart. The
// screenshot request goes last so that the picture shows the outcome of the steps.
DialogShot shootDialogs(const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    DialogShot shot;
    shot.run = runWindowedProgram(QStringLiteral(HMI_STYLE_EDITOR), arguments + QStringList{"--screenshot", file},
                                  true, 20000);
    // Has to happen before the function returns, since QTemporaryDir then deletes the folder with
    // the file in it. A missing or unreadable file gives a null image.
    shot.image.load(file);
    for (const QString &line : shot.run.output.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(QLatin1Char(' '));
        // The second word is skipped and the last two are the position: "selected start 200 100"
        // gives QPoint(200, 100). If several such lines are printed, the last one wins.
        if (words.size() == 4 && words.at(0) == QLatin1String("selected"))
            shot.selected = QPoint(words.at(2).toInt(), words.at(3).toInt());
        // The blank after the word matters: it keeps out lines that begin with "stateTexts".
        if (line.startsWith(QLatin1String("state ")))
            shot.states.append(line);
    }
    return shot;
}

// The dialog is already open when the steps begin, so they can click and type at once. After they
// close it, another --open is needed to have its rows listed.
DialogShot onTheLamp(const QStringList &steps)
{
    return shootDialogs(QStringList{"--select", "alarm", "--open", "StatesEditDialog"} + steps);
}

// Opens no dialog itself, unlike onTheLamp, so the steps have to open one first.
DialogShot onTheButton(const QStringList &steps)
{
    return shootDialogs(QStringList{"--form", HMI_STYLED_SCREEN_FORM, "--select", "start"} + steps);
}

// Counts the positions whose pixels are not exactly equal. QRect's bottom() and right() are the
// last row and column inside the area, hence the <= in both loops. The area has to lie within both
// images, since pixel() has no valid answer outside.
int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

} // namespace

// A row added, a text typed into the shown state and into the new one,
// accepted: the lamp shows the new text and the dialog opened again lists
// the new state; one undo gives both back.
TEST(StyleEditorDialogs, AStateAddedOnTheLampIsOneUndoStep)
{
    // Add must come before the text for row 2: the sample lamp starts with rows 0 and 1, and
    // typing into a missing row ends the run.
    const QStringList edit{"--click", "Add", "--content", "0", "TRIP", "--content", "2", "FAULT", "--click", "Ok"};
    const DialogShot untouched = onTheLamp({});
    const DialogShot added = onTheLamp(edit + QStringList{"--open", "StatesEditDialog"});
    // A shot starts the program afresh, so the edit is repeated in full and then taken back by a
    // single --undo.
    const DialogShot undone = onTheLamp(edit + QStringList{"--undo", "--open", "StatesEditDialog"});
    for (const DialogShot *shot : {&untouched, &added, &undone}) {
        ASSERT_EQ(shot->run.status, 0) << qPrintable(shot->run.errors);
        ASSERT_FALSE(shot->image.isNull());
        ASSERT_FALSE(shot->selected.isNull()) << qPrintable(shot->run.output);
    }
    EXPECT_EQ(untouched.states, (QStringList{"state 0 \"OK\" 0", "state 1 \"HIGH\" 1"}));
    EXPECT_EQ(added.states, (QStringList{"state 0 \"TRIP\" 0", "state 1 \"HIGH\" 1", "state 2 \"FAULT\" 2"}));
    EXPECT_EQ(undone.states, untouched.states);
    // One accepted dialog changes both texts and values, yet either name may appear just once in
    // the output.
    EXPECT_EQ(added.run.output.count(QStringLiteral("stateTexts")), 1);
    EXPECT_EQ(added.run.output.count(QStringLiteral("mappingValues")), 1);

    // For a lamp centred at (200, 100) this covers columns 175 to 224 and rows 75 to 124.
    const QRect lamp(added.selected.x() - 25, added.selected.y() - 25, 50, 50);
    EXPECT_GT(differingPixels(untouched.image, added.image, lamp), 20);
    EXPECT_EQ(differingPixels(untouched.image, undone.image, lamp), 0);
    // The dialog's third row shows below the lamp.
    const QRect below(0, lamp.bottom() + 40, added.image.width(), added.image.height() - lamp.bottom() - 40);
    // With that same lamp the area begins at row 164 and ends on the last row of the picture,
    // whatever its height.
    EXPECT_GT(differingPixels(untouched.image, added.image, below), 100);
}

TEST(StyleEditorDialogs, CancellingTheStatesDialogGivesTheTextsBack)
{
    const DialogShot untouched = onTheLamp({});
    // The text goes into row 1 before Cancel, so the reopened dialog would list TRIP there if the
    // edit had been kept.
    const DialogShot cancelled =
        onTheLamp({"--content", "1", "TRIP", "--click", "Cancel", "--open", "StatesEditDialog"});
    ASSERT_EQ(cancelled.run.status, 0) << qPrintable(cancelled.run.errors);
    EXPECT_EQ(cancelled.states, untouched.states);
    EXPECT_FALSE(cancelled.run.output.contains(QStringLiteral("stateTexts")));
}

// A value two rows share keeps the dialog open with the numbered message;
// the lamp is not changed.
TEST(StyleEditorDialogs, ASharedValueKeepsTheStatesDialogOpen)
{
    // The added row has number 2 and starts with the value 2, as the first test shows; setting it
    // to 1 makes it clash with row 1. No second --open follows, so the rows listed come from the
    // dialog that stayed open.
    const DialogShot shared = onTheLamp({"--click", "Add", "--value", "2", "1", "--click", "Ok"});
    // A refused Ok is not a failed run: the message goes to the error output and the status stays
    // 0.
    ASSERT_EQ(shared.run.status, 0) << qPrintable(shared.run.errors);
    EXPECT_TRUE(shared.run.errors.contains(QStringLiteral("message: 1. There is same value 1 at State 1 State 2\n")))
        << qPrintable(shared.run.errors);
    EXPECT_EQ(shared.states, (QStringList{"state 0 \"OK\" 0", "state 1 \"HIGH\" 1", "state 2 \"\" 1"}));
    EXPECT_FALSE(shared.run.output.contains(QStringLiteral("stateTexts")));
}

TEST(StyleEditorDialogs, TheStyleAndBorderTypeDialogsRestyleTheButtonUntilUndone)
{
    // The colour is given before the click on the button that takes it. Buttons are named by their
    // exact caption, which is OK here but Ok in the states dialog.
    const QStringList colours{"--open", "ChooseColorDialog", "--colour", "#00a000", "--click", "Background Color:",
                              "--click", "OK"};
    const QStringList round{"--open", "ChooseGraphDialog", "--pick", "6", "--click", "OK"};
    const DialogShot green = onTheButton(colours);
    const DialogShot rounded = onTheButton(colours + round);
    // One undo takes back the border type and leaves the colour, which was accepted earlier as a
    // step of its own.
    const DialogShot undone = onTheButton(colours + round + QStringList{"--undo"});
    const DialogShot cancelled = onTheButton(colours + QStringList{"--open", "ChooseGraphDialog", "--pick", "6",
                                                                   "--click", "Cancel"});
    for (const DialogShot *shot : {&green, &rounded, &undone, &cancelled}) {
        ASSERT_EQ(shot->run.status, 0) << qPrintable(shot->run.errors);
        ASSERT_FALSE(shot->selected.isNull()) << qPrintable(shot->run.output);
    }
    const QColor picked(0, 0xa0, 0);
    // The four runs use the same form and selection, so the point from one of them serves for all
    // the pictures.
    const QPoint centre = green.selected;
    const QPoint leftOfText = centre - QPoint(60, 0);
    // With the centre at (200, 100) this is (124, 64), and leftOfText is (140, 100). The colour
    // fills both points until the picked border type leaves the corner one outside.
    const QPoint corner = centre - QPoint(76, 36);
    EXPECT_EQ(green.image.pixelColor(leftOfText), picked);
    EXPECT_EQ(green.image.pixelColor(corner), picked);
    EXPECT_EQ(rounded.image.pixelColor(leftOfText), picked);
    EXPECT_NE(rounded.image.pixelColor(corner), picked);
    EXPECT_EQ(undone.image.pixelColor(corner), picked);
    EXPECT_EQ(cancelled.image.pixelColor(corner), picked);
    EXPECT_EQ(green.run.output.count(QStringLiteral("styles")), 1);
    EXPECT_EQ(rounded.run.output.count(QStringLiteral("bordertype")), 1);
    EXPECT_EQ(cancelled.run.output.count(QStringLiteral("bordertype")), 0);
}

TEST(StyleEditorDialogs, RefusesWhatTheDialogsDoNotHave)
{
    struct Case
    {
        QStringList arguments;
        const char *complaint;
    };
    // Row 0 with 40000 is refused for its value and row 3 with 1 for its row, though the message
    // is worded alike. The case that clicks Ok opens no dialog, so there is no button to find.
    const Case cases[] = {
        {{"--select", "pump", "--open", "StatesEditDialog"}, "StatesEditDialog does not fit the selected widget"},
        {{"--select", "alarm", "--open", "ChooseColorDialog"}, "ChooseColorDialog does not fit the selected widget"},
        {{"--select", "alarm", "--open", "ChooseGraphDialog"}, "ChooseGraphDialog does not fit the selected widget"},
        {{"--select", "alarm", "--open", "StatesEditDialog", "--content", "2", "X"}, "no row 2 to type into"},
        {{"--select", "alarm", "--open", "StatesEditDialog", "--content", "one", "X"}, "no row one to type into"},
        {{"--select", "alarm", "--open", "StatesEditDialog", "--click", "Apply"}, "no button Apply to click"},
        {{"--select", "alarm", "--open", "StatesEditDialog", "--value", "0", "40000"}, "no value 40000 for row 0"},
        {{"--select", "alarm", "--open", "StatesEditDialog", "--value", "3", "1"}, "no value 1 for row 3"},
        {{"--select", "alarm", "--click", "Ok"}, "no button Ok to click"},
        {{"--select", "alarm", "--colour", "notacolour"}, "no colour notacolour"},
        {{"--form", HMI_STYLED_SCREEN_FORM, "--select", "start", "--open", "ChooseGraphDialog", "--pick", "7"},
         "no choice 7 to pick"},
        // The gradient buttons are off until "Use Gradient" is checked.
        {{"--form", HMI_STYLED_SCREEN_FORM, "--select", "start", "--open", "ChooseColorDialog", "--click",
          "Start Gradient Color:"},
         "no button Start Gradient Color: to click"},
    };
    for (const Case &c : cases) {
        // Called directly and not through shootDialogs, because a refused run is judged by its
        // status and message and needs no screenshot.
        const ProgramRun run = runWindowedProgram(QStringLiteral(HMI_STYLE_EDITOR), c.arguments, false, 20000);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.complaint))) << qPrintable(run.errors);
    }
}
