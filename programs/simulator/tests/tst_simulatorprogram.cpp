// hmi_simulator run as a user runs it, in an application folder of its own
// made by the fixture builder, on the test's display or offscreen, its
// operator's steps played by HMI_SIMULATOR_SCRIPT.
#include "kpackageheader.h"
#include "waituntil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUdpSocket>

#include <gtest/gtest.h>

namespace {

// The longest a run may take before finish() kills it; the scripts' own waits must stay well
// below.
constexpr int RunTimeoutMs = 60000;
// Where the start screen shows the generator's rising word.
const QRect GeneratorDisplay(620, 300, 140, 60);
// A point of the start screen's "Coil DO1" button, whose face is orange.
const QPoint CoilButton(60, 50);

QString builtDrivers()
{
    return QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(QStringLiteral("drivers"));
}

// The sample's start screen with a display of the offline driver's first
// generator, "@inc1" on the Modbus link, added to its controls.
QByteArray generatorDescription()
{
    // An unreadable sample gives an empty description, which ShellFolder then reports as a failed
    // write.
    QFile sample(QStringLiteral(HMI_SAMPLE_PROJECT));
    if (!sample.open(QIODevice::ReadOnly))
        return QByteArray();
    // The description is JSON once its defines are filled in.
    QByteArray text = sample.readAll();
    // The port must match the MODBUS_PORT=1502 passed to the fixture builder, which fills in the
    // same define for the sample itself.
    text.replace("${MODBUS_PORT}", "1502");
    const QJsonObject description = QJsonDocument::fromJson(text).object();
    QJsonObject start;
    // The start screen is the one with id 1.
    for (const QJsonValue &screen : description.value("screens").toArray()) {
        if (screen.toObject().value("id").toInt() == 1)
            start = screen.toObject();
    }
    QJsonArray controls = start.value("controls").toArray();
    // The control's geometry is the very rectangle the tests cut from their screenshots, so moving
    // the display needs no second change.
    controls.append(QJsonObject{{"class", "KNumInputDisplay"},
                                {"name", "generatorWord"},
                                {"geometry", QJsonArray{GeneratorDisplay.x(), GeneratorDisplay.y(),
                                                        GeneratorDisplay.width(), GeneratorDisplay.height()}},
                                {"properties", QJsonObject{{"totalDigits", 5}, {"textAlign", "Center"}}},
                                {"tags", QJsonObject{{"tagID", "generator_rising"}}}});
    // toArray() gave a copy, so the longer list has to be put back into the screen.
    start.insert("controls", controls);
    // The tag's name is what the new control's tagID refers to, so the two must stay equal.
    const QJsonObject tag{{"id", 9901}, {"name", "generator_rising"}, {"link", 2}, {"type", 4}, {"address", "@inc1"}};
    // Holds just the new tag and the changed start screen; the sample's other screens come from
    // its own file, to which this is added.
    return QJsonDocument(QJsonObject{{"tags", QJsonArray{tag}}, {"screens", QJsonArray{start}}}).toJson();
}

// Runs the fixture builder; empty when it succeeded, else what it said.
QString makeFixture(const QStringList &arguments)
{
    QProcess builder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The builder needs no display, even where the shell under test uses a real one.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    builder.setProcessEnvironment(environment);
    builder.start(QStringLiteral(HMI_MAKE_FIXTURE), arguments);
    // The exit code means something only once the process has finished, so the wait is tested
    // first. The added words keep the result from being empty when the builder failed without
    // printing anything, since an empty string stands for success.
    if (!builder.waitForFinished(60000) || builder.exitCode() != 0)
        return QString::fromLocal8Bit(builder.readAllStandardError()) + QStringLiteral(" (fixture builder failed)");
    return QString();
}

// An application folder with the offline driver: the sample (with the
// generator's display) or, without `sample`, a project of one empty screen.
class ShellFolder
{
public:
    // A constructor cannot use gtest's ASSERT macros, so it stores what went wrong and stops.
    // Tests check error() before they use the folder.
    explicit ShellFolder(bool sample = true)
    {
        const QString app = appPath();
        QStringList arguments;
        if (sample) {
            QFile extra(m_dir.filePath(QStringLiteral("generator.json")));
            // Writing nothing counts as a failure too, which catches an empty description.
            if (!extra.open(QIODevice::WriteOnly) || extra.write(generatorDescription()) <= 0) {
                m_error = QStringLiteral("cannot write the generator's description");
                return;
            }
            // Closing flushes the file, which the builder reads from a process of its own.
            extra.close();
            arguments = QStringList{QStringLiteral(HMI_SAMPLE_PROJECT), app, QStringLiteral("-D"),
                                    QStringLiteral("MODBUS_PORT=1502"), QStringLiteral("--add"), extra.fileName()};
        } else {
            QFile plain(m_dir.filePath(QStringLiteral("plain.json")));
            // One white 800 by 480 screen named Plain with no controls. Its name in the log and
            // its lack of orange tell it from the sample.
            const QJsonObject screen{{"id", 1}, {"name", "Plain"}, {"width", 800}, {"height", 480},
                                     {"background", "#ffffff"}, {"controls", QJsonArray()}};
            if (!plain.open(QIODevice::WriteOnly)
                || plain.write(QJsonDocument(QJsonObject{{"screens", QJsonArray{screen}}}).toJson()) <= 0) {
                m_error = QStringLiteral("cannot write the plain description");
                return;
            }
            plain.close();
            arguments = QStringList{plain.fileName(), app};
        }
        m_error = makeFixture(arguments);
        if (!m_error.isEmpty())
            return;
        // The drivers are copied after the builder has made the application folder, and not at all
        // if it failed.
        QDir().mkpath(QDir(app).filePath(QStringLiteral("drivers")));
        for (const char *driver : {"liboffine.so", "libinternal.so", "libmb_tcp_slave_drv.so", "libtest_cnc_drv.so"}) {
            // A driver that was not built is passed over without an error; a test that needs it
            // fails later.
            const QString built = QDir(builtDrivers()).filePath(QLatin1String(driver));
            if (QFile::exists(built))
                QFile::copy(built, QDir(app).filePath(QStringLiteral("drivers/") + QLatin1String(driver)));
        }
    }

