// hmi_designer_formcheck run as a user runs it.
#include "filetesting.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What one run left behind. The status stays -1 when the program did not end by itself in time,
// did not start or crashed, which keeps these cases apart from the exit codes 0 and 1 the tests
// expect.
struct CheckRun
{
    int status = -1;
    QString errors;
    QString output;
};

// Runs the check with its home folder in `home`, in the working folder
// `workingFolder` (the test's own when empty).
CheckRun runFormCheck(const QStringList &arguments, const QString &home, const QString &workingFolder = QString())
{
    QProcess process;
    process.setWorkingDirectory(workingFolder);
    // The tool inherits the test's environment, and just the entries that matter here are changed.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home);
    // With this variable set, settings would go to the folder it names and not below the given
    // home, and the look into the home folder would miss them.
    environment.remove(QStringLiteral("XDG_CONFIG_HOME"));
    // Lets the tool create its widgets on a machine without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral(HMI_DESIGNER_FORMCHECK), arguments);
    CheckRun run;
    // The wait also fails when the program could not be started. The second wait after kill() lets
    // the process end before its QProcess object is destroyed; the result then carries -1 and
    // empty texts.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished();
        return run;
    }
    // An exit code means something only after a normal exit, so a crash is reported as -1.
    run.status = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(process.readAllStandardError());
    run.output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return run;
}

// Opening for writing alone empties an existing file, so a second call for the same path replaces
// the contents. The file is closed when the function returns, which puts the bytes on disk before
// a tool is started.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

QStringList filesUnder(const QString &folder)
{
    QStringList files;
    // The hidden flag matters twice: it lists files whose names start with a dot and lets the
    // iterator go down into folders such as .config. Empty folders do not show up in the result.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    return files;
}

} // namespace

TEST(FormCheck, WritesTheFormBackOverItselfAndNothingIntoTheHomeFolder)
{
    QTemporaryDir dir;
    const QString home = dir.filePath(QStringLiteral("home"));
    ASSERT_TRUE(QDir().mkpath(home));
    const QString form = dir.filePath(QStringLiteral("screen.ui"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_SAMPLE_SCREEN_FORM), form));

    // Input and output are the same path, so the form has to be read completely before the file is
    // replaced.
    CheckRun run = runFormCheck({form, form}, home);
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    const QByteArray written = fileBytes(form);
    EXPECT_TRUE(written.contains("<ui")) << written.left(200).constData();
    EXPECT_TRUE(written.contains("KLamp"));
    // Without a second argument the tool only reads. This run shows that the text it wrote is a
    // form it can open again.
    run = runFormCheck({form}, home);
    EXPECT_EQ(run.status, 0) << qPrintable(run.errors);
    // Looked at last, so it covers both runs.
    EXPECT_EQ(filesUnder(home), QStringList());
}

TEST(FormCheck, AFailedRunLeavesTheOutputAsItWas)
{
    QTemporaryDir dir;
    const QString home = dir.path();
    const QString notAForm = dir.filePath(QStringLiteral("broken.ui"));
    const QString output = dir.filePath(QStringLiteral("out.ui"));
    QFile broken(notAForm);
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    // Cut off in the middle of a tag, so the text cannot be parsed as a form.
    broken.write("<ui version=\"4.0\"><widget class=");
    broken.close();
    QFile kept(output);
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.write("kept");
    kept.close();

    CheckRun run = runFormCheck({notAForm, output}, home);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(QLatin1String("cannot open the form"))) << qPrintable(run.errors);
    // The old bytes are still there, so the output was not opened for writing before the form had
    // been read.
    EXPECT_EQ(fileBytes(output), QByteArray("kept"));

    // Here the form is good and the output is the problem: its folder does not exist, and the tool
    // is expected to report that and not to create it.
    const QString unwritable = dir.filePath(QStringLiteral("no/such/folder/out.ui"));
    run = runFormCheck({QStringLiteral(HMI_SAMPLE_SCREEN_FORM), unwritable}, home);
    EXPECT_EQ(run.status, 1);
    EXPECT_TRUE(run.errors.contains(QStringLiteral("cannot write %1").arg(unwritable))) << qPrintable(run.errors);
    EXPECT_FALSE(QFile::exists(unwritable));
}

// A tool never asks: a resource file the form names but nobody can find is
// reported and the form is still checked. Resource files are looked for
// beside the form, wherever the check runs.
TEST(FormCheck, ResourcesAreLookedForBesideTheFormAndAMissingOneIsReported)
{
    QTemporaryDir dir;
    const QString forms = dir.filePath(QStringLiteral("forms"));
    ASSERT_TRUE(QDir().mkpath(forms + QStringLiteral("/images")));
    writeFile(forms + QStringLiteral("/images/found.qrc"), "<RCC><qresource prefix=\"/\"/></RCC>\n");
    QByteArray sample = fileBytes(QStringLiteral(HMI_SAMPLE_SCREEN_FORM));
    ASSERT_TRUE(sample.contains("</ui>"));

    // Both locations are relative. The run's working folder is the parent of the form's folder and
    // has no images folder, so found.qrc can be found only by starting from the form.
    const struct
    {
        const char *location;
        bool reported;
    } cases[] = {{"images/found.qrc", false}, {"images/missing.qrc", true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.location);
        const QString form = forms + QStringLiteral("/screen.ui");
        // The replacement works on a copy of the sample, so the second case starts from the
        // unchanged text again and does not carry the first case's resource.
        writeFile(form, QByteArray(sample).replace(
                            "</ui>", "<resources><include location=\"" + QByteArray(c.location) + "\"/></resources></ui>"));
        const CheckRun run = runFormCheck({form}, dir.path(), dir.path());
        // A missing resource is a message and not a failure: both cases end with 0, and the
        // listing of the controls is still printed.
        ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
        EXPECT_TRUE(run.output.contains(QLatin1String("alarm: KLamp"))) << qPrintable(run.output);
        EXPECT_EQ(run.errors.contains(QLatin1String("missing.qrc")), c.reported) << qPrintable(run.errors);
    }
}
