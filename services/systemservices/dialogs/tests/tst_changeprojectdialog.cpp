// The project-change dialog offscreen: the packages of the FTP project
// folder, the check of a chosen package, and its hand-over to the host.
#include "changeprojectdialog.h"
#include "ksetting.h"
#include "memoryfram.h"
#include "messageboxrecorder.h"
#include "projectpackage.h"
#include "rootfolder.h"
#include "tempappdir.h"
#include "waituntil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <QtEndian>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Counts the update events the application object receives.
class UpdateEvents : public QObject
{
public:
    // A filter on the application object sees the events of other objects too, hence the test of
    // the receiver in eventFilter(). Returning false there lets each event go on to its target.
    UpdateEvents() { qApp->installEventFilter(this); }
    ~UpdateEvents() override { qApp->removeEventFilter(this); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == qApp && event->type() == ChangeProjectDialog::UpdateEventType)
            ++count;
        return false;
    }
    int count = 0;
};

// A package: the 36-byte header (type, version, offset, length, checksum,
// model), then the data.
QByteArray package(const QByteArray &data, qint32 type = 0, int checksumError = 0)
{
    // The checksum error is added to the header field alone, so a package built with 1 has intact
    // data and a correct length but fails the byte sum.
    quint32 sum = 0;
    for (char byte : data)
        sum += quint8(byte);
    QByteArray header(ProjectPackage::HeaderSize, '\0');
    qToLittleEndian(type, header.data());
    qToLittleEndian(qint32(2001), header.data() + 4);
    qToLittleEndian(qint32(ProjectPackage::HeaderSize), header.data() + 8);
    qToLittleEndian(qint32(data.size()), header.data() + 12);
    qToLittleEndian(sum + quint32(checksumError), header.data() + 16);
    // Six bytes replace six, which keeps the header at its 36 bytes.
    header.replace(20, 6, "TK6070");
    return header + data;
}