    QString error() const { return m_error; }
    // The application has a subfolder of its own, so screenshots, packages and descriptions lie
    // beside it and not among its files.
    QString appPath() const { return m_dir.filePath(QStringLiteral("app")); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

private:
    // Deletes the whole tree when the object goes, so a ShellFolder must outlive the shells
    // started in it.
    QTemporaryDir m_dir;
    QString m_error;
};

struct ShellRun
{
    // Stays -1 when the shell crashed, was killed or did not start, so a check for 0 also proves a
    // normal exit.
    int status = -1;
    QString output;
    QString errors;
    qint64 elapsedMs = 0;
};

// The shell started in `folder` (its application folder and working
// directory) with `arguments` and `script`.
void startShell(QProcess &shell, const ShellFolder &folder, const QStringList &arguments, const QString &script,
                const QMap<QString, QString> &extra = {})
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A display the test was given is used; without one the shell draws offscreen.
    if (!environment.contains(QStringLiteral("DISPLAY")))
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HMI_APP_DIR"), folder.appPath());
    // The single-instance lock and the shared segments of this test alone.
    environment.insert(QStringLiteral("TMPDIR"), folder.filePath(QString()));
    environment.insert(QStringLiteral("HMI_SIMULATOR_SCRIPT"), script);
    // Comes last, so a test's own variables win over those set above.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        environment.insert(it.key(), it.value());
    shell.setProcessEnvironment(environment);
    shell.setWorkingDirectory(folder.appPath());
    // Returns at once. A failed start shows up in finish(), whose wait then fails and leaves the
    // status at -1.
    shell.start(QStringLiteral(HMI_SIMULATOR), arguments);
}

ShellRun finish(QProcess &shell, const QElapsedTimer &clock)
{
    ShellRun run;
    if (!shell.waitForFinished(RunTimeoutMs)) {
        // A shell that hangs is killed and then waited for, so that no process outlives the test.
        shell.kill();
        shell.waitForFinished();
    } else if (shell.exitStatus() == QProcess::NormalExit) {
        run.status = shell.exitCode();
    }
    run.elapsedMs = clock.elapsed();
    // Gives only what has not been read yet: a test that has drained a channel while the shell ran
    // must keep that text itself.
    run.output = QString::fromLocal8Bit(shell.readAllStandardOutput());
    run.errors = QString::fromLocal8Bit(shell.readAllStandardError());
    return run;
}

ShellRun runShell(const ShellFolder &folder, const QStringList &arguments, const QString &script,
                  const QMap<QString, QString> &extra = {})
{
    QProcess shell;
    QElapsedTimer clock;
    // Started before the process, so the time includes the shell's start-up.
    clock.start();
    startShell(shell, folder, arguments, script, extra);
    return finish(shell, clock);
}

QImage region(const QString &file, const QRect &rect)
{
    return QImage(file).copy(rect);
}

bool isOrange(QRgb colour)
{
    // Ranges rather than one colour: 255,140,0 passes, white fails on its blue, and pure red on
    // its green.
    return qRed(colour) > 200 && qGreen(colour) > 100 && qGreen(colour) < 180 && qBlue(colour) < 80;
}

// A digest of the compiled screens below compile/, their names and bytes:
// what a package brings and a running project never writes.
QByteArray screensDigest(const QString &app)
{
    QCryptographicHash hash(QCryptographicHash::Sha1);
    QStringList files;
    QDirIterator it(QDir(app).filePath(QStringLiteral("compile/screens")), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // The order in which a directory is listed is not fixed, and the digest depends on it.
    files.sort();
    for (const QString &file : files) {
        // With the name in the hash, a renamed or added file changes the digest even if no bytes
        // differ. The names are full paths, so digests compare only within one application folder.
        hash.addData(file.toUtf8());
        QFile content(file);
        if (content.open(QIODevice::ReadOnly))
            hash.addData(content.readAll());
    }
    return hash.result();
}

// The sample packed as the editor packs it; a copy with one archive byte changed.
QString packSample(const ShellFolder &folder, QString *error)
{
    // The path is returned even when the builder failed, so callers check the error first. The
    // unpacked tree stays behind in "packed", where the test with the drivers folder picks it up.
    const QString package = folder.filePath(QStringLiteral("sample.wxn"));
    *error = makeFixture({QStringLiteral(HMI_SAMPLE_PROJECT), folder.filePath(QStringLiteral("packed")), QStringLiteral("-D"),
                          QStringLiteral("MODBUS_PORT=1502"), QStringLiteral("--package"), package});
    return package;
}

} // namespace

TEST(ShellProgram, OfflineShowsTheStartScreenWithTheGeneratorMovingAndExitsByItsExitAction)
{
    ShellFolder folder;
    ASSERT_TRUE(folder.error().isEmpty()) << qPrintable(folder.error());
    const QString first = folder.filePath("first.png");
    const QString second = folder.filePath("second.png");
    // The steps are separated by semicolons and run in order. The two shots are 1.5 seconds apart,
    // which gives the generator time to change its word.
    const ShellRun run = runShell(folder, {"-offline"},
                                  QStringLiteral("wait 1500;shot %1;wait 1500;shot %2;trigger Exit").arg(first, second));
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    EXPECT_TRUE(run.output.startsWith("e7904795\n")) << qPrintable(run.output);
    EXPECT_TRUE(run.errors.contains("showing screen Overview")) << qPrintable(run.errors);
    EXPECT_TRUE(QDir(folder.appPath()).exists("log"));
    const QImage shot(first);
    // A missing or unreadable file loads as a null image, and the checks on its size and pixels
    // would then tell little.
    ASSERT_FALSE(shot.isNull());
    EXPECT_GE(shot.width(), 800);
    EXPECT_GE(shot.height(), 480);
    // The button proves that the sample's controls were really drawn; the log line alone shows
    // only that the screen was chosen.
    EXPECT_TRUE(isOrange(shot.pixel(CoilButton))) << std::hex << shot.pixel(CoilButton);
    EXPECT_NE(region(first, GeneratorDisplay), region(second, GeneratorDisplay)) << "the generator's word moves";
}

TEST(ShellProgram, TestAndOpenFileShowTheSamplesStartScreenWithTheStatusBar)
{
    // The folder starts with the plain project, so an orange button in a later shot can come only
    // from the sample.
    ShellFolder folder(false);
    ASSERT_TRUE(folder.error().isEmpty()) << qPrintable(folder.error());
    QString error;
    const QString package = packSample(folder, &error);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    const QString plain = folder.filePath("plain.png");
    const QString tested = folder.filePath("test.png");
    const QString opened = folder.filePath("open.png");
    // "pick" names the package before Open File is triggered, so that the choice is ready when the
    // action asks for a file.
    const ShellRun run = runShell(
        folder, {"-offline"},
        QStringLiteral("wait 1000;shot %1;trigger Test;wait 1500;shot %2;pick %3;trigger Open File;wait 1500;shot %4;"
                       "trigger Exit")
            .arg(plain, tested, package, opened));
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    EXPECT_EQ(run.errors.count("showing screen Overview"), 2) << qPrintable(run.errors);
    // One status bar for each project shown: the plain one, Test's and the opened one. It fills
    // the bottom 24 rows of the panel, as 456 + 24 = 480.
    EXPECT_EQ(run.errors.count("status bar at 0,456 800 x 24"), 3) << qPrintable(run.errors);
    // The counterpart of the two checks that follow: before Test there is no orange at that point.
    EXPECT_FALSE(isOrange(QImage(plain).pixel(CoilButton)));
    EXPECT_TRUE(isOrange(QImage(tested).pixel(CoilButton)));
    EXPECT_TRUE(isOrange(QImage(opened).pixel(CoilButton)));
    // The package is the application folder's project now.
    EXPECT_TRUE(QFile::exists(QDir(folder.appPath()).filePath("compile/screens/2")));
}

TEST(ShellProgram, ADamagedPackageLeavesTheCompiledProjectAsItWas)
{
    ShellFolder folder(false);
    ASSERT_TRUE(folder.error().isEmpty()) << qPrintable(folder.error());
    QString error;
    const QString package = packSample(folder, &error);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    QFile file(package);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    // XOR with a value other than zero is sure to change the byte. The size stays the same, so the
    // damage shows in the checksum and not in the length.
    bytes[bytes.size() / 2] = char(bytes.at(bytes.size() / 2) ^ 0x5a);
    // Reading left the position at the end of the file, and without the seek the bytes would be
    // appended.
    file.seek(0);
    file.write(bytes);
    file.close();
    // Taken before the shell starts, to be compared with the folder it leaves.
    const QByteArray before = screensDigest(folder.appPath());
    // "answer OK" follows the trigger because the message it answers appears once the package has
    // been refused.
    const ShellRun run = runShell(folder, {"-offline"},
                                  QStringLiteral("wait 1000;pick %1;trigger Open File;answer OK;wait 500;trigger Exit")
                                      .arg(package));
    // A refused package is no failure of the shell, which runs on and leaves by its Exit action
    // with status 0.
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains("checksum")) << qPrintable(run.errors);
    EXPECT_EQ(screensDigest(folder.appPath()), before);
    // Screen 2 belongs to the sample; the plain project has just screen 1.
    EXPECT_FALSE(QFile::exists(QDir(folder.appPath()).filePath("compile/screens/2")));
    // The project there runs again.
    EXPECT_EQ(run.errors.count("showing screen Plain"), 2) << qPrintable(run.errors);
}

