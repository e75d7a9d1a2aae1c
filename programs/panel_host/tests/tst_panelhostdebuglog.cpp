// The debug log of the host's runs: with debugging off nothing is written,
// neither into the project nor into the working folder.
#include "hostrun.h"
#include "inprocesshost.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtDebug>

#include <gtest/gtest.h>

namespace {

// The process works in `folder` while this lives.
class WorkingFolder
{
public:
    explicit WorkingFolder(const QString &folder) : m_previous(QDir::currentPath()) { QDir::setCurrent(folder); }
    ~WorkingFolder() { QDir::setCurrent(m_previous); }

private:
    QString m_previous;
};

} // namespace

TEST(PanelHostDebugLog, AfterARunThatLoggedARunWithoutDebuggingWritesNothing)
{
    QTemporaryDir work;
    ASSERT_TRUE(work.isValid());
    WorkingFolder inside(work.path());
    {
        // Debugging on, with im_b as the backup tag: the run logs.
        SampleProject logging(SampleProject::NoDevice, {{"debug_enable", "true"}, {"debug_backup_tag", "7"}});
        ASSERT_TRUE(logging.isValid()) << qPrintable(logging.error());
        InProcessHost host(logging);
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        qWarning("into the debug log");
        host.shutDown();
        EXPECT_FALSE(QDir(logging.app().filePath(QStringLiteral("debug"))).entryList(QDir::Files).isEmpty());
    }
    {
        SampleProject quiet(SampleProject::NoDevice);
        ASSERT_TRUE(quiet.isValid()) << qPrintable(quiet.error());
        InProcessHost host(quiet);
        ASSERT_TRUE(host.start()) << qPrintable(host.err());
        qWarning("with debugging off");
        host.shutDown();
        EXPECT_FALSE(QFileInfo::exists(quiet.app().filePath(QStringLiteral("debug"))));
    }
    qWarning("after both runs");
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
}
