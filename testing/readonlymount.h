#ifndef READONLYMOUNT_H
#define READONLYMOUNT_H

#include <QString>
#include <QStringList>

// A folder of the test's own on a real read-only mount. The test runs
// again, alone, in a child of its binary inside a user and mount namespace
// of its own (`unshare -Urm`), where the folder is bound onto itself and
// remounted read-only; nothing outside the namespace sees the mount, and
// it goes with the child. A test is written in two halves:
//
//     if (ReadOnlyMount::inChild()) { ...work on ReadOnlyMount::folder()...; return; }
//     const ReadOnlyMount::Run run = ReadOnlyMount::runThisTest(folder);
//     if (!run.skipReason.isEmpty()) GTEST_SKIP() << qPrintable(run.skipReason);
//
// Where the machine allows no such namespace, the run says why.
namespace ReadOnlyMount {

struct Run
{
    // Empty when the child ran.
    QString skipReason;
    // The child's exit code: 0 when its half of the test passed.
    int exitCode = -1;
    QString out;
    QString err;
};

// Whether this process is the child, and the folder that is read-only in it.
bool inChild();
QString folder();
// A value the parent passed to the child (see runThisTest).
QString passed(const QString &name);
// In the child: turns another folder of the test's own read-only, or
// writable again, as a storage that changes under the runtime; false when
// the mount refused.
bool setReadOnly(const QString &folder, bool readOnly);

// Runs the current test again in the namespace with `folder` read-only,
// with `values` (name=value) for the child's passed(). Waits up to
// `timeoutMs` for the child.
Run runThisTest(const QString &folder, const QStringList &values = {}, int timeoutMs = 60000);

} // namespace ReadOnlyMount

#endif // READONLYMOUNT_H
