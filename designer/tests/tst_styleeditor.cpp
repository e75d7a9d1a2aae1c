// hmi_style_editor run as a user runs it, on the sample screen.
#include "kcolormanagement.h"
#include "kstandardcolortheme.h"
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

EditorShot shoot(const QStringList &steps, const QString &selected = QStringLiteral("pump"))
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("shot.png"));
    EditorShot shot;
    shot.run = runWindowedProgram(QStringLiteral(HMI_STYLE_EDITOR),
                                  QStringList{"--select", selected} + steps + QStringList{"--screenshot", file}, true,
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

int pixelsAround(const EditorShot &shot, const QColor &colour, int reach)
{
    int count = 0;
    for (int y = shot.selected.y() - reach; y <= shot.selected.y() + reach; ++y)
        for (int x = shot.selected.x() - reach; x <= shot.selected.x() + reach; ++x)
            count += shot.image.pixelColor(x, y) == colour;
    return count;
}

// The text of the state shown takes the colour at once, on a button and on
// a lamp, and the undo gives the old colour back.
TEST(StyleEditor, ATextColourShowsOnTheSelectedControlAndIsUndone)
{
    for (const char *control : {"pump", "alarm"}) {
        const EditorShot untouched = shoot({}, QLatin1String(control));
        const EditorShot coloured = shoot({"--text", "red"}, QLatin1String(control));
        const EditorShot undone = shoot({"--text", "red", "--undo"}, QLatin1String(control));
        for (const EditorShot *shot : {&untouched, &coloured, &undone}) {
            ASSERT_EQ(shot->run.status, 0) << qPrintable(shot->run.errors);
            ASSERT_FALSE(shot->image.isNull());
        }
        EXPECT_EQ(pixelsAround(untouched, Qt::red, 28), 0) << control;
        EXPECT_GT(pixelsAround(coloured, Qt::red, 28), 10) << control;
        EXPECT_EQ(pixelsAround(undone, Qt::red, 28), 0) << control;
        EXPECT_EQ(coloured.run.output.count(QStringLiteral("setFontColor")), 1) << control;
    }
}

int pixelsIn(const QImage &image, const QRect &area, const QColor &colour)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += image.pixelColor(x, y).rgb() == colour.rgb();
    return count;
}

// The fill button's picker dropped down over the lamp: picking theme colour
// 20 fills the lamp with it, the picker shown again marks it, and the undo
// gives the lamp its fill back.
TEST(StyleEditor, AThemeColourPickedFromTheFillButtonFillsTheLampUntilUndone)
{
    const QStringList open{"--open", "KColorFillButton"};
    const EditorShot untouched = shoot(open, QStringLiteral("alarm"));
    const EditorShot picked = shoot(open + QStringList{"--pick", "20"} + open, QStringLiteral("alarm"));
    const EditorShot undone = shoot(open + QStringList{"--pick", "20", "--undo"} + open, QStringLiteral("alarm"));
    for (const EditorShot *shot : {&untouched, &picked, &undone}) {
        ASSERT_EQ(shot->run.status, 0) << qPrintable(shot->run.errors);
        ASSERT_FALSE(shot->image.isNull());
        ASSERT_FALSE(shot->selected.isNull()) << qPrintable(shot->run.output);
        // The picker is open on every shot: its row of standard colours shows.
        EXPECT_GT(pixelsIn(shot->image, shot->image.rect(), QColor(0, 176, 80)), 100);
    }
    const QColor colour20 = KColorManagement::getGlobalManagement()->getDefaultColorTheme()->getColor(20);
    // The lamp's left part, beside the picker that drops down below the tool bar.
    const QRect lamp(picked.selected.x() - 27, picked.selected.y() - 26, 18, 52);
    EXPECT_EQ(pixelsIn(untouched.image, lamp, colour20), 0);
    EXPECT_GT(pixelsIn(picked.image, lamp, colour20), 400);
    EXPECT_EQ(pixelsIn(undone.image, lamp, colour20), 0);
    EXPECT_EQ(untouched.image.copy(lamp), undone.image.copy(lamp));
    EXPECT_EQ(picked.run.output.count(QStringLiteral("setColorFill")), 1);
    EXPECT_EQ(undone.run.output.count(QStringLiteral("setColorFill")), 2);
}

// A quick style is one step of fill, border and font colour.
TEST(StyleEditor, AQuickStyleIsOneStepThatOneUndoTakesBack)
{
    const QStringList pick{"--open", "KQuickStylePanel", "--pick", "25"};
    const EditorShot untouched = shoot({});
    const EditorShot styled = shoot(pick);
    const EditorShot undone = shoot(pick + QStringList{"--undo"});
    for (const EditorShot *shot : {&untouched, &styled, &undone})
        ASSERT_EQ(shot->run.status, 0) << qPrintable(shot->run.errors);
    const QColor colour24 = KColorManagement::getGlobalManagement()->getDefaultColorTheme()->getColor(24);
    const QRect pump(styled.selected.x() - 20, styled.selected.y() - 20, 40, 40);
    EXPECT_EQ(styled.run.output.split('\n').filter(QRegExp("^set")),
              (QStringList{"setColorFill", "setLinePen", "setFontPen"}));
    EXPECT_EQ(undone.run.output.split('\n').filter(QRegExp("^set")).size(), 6);
    EXPECT_GT(pixelsIn(styled.image, pump, colour24), 500);
    EXPECT_EQ(untouched.image.copy(pump), undone.image.copy(pump));
}

TEST(StyleEditor, RefusesAWidgetOrPanelItDoesNotKnow)
{
    struct Case { QStringList arguments; const char *complaint; };
    const Case cases[] = {
        {{"--select", "nothing"}, "no widget nothing"},
        {{"--open", "NoSuchPanel"}, "no panel or dialog NoSuchPanel"},
        {{"--select", "pump", "--fill", "mauve"}, "no fill colour mauve"},
        {{"--select", "pump", "--text", "mauve"}, "no text colour mauve"},
        {{"--select", "pump", "--pick", "3"}, "no choice 3 to pick"},
        {{"--select", "pump", "--open", "KColorFillButton", "--pick", "72"}, "no choice 72 to pick"},
        {{"--select", "pump", "--open", "KQuickStylePanel", "--pick", "29"}, "no choice 29 to pick"},
    };
    for (const Case &c : cases) {
        const ProgramRun run = runWindowedProgram(QStringLiteral(HMI_STYLE_EDITOR), c.arguments, false, 20000);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.complaint))) << qPrintable(run.errors);
    }
}

} // namespace
