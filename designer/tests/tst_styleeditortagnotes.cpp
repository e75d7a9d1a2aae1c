// hmi_style_editor run as a user runs it: the tag notes over the sample
// screen, and the action dialog on its button.
#include "fixtureproject.h"
#include "kaction.h"
#include "programrun.h"

#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Compared for exact equality, so the pixels of a note's text, or those blended with it, do not
// count.
const QColor NoteBackground(0xff, 0xff, 0xc0);

struct EditorRun
{
    ProgramRun run;
    QImage image;
    // Taken as the centre of the button; null when the run printed no "selected" line.
    QPoint selected;
};

// The steps go between the selection of "pump" and the screenshot, so they act on that button. A
// test for another control has to call runWindowedProgram itself.
EditorRun runEditor(const QStringList &steps)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    EditorRun result;
    result.run = runWindowedProgram(QStringLiteral(HMI_STYLE_EDITOR),
                                    QStringList{"--select", "pump"} + steps + QStringList{"--screenshot", file}, true,
                                    20000);
    // The picture is read into memory here because its file disappears together with dir at the
    // end of the function.
    result.image.load(file);
    for (const QString &line : result.run.output.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 4 && words.at(0) == QLatin1String("selected"))
            result.selected = QPoint(words.at(2).toInt(), words.at(3).toInt());
    }
    return result;
}

// The sample project: the tags the sample screen's button writes and reads.
class SampleProject
{
public:
    // Builds the project from its JSON description into the temporary folder. Google Test's ASSERT
    // macros cannot be used in a constructor, so the outcome is left in valid and error for the
    // test to assert. A description that cannot be opened leaves valid false and error empty.
    SampleProject()
    {
        QFile description(QStringLiteral(HMI_STYLE_EDITOR_SAMPLE_PROJECT));
        if (description.open(QIODevice::ReadOnly))
            valid = FixtureProject::build(QJsonDocument::fromJson(description.readAll()).object(), dir.path(), &error);
    }

    // Deleted together with this object, so a SampleProject has to outlive the runs that are given
    // its path.
    QTemporaryDir dir;
    bool valid = false;
    QString error;
};

// Note-coloured pixels in the area right of and below a point.
int notePixels(const EditorRun &run, const QPoint &from, const QSize &size)
{
    int count = 0;
    // The bounds exclude the far edge: from (140, 70) with a size of 120 by 34 the loops visit
    // columns 140 to 259 and rows 70 to 103. The area has to lie within the picture.
    for (int y = from.y(); y < from.y() + size.height(); ++y)
        for (int x = from.x(); x < from.x() + size.width(); ++x)
            count += run.image.pixelColor(x, y) == NoteBackground;
    return count;
}

TEST(StyleEditorTagNotes, TheNotesStandBesideTheBoundButton)
{
    SampleProject project;
    ASSERT_TRUE(project.valid) << qPrintable(project.error);
    // The two runs differ just in the note options, so this one shows that the form itself has
    // nothing in the note colour where the notes will stand.
    const EditorRun plain = runEditor({"--project", project.dir.path()});
    const EditorRun noted = runEditor({"--project", project.dir.path(), "--tag-notes", "RW", "--tag-addresses"});
    for (const EditorRun *run : {&plain, &noted}) {
        ASSERT_EQ(run->run.status, 0) << qPrintable(run->run.errors);
        ASSERT_FALSE(run->image.isNull());
        ASSERT_FALSE(run->selected.isNull()) << qPrintable(run->run.output);
    }
    // The button is 120 by 60; its notes begin two pixels right of its top left.
    const QPoint topLeft = noted.selected - QPoint(60, 30);
    EXPECT_EQ(notePixels(plain, topLeft, QSize(140, 40)), 0);
    // The area has 4080 pixels. The notes need not fill it and their text is not counted, so a
    // lower bound is asked for and not an exact number.
    EXPECT_GT(notePixels(noted, topLeft + QPoint(2, 0), QSize(120, 34)), 1500);
    EXPECT_EQ(notePixels(noted, topLeft - QPoint(12, 12), QSize(12, 60)), 0) << "nothing left of the button";
    // Two lines of notes, a write tag and a read tag, end above the button's bottom.
    EXPECT_EQ(notePixels(noted, topLeft + QPoint(0, 60), QSize(200, 40)), 0);
}

TEST(StyleEditorTagNotes, BadTagNoteRequestsEndTheRunAndSayWhy)
{
    SampleProject project;
    ASSERT_TRUE(project.valid) << qPrintable(project.error);
    // The status tells two kinds of failure apart: 2 for a request that is wrong in itself, such
    // as lower-case letters or no project, and 1 for a well-formed request whose folder holds no
    // compiled project.
    const struct
    {
        QStringList arguments;
        int status;
        const char *says;
    } cases[] = {
        {{"--tag-notes", "RW"}, 2, "give --project FOLDER"},
        {{"--project", project.dir.path(), "--tag-notes", "rw"}, 2, "letters W, R, C and N"},
        {{"--project", project.dir.filePath("nowhere"), "--tag-notes", "W"}, 1, "no compiled project"},
    };
    for (const auto &c : cases) {
        const EditorRun run = runEditor(c.arguments);
        EXPECT_EQ(run.run.status, c.status) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.run.errors.contains(QLatin1String(c.says))) << qPrintable(run.run.errors);
    }
}