// Gives each test a temporary root with three ".wxn" files, of which one is sound, and a dialog
// that has finished listing them. The helpers select by file name and click by object name, as an
// operator would.
class ChangeProjectTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBoxRecorder::install();
        MessageBoxRecorder::clear();
        // Must come before the dialog is created, since its constructor asks for the project
        // folder and lists it at once.
        RootFolder::setRoot(root.path());
        ASSERT_TRUE(QDir().mkpath(folder()));
        // 5000 bytes of 0xfe sum to 5000 * 254 = 1270000; a check that read the bytes as signed
        // would get another sum and refuse the file.
        write("line.wxn", package(QByteArray(5000, '\xfe')));
        write("damaged.wxn", package("abc", 0, 1));
        write("firmware.wxn", package("abc", 1));
        write("notes.txt", "not a package");
        // A folder with a package's name, to show that the extension alone does not get an entry
        // listed.
        ASSERT_TRUE(QDir().mkpath(folder() + "/sub.wxn"));
        dialog = std::make_unique<ChangeProjectDialog>();
        // The file system model reads the folder in the background, so its rows appear some time
        // after construction.
        ASSERT_TRUE(waitUntil([this] { return rows() == 3; })) << rows();
    }
    void TearDown() override
    {
        // The dialog goes first, while the settings and the temporary root it was built on are
        // still in place. The properties belong to the application object and would otherwise leak
        // into the next test.
        dialog.reset();
        KSetting::drop();
        RootFolder::setRoot(savedRoot);
        qApp->setProperty("LocalUpdatePath", QVariant());
        qApp->setProperty("isExit", QVariant());
    }

    QString folder() const { return root.path() + "/ftp/project"; }
    void write(const QString &name, const QByteArray &bytes) const
    {
        QFile file(folder() + '/' + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    int rows() const { return dialog->model()->rowCount(dialog->view()->rootIndex()); }
    void choose(const QString &name) const
    {
        const QModelIndex index = dialog->model()->index(folder() + '/' + name);
        // Selects the whole row and drops the earlier choice, so exactly one file is chosen.
        dialog->view()->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    void press(const char *button) const
    {
        QTest::mouseClick(dialog->findChild<QPushButton *>(button), Qt::LeftButton);
        // No event loop runs in most tests, so the event the dialog posts is delivered here,
        // before the caller looks at the count.
        QCoreApplication::sendPostedEvents(qApp);
    }

    // Initialised with the fixture, before SetUp() puts the temporary root in place, so it holds
    // the value to restore.
    const QString savedRoot = qEnvironmentVariable("HMI_ROOT_DIR");
    QTemporaryDir root;
    TempAppDir app;
    MemoryFram fram;
    UpdateEvents events;
    std::unique_ptr<ChangeProjectDialog> dialog;
};

} // namespace

TEST_F(ChangeProjectTest, OnlyPackageFilesAreListed)
{
    QStringList names;
    for (int row = 0; row < rows(); ++row)
        names << dialog->model()->index(row, 0, dialog->view()->rootIndex()).data().toString();
    // Sorted so that the test does not depend on the model's row order.
    names.sort();
    EXPECT_EQ(names, (QStringList{"damaged.wxn", "firmware.wxn", "line.wxn"}));
    EXPECT_TRUE(dialog->windowFlags() & Qt::FramelessWindowHint);
}

TEST_F(ChangeProjectTest, ASoundPackageIsHandedToTheHostEachTimeChangeIsPressed)
{
    // With an empty selection the slot returns before it sets the property or posts an event.
    press("pushButton_change");
    EXPECT_EQ(events.count, 0) << "nothing chosen";
    choose("line.wxn");
    press("pushButton_change");
    // The first press neither closes the dialog nor clears the selection, so the second posts
    // another event for the same file.
    press("pushButton_change");
    EXPECT_EQ(events.count, 2);
    EXPECT_EQ(qApp->property("LocalUpdatePath").toString(), folder() + "/line.wxn");
    EXPECT_TRUE(MessageBoxRecorder::requests().isEmpty());
}

TEST_F(ChangeProjectTest, ThePressBeepAsksTheStandInFramNotAFileOne)
{
    // The beep hangs on the button's pressed signal, so one click exercises both the sound and the
    // close slot.
    press("pushButton_close");
    EXPECT_FALSE(QFileInfo::exists(app.filePath("reserve/fram")));
}

TEST_F(ChangeProjectTest, DamagedAndForeignPackagesAreRefusedWithAMessage)
{
    const struct
    {
        // The two texts tell the refusals apart: the first file has the right type but a checksum
        // off by 1, the second fails on its type field before its sum is looked at.
        const char *name;
        const char *text;
    } cases[] = {{"damaged.wxn", "The package is damaged."}, {"firmware.wxn", "The file is no project package."}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        MessageBoxRecorder::clear();
        choose(c.name);
        press("pushButton_change");
        EXPECT_EQ(events.count, 0);
        // The property stays unset, not merely empty, because the slot returns before setting it.
        EXPECT_FALSE(qApp->property("LocalUpdatePath").isValid());
        ASSERT_EQ(MessageBoxRecorder::requests().size(), 1);
        EXPECT_EQ(MessageBoxRecorder::requests().first().text, c.text);
    }
}

TEST_F(ChangeProjectTest, ExecEndsWithOneOnCloseAndWithZeroWhenTheHostExits)
{
    // Fires inside the loop of exec(), which blocks this test until the click sets the flag.
    QTimer::singleShot(50, [this] { QTest::mouseClick(dialog->findChild<QPushButton *>("pushButton_close"), Qt::LeftButton); });
    EXPECT_EQ(dialog->exec(), 1);
    QTimer::singleShot(50, [] { qApp->setProperty("isExit", true); });
    // A posted event wakes the loop after the property is set.
    QTimer::singleShot(80, [] { QCoreApplication::postEvent(qApp, new QEvent(QEvent::User)); });
    // The same dialog runs a second time; this works because exec() resets the flag the first run
    // left at 1.
    EXPECT_EQ(dialog->exec(), 0);
}
