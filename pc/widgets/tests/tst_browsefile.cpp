// The file browser and its file segment, offscreen; another process reads
// the segment or makes one of its own. Each test has a segment key of its
// own, so that tests running at once never share one.
#include "browsefile.h"
#include "filesegment.h"
#include "messageboxrecorder.h"
#include "peerprocess.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QImage>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUuid>

#include <gtest/gtest.h>

namespace {

QString uniqueKey()
{
    return QStringLiteral("hmi_test_segment_") + QUuid::createUuid().toString(QUuid::Id128);
}

// An empty path tells of a failed write. The file is closed, and so flushed, before the caller
// gets the path.
QString writeFile(const QTemporaryDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return path;
}

// What another process reads from the segment: size, sum, name (hex of
// its 248 bytes) and the SHA-1 of the content.
QMap<QString, QString> readByPeer(const QString &key)
{
    // A peer that fails or takes longer than 10 seconds gives an empty map, so that the
    // comparisons of the callers fail on an empty string and the test does not hang.
    QProcess peer;
    peer.start(QStringLiteral(HMI_FILE_SEGMENT_PEER), {"read", key});
    QMap<QString, QString> fields;
    if (!peer.waitForFinished(10000) || peer.exitCode() != 0)
        return fields;
    // Only the first space splits a line: "size 300" becomes the field size with the value 300.
    for (const QString &line : QString::fromLatin1(peer.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts))
        fields.insert(line.section(' ', 0, 0), line.section(' ', 1));
    return fields;
}

QString sha1(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex());
}

} // namespace

// 131072 bytes, 128 times 1024, is the last size taken and 131073 the first refused. A missing
// file is reported as a bad size, not as one that cannot be read.
TEST(FileSegment, LoadsFilesOfOneByteTo128KiBAndRefusesOthers)
{
    QTemporaryDir dir;
    FileSegment segment(uniqueKey());
    ASSERT_TRUE(segment.isAttached());
    const QByteArray largest(131072, 'x');
    EXPECT_EQ(segment.load(writeFile(dir, "largest.pic", largest)), FileSegment::Loaded);
    EXPECT_EQ(segment.load(writeFile(dir, "one.pic", "a")), FileSegment::Loaded);
    EXPECT_EQ(segment.load(writeFile(dir, "over.pic", QByteArray(131073, 'x'))), FileSegment::BadSize);
    EXPECT_EQ(segment.load(writeFile(dir, "empty.pic", QByteArray())), FileSegment::BadSize);
    EXPECT_EQ(segment.load(dir.filePath(QStringLiteral("missing.pic"))), FileSegment::BadSize);
    EXPECT_EQ(FileSegment::errorText(FileSegment::BadSize),
              QStringLiteral("Invalid File Size(0 < valid size <= 128KB)!"));
    EXPECT_EQ(FileSegment::errorText(FileSegment::NotAttached), QStringLiteral("Internal Error!"));
    EXPECT_EQ(FileSegment::errorText(FileSegment::CannotRead), QStringLiteral("failed to open file"));
}

TEST(FileSegment, AnotherProcessReadsTheHeadAndTheContent)
{
    QTemporaryDir dir;
    const QString key = uniqueKey();
    FileSegment segment(key);
    // Bytes of 255 show that the sum adds them unsigned and keeps 16 bits: 300 times 255 is 76500,
    // and less 65536 that leaves 10964. Signed bytes would give 65236.
    const QByteArray ones(300, char(0xFF));
    ASSERT_EQ(segment.load(writeFile(dir, "screen.dis", ones)), FileSegment::Loaded);
    QMap<QString, QString> read = readByPeer(key);
    EXPECT_EQ(read.value("size"), QStringLiteral("300"));
    EXPECT_EQ(read.value("sum"), QStringLiteral("10964"));  // 76500 modulo 65536
    // The whole field is compared, so the zeros after the name count too.
    EXPECT_EQ(read.value("name"), QString::fromLatin1(QByteArray("screen.dis").leftJustified(248, '\0').toHex()));
    EXPECT_EQ(read.value("content"), sha1(ones));

    // A name longer than its field keeps its first 248 bytes, unterminated.
    const QString longName = QString(251, QLatin1Char('n')) + QStringLiteral(".cat");
    ASSERT_EQ(segment.load(writeFile(dir, longName, "abc")), FileSegment::Loaded);
    read = readByPeer(key);
    EXPECT_EQ(read.value("name"), QString::fromLatin1(QByteArray(248, 'n').toHex()));
    EXPECT_EQ(read.value("size"), QStringLiteral("3"));
    EXPECT_EQ(read.value("sum"), QString::number('a' + 'b' + 'c'));
}