// A package that brings a driver of its own beside its project: the shell
// would load it as the application's. Refused by name, nothing installed.
TEST(ShellProgram, APackageWithADriversFolderInstallsNothing)
{
    ShellFolder folder(false);
    ASSERT_TRUE(folder.error().isEmpty()) << qPrintable(folder.error());
    QString error;
    // The package itself is not needed here, just the tree it was packed from, so the returned
    // path is dropped.
    packSample(folder, &error);
    ASSERT_TRUE(error.isEmpty()) << qPrintable(error);
    const QString packed = folder.filePath(QStringLiteral("packed"));
    ASSERT_TRUE(QDir().mkpath(packed + QStringLiteral("/drivers")));
    {
        // Named like a driver that the application folder already has, so that installing it would
        // overwrite that file and change its digest.
        QFile planted(packed + QStringLiteral("/drivers/libmb_tcp_slave_drv.so"));
        ASSERT_TRUE(planted.open(QIODevice::WriteOnly));
        planted.write("the package's own code");
    }
    QProcess tar;
    // Packing from inside the folder makes the archive's names begin with "compile" and "drivers"
    // and not with a temporary path.
    tar.setWorkingDirectory(packed);
    // "-f -" sends the archive to standard output, which QProcess collects in memory.
    tar.start(QStringLiteral("tar"), {QStringLiteral("-czf"), QStringLiteral("-"), QStringLiteral("compile"),
                                      QStringLiteral("drivers")});
    ASSERT_TRUE(tar.waitForFinished(30000));
    const QByteArray archive = tar.readAllStandardOutput();
    KPackageHeader header;
    // The header is correct throughout: the archive begins right behind it, and length and
    // checksum match. A refusal can therefore not be put down to a damaged package.
    header.setOffset(KPackageHeader::HeaderSize);
    header.setLength(archive.size());
    header.setChecksum(KPackageHeader::calculateChecksum(archive));
    const QString package = folder.filePath(QStringLiteral("drivers.wxn"));
    {
        QFile file(package);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(header.generateHeader() + archive);
    }
    const QString driver = QDir(folder.appPath()).filePath(QStringLiteral("drivers/libmb_tcp_slave_drv.so"));
    // Digest of the application's own driver before the run. If that driver was not built, this
    // hashes empty data and the test fails below, where the file has to open.
    const QByteArray driverDigest = QCryptographicHash::hash(
        [&] { QFile file(driver); return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray(); }(),
        QCryptographicHash::Sha1);
    const QByteArray before = screensDigest(folder.appPath());
    const ShellRun run = runShell(folder, {"-offline"},
                                  QStringLiteral("wait 1000;pick %1;trigger Open File;answer OK;wait 500;trigger Exit")
                                      .arg(package));
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    // The message has to name the folder, not merely report some failure.
    EXPECT_TRUE(run.errors.contains("drivers/")) << qPrintable(run.errors);
    EXPECT_EQ(screensDigest(folder.appPath()), before);
    QFile kept(driver);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(QCryptographicHash::hash(kept.readAll(), QCryptographicHash::Sha1), driverDigest);
    // Shown once at the start and once more after the refusal.
    EXPECT_EQ(run.errors.count("showing screen Plain"), 2) << qPrintable(run.errors);
}

