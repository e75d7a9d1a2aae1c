/*
 * Plays a two-frame 200 x 100 GIF through KGifDisplay and follows it from a file into the compiled
 * record, back onto a panel widget, and through the design stream. The sized picture also passes
 * through KGifReducer, which runs an external converter named by a property of the application; a
 * small shell script takes its place where only the call matters. That property and the panel's
 * pool are shared by the whole process, so the fixture resets them around the tests. Sizes are
 * settled by painting, so a test must render before it reads or compiles them.
 */
#include "giffixture.h"
#include "graphicstesting.h"
#include "kcompileddata.h"
#include "kdatastream.h"
#include "kgifdisplay.h"
#include "kgifreducer.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMovie>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace GraphicsTesting;

namespace {

const QList<QColor> TwoFrames{Qt::red, Qt::blue};

QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// A stand-in converter: records its arguments and copies the source to the
// result, so that the reduction's road can be followed without ImageMagick.
QString fakeConverter(const QTemporaryDir &dir, const QString &log)
{
    // The converter is called as -sample, geometry, source, result, so $3 is copied to $4. printf
    // writes one argument per line, which keeps an argument with spaces in one piece. arg()
    // replaces only %1; the %s is left for the shell.
    const QString path = writeFile(dir, QStringLiteral("fake-convert"),
                                   QStringLiteral("#!/bin/sh\n"
                                                  "printf '%s\\n' \"$@\" > '%1'\n"
                                                  "cp \"$3\" \"$4\"\n")
                                       .arg(log)
                                       .toUtf8());
    QFile::setPermissions(path, QFile::permissions(path) | QFile::ExeOwner);
    return path;
}

// ImageMagick's convert, when it is installed.
QString realConverter()
{
    const QString program = QStandardPaths::findExecutable(QStringLiteral("convert"));
    if (program.isEmpty())
        return QString();
    QProcess probe;
    probe.start(program, {QStringLiteral("-version")});
    probe.waitForFinished(5000);
    // Other programs are called convert too, so the name alone is not enough: the version text
    // must mention ImageMagick.
    return probe.readAll().contains("ImageMagick") ? program : QString();
}

QSize gifSize(const QByteArray &bytes)
{
    // QBuffer needs an array it may write to, hence the copy. Both are declared before the movie,
    // so they outlive it, and jumpToFrame(0) decodes a frame without which currentImage() would be
    // empty.
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    QMovie movie(&buffer);
    movie.jumpToFrame(0);
    return movie.currentImage().size();
}

class GifDisplayTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // An invalid QVariant removes a dynamic property, so each test starts without a converter
        // of its own and with an empty panel pool, whatever ran before.
        KCompiledData::clear();
        qApp->setProperty(KGifReducer::ConverterProperty, QVariant());
        qApp->setProperty("wxr_env", QVariant());
        ASSERT_TRUE(dir.isValid());
        gif = GifFixture::animation(QSize(200, 100), TwoFrames);
    }
    void TearDown() override
    {
        qApp->setProperty(KGifReducer::ConverterProperty, QVariant());
        qApp->setProperty("wxr_env", QVariant());
    }

    // A widget showing the fixture stretched to 100 x 50, sized by a paint.
    void loadShrunk(KGifDisplay &display)
    {
        // The name holds a path and a space on purpose: it goes into the names of the temporary
        // files, where it must arrive as "picone".
        display.setObjectName(QStringLiteral("../pic one"));
        display.resize(100, 50);
        display.setGifFile(writeFile(dir, QStringLiteral("anim.gif"), gif));
        display.setGifType(KGifDisplay::ObjectSize);
        rendered(&display);
    }

    QByteArray compile(KGifDisplay &display, armKGifDisplay &record)
    {
        QByteArray body;
        return compile(display, record, body);
    }

    QByteArray compile(KGifDisplay &display, armKGifDisplay &record, QByteArray &body)
    {
        QByteArray bytes;
        {
            KDataStream out(&bytes, KDataStream::Write);
            display.compileRecord(&compiler, out);
        }
        // The record proper begins after four leading bytes. Its picture field is an id in the
        // compiler's pool, through which the stored bytes are fetched.
        body = bytes.mid(4);
        record = recordFromBytes<armKGifDisplay>(body);
        EXPECT_EQ(body.size(), 128);
        return compiler.getQByteArray(record.picture);
    }

    QTemporaryDir dir;
    QByteArray gif;
    // Each test gets a new fixture object and so an empty pool, which is why the first picture
    // compiled has id 0.
    KCompiledData compiler{KCompiledData::CompileStorage};
};

