// The slide show of a static picture, run on a fake clock: each step's
// interval moves the clock on, as the widget's timer would.
#include "kpicturecarousel.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One picture of one colour per name, so that a shown picture tells its name.
const QList<QPair<QString, QColor>> Pictures = {
    {"a.png", Qt::red}, {"b.png", Qt::green}, {"c.png", Qt::blue}};

// Each test gets its own temporary folder, so no config or picture carries over to the next one.
class CarouselTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir(root.path()).mkpath("ftp/project"));
        folder = root.filePath("ftp/project");
    }

    void addPicture(const QString &relative, const QColor &colour)
    {
        // PNG is lossless, so the fill colour survives saving and loading and can identify the
        // picture in nameOf.
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QDir(folder).filePath(relative)));
    }

    void addAllPictures()
    {
        for (const auto &picture : Pictures)
            addPicture(picture.first, picture.second);
    }

    // Gives the config a chosen age. Two writes within one test could otherwise carry nearly the
    // same time; ages of 60 and 30 keep them about 30 s apart, so the change is certain to show.
    void writeConfig(const QByteArray &text, int ageSeconds = 0)
    {
        QFile config(QDir(folder).filePath("config"));
        ASSERT_TRUE(config.open(QIODevice::WriteOnly));
        config.write(text);
        // Flushed before the time is set, since a write reaching the disk later would move the
        // modification time again.
        config.flush();
        config.setFileTime(QDateTime::currentDateTime().addSecs(-ageSeconds), QFileDevice::FileModificationTime);
    }

    static QString nameOf(const KPictureCarousel::Step &step)
    {
        if (step.show == KPictureCarousel::Step::OwnImage)
            return "own";
        if (step.show == KPictureCarousel::Step::Nothing)
            return "nothing";
        // The corner pixel is enough because every test picture has a single colour. A colour not
        // in the list gives "?", which makes the comparison fail visibly.
        for (const auto &picture : Pictures) {
            if (step.picture.pixelColor(0, 0) == picture.second)
                return picture.first;
        }
        return "?";
    }

    // "time name" for each step until the fake clock reaches `untilMs`.
    QStringList run(KPictureCarousel &carousel, qint64 untilMs)
    {
        QStringList shown;
        for (qint64 now = 0; now < untilMs;) {
            const KPictureCarousel::Step step = carousel.step();
            // The time prints without trailing zeros, so 3000 ms reads "3". A step is listed at
            // the moment it begins.
            shown << QStringLiteral("%1 %2").arg(now / 1000.0).arg(nameOf(step));
            // A step that shows nothing leaves the clock where it is, so the loop relies on the
            // shown steps having a positive interval.
            now += step.show == KPictureCarousel::Step::Nothing ? 0 : step.intervalMs;
        }
        return shown;
    }

    // As the widget starts it: the list is built, the first step shows nothing.
    void start(KPictureCarousel &carousel)
    {
        carousel.rebuild();
        // Using up the empty first step here lets run() begin with the own image at time 0.
        ASSERT_EQ(carousel.step().show, KPictureCarousel::Step::Nothing);
    }

    QTemporaryDir root;
    QString folder;
};

} // namespace

TEST_F(CarouselTest, WithoutAConfigEveryPictureOfTheFolderShowsThreeSecondsInNameOrder)
{
    addAllPictures();
    // The temporary QFile leaves an empty file behind. It belongs to the folder listing but is no
    // image, so it must take no time in the show.
    ASSERT_TRUE(QFile(QDir(folder).filePath("notes.txt")).open(QIODevice::WriteOnly));
    KPictureCarousel carousel(folder);
    start(carousel);
    // The own image and three pictures take 3 s each, so the second round starts at 12 s, just
    // inside the limit of 13 s.
    EXPECT_EQ(run(carousel, 13000), QStringList({"0 own", "3 a.png", "6 b.png", "9 c.png", "12 own"}));
}

TEST_F(CarouselTest, AConfigChoosesPicturesAndTimesAndSkipsMissingOnes)
{
    addAllPictures();
    writeConfig("5\nb.png,10\nmissing.png,4\na.png,2\n", 60);
    KPictureCarousel carousel(folder);
    start(carousel);
    // missing.png is already absent from the entries after rebuild(), not merely passed over while
    // stepping. The own image leads the list as "default".
    EXPECT_EQ(carousel.entries(), QVector<KPictureCarousel::Entry>({{"default", 5}, {"b.png", 10}, {"a.png", 2}}));
    // The starts add up from the config: 5, then 5 + 10 = 15, then 15 + 2 = 17. The own image then
    // lasts until 22 s, past the limit.
    EXPECT_EQ(run(carousel, 20000), QStringList({"0 own", "5 b.png", "15 a.png", "17 own"}));
}

