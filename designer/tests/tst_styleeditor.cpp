// hmi_style_editor run as a user runs it, on the sample screen.
#include "programrun.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct EditorShot
{
    ProgramRun run;
    QImage image;
    QPoint selected;  // the centre of the selected widget in the shot
};

EditorShot shoot(const QStringList &steps)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    EditorShot shot;
    shot.run = runWindowedProgram(QStringLiteral(HMI_STYLE_EDITOR),
                                  QStringList{"--select", "pump"} + steps + QStringList{"--screenshot", file}, true,
                                  20000);
    shot.image.load(file);
    for (const QString &line : shot.run.output.split(QLatin1Char('\n'))) {
        const QStringList words = line.split(QLatin1Char(' '));
        if (words.size() == 4 && words.at(0) == QLatin1String("selected"))
            shot.selected = QPoint(words.at(2).toInt(), words.at(3).toInt());
    }
    return shot;
}

TEST(StyleEditor, ThreeFillsAreOneStepThatOneUndoTakesBack)
{
    const EditorShot untouched = shoot({});
    const EditorShot filled = shoot({"--fill", "red", "--fill", "green", "--fill", "blue"});
    const EditorShot undone = shoot({"--fill", "red", "--fill", "green", "--fill", "blue", "--undo"});
    for (const EditorShot *shot : {&untouched, &filled, &undone}) {
        ASSERT_EQ(shot->run.status, 0) << qPrintable(shot->run.errors);
        ASSERT_FALSE(shot->image.isNull());
        ASSERT_FALSE(shot->selected.isNull()) << qPrintable(shot->run.output);
    }
    const QPoint at = undone.selected;
    EXPECT_EQ(filled.image.pixelColor(at), QColor(Qt::blue));
    EXPECT_NE(untouched.image.pixelColor(at), QColor(Qt::blue));
    EXPECT_EQ(undone.image.pixelColor(at), untouched.image.pixelColor(at));
    EXPECT_EQ(untouched.run.output.count(QStringLiteral("setColorFill")), 0);
    EXPECT_EQ(filled.run.output.count(QStringLiteral("setColorFill")), 3);
    EXPECT_EQ(undone.run.output.count(QStringLiteral("setColorFill")), 4);
}

TEST(StyleEditor, RefusesAWidgetOrPanelItDoesNotKnow)
{
    struct Case { QStringList arguments; const char *complaint; };
    const Case cases[] = {
        {{"--select", "nothing"}, "no widget nothing"},
        {{"--open", "NoSuchPanel"}, "no panel or dialog NoSuchPanel"},
        {{"--select", "pump", "--fill", "mauve"}, "no fill colour mauve"},
    };
    for (const Case &c : cases) {
        const ProgramRun run = runWindowedProgram(QStringLiteral(HMI_STYLE_EDITOR), c.arguments, false, 20000);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.complaint))) << qPrintable(run.errors);
    }
}

} // namespace