TEST_F(GifDisplayTest, FixturePlaysFromAFile)
{
    KGifDisplay display;
    display.setGifFile(writeFile(dir, QStringLiteral("anim.gif"), gif));
    EXPECT_EQ(display.naturalSize(), QSize(200, 100));
    EXPECT_TRUE(display.movieStart());
    EXPECT_EQ(display.movie()->frameCount(), 2);

    display.setGifFile(dir.filePath(QStringLiteral("missing.gif")));
    EXPECT_TRUE(display.pictureBytes().isEmpty());
    EXPECT_FALSE(display.movieStart()) << "nothing to play leaves the movie stopped";
}

TEST_F(GifDisplayTest, SizingFollowsThePictureType)
{
    KGifDisplay display;
    display.resize(100, 80);
    display.setGifFile(writeFile(dir, QStringLiteral("anim.gif"), gif));
    const struct { KGifDisplay::PicType type; QSize size; } cases[] = {
        {KGifDisplay::ObjectSize, QSize(100, 80)},
        {KGifDisplay::ScaleSize, QSize(100, 50)},
        {KGifDisplay::OriginalSize, QSize(200, 100)},
    };
    // ScaleSize takes the smaller ratio: 100 / 200 is 0.5 and 80 / 100 is 0.8, so the picture
    // becomes 100 x 50. OriginalSize may exceed the widget. The paint in each round is what
    // applies the new type.
    for (const auto &c : cases) {
        display.setGifType(c.type);
        rendered(&display);
        EXPECT_EQ(display.movie()->scaledSize(), c.size) << c.type;
    }
    display.setGifType(KGifDisplay::ScaleSize);
    display.resize(40, 10);
    rendered(&display);
    EXPECT_EQ(display.movie()->scaledSize(), QSize(20, 10)) << "a flat widget fits by height";
}

TEST_F(GifDisplayTest, SimulateTogglesThePauseOnlyForAFilePicture)
{
    KGifDisplay display;
    display.setSimulate(true);
    EXPECT_FALSE(display.simulate()) << "no file name: nothing changes";
    display.setGifFile(writeFile(dir, QStringLiteral("anim.gif"), gif));
    // With a file loaded, false does not switch the simulation off but flips it: the first call
    // pauses the movie, the second lets it run.
    display.setSimulate(false);
    EXPECT_TRUE(display.simulate());
    EXPECT_EQ(display.movie()->state(), QMovie::Paused);
    display.setSimulate(false);
    EXPECT_EQ(display.movie()->state(), QMovie::Running);
}

TEST_F(GifDisplayTest, HidingStopsAndShowingResumesOnlyARunningMovie)
{
    KGifDisplay display;
    display.setGifFile(writeFile(dir, QStringLiteral("anim.gif"), gif));
    display.show();
    display.hide();
    EXPECT_FALSE(display.movieStart());
    display.show();
    EXPECT_TRUE(display.movieStart());

    display.setMovieStart(false);
    display.hide();
    display.show();
    EXPECT_FALSE(display.movieStart()) << "a movie stopped before hiding stays stopped";
    // Unlike show(), enabling does not ask whether the movie ran before.
    display.setEnabled(false);
    display.setEnabled(true);
    EXPECT_TRUE(display.movieStart()) << "enabling starts it";
}

TEST_F(GifDisplayTest, CompiledRecordRestoresPictureGeometryAndPausedWhenDisabled)
{
    KGifDisplay source;
    source.resize(120, 60);
    source.setGifFile(writeFile(dir, QStringLiteral("anim.gif"), gif));
    source.label()->setGeometry(3, 4, 50, 40);
    armKGifDisplay record;
    QByteArray body;
    const QByteArray stored = compile(source, record, body);
    EXPECT_EQ(stored, gif) << "original size is stored unreduced";
    EXPECT_EQ(body.left(4), QByteArray::fromHex("00000000")) << "picture type";
    EXPECT_EQ(body.mid(4, 4), QByteArray::fromHex("00000000")) << "first pool byte array";
    // The last 16 of the 128 bytes carry the label's geometry set above, 3, 4, 50 and 40, as
    // little-endian 32-bit integers.
    EXPECT_EQ(body.mid(112, 16), QByteArray::fromHex("03000000" "04000000" "32000000" "28000000"));

    loadIntoPanel(compiler);
    KGifDisplay panel;
    panel.resize(120, 60);
    KDataStream stream(compiledStream(recordBytes(record), 58));
    panel.initWidget(stream);
    // The panel is disabled before its first paint, when it has no picture yet. The paint that
    // fetches the picture must therefore respect the state and leave the movie paused.
    panel.setEnabled(false);
    EXPECT_EQ(panel.label()->geometry(), QRect(3, 4, 50, 40));
    EXPECT_TRUE(panel.pictureBytes().isEmpty()) << "the picture is taken at the first paint";
    rendered(&panel);
    EXPECT_EQ(panel.pictureBytes(), gif);
    EXPECT_EQ(panel.movie()->state(), QMovie::Paused);
    panel.setEnabled(true);
    EXPECT_EQ(panel.movie()->state(), QMovie::Running);
}