// A kernel attribute file says it holds a page and reads a line: a read
// shorter than the file's size fails, and the segment keeps the last file.
TEST(FileSegment, AReadShorterThanTheFileLeavesTheSegmentAsItWas)
{
    const QString shortReading = QStringLiteral("/sys/devices/system/cpu/online");
    // Where the file is missing its size is 0, and there is nothing to test.
    if (QFileInfo(shortReading).size() <= 0)
        GTEST_SKIP() << "no sysfs attribute file that reads short";
    QTemporaryDir dir;
    const QString key = uniqueKey();
    FileSegment segment(key);
    // A first good load gives the segment something to lose.
    ASSERT_EQ(segment.load(writeFile(dir, "kept.pic", "abc")), FileSegment::Loaded);
    EXPECT_EQ(segment.load(shortReading), FileSegment::CannotRead);
    const QMap<QString, QString> read = readByPeer(key);
    EXPECT_EQ(read.value("size"), QStringLiteral("3"));
    EXPECT_EQ(read.value("name"), QString::fromLatin1(QByteArray("kept.pic").leftJustified(248, '\0').toHex()));
    EXPECT_EQ(read.value("content"), sha1("abc"));
}

// With 256 bytes taken by the head, a segment of 1000 has room for 744 bytes of content. A file of
// 1000 is refused although its size alone would be valid, and one of 744 fits to the byte.
TEST(FileSegment, ASegmentAnotherProcessMadeTooSmallIsNotWritten)
{
    QTemporaryDir dir;
    const QString key = uniqueKey();
    PeerProcess holder(QStringLiteral(HMI_FILE_SEGMENT_PEER), {"create", key, "1000"});
    holder.setReadyLine(QRegularExpression(QStringLiteral("^ready$")));
    // The peer has to hold its segment before FileSegment is made, or FileSegment would not meet
    // the small one.
    ASSERT_TRUE(holder.start()) << qPrintable(holder.lastError());
    FileSegment segment(key);
    ASSERT_TRUE(segment.isAttached());
    EXPECT_EQ(segment.load(writeFile(dir, "big.pic", QByteArray(1000, 'x'))), FileSegment::NotAttached);
    EXPECT_EQ(segment.load(writeFile(dir, "fits.pic", QByteArray(744, 'y'))), FileSegment::Loaded);
    EXPECT_EQ(readByPeer(key).value("size"), QStringLiteral("744"));
}

// Gives each test a dialog on a folder of five files, one for each filter and one, e.txt, that no
// filter covers. Message boxes are answered by MessageBoxRecorder, whose static state outlasts a
// test, so it is cleared before each one and its answer is put back afterwards.
class BrowseFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxRecorder::install();
        MessageBoxRecorder::clear();
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"a.pic", "b.dis", "c.cat", "d.7c", "e.txt"})
            ASSERT_FALSE(writeFile(dir, QLatin1String(name), "data").isEmpty());
        dialog = new BrowseFile(nullptr, dir.path(), key);
    }
    void TearDown() override
    {
        delete dialog.data();
        MessageBoxRecorder::setAnswer(QMessageBox::NoButton);
    }

    QPushButton *button(const char *name) const { return dialog->findChild<QPushButton *>(QLatin1String(name)); }
    QTreeView *tree() const { return dialog->findChild<QTreeView *>(QStringLiteral("treeView")); }

    // Selects the entry `name` of the folder once the model has read it.
    bool select(const QString &name)
    {
        // The cast needs the view to use the file system model directly, with no proxy between.
        auto *model = static_cast<QFileSystemModel *>(tree()->model());
        const QModelIndex index = model->index(dir.filePath(name));
        // The model reads folders in the background, so callers try again through qWaitFor() until
        // the index is valid.
        if (!index.isValid())
            return false;
        tree()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        return true;
    }

    QTemporaryDir dir;
    const QString key = uniqueKey();
    // A QPointer, since the dialog is deleted when it closes after a load: the pointer turns null
    // then, which tests check, and TearDown() deletes null without effect.
    QPointer<BrowseFile> dialog;
};