TEST(ShellProgram, ASecondInstanceExitsAtOnceAndTheFirstRunsOn)
{
    ShellFolder folder;
    ASSERT_TRUE(folder.error().isEmpty()) << qPrintable(folder.error());
    QProcess first;
    QElapsedTimer clock;
    clock.start();
    // The wait keeps the first shell alive long enough for the second to start and leave.
    startShell(first, folder, {"-offline"}, QStringLiteral("wait 6000;trigger Exit"));
    QByteArray firstErrors;
    ASSERT_TRUE(waitUntil(
        [&] {
            // Each read empties the channel, and a message may arrive in pieces, so the text is
            // gathered before it is searched.
            firstErrors += first.readAllStandardError();
            return firstErrors.contains("showing screen Overview");
        },
        20000))
        << firstErrors.constData();
    // The same folder means the same program and the same TMPDIR, so the second shell meets the
    // first one's lock. Its script is empty: it has to end without being told to.
    const ShellRun second = runShell(folder, {"-offline"}, QString());
    EXPECT_EQ(second.status, 0) << qPrintable(second.errors);
    // Less than the first shell's wait of six seconds, so the second cannot merely have waited for
    // the first to go.
    EXPECT_LT(second.elapsedMs, 5000);
    EXPECT_FALSE(second.errors.contains("showing screen")) << qPrintable(second.errors);
    EXPECT_EQ(first.state(), QProcess::Running);
    // The log was drained above, so of this run only the status is checked. The clock has been
    // running since before the first start.
    const ShellRun firstRun = finish(first, clock);
    EXPECT_EQ(firstRun.status, 0);
}