TEST_F(GifDisplayTest, DesignStreamCarriesPictureAndNameByVersion)
{
    KGifDisplay source;
    const QString path = writeFile(dir, QStringLiteral("anim.gif"), gif);
    source.setGifFile(path);
    QByteArray bytes;
    {
        KDataStream out(&bytes, KDataStream::Write);
        source.widgetStreamExport(out);
    }
    // The same bytes are read under each version, so the reader alone decides what it takes: the
    // picture from 5 on, the file name from 8. The picture's bytes are enough to start the movie.
    const struct { int version; bool picture; bool name; } cases[] = {
        {4, false, false}, {5, true, false}, {7, true, false}, {8, true, true}};
    for (const auto &c : cases) {
        KGifDisplay target;
        KDataStream in(bytes);
        in.setKVersion(c.version);
        target.widgetStreamImport(in);
        EXPECT_EQ(target.pictureBytes() == gif, c.picture) << c.version;
        EXPECT_EQ(target.getGifFile() == path, c.name) << c.version;
        EXPECT_EQ(target.movieStart(), c.picture) << c.version;
    }
}

TEST_F(GifDisplayTest, ReductionRunsTheConverterWithAnArgumentListInAPrivateFolder)
{
    const QString log = dir.filePath(QStringLiteral("arguments.txt"));
    qApp->setProperty(KGifReducer::ConverterProperty, fakeConverter(dir, log));
    KGifDisplay display;
    loadShrunk(display);
    armKGifDisplay record;
    compile(display, record);

    QFile arguments(log);
    ASSERT_TRUE(arguments.open(QIODevice::ReadOnly));
    // Exactly four lines show that the arguments were passed as a list. 100 x 50 out of 200 x 100
    // gives the 50% in the second.
    const QStringList lines = QString::fromUtf8(arguments.readAll()).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines.at(0), QStringLiteral("-sample"));
    EXPECT_EQ(lines.at(1), QStringLiteral("50%x50%"));
    EXPECT_TRUE(lines.at(2).endsWith(QStringLiteral("/temp_picone.gif"))) << lines.at(2).toStdString();
    EXPECT_TRUE(lines.at(3).endsWith(QStringLiteral("/temp2_picone.gif")));
    EXPECT_FALSE(lines.at(2).startsWith(QDir::tempPath() + QStringLiteral("/temp_")))
        << "the files live in a folder of their own";
    EXPECT_FALSE(QFile::exists(lines.at(2))) << "the temporary files are removed";
    EXPECT_FALSE(QFile::exists(lines.at(3)));
}

TEST_F(GifDisplayTest, MissingOrFailingConverterStoresThePictureUnreduced)
{
    const QString failing = writeFile(dir, QStringLiteral("failing"), "#!/bin/sh\nexit 1\n");
    QFile::setPermissions(failing, QFile::permissions(failing) | QFile::ExeOwner);
    // One program cannot be started, the other ends with exit code 1; both must fall back to the
    // original bytes.
    for (const QString &program : {dir.filePath(QStringLiteral("no-such-program")), failing}) {
        qApp->setProperty(KGifReducer::ConverterProperty, program);
        KGifDisplay display;
        loadShrunk(display);
        armKGifDisplay record;
        EXPECT_EQ(compile(display, record), gif) << program.toStdString();
    }
}

TEST_F(GifDisplayTest, ImageMagickHalvesTheStretchedPicture)
{
    if (realConverter().isEmpty())
        GTEST_SKIP() << "ImageMagick's convert is not installed: the real reduction is not tried";
    KGifDisplay display;
    loadShrunk(display);
    armKGifDisplay record;
    const QByteArray stored = compile(display, record);
    // Half of 200 x 100. The record keeps ObjectSize although the stored picture already has that
    // size.
    EXPECT_EQ(gifSize(stored), QSize(100, 50));
    EXPECT_EQ(record.picType, int(KGifDisplay::ObjectSize));
}

TEST(GifReducerTest, NamesAndGeometry)
{
    // Dots, slashes, spaces, the semicolon and the dollar sign are dropped, while letters and the
    // hyphen stay. A name of which nothing is left becomes "picture".
    EXPECT_EQ(KGifReducer::sanitisedName(QStringLiteral("../a b;rm -rf$x")), QStringLiteral("abrm-rfx"));
    EXPECT_EQ(KGifReducer::sanitisedName(QStringLiteral("///")), QStringLiteral("picture"));
    EXPECT_EQ(KGifReducer::sampleGeometry(QSize(100, 50), QSize(200, 100)), QStringLiteral("50%x50%"));
    // 66 / 200 is 33% and 10 / 30 is 33.3%, written as a whole number.
    EXPECT_EQ(KGifReducer::sampleGeometry(QSize(66, 10), QSize(200, 30)), QStringLiteral("33%x33%"));
}

} // namespace
