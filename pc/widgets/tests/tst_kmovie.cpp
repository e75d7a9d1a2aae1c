// The frame player on pixmap lists and on the tiny GIFs of testing/fixtures
// (two 8 x 8 frames of one second: red, then blue with a green bar).

#include "kmovie.h"

#include "waituntil.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// The first frame's delay is its time less what its load took, which a
// busy machine may stretch by a time slice or two.
constexpr int LoadSlackMs = 10;

// Solid frames, so that the single pixel at 0, 0 tells which frame is current.
QList<QPixmap> coloured(std::initializer_list<Qt::GlobalColor> colours)
{
    QList<QPixmap> frames;
    for (Qt::GlobalColor colour : colours) {
        QPixmap frame(4, 4);
        frame.fill(colour);
        frames << frame;
    }
    return frames;
}

// The frame number is the first argument of frameChanged; the list keeps the order of the signals.
QList<int> frameNumbers(const QSignalSpy &spy)
{
    QList<int> numbers;
    for (const QList<QVariant> &call : spy)
        numbers << call.at(0).toInt();
    return numbers;
}

QString fixture(const char *name)
{
    // The macro has to be a string literal, since it is joined with the slash at compile time.
    return QStringLiteral(HMI_FIXTURES_DIR "/") + QLatin1String(name);
}

class KMovieTest : public ::testing::Test
{
protected:
    // QSignalSpy can record the argument of the error signal only if its type is known to the
    // meta-type system.
    void SetUp() override { qRegisterMetaType<QImageReader::ImageReaderError>(); }
};

} // namespace

TEST_F(KMovieTest, APixmapListPlaysEachFrameForTheIntervalThenStartsAgain)
{
    // The second argument is a speed in percent, not an interval: at 100 the constructor's frames
    // last 150 ms.
    KMovie movie(coloured({Qt::red, Qt::green, Qt::blue}), 100);
    EXPECT_EQ(movie.type(), KMovie::PixmapFrames);
    EXPECT_EQ(movie.cacheMode(), KMovie::CacheAll);
    QSignalSpy frames(&movie, &KMovie::frameChanged);
    QSignalSpy finished(&movie, &KMovie::finished);
    QElapsedTimer clock;
    clock.start();
    movie.start();
    EXPECT_EQ(movie.state(), KMovie::Running);
    // The first frame is loaded inside start(), so it is there before the event loop has run.
    EXPECT_EQ(movie.currentImage().pixelColor(0, 0), QColor(Qt::red));
    EXPECT_LE(movie.nextFrameDelay(), 150);
    EXPECT_GE(movie.nextFrameDelay(), 150 - LoadSlackMs);
    ASSERT_TRUE(waitUntil([&] { return frames.size() >= 4; }, 3000));
    // Three frames of 150 ms lie before the fourth (timers may fire 5 % early).
    EXPECT_GE(clock.elapsed(), 420);
    // Past the end marker an empty reader's loop count (-1) plays on for ever.
    EXPECT_EQ(frameNumbers(frames).mid(0, 4), (QList<int>{0, 1, 2, 0}));
    EXPECT_EQ(finished.size(), 0);
    EXPECT_EQ(movie.frameCount(), 3);
    movie.stop();
    EXPECT_EQ(movie.state(), KMovie::NotRunning);
}

TEST_F(KMovieTest, FrameDelaysFollowTheIntervalAndTheSpeed)
{
    const struct {
        const char *name;
        int interval; // 0: the list given to the constructor, at 150 ms
        int speed;
        // The interval times 100 divided by the speed: 40 ms at 200 % gives 20, 150 ms at 50 %
        // gives 300. A speed raised to 1 turns 40 ms into 4000.
        int delay;
    } cases[] = {
        {"40 ms at 100 %", 40, 100, 40},
        {"40 ms at 200 %", 40, 200, 20},
        {"the constructor at 50 %", 0, 50, 300},
        {"a speed of 0 counts as 1", 40, 0, 4000},
        {"a speed below 0 counts as 1", 40, -5, 4000},
    };
    for (const auto &c : cases) {
        std::unique_ptr<KMovie> movie;
        // The constructor takes a speed but no interval, while setPixmaps takes the interval and
        // leaves the speed to setSpeed.
        if (c.interval == 0) {
            movie = std::make_unique<KMovie>(coloured({Qt::red, Qt::blue}), c.speed);
        } else {
            movie = std::make_unique<KMovie>();
            movie->setPixmaps(coloured({Qt::red, Qt::blue}), c.interval);
            movie->setSpeed(c.speed);
        }
        EXPECT_EQ(movie->speed(), qMax(1, c.speed)) << c.name;
        movie->start();
        EXPECT_LE(movie->nextFrameDelay(), c.delay) << c.name;
        // Just the lower limit has slack: loading the frame can shorten the delay but not lengthen
        // it.
        EXPECT_GE(movie->nextFrameDelay(), c.delay - LoadSlackMs) << c.name;
        movie->stop();
    }
}