// The action the dialog gives back, as the control then holds it.
KAction heldAction(const ProgramRun &run)
{
    // Takes the first matching line and lets KAction read its fourth word; the third is skipped.
    // The action's text must therefore contain no blank, or the line would have more than four
    // words and be passed over.
    for (const QString &line : run.output.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 4 && words.at(0) == QLatin1String("action") && words.at(1) == QLatin1String("OnAction"))
            return KAction(words.at(3));
    }
    // Without such a line the caller gets a default KAction, which then fails the comparison of
    // its keys.
    return KAction();
}

TEST(StyleEditorTagNotes, TheActionDialogWritesTheClickActionBackToTheButton)
{
    // The second --open comes after OK has closed the dialog, so what it shows was read back from
    // the button.
    const EditorRun run = runEditor({"--open", "KactionDialog", "--click", "ChangeScreen", "--click", "OK", "--open",
                                     "KactionDialog"});
    ASSERT_EQ(run.run.status, 0) << qPrintable(run.run.errors);
    const KAction held = heldAction(run.run);
    // Comparing the whole key list also shows that no other action got in beside this one.
    EXPECT_EQ(held.getSetting().keys(), QStringList{"0@KActionService:SystemKActionProcessor:ChangeScreen:1"});
    // The parts of the key are passed in another order: the 1 after the last colon comes third and
    // the 0 before the @ comes last.
    EXPECT_EQ(held.getServiceItem("SystemKActionProcessor", "ChangeScreen", "1", "0").value("Screen Num"), QVariant(0));
    // The line break right after the name tells this line from the "action OnAction" one, where
    // the action's text follows.
    EXPECT_TRUE(run.run.output.contains(QLatin1String("OnAction\n"))) << "one undo step for the editor";
    // Opened again, the dialog shows what the button holds.
    EXPECT_TRUE(run.run.output.contains(QLatin1String("checked SystemKActionProcessor:ChangeScreen")))
            << qPrintable(run.run.output);
}

TEST(StyleEditorTagNotes, CancelLeavesTheButtonsActionAndAControlWithoutOneIsRefused)
{
    // ChangeScreen is checked before Cancel so that there is a change to throw away.
    const EditorRun cancelled = runEditor({"--open", "KactionDialog", "--click", "ChangeScreen", "--click", "Cancel"});
    ASSERT_EQ(cancelled.run.status, 0) << qPrintable(cancelled.run.errors);
    EXPECT_FALSE(cancelled.run.output.contains(QLatin1String("action OnAction")));

    // Not run through runEditor, which would select the pump first.
    const ProgramRun tank = runWindowedProgram(QStringLiteral(HMI_STYLE_EDITOR),
                                               {"--select", "tank", "--open", "KactionDialog"}, true, 20000);
    EXPECT_EQ(tank.status, 2);
    EXPECT_TRUE(tank.errors.contains(QLatin1String("KactionDialog does not fit the selected widget")));
}

TEST(StyleEditorTagNotes, TheMacroEditorButtonOpensTheMacroDialogAndTakesNothingFromIt)
{
    SampleProject project;
    ASSERT_TRUE(project.valid) << qPrintable(project.error);
    // Leaves the macro dialog open over the action dialog, with ChangeScreen already checked. The
    // runs below carry on from this point.
    const QStringList action{"--project", project.dir.path(), "--open", "KactionDialog", "--click", "ChangeScreen",
                             "--click", "MacroEditor"};
    const EditorRun open = runEditor(action);
    ASSERT_EQ(open.run.status, 0) << qPrintable(open.run.errors);
    EXPECT_TRUE(open.run.output.contains(QLatin1String("open MacroDialog\n"))) << qPrintable(open.run.output);

    // Closing the macro dialog goes back to the action dialog, whose OK
    // keeps the action as checked before.
    for (const char *closing : {"OK", "Cancel"}) {
        // This run stops right after the macro dialog is closed, to see which dialog is then open.
        const EditorRun back = runEditor(action + QStringList{"--click", closing});
        ASSERT_EQ(back.run.status, 0) << qPrintable(back.run.errors);
        EXPECT_TRUE(back.run.output.contains(QLatin1String("open KactionDialog\n"))) << qPrintable(back.run.output);
        // A click goes to the dialog open at that moment, so with "OK" twice the first closes the
        // macro dialog and the second accepts the action dialog.
        const EditorRun accepted = runEditor(action + QStringList{"--click", closing, "--click", "OK"});
        ASSERT_EQ(accepted.run.status, 0) << qPrintable(accepted.run.errors);
        // The key is the same whether the macro dialog was left by OK or by Cancel.
        EXPECT_EQ(heldAction(accepted.run).getSetting().keys(),
                  QStringList{"0@KActionService:SystemKActionProcessor:ChangeScreen:1"});
    }

    // A step that cannot be done inside the macro dialog ends the run.
    const EditorRun wrong = runEditor(action + QStringList{"--click", "Nowhere"});
    EXPECT_EQ(wrong.run.status, 2);
    EXPECT_TRUE(wrong.run.errors.contains(QLatin1String("no button Nowhere to click"))) << qPrintable(wrong.run.errors);
}

} // namespace