TEST(ShellProgram, MeasurePrintsTheWorkingSetAfterAboutASecondOr247WithoutAProject)
{
    ShellFolder folder;
    ASSERT_TRUE(folder.error().isEmpty()) << qPrintable(folder.error());
    // The working set comes from the process's own kernel files.
    QTemporaryDir root;
    // HMI_ROOT_DIR moves the root the shell looks below, and the link puts the real /proc back
    // under it.
    ASSERT_TRUE(QFile::link("/proc", QDir(root.path()).filePath("proc")));
    // No script step ends this run; -measure makes the shell exit by itself.
    const ShellRun run = runShell(folder, {"-offline", "-measure"}, QString(), {{"HMI_ROOT_DIR", root.path()}});
    ASSERT_EQ(run.status, 0) << qPrintable(run.errors);
    const QStringList lines = run.output.split('\n', Qt::SkipEmptyParts);
    // The number is the second line, after the one the shell prints on starting.
    ASSERT_EQ(lines.size(), 2) << qPrintable(run.output);
    EXPECT_GT(lines.at(1).toInt(), 0) << qPrintable(run.output);
    // The elapsed time includes start-up, so it can serve as a lower bound only.
    EXPECT_GE(run.elapsedMs, 1200);

    ShellFolder none(false);
    ASSERT_TRUE(none.error().isEmpty());
    // Without its compile folder the application has no project to run.
    ASSERT_TRUE(QDir(QDir(none.appPath()).filePath("compile")).removeRecursively());
    // The failed start brings up a message, and the script has to answer it before the shell can
    // exit.
    const ShellRun missing = runShell(none, {"-measure"}, QStringLiteral("answer OK"));
    EXPECT_EQ(missing.status, 247) << qPrintable(missing.errors);
    EXPECT_TRUE(missing.errors.contains("Init runtime flow control error.!")) << qPrintable(missing.errors);
}

