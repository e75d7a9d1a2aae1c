/*
 * Runs the page viewer against a scratch project with one tag, real PNG files and a real picture
 * widget. Each test writes a settings file, makes the service, which reads it in its constructor,
 * and then calls update() by hand with the bytes of a page number. What is shown is judged by the
 * colour of one pixel, each page having a colour of its own. Because the first page is painted
 * from the event loop, the tests call processEvents() before they look at it.
 */
#include "controllertesting.h"
#include "kcompilefile.h"
#include "kdatastream.h"
#include "kstaticpicture.h"
#include "pdfviewerservice.h"
#include "screenpages.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

constexpr int PageTag = 5;

// The tag lies at "HR9" on link 2; the settings test expects just these two from the service.
QJsonObject viewerProject()
{
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}};
    const QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}};
    const QJsonObject page{{"id", PageTag}, {"name", "page"}, {"link", 2}, {"type", 4}, {"address", "HR9"}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}}, {"tags", QJsonArray{page}}};
}

// Low byte first: 1024 is 0x0400 and becomes the bytes 00 04.
QByteArray word(quint16 value)
{
    return QByteArray(1, char(value & 0xff)) + QByteArray(1, char(value >> 8));
}

// Lets every permission bit through while it lives, so a new file's mode is
// the maker's own choice rather than the process's mask.
class OpenUmask
{
public:
    // umask() returns the mask it replaces, so one call both opens the mask and saves the old one
    // for the destructor.
    OpenUmask()
        : m_saved(::umask(0))
    {
    }
    ~OpenUmask() { ::umask(m_saved); }

private:
    const mode_t m_saved;
};

class PdfViewerTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(project.isValid()) << qPrintable(project.error()); }
    // The shown screen is a member of the fixture and dies with it, so the process-wide pointer to
    // it must be reset first.
    void TearDown() override { hmiSetCurrentMainScreenPage(nullptr); }

    // Writes the tag id and then the text, the order in which readSettings() takes them. Call it
    // before making the service, which reads the file only once.
    void writeSettings(int tagId, const QString &target)
    {
        QDir().mkpath(KCompileFile::compilePath().absolutePath());
        QFile file(KCompileFile::compilePath().absoluteFilePath(PdfViewerService::settingsFileName()));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        KDataStream out(&file, KDataStream::Write);
        out << qint32(tagId) << target;
    }
    // A page image of one colour.
    void writePage(int page, QColor colour)
    {
        QDir().mkpath(PdfViewerService::pageFolder());
        QImage image(20, 10, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(PdfViewerService::pagePath(page), "PNG"));
    }
    // Screen `screenId` shown, with the picture "picture1" on it.
    KStaticPicture *showScreen(int screenId)
    {
        // The service finds the picture by these two marks: the "screenID" property of the page
        // and the object name of the widget.
        screen.setProperty("screenID", screenId);
        picture.setObjectName("picture1");
        picture.resize(40, 20);
        hmiSetCurrentMainScreenPage(&screen);
        return &picture;
    }
    // An invalid colour stands for an empty picture. Pixel (5,5) lies inside the 20x10 image as
    // well as the 40x20 widget, so scaling would not move it off the picture.
    QColor shown() const
    {
        return picture.pixmap().isNull() ? QColor() : picture.pixmap().toImage().pixelColor(5, 5);
    }

    ControllerProject project{viewerProject(), {}};
    QWidget screen;
    // A child of `screen` and yet a member: being declared after it, the picture is destroyed
    // first and leaves its parent's list, so the screen does not delete it a second time.
    KStaticPicture picture{&screen};
};

struct SettingsCase
{
    int tagId;
    const char *target;
    bool observes;
};

class PdfViewerSettings : public PdfViewerTest, public ::testing::WithParamInterface<SettingsCase>
{
};

TEST_P(PdfViewerSettings, OnlyAScreenAndANameObserveThePageTag)
{
    const SettingsCase c = GetParam();
    writeSettings(c.tagId, c.target);
    // Made after the settings are written, as the constructor is the one place that reads them.
    PdfViewerService service;
    EXPECT_EQ(service.numberOfCommunicateCommand(), c.observes ? 1 : 0) << c.target;
    if (c.observes) {
        EXPECT_EQ(service.command()->address, "HR9");
        EXPECT_EQ(service.linkId(), 2);
        EXPECT_TRUE(service.testAddressHit("HR9"));
        EXPECT_TRUE(QFileInfo(PdfViewerService::pageFolder()).isDir());
    }
}

// Besides the malformed targets, two cases have a good target and a bad tag: -1 means none, and 77
// is no tag of the project.
INSTANTIATE_TEST_SUITE_P(Texts, PdfViewerSettings,
                         ::testing::Values(SettingsCase{PageTag, "3/picture1", true}, SettingsCase{PageTag, "3", false},
                                           SettingsCase{PageTag, "3/a/b", false},
                                           SettingsCase{PageTag, "x/picture1", false},
                                           SettingsCase{PageTag, "-1/picture1", false},
                                           SettingsCase{PageTag, "3/", false}, SettingsCase{-1, "3/picture1", false},
                                           SettingsCase{77, "3/picture1", false}));