TEST_F(CarouselTest, ATouchedConfigRestartsFromTheOwnImage)
{
    addAllPictures();
    writeConfig("4\na.png,6\nb.png,6\n", 60);
    KPictureCarousel carousel(folder);
    start(carousel);
    EXPECT_EQ(nameOf(carousel.step()), "own");
    EXPECT_EQ(nameOf(carousel.step()), "a.png");
    // Written while a.png is the current slide. The old list would go on with b.png; the newer
    // file time must bring the own image with its new 7 s instead.
    writeConfig("7\nc.png,1\n", 30);
    const KPictureCarousel::Step restarted = carousel.step();
    EXPECT_EQ(nameOf(restarted), "own");
    EXPECT_EQ(restarted.intervalMs, 7000);
    EXPECT_EQ(nameOf(carousel.step()), "c.png");
}

TEST_F(CarouselTest, PicturesThatDoNotLoadAreSkipped)
{
    addPicture("a.png", Qt::red);
    QFile broken(QDir(folder).filePath("b.png"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // The file exists under a picture's name, so only loading it can reveal that it is unusable.
    // The own image therefore returns at 3 + 3 = 6 s, with no gap for b.png.
    broken.write("not a picture");
    broken.close();
    KPictureCarousel carousel(folder);
    start(carousel);
    EXPECT_EQ(run(carousel, 7000), QStringList({"0 own", "3 a.png", "6 own"}));
}

TEST_F(CarouselTest, AnEmptyConfigKeepsTheOwnImageAndShortTimesAreBounded)
{
    // An empty config still counts as a config: the entries stay empty, and the own image repeats
    // at the default 3 s.
    writeConfig("", 60);
    KPictureCarousel carousel(folder);
    start(carousel);
    EXPECT_TRUE(carousel.entries().isEmpty());
    EXPECT_EQ(run(carousel, 7000), QStringList({"0 own", "3 own", "6 own"}));

    addPicture("a.png", Qt::red);
    // Zero seconds and a time that is no number must both end at the lower bound, not at a timer
    // of 0 ms.
    writeConfig("0\na.png,x\n", 30);
    const KPictureCarousel::Step own = carousel.step();
    EXPECT_EQ(own.intervalMs, KPictureCarousel::MinimumIntervalMs) << "no timer runs faster than 10 ms";
    EXPECT_EQ(carousel.step().intervalMs, KPictureCarousel::MinimumIntervalMs);
}

TEST_F(CarouselTest, NamesThatLeaveTheFolderAreRefused)
{
    addPicture("a.png", Qt::red);
    ASSERT_TRUE(QDir(folder).mkpath("sub"));
    addPicture("sub/b.png", Qt::green);
    // A picture beside the folder, reachable only through "..".
    QImage outside(4, 4, QImage::Format_RGB32);
    outside.fill(Qt::blue);
    ASSERT_TRUE(outside.save(root.filePath("ftp/c.png")));
    // The parent path, the absolute path and sub/b.png all name pictures that exist, so they are
    // refused for their form and not because a file is missing. The other bad lines are a bare
    // "..", a backslash and an empty name.
    const QByteArray hostile = "3\n../c.png,1\n" + root.filePath("ftp/c.png").toUtf8()
                               + ",1\nsub/b.png,1\n..,1\nsub\\b.png,1\n,1\na.png,2\n";
    writeConfig(hostile, 60);
    KPictureCarousel carousel(folder);
    start(carousel);
    EXPECT_EQ(carousel.entries(), QVector<KPictureCarousel::Entry>({{"default", 3}, {"a.png", 2}}));
    // Only a.png is left beside the own image: 3 s, then 2 s, and the own image again at 5 s.
    EXPECT_EQ(run(carousel, 6000), QStringList({"0 own", "3 a.png", "5 own"}));

    struct Case
    {
        const char *name;
        bool bare;
    };
    // "a..png" is refused although it would be a plain file, because two dots anywhere in a name
    // count. "C:a.png" has no slash, yet on Windows it points to a drive. A space is allowed.
    const Case cases[] = {{"a.png", true},       {"my picture.jpg", true}, {"", false},
                          {"..", false},         {"../a.png", false},      {"a..png", false},
                          {"/etc/passwd", false}, {"sub/a.png", false},    {"sub\\a.png", false},
                          {"C:a.png", false}};
    for (const Case &c : cases)
        EXPECT_EQ(KPictureCarousel::isBareName(c.name), c.bare) << c.name;
}