TEST_F(KMovieTest, FramesOfNoDelayStillWaitTenMilliseconds)
{
    KMovie movie;
    movie.setPixmaps(coloured({Qt::red, Qt::blue}), 0);
    QSignalSpy frames(&movie, &KMovie::frameChanged);
    QElapsedTimer clock;
    clock.start();
    movie.start();
    // The reported delay stays 0; the ten milliseconds are applied to the timer alone.
    EXPECT_EQ(movie.nextFrameDelay(), 0);
    // The first frame comes with start() itself, so eleven frames span ten timer intervals.
    ASSERT_TRUE(waitUntil([&] { return frames.size() >= 11; }, 3000));
    // Ten timer intervals of 10 ms, less the 5 % a timer may fire early.
    EXPECT_GE(clock.elapsed(), 95);
    movie.stop();
}

TEST_F(KMovieTest, JumpsRefuseNegativeFramesAndKeepTheCurrentOne)
{
    KMovie movie;
    movie.setPixmaps(coloured({Qt::red, Qt::green, Qt::blue}), 40);
    QSignalSpy frames(&movie, &KMovie::frameChanged);
    // A refused jump leaves no trace: it returns false and signals no frame.
    EXPECT_FALSE(movie.jumpToFrame(-1));
    EXPECT_TRUE(frames.isEmpty());

    // Jumping works without start(); the frame is loaded and signalled within the call.
    EXPECT_TRUE(movie.jumpToFrame(2));
    EXPECT_EQ(movie.currentFrameNumber(), 2);
    EXPECT_EQ(movie.currentImage().pixelColor(0, 0), QColor(Qt::blue));
    ASSERT_EQ(frames.size(), 1);
    // A jump to the current frame succeeds but signals nothing, so a listener cannot count on a
    // signal for each successful jump.
    EXPECT_TRUE(movie.jumpToFrame(2));
    EXPECT_EQ(frames.size(), 1) << "the current frame is not loaded again";
    EXPECT_TRUE(movie.jumpToFrame(0));
    EXPECT_EQ(movie.currentImage().pixelColor(0, 0), QColor(Qt::red));
    // Follows on from frame 0, so the next one is the green frame 1.
    EXPECT_TRUE(movie.jumpToNextFrame());
    EXPECT_EQ(movie.currentImage().pixelColor(0, 0), QColor(Qt::green));
    // Nothing is idle while not running: the jumps started no timer.
    EXPECT_EQ(movie.state(), KMovie::NotRunning);
}

TEST_F(KMovieTest, PausingAMovieThatDoesNotRunChangesNothing)
{
    KMovie movie(coloured({Qt::red}), 100);
    QSignalSpy states(&movie, &KMovie::stateChanged);
    movie.setPaused(true);
    EXPECT_EQ(movie.state(), KMovie::NotRunning);
    EXPECT_TRUE(states.isEmpty());

    movie.start();
    movie.setPaused(true);
    EXPECT_EQ(movie.state(), KMovie::Paused);
    // start() on a paused movie resumes it.
    movie.start();
    EXPECT_EQ(movie.state(), KMovie::Running);
    // Running, Paused and Running again; the pause before the start added nothing.
    EXPECT_EQ(states.size(), 3);
}

TEST_F(KMovieTest, AnUnreadableSourceEndsWithErrorStateAndFinished)
{
    // Declared before the movies, so the device outlives the one that reads from it.
    QBuffer garbage;
    garbage.setData("this is no picture at all");
    garbage.open(QIODevice::ReadOnly);
    KMovie missing(fixture("no_such.gif"), QByteArray());
    // Naming the format does not help: the content still has to be a GIF.
    KMovie unreadable(&garbage, QByteArray("gif"));
    for (KMovie *movie : {&missing, &unreadable}) {
        QSignalSpy errors(movie, &KMovie::error);
        QSignalSpy states(movie, &KMovie::stateChanged);
        QSignalSpy finished(movie, &KMovie::finished);
        QSignalSpy frames(movie, &KMovie::frameChanged);
        // The signals are checked straight after this call, without an event loop, so the failure
        // has to be reported inside start().
        movie->start();
        EXPECT_EQ(errors.size(), 1);
        ASSERT_EQ(states.size(), 1);
        // The state is signalled as NotRunning although the movie never ran, so a listener hears
        // of the failed start.
        EXPECT_EQ(states.at(0).at(0).value<KMovie::MovieState>(), KMovie::NotRunning);
        EXPECT_EQ(finished.size(), 1);
        EXPECT_TRUE(frames.isEmpty());
        EXPECT_FALSE(movie->isValid());
    }
}

