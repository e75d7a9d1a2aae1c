// hmi_pc_dialogs showing the reference trend, the frame player and a form
// of the run-time loader, shot as a user would shoot them.
#include "programrun.h"

#include <QColor>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

class PcWidgetViews : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(shots.isValid()); }

    // The shot of `arguments` taken `delay` ms after the widget shows.
    QImage shot(QStringList arguments, const QString &name, int delay = 300)
    {
        const QString file = shots.filePath(name + QStringLiteral(".png"));
        arguments << "--screenshot" << file << "--delay" << QString::number(delay);
        const ProgramRun run = runWindowedProgram(QStringLiteral(HMI_PC_DIALOGS), arguments, true, 20000);
        EXPECT_EQ(run.status, 0) << qPrintable(run.errors);
        return QImage(file);
    }

    static QString fixture(const char *name) { return QStringLiteral(HMI_FIXTURES_DIR "/") + QLatin1String(name); }

    QTemporaryDir shots;
};

int differingPixels(const QImage &a, const QImage &b, const QRect &area)
{
    int changed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            changed += a.pixel(x, y) != b.pixel(x, y) ? 1 : 0;
    }
    return changed;
}

// Pixels of `area` that differ from `paper`.
int inkIn(const QImage &image, const QRect &area, QRgb paper)
{
    int ink = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x)
            ink += image.pixel(x, y) != paper ? 1 : 0;
    }
    return ink;
}

} // namespace

// After three seconds of simulation the plot holds a curve; the still
// trend's plot holds only its grid and marker line.
TEST_F(PcWidgetViews, TheSimulatingReferenceTrendDrawsACurve)
{
    const QImage still = shot({"reference-trend"}, QStringLiteral("still"), 3200);
    const QImage simulated = shot({"reference-trend", "--simulate"}, QStringLiteral("simulated"), 3200);
    ASSERT_FALSE(still.isNull());
    ASSERT_EQ(still.size(), QSize(480, 280));
    ASSERT_EQ(simulated.size(), still.size());
    // The plot below the note, right of the value axis; the newest
    // samples lie at its right end.
    const QRect plot(50, 25, 425, 200);
    EXPECT_GT(differingPixels(still, simulated, plot), 30);

    const QImage wide = shot({"reference-trend", "--simulate", "--window", "600"}, QStringLiteral("wide"), 300);
    EXPECT_FALSE(wide.isNull());
}

TEST_F(PcWidgetViews, TheMovieShowsTheGifsFramesInTurn)
{
    const QImage first = shot({"movie", fixture("tiny.gif")}, QStringLiteral("first"), 300);
    // The second frame comes after one second and stays: the GIF plays once.
    const QImage second = shot({"movie", fixture("tiny.gif")}, QStringLiteral("second"), 2500);
    ASSERT_EQ(first.size(), QSize(160, 160));
    ASSERT_EQ(second.size(), first.size());
    EXPECT_EQ(first.pixelColor(80, 80), QColor(Qt::red));
    EXPECT_EQ(first.pixelColor(10, 80), QColor(Qt::red));
    EXPECT_EQ(second.pixelColor(80, 80), QColor(Qt::green));
    EXPECT_EQ(second.pixelColor(10, 80), QColor(Qt::blue));

    // At ten times the speed the second frame is there after 300 ms.
    const QImage fast = shot({"movie", fixture("tiny.gif"), "--speed", "1000"}, QStringLiteral("fast"), 600);
    EXPECT_EQ(fast.pixelColor(80, 80), QColor(Qt::green));
}

TEST_F(PcWidgetViews, TheMoviePlaysAFolderOfPictures)
{
    for (const auto &frame : {qMakePair(QStringLiteral("a.png"), QColor(Qt::yellow)),
                              qMakePair(QStringLiteral("b.png"), QColor(Qt::cyan))}) {
        QImage picture(4, 4, QImage::Format_RGB32);
        picture.fill(frame.second);
        ASSERT_TRUE(picture.save(shots.filePath(frame.first)));
    }
    const QImage first = shot({"movie", "--pixmaps", shots.path()}, QStringLiteral("folder"), 50);
    EXPECT_EQ(first.pixelColor(80, 80), QColor(Qt::yellow));
}

TEST_F(PcWidgetViews, TheLoaderShowsAFormWithAButtonAndALamp)
{
    const QImage form = shot({"ui", fixture("button_and_lamp.ui")}, QStringLiteral("form"));
    ASSERT_EQ(form.size(), QSize(240, 120));
    const QRgb paper = form.pixel(225, 110);
    EXPECT_GT(inkIn(form, QRect(10, 10, 100, 60), paper), 300) << "the button";
    EXPECT_GT(inkIn(form, QRect(130, 10, 60, 60), paper), 100) << "the lamp";
    EXPECT_EQ(inkIn(form, QRect(200, 80, 40, 40), paper), 0) << "nothing beside them";
}

TEST_F(PcWidgetViews, SourcesThatCannotBeShownEndWithStatusTwo)
{
    const QString text = shots.filePath(QStringLiteral("notes.txt"));
    QFile notes(text);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("plain words, neither a picture nor a form");
    notes.close();
    const QStringList bad[] = {
        {"movie", shots.filePath(QStringLiteral("missing.gif"))},
        {"movie", text},
        {"movie"},
        {"movie", "--pixmaps", shots.path()},
        {"movie", fixture("tiny.gif"), "--speed", "fast"},
        {"ui", shots.filePath(QStringLiteral("missing.ui"))},
        {"ui", fixture("tiny.gif")},
        {"ui", text},
        {"reference-trend", "--window", "-5"},
        {"reference-trend", "--delay", "soon"},
    };
    for (const QStringList &arguments : bad) {
        const ProgramRun run = runWindowedProgram(QStringLiteral(HMI_PC_DIALOGS), arguments, true, 15000);
        EXPECT_EQ(run.status, 2) << qPrintable(arguments.join(' '));
        EXPECT_TRUE(run.errors.contains(QStringLiteral("hmi_pc_dialogs: "))) << qPrintable(run.errors);
    }
}