TEST_F(BrowseFileTest, TheFormHasItsControlsAndOkIsTheDefault)
{
    EXPECT_EQ(dialog->objectName(), QStringLiteral("BrowseFile"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Browse File"));
    EXPECT_EQ(dialog->size(), QSize(544, 300));
    EXPECT_TRUE(dialog->isModal());
    for (const char *name : {"pushButton_pic", "pushButton_dis", "pushButton_cat", "pushButton_7c"})
        EXPECT_TRUE(button(name) && button(name)->isCheckable()) << name;
    EXPECT_TRUE(button("pushButton_ok")->isDefault());
    EXPECT_FALSE(button("btnHexview")->isDefault());
    EXPECT_TRUE(dialog->nameFilters().isEmpty());
}

TEST_F(BrowseFileTest, FiltersFollowTheButtonsInTheirOrder)
{
    // Grabbed before the click, to be compared with the pressed look after it.
    const QImage untoggled = button("pushButton_dis")->grab().toImage();
    button("pushButton_dis")->click();
    EXPECT_NE(button("pushButton_dis")->grab().toImage(), untoggled) << "a toggled filter looks pressed";
    button("pushButton_pic")->click();
    EXPECT_EQ(dialog->nameFilters(), QStringList({"*.dis", "*.pic"}));
    button("pushButton_7c")->click();
    button("pushButton_cat")->click();
    // The list keeps one fixed order whatever the order of clicks: 7c and cat were clicked last
    // and come first.
    EXPECT_EQ(dialog->nameFilters(), QStringList({"*.7c", "*.cat", "*.dis", "*.pic"}));
    for (const char *name : {"pushButton_dis", "pushButton_pic", "pushButton_7c", "pushButton_cat"})
        button(name)->click();
    EXPECT_TRUE(dialog->nameFilters().isEmpty());
}

TEST_F(BrowseFileTest, TheKeysToggleTheFiltersOnlyInTheDialog)
{
    dialog->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog.data()));
    // The tree gets the keys here, and a filter button further down, so the keys have to work
    // wherever the focus is in the dialog; Shift with 7 counts as 7.
    QTest::keyClick(tree(), Qt::Key_D);
    QTest::keyClick(tree(), Qt::Key_7, Qt::ShiftModifier);
    EXPECT_EQ(dialog->nameFilters(), QStringList({"*.7c", "*.dis"}));
    EXPECT_TRUE(button("pushButton_dis")->isChecked());
    QTest::keyClick(button("pushButton_dis"), Qt::Key_P);
    EXPECT_TRUE(button("pushButton_pic")->isChecked());

    // Another window of the process types its own 7 and C.
    QLineEdit other;
    other.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&other));
    // Keys that worked for the whole application could take the text away from the line edit and
    // change the filters.
    QTest::keyClicks(&other, QStringLiteral("7c"));
    EXPECT_EQ(other.text(), QStringLiteral("7c"));
    EXPECT_EQ(dialog->nameFilters(), QStringList({"*.7c", "*.dis", "*.pic"}));
}

TEST_F(BrowseFileTest, OkAsksThenLoadsTheSelectedFileAndCloses)
{
    // qWaitFor() runs the event loop, which the model needs to deliver what it has read.
    ASSERT_TRUE(QTest::qWaitFor([&] { return select(QStringLiteral("b.dis")); }, 5000));
    MessageBoxRecorder::setAnswer(QMessageBox::Cancel);
    button("pushButton_ok")->click();
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
    EXPECT_EQ(MessageBoxRecorder::requests().first().title, QStringLiteral("Browse File"));
    EXPECT_EQ(MessageBoxRecorder::requests().first().text,
              QStringLiteral("Press OK to load %1").arg(dir.filePath(QStringLiteral("b.dis"))));
    EXPECT_EQ(MessageBoxRecorder::requests().first().defaultButton, QMessageBox::Cancel);
    // Cancel loads nothing. The 0 also proves that the peer could read the segment, as a failed
    // read would give an empty string.
    EXPECT_TRUE(readByPeer(key).value("size") == QStringLiteral("0"));

    MessageBoxRecorder::setAnswer(QMessageBox::Ok);
    button("pushButton_ok")->click();
    // The file holds the four bytes of "data".
    EXPECT_EQ(readByPeer(key).value("size"), QStringLiteral("4"));
    // A deferred delete waits for an event loop, and none runs here, so the pending ones are sent
    // by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull()) << "the dialog closes after the load";
}

TEST_F(BrowseFileTest, AnEmptyFileIsRefusedWithItsTextAndTheDialogStillCloses)
{
    ASSERT_FALSE(writeFile(dir, QStringLiteral("zero.pic"), QByteArray()).isEmpty());
    ASSERT_TRUE(QTest::qWaitFor([&] { return select(QStringLiteral("zero.pic")); }, 5000));
    MessageBoxRecorder::setAnswer(QMessageBox::Ok);
    button("pushButton_ok")->click();
    // The question comes first, the error second.
    ASSERT_EQ(MessageBoxRecorder::requests().size(), 2);
    EXPECT_EQ(MessageBoxRecorder::requests().at(1).title, QStringLiteral("Error"));
    EXPECT_EQ(MessageBoxRecorder::requests().at(1).text,
              QStringLiteral("Invalid File Size(0 < valid size <= 128KB)!"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(dialog.isNull());
}

// Both buttons act on the selected entry; with none, neither a question nor an error appears.
TEST_F(BrowseFileTest, WithoutASelectionNothingIsAsked)
{
    button("pushButton_ok")->click();
    button("btnHexview")->click();
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
    EXPECT_FALSE(dialog.isNull());
}