TEST(ShellProgram, TheTerminateActionEndsTheShellWithStatusZero)
{
    ShellFolder folder;
    ASSERT_TRUE(folder.error().isEmpty()) << qPrintable(folder.error());
    // No Exit action is triggered here. A shell that died from a signal would leave the status at
    // -1, so 0 shows an orderly end.
    const ShellRun run = runShell(folder, {"-offline"}, QStringLiteral("wait 1500;terminate"));
    EXPECT_EQ(run.status, 0) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains("showing screen Overview")) << qPrintable(run.errors);
    // Far below the run's limit of a minute, so ending by the timeout cannot pass for success.
    EXPECT_LT(run.elapsedMs, 20000);
}

TEST(ShellProgram, AnUpdateAnsweredYesTellsTheUpdaterOnLoopbackAndExits)
{
    ShellFolder folder;
    ASSERT_TRUE(folder.error().isEmpty()) << qPrintable(folder.error());
    QUdpSocket updater;
    // Port 0 lets the system pick a free one, which the shell learns through HMI_UPDATER_PORT. The
    // socket is bound before the shell starts, so the datagram waits in it until it is read.
    ASSERT_TRUE(updater.bind(QHostAddress(QHostAddress::LocalHost), 0));
    // Answered No first: nothing is sent and the shell runs on.
    const ShellRun run = runShell(
        folder, {"-offline"}, QStringLiteral("wait 1500;post 1001 C:/first;answer No;wait 300;post 1001 D:/update;answer Yes"),
        {{"HMI_UPDATER_PORT", QString::number(updater.localPort())}});
    EXPECT_EQ(run.status, 0) << qPrintable(run.errors);
    EXPECT_TRUE(run.errors.contains("Update path is: \"D:/update\"")) << qPrintable(run.errors);
    // The shell has exited by now, but delivery is still given up to two seconds.
    ASSERT_TRUE(waitUntil([&] { return updater.hasPendingDatagrams(); }, 2000));
    QByteArray datagram(updater.pendingDatagramSize(), '\0');
    updater.readDatagram(datagram.data(), datagram.size());
    // 8 bytes of magic and command and 9 of path make 17, and 31 zeros fill up the 48. The literal
    // is split because D is a hex digit and would be read into the \x00 before it.
    EXPECT_EQ(datagram, QByteArray("\x6f\x76\x61\x54\x02\x00\x00\x00" "D:/update", 17) + QByteArray(31, '\0'));
    // A second datagram would mean that the update answered No had been sent as well.
    EXPECT_FALSE(updater.hasPendingDatagrams()) << "one datagram only";
}
