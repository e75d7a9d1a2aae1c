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

int darkPixelsIn(const QImage &image, const QRect &area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += qGray(image.pixel(x, y)) < 128;
    return count;
}

// The rectangle takes a black border from the border button, then width 5
// from the border width list, which is open again on the shot and marks 5;
// one undo takes the border back, as both changes of the pen are one step.
TEST(StyleEditor, AWidthFromTheBorderWidthListWidensTheRectanglesBorderUntilUndone)
{
    const QStringList black{"--open", "KColorBorderButton", "--pick", "0"};
    const QStringList widthList{"--open", "KBorderWidthPanel"};
    const EditorShot untouched = shoot(widthList, QStringLiteral("tank"));
    const EditorShot thin = shoot(black + widthList, QStringLiteral("tank"));
    const EditorShot wide = shoot(black + widthList + QStringList{"--pick", "5"} + widthList, QStringLiteral("tank"));
    const EditorShot undone =
        shoot(black + widthList + QStringList{"--pick", "5", "--undo"} + widthList, QStringLiteral("tank"));
    for (const EditorShot *shot : {&untouched, &thin, &wide, &undone}) {
        ASSERT_EQ(shot->run.status, 0) << qPrintable(shot->run.errors);
        ASSERT_FALSE(shot->image.isNull());
        ASSERT_FALSE(shot->selected.isNull()) << qPrintable(shot->run.output);
    }
    // The rectangle is 160 by 100; its border is drawn on its edge, so half
    // of the pen shows. The selection handles at its corners and in the
    // middles of its sides do not count.
    const QPoint centre = wide.selected;
    const QRect tank(centre.x() - 79, centre.y() - 49, 160, 100);
    const QRect inside = tank.adjusted(8, 8, -8, -8);
    auto border = [&](const EditorShot &shot) {
        int dark = darkPixelsIn(shot.image, tank) - darkPixelsIn(shot.image, inside);
        for (int x : {tank.left(), centre.x(), tank.right()}) {
            for (int y : {tank.top(), centre.y(), tank.bottom()}) {
                if (x != centre.x() || y != centre.y())
                    dark -= darkPixelsIn(shot.image, QRect(x - 6, y - 6, 13, 13).intersected(tank));
            }
        }
        return dark;
    };
    EXPECT_EQ(border(untouched), 0);
    EXPECT_GT(border(thin), 300);
    EXPECT_GT(border(wide), border(thin) * 2) << border(wide) << " vs " << border(thin);
    EXPECT_EQ(border(undone), 0);
    EXPECT_EQ(undone.image.copy(tank), untouched.image.copy(tank));
    EXPECT_EQ(darkPixelsIn(wide.image, inside), 0);

    // The list shows beside the rectangle: its entries' text and the marked
    // row in the highlight colour, once for the untouched pen of width 1 and
    // once for width 5.
    const QRect list(0, 60, 130, 280);
    EXPECT_GT(darkPixelsIn(wide.image, list), 200);
    EXPECT_NE(wide.image.copy(list), thin.image.copy(list));
    EXPECT_EQ(undone.image.copy(list), untouched.image.copy(list));
    EXPECT_EQ(wide.run.output.count(QStringLiteral("setLinePen")), 2);
    EXPECT_EQ(undone.run.output.count(QStringLiteral("setLinePen")), 3);
}

