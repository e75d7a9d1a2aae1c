/*
 * Restarts the current test in a child process whose folder is mounted read-only, and gives the
 * parent the child's exit code and output. The environment carries the state across: one variable
 * holds the folder and marks the child, prefixed ones hold the caller's values. runThisTest()
 * belongs to the parent, setReadOnly() to the child.
 */
#include "readonlymount.h"

#include <QCoreApplication>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

const char FolderVariable[] = "HMI_READONLY_MOUNT";
const char PassedPrefix[] = "HMI_READONLY_PASSED_";

// Binds the folder onto itself, makes that mount read-only, then runs the
// rest of the arguments.
const char MountScript[] =
    "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" && shift && exec \"$@\"";

// Why no user and mount namespace can be made here; empty when one can.
QString namespaceRefusal()
{
    // Probed once per process; later calls reuse the answer, refusal included.
    static const QString refusal = [] {
        QProcess probe;
        probe.start(QStringLiteral("unshare"), {QStringLiteral("-Urm"), QStringLiteral("true")});
        if (!probe.waitForFinished(20000)) {
            probe.kill();
            probe.waitForFinished();
            return QStringLiteral("unshare -Urm did not run: %1").arg(probe.errorString());
        }
        if (probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
            return QStringLiteral("no user and mount namespace on this machine: %1")
                .arg(QString::fromLocal8Bit(probe.readAllStandardError()).trimmed());
        return QString();
    }();
    return refusal;
}

} // namespace

namespace ReadOnlyMount {

bool inChild()
{
    return qEnvironmentVariableIsSet(FolderVariable);
}

QString folder()
{
    return qEnvironmentVariable(FolderVariable);
}

QString passed(const QString &name)
{
    return qEnvironmentVariable((PassedPrefix + name).toLocal8Bit().constData());
}

bool setReadOnly(const QString &folder, bool readOnly)
{
    if (!inChild())
        return false;
    // Folders already bound onto themselves. A remount needs a mount point, so the first call
    // binds and later ones only switch the mode, without stacking another mount.
    static QStringList bound;
    const auto mount = [](const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("mount"), arguments);
        return process.waitForFinished(20000) && process.exitStatus() == QProcess::NormalExit
               && process.exitCode() == 0;
    };
    if (!bound.contains(folder)) {
        if (!mount({QStringLiteral("--bind"), folder, folder}))
            return false;
        bound << folder;
    }
    return mount({QStringLiteral("-o"), readOnly ? QStringLiteral("remount,bind,ro") : QStringLiteral("remount,bind,rw"),
                  folder});
}

Run runThisTest(const QString &folder, const QStringList &values, int timeoutMs)
{
    Run run;
    run.skipReason = namespaceRefusal();
    if (!run.skipReason.isEmpty())
        return run;
    // There is a current test only while one runs, so the call has to come from a test's body or
    // fixture.
    const ::testing::TestInfo *test = ::testing::UnitTest::GetInstance()->current_test_info();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FolderVariable), folder);
    // Split at the first '=' only: "mode=a=b" reaches the child as passed("mode") == "a=b".
    for (const QString &value : values)
        environment.insert(PassedPrefix + value.section(QLatin1Char('='), 0, 0), value.section(QLatin1Char('='), 1));
    QProcess child;
    child.setProcessEnvironment(environment);
    // The second "sh" becomes $0 of the script and the folder $1; after the shift, "$@" is the
    // test binary with its options. The explicit repeat and shuffle options override settings
    // inherited through GoogleTest's environment variables.
    child.start(QStringLiteral("unshare"),
                {QStringLiteral("-Urm"), QStringLiteral("sh"), QStringLiteral("-c"), QString::fromLatin1(MountScript),
                 QStringLiteral("sh"), folder, QCoreApplication::applicationFilePath(),
                 QStringLiteral("--gtest_filter=%1.%2").arg(test->test_suite_name(), test->name()),
                 QStringLiteral("--gtest_repeat=1"), QStringLiteral("--gtest_shuffle=0")});
    if (!child.waitForFinished(timeoutMs)) {
        child.kill();
        child.waitForFinished();
    }
    // -1 stands for a crash or the kill above; what the child printed until then is still
    // collected.
    run.exitCode = child.exitStatus() == QProcess::NormalExit ? child.exitCode() : -1;
    run.out = QString::fromLocal8Bit(child.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(child.readAllStandardError());
    return run;
}

} // namespace ReadOnlyMount