TEST_F(PdfViewerTest, WithoutSettingsThereIsNothingToObserve)
{
    PdfViewerService service;
    EXPECT_EQ(service.numberOfCommunicateCommand(), 0);
    // The link id stays at its initial -1, since nothing was read.
    EXPECT_EQ(service.linkId(), -1);
}

TEST_F(PdfViewerTest, APageValueShowsItsImageTheFirstOneAfterAnEventLoopTurn)
{
    writeSettings(PageTag, "3/picture1");
    PdfViewerService service;
    writePage(7, Qt::red);
    writePage(1024, Qt::blue);
    writePage(65535, Qt::green);
    showScreen(3);
    EXPECT_TRUE(PdfViewerService::pagePath(7).endsWith("/pdfcache/007.png"));

    // Page 0 is ignored and does not use up the deferred first painting, so page 7 is still the
    // one that waits.
    service.update(nullptr, QString(), word(0));
    service.update(nullptr, QString(), word(7));
    EXPECT_FALSE(shown().isValid()) << "the first page waits for the event loop";
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QColor(Qt::red));
    service.update(nullptr, QString(), word(1024));
    EXPECT_EQ(shown(), QColor(Qt::blue));
    // The largest 16-bit value: read as signed it would be -1, and the service would ignore it.
    service.update(nullptr, QString(), word(65535));
    EXPECT_EQ(shown(), QColor(Qt::green));
}

// Pages that come before the first painting has run: the newest is shown,
// and a page without its image is not painted over by an older one.
TEST_F(PdfViewerTest, TheFirstPaintingShowsTheNewestPage)
{
    writeSettings(PageTag, "3/picture1");
    PdfViewerService service;
    writePage(1, Qt::red);
    writePage(2, Qt::blue);
    showScreen(3);
    service.update(nullptr, QString(), word(1));
    service.update(nullptr, QString(), word(2));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown(), QColor(Qt::blue));

    // A new service has its own first painting to come. Page 1 is held, then page 3, which has no
    // image, empties the picture and drops the held page.
    PdfViewerService later;
    later.update(nullptr, QString(), word(1));
    later.update(nullptr, QString(), word(3));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown().isValid());
    // Shown without an event loop turn, because the first painting was already spent on the page
    // that was dropped.
    later.update(nullptr, QString(), word(1));
    EXPECT_EQ(shown(), QColor(Qt::red));
}

TEST_F(PdfViewerTest, AnotherScreenLoadsNothing)
{
    writeSettings(PageTag, "3/picture1");
    PdfViewerService service;
    writePage(7, Qt::red);
    // The same widget, but its page now carries number 4 while the settings ask for 3.
    showScreen(4);
    EXPECT_EQ(service.pdfPictureWidget(), nullptr);
    service.update(nullptr, QString(), word(7));
    QCoreApplication::processEvents();
    EXPECT_FALSE(shown().isValid());
    // The service is not told of the change; it finds the picture because it reads the shown
    // screen's number at each lookup.
    showScreen(3);
    EXPECT_EQ(service.pdfPictureWidget(), &picture);
}

TEST_F(PdfViewerTest, APageWithoutItsImageEmptiesThePicture)
{
    writeSettings(PageTag, "3/picture1");
    PdfViewerService service;
    writePage(1, Qt::red);
    showScreen(3);
    service.update(nullptr, QString(), word(1));
    QCoreApplication::processEvents();
    // Makes sure there was a picture to empty; without it the last check would also pass if
    // nothing had ever been painted.
    ASSERT_EQ(shown(), QColor(Qt::red));
    service.update(nullptr, QString(), word(2));
    EXPECT_FALSE(shown().isValid());
}

TEST_F(PdfViewerTest, ThePageFolderIsMadeForItsOwnerToWrite)
{
    writeSettings(PageTag, "3/picture1");
    // An existing folder would keep its mode, and the checks below would say nothing about the
    // service.
    ASSERT_FALSE(QFileInfo::exists(PdfViewerService::pageFolder()));
    {
        // With an open mask a plain mkpath() would leave the folder writable for all, so the
        // closed mode seen below must come from the service. The block ends before the checks so
        // that the mask is restored.
        const OpenUmask openUmask;
        PdfViewerService made;
    }
    const QFile::Permissions permissions = QFileInfo(PdfViewerService::pageFolder()).permissions();
    EXPECT_TRUE(permissions & QFile::WriteOwner);
    EXPECT_FALSE(permissions & (QFile::WriteGroup | QFile::WriteOther));

    // A folder that is there already is left as it is.
    QFile::setPermissions(PdfViewerService::pageFolder(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Had this service set the mode again, read permission for group and others would be back.
    PdfViewerService again;
    EXPECT_EQ(QFileInfo(PdfViewerService::pageFolder()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
              QFile::Permissions());
}

} // namespace