// Every drop-down of the border and fill tool bar changes the rectangle
// through its style command, and the undo takes it back.
TEST(StyleEditor, EachBorderAndFillDropDownChangesTheRectangleUntilUndone)
{
    struct Case { const char *panel; const char *choice; const char *changed; };
    const Case cases[] = {
        {"KBorderDotPanel", "1", "setLinePen"},        {"KColorGradientPanel", "17", "setColorFill"},
        {"KColorMaterialPanel", "3", "setColorFill"},  {"KBorderMaterialPanel", "3", "setLinePen"},
        {"KFrameStyleButton", "1", "FrameStyle"},
    };
    const EditorShot untouched = shoot({}, QStringLiteral("tank"));
    ASSERT_EQ(untouched.run.status, 0) << qPrintable(untouched.run.errors);
    const QRect tank(untouched.selected.x() - 75, untouched.selected.y() - 45, 150, 90);
    for (const Case &c : cases) {
        const QStringList pick{"--open", c.panel, "--pick", c.choice};
        const EditorShot changed = shoot(pick, QStringLiteral("tank"));
        const EditorShot undone = shoot(pick + QStringList{"--undo"}, QStringLiteral("tank"));
        ASSERT_EQ(changed.run.status, 0) << c.panel << qPrintable(changed.run.errors);
        ASSERT_EQ(undone.run.status, 0) << c.panel << qPrintable(undone.run.errors);
        EXPECT_EQ(changed.run.output.count(QLatin1String(c.changed)), 1) << c.panel;
        EXPECT_EQ(undone.run.output.count(QLatin1String(c.changed)), 2) << c.panel;
        EXPECT_EQ(undone.image.copy(tank), untouched.image.copy(tank)) << c.panel;
        // The rectangle's pen has no colour and it draws no frame style.
        if (QLatin1String(c.changed) == QLatin1String("setColorFill")) {
            EXPECT_NE(changed.image.copy(tank), untouched.image.copy(tank)) << c.panel;
        }
    }
}

// The steps run on the painted window, as the user's clicks do: a colour
// theme picked recolours the screen and its undo brings the colours back.
TEST(StyleEditor, AColourThemeAndItsUndoShowOnTheScreenAlreadyPainted)
{
    const QStringList theme{"--open", "KColorStylePanel", "--pick", "7"};
    const EditorShot untouched = shoot({}, QStringLiteral("tank"));
    const EditorShot themed = shoot(theme, QStringLiteral("tank"));
    const EditorShot undone = shoot(theme + QStringList{"--undo"}, QStringLiteral("tank"));
    for (const EditorShot *shot : {&untouched, &themed, &undone}) {
        ASSERT_EQ(shot->run.status, 0) << qPrintable(shot->run.errors);
        ASSERT_FALSE(shot->image.isNull());
        ASSERT_FALSE(shot->selected.isNull()) << qPrintable(shot->run.output);
    }
    const QPoint at = untouched.selected;
    EXPECT_NE(themed.image.pixelColor(at), untouched.image.pixelColor(at));
    EXPECT_EQ(undone.image.pixelColor(at), untouched.image.pixelColor(at))
        << qPrintable(undone.image.pixelColor(at).name()) << " " << qPrintable(untouched.image.pixelColor(at).name());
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
        {{"--select", "tank", "--open", "KBorderWidthPanel", "--pick", "21"}, "no choice 21 to pick"},
        {{"--select", "tank", "--open", "KBorderWidthPanel", "--pick", "0"}, "no choice 0 to pick"},
        {{"--select", "tank", "--open", "KBorderDotPanel", "--pick", "5"}, "no choice 5 to pick"},
        {{"--select", "tank", "--open", "KColorGradientPanel", "--pick", "26"}, "no choice 26 to pick"},
        {{"--select", "tank", "--open", "KColorGradientPanel", "--pick", "-1"}, "no choice -1 to pick"},
        {{"--select", "tank", "--open", "KFrameStyleButton", "--pick", "8"}, "no choice 8 to pick"},
        {{"--select", "tank", "--open", "KColorMaterialPanel", "--pick", "5000"}, "no choice 5000 to pick"},
    };
    for (const Case &c : cases) {
        const ProgramRun run = runWindowedProgram(QStringLiteral(HMI_STYLE_EDITOR), c.arguments, false, 20000);
        EXPECT_EQ(run.status, 2) << qPrintable(c.arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QLatin1String(c.complaint))) << qPrintable(run.errors);
    }
}

} // namespace