TEST_F(KMovieTest, AGifPlaysItsFramesOnceInEitherCacheMode)
{
    for (KMovie::CacheMode mode : {KMovie::CacheNone, KMovie::CacheAll}) {
        KMovie movie(fixture("tiny.gif"), QByteArray());
        ASSERT_TRUE(movie.isValid());
        // A loop count of 0 means one play without repeats.
        EXPECT_EQ(movie.loopCount(), 0);
        movie.setCacheMode(mode);
        // 1000 % turns the frame time of one second into 100 ms.
        movie.setSpeed(1000);
        QSignalSpy frames(&movie, &KMovie::frameChanged);
        QSignalSpy finished(&movie, &KMovie::finished);
        QSignalSpy errors(&movie, &KMovie::error);
        QSignalSpy resized(&movie, &KMovie::resized);
        movie.start();
        EXPECT_EQ(movie.currentImage().pixelColor(0, 0), QColor(Qt::red)) << mode;
        // One second of frame at ten times the speed.
        EXPECT_LE(movie.nextFrameDelay(), 100);
        EXPECT_GE(movie.nextFrameDelay(), 100 - LoadSlackMs);
        ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 3000)) << mode;
        EXPECT_EQ(frameNumbers(frames), (QList<int>{0, 1})) << mode;
        // The last frame stays current after the end, with the green bar at 3, 3 over the blue.
        EXPECT_EQ(movie.currentImage().pixelColor(0, 0), QColor(Qt::blue)) << mode;
        EXPECT_EQ(movie.currentImage().pixelColor(3, 3), QColor(Qt::green)) << mode;
        EXPECT_EQ(errors.size(), 0) << "the end of a play once is no error";
        // Two frames of the same size give a single signal: it reports a change of size, not a
        // frame.
        ASSERT_EQ(resized.size(), 1);
        EXPECT_EQ(resized.at(0).at(0).toSize(), QSize(8, 8));
        EXPECT_EQ(movie.frameCount(), 2);
    }
}

TEST_F(KMovieTest, TheLoopCountOfAGifDecidesHowOftenItPlays)
{
    KMovie movie(fixture("tiny_loop2.gif"), QByteArray());
    // The count gives the repeats after the first play, so 2 means three plays, or six frames.
    EXPECT_EQ(movie.loopCount(), 2);
    movie.setCacheMode(KMovie::CacheAll);
    // One second at 2000 % is 50 ms a frame, so the six frames end well within the time limit.
    movie.setSpeed(2000);
    QSignalSpy frames(&movie, &KMovie::frameChanged);
    QSignalSpy finished(&movie, &KMovie::finished);
    movie.start();
    ASSERT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 5000));
    EXPECT_EQ(frameNumbers(frames), (QList<int>{0, 1, 0, 1, 0, 1}));
}

// A frame number far beyond the end reads no further than the last frame:
// nothing is sized or looped by the number asked for. Past the end a list
// starts again (its loop count is -1), the GIF that plays once ends; the
// jump fails either way.
TEST_F(KMovieTest, AJumpFarBeyondTheEndStopsAtTheLastFrame)
{
    KMovie list;
    list.setPixmaps(coloured({Qt::red, Qt::green, Qt::blue}), 40);
    KMovie gif(fixture("tiny.gif"), QByteArray());
    gif.setCacheMode(KMovie::CacheAll);
    const struct {
        const char *name;
        KMovie *movie;
        bool jumped;
        // Frame current after the failed jump: the list has gone back to 0, while the ended GIF
        // has none, which is -1.
        int current;
        // Number of frames known afterwards. Running into the end is what makes the count of the
        // GIF known.
        int frames;
    } cases[] = {{"pixmap list", &list, false, 0, 3}, {"GIF", &gif, false, -1, 2}};
    for (const auto &c : cases) {
        QSignalSpy finished(c.movie, &KMovie::finished);
        QElapsedTimer clock;
        clock.start();
        EXPECT_EQ(c.movie->jumpToFrame(std::numeric_limits<int>::max() - 1), c.jumped) << c.name;
        // A loop over some two billion numbers or a buffer of that size would not stay below one
        // second.
        EXPECT_LT(clock.elapsed(), 1000) << c.name;
        EXPECT_EQ(c.movie->currentFrameNumber(), c.current) << c.name;
        EXPECT_EQ(c.movie->frameCount(), c.frames) << c.name;
        // Ending the GIF signals finished although it was never started; the list that begins
        // again does not.
        EXPECT_EQ(finished.size(), c.current < 0 ? 1 : 0) << c.name;
    }
}

TEST_F(KMovieTest, GifIsAmongTheAnimatedFormats)
{
    const QList<QByteArray> formats = KMovie::supportedFormats();
    EXPECT_TRUE(formats.contains("gif"));
    // PNG pictures can be read by Qt but are not animated, so the list has to be narrower than the
    // readable formats.
    EXPECT_FALSE(formats.contains("png"));
}
