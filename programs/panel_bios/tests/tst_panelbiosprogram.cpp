// panel_bios run as the panel runs it, on a virtual X display, with fake
// display and touch tools that log their argument lists.
#include "waituntil.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

QProcessEnvironment panelEnvironment(const QString &root, const QString &log)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("PATH", QStringLiteral(HMI_PANEL_TOOLS) + ":" + environment.value("PATH"));
    environment.insert("HMI_ROOT_DIR", root);
    environment.insert("PANEL_TOOLS_LOG", log);
    return environment;
}

// The same on the virtual display `display`.
QProcessEnvironment displayEnvironment(const QString &root, const QString &log, const QString &display)
{
    QProcessEnvironment environment = panelEnvironment(root, log);
    environment.insert("DISPLAY", display);
    environment.insert("QT_QPA_PLATFORM", "xcb");
    return environment;
}

QString readAll(const QString &file)
{
    QFile in(file);
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// A virtual display of the test's own, ended with it.
class VirtualDisplay
{
public:
    VirtualDisplay()
    {
        if (QStandardPaths::findExecutable("Xvfb").isEmpty())
            return;
        // Xvfb picks a free display and writes its number to standard output.
        m_server.start("Xvfb", {"-displayfd", "1", "-screen", "0", "800x600x24", "-nolisten", "tcp"});
        if (!m_server.waitForStarted(5000))
            return;
        waitUntil([this] { return m_server.canReadLine(); }, 10000);
        const QString number = QString::fromLatin1(m_server.readLine()).trimmed();
        if (!number.isEmpty())
            m_name = ":" + number;
    }
    ~VirtualDisplay()
    {
        m_server.kill();
        m_server.waitForFinished(5000);
    }

    QString name() const { return m_name; }

    QImage shot(const QString &file) const
    {
        QFile::remove(file);
        QProcess::execute("import", {"-display", m_name, "-window", "root", file});
        return QImage(file);
    }

private:
    QProcess m_server;
    QString m_name;
};

// How many pixels of the image have a colour that `matches`.
int pixelsWhere(const QImage &image, const std::function<bool(const QColor &)> &matches)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += matches(image.pixelColor(x, y));
    return count;
}

// Pixels of the "Settings" label's orange, which only the main page shows.
int orangePixels(const QImage &image)
{
    return pixelsWhere(image, [](const QColor &c) {
        return c.red() > 150 && c.green() > 70 && c.green() < 140 && c.blue() < 70;
    });
}

// Rows of the lower half that hold white text: the settings buttons' captions.
int rowsWithWhiteText(const QImage &image)
{
    int rows = 0;
    for (int y = image.height() / 2; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() > 240 && c.green() > 240 && c.blue() > 240) {
                ++rows;
                break;
            }
        }
    }
    return rows;
}

class PanelBiosProgram : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        root = dir.filePath("root");
        log = dir.filePath("tools.log");
        bios = root + "/opt/quenith/bios";
        ASSERT_TRUE(QDir().mkpath(bios));
        ASSERT_TRUE(QFile::copy(QStringLiteral(HMI_PANEL_TOOLS) + "/runapp.sh", bios + "/runapp.sh"));
        QFile ini(bios + "/bios.ini");
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write("bios.debug=1\nbios.brightness=0.8\n");
    }

    QTemporaryDir dir;
    QString root;
    QString log;
    QString bios;
};

TEST_F(PanelBiosProgram, AskedForItsVersionItPrintsItAndEndsWithZero)
{
    for (const char *argument : {"-v", "-V", "  -v "}) {
        QProcess program;
        program.setProcessEnvironment(panelEnvironment(root, log));
        program.start(HMI_PANEL_BIOS, {argument});
        ASSERT_TRUE(program.waitForFinished(10000)) << argument;
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(program.exitCode(), 0) << argument;
        const QString printed = QString::fromLocal8Bit(program.readAllStandardError());
        EXPECT_TRUE(printed.startsWith("Version: ")) << qPrintable(printed);
        // The build date, as "Dec 19 2026 19:05:51".
        EXPECT_TRUE(QRegExp("Version: \\w{3} [ 0-9]\\d \\d{4} \\d\\d:\\d\\d:\\d\\d\\n").exactMatch(printed))
            << qPrintable(printed);
    }
    // It started nothing.
    EXPECT_EQ(readAll(log), "");
}

TEST_F(PanelBiosProgram, OnTheDisplayItCountsDownStartsTheLauncherAndShowsTheSettingsPage)
{
    const VirtualDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "no Xvfb";
    // As the panel's own firmware: its display tools run (here the stand-ins).
    const QString app = dir.filePath("app");
    ASSERT_TRUE(QDir().mkpath(app));
    QSettings platform(app + "/platform.ini", QSettings::IniFormat);
    platform.setValue("app/panel_firmware", 1);
    platform.sync();
    QProcessEnvironment environment = displayEnvironment(root, log, display.name());
    environment.insert("HMI_APP_DIR", app);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(HMI_PANEL_BIOS, QStringList());
    ASSERT_TRUE(program.waitForStarted(5000));

    // The count-down first: no settings page yet.
    ASSERT_TRUE(waitUntil([&] { return readAll(log).contains("xinput [query-state]"); }, 10000)) << qPrintable(readAll(log));
    const QImage countDown = display.shot(dir.filePath("countdown.png"));
    EXPECT_FALSE(countDown.isNull());
    EXPECT_EQ(orangePixels(countDown), 0);

    ASSERT_TRUE(waitUntil([&] { return readAll(log).contains("runapp.sh"); }, 15000)) << qPrintable(readAll(log));
    QImage settings;
    EXPECT_TRUE(waitUntil(
        [&] {
            settings = display.shot(dir.filePath("settings.png"));
            return orangePixels(settings) > 50;
        },
        10000));
    // Two rows of settings buttons and the debug level's "Home Key" below them.
    EXPECT_GT(rowsWithWhiteText(settings), 30);
    program.kill();
    program.waitForFinished(5000);

    const QStringList calls = readAll(log).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(calls.value(0), "sleep [1]");
    EXPECT_EQ(calls.value(1), "xrandr [-q]");
    // The stored display settings, applied before any page opens.
    EXPECT_EQ(calls.value(2), "xset [-dpms] [s] [noexpose]");
    EXPECT_EQ(calls.value(3), "xrandr [--output] [LVDS-1] [--brightness] [0.8]");
    EXPECT_EQ(calls.value(4), "xrandr [--output] [LVDS-1] [--rotate] [normal]");
    EXPECT_TRUE(calls.contains("xinput [--list] [--name-only]"));
    EXPECT_TRUE(calls.contains("xinput [query-state] [PenMount USB Touch]"));
    EXPECT_EQ(calls.count("runapp.sh"), 1);
    EXPECT_FALSE(calls.contains("xCal"));
}

// Pixels of the light grey that Qt's windows are painted with; the bare
// virtual display is black.
int windowPixels(const QImage &image)
{
    return pixelsWhere(image, [](const QColor &c) {
        return c.red() > 200 && c.red() < 250 && qAbs(c.red() - c.green()) < 8 && qAbs(c.red() - c.blue()) < 8;
    });
}

// Pixels of the colour strip's red, which only the test page shows.
int redPixels(const QImage &image)
{
    return pixelsWhere(image, [](const QColor &c) { return c.red() > 230 && c.green() < 40 && c.blue() < 40; });
}

void clickAt(const VirtualDisplay &display, int x, int y)
{
    QProcess click;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("DISPLAY", display.name());
    click.setProcessEnvironment(environment);
    click.start("xdotool", {"mousemove", QString::number(x), QString::number(y), "click", "1"});
    click.waitForFinished(5000);
}

TEST_F(PanelBiosProgram, WithTheMarkerItCalibratesTheTouchThenShowsTheFactoryTest)
{
    const VirtualDisplay display;
    if (display.name().isEmpty())
        GTEST_SKIP() << "no Xvfb";
    ASSERT_TRUE(QDir().mkpath(root + "/media/usb0"));
    QFile marker(root + "/media/usb0/quenith_setup");
    ASSERT_TRUE(marker.open(QIODevice::WriteOnly));
    marker.close();
    const QString calibrated = dir.filePath("calibrated");
    QProcessEnvironment environment = displayEnvironment(root, log, display.name());
    // The calibration lasts until the test ends it.
    environment.insert("PANEL_XCAL_HOLD", calibrated);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(HMI_PANEL_BIOS, QStringList());
    ASSERT_TRUE(program.waitForStarted(5000));

    ASSERT_TRUE(waitUntil([&] { return readAll(log).contains("xCal"); }, 10000)) << qPrintable(readAll(log));
    // While the operator calibrates, no window shows.
    EXPECT_FALSE(waitUntil([&] { return windowPixels(display.shot(dir.filePath("calibrating.png"))) > 1000; }, 1000));

    QFile done(calibrated);
    ASSERT_TRUE(done.open(QIODevice::WriteOnly));
    done.close();
    EXPECT_TRUE(waitUntil(
        [&] { return windowPixels(display.shot(dir.filePath("factorytest.png"))) > 800 * 600 / 2; }, 10000));

    // "Test" and "Save" head the buttons on the window's right.
    if (!QStandardPaths::findExecutable("xdotool").isEmpty()) {
        clickAt(display, 745, 27);
        EXPECT_TRUE(waitUntil([&] { return redPixels(display.shot(dir.filePath("tests.png"))) > 500; }, 5000));
        clickAt(display, 745, 66);
        EXPECT_TRUE(waitUntil([&] { return readAll(bios + "/model") == "M30"; }, 5000));
    }
    EXPECT_EQ(program.state(), QProcess::Running);
    program.kill();
    program.waitForFinished(5000);

    const QStringList calls = readAll(log).split('\n', Qt::SkipEmptyParts);
    EXPECT_EQ(calls, QStringList({"sleep [1]", "sleep [2]", "xCal"}));
    // On a PC the clock and the network stay as they are.
    const QString output = QString::fromLocal8Bit(program.readAll());
    if (!QStandardPaths::findExecutable("xdotool").isEmpty()) {
        EXPECT_TRUE(output.contains("not run on this machine: date ")) << qPrintable(output);
        EXPECT_TRUE(output.contains("not run on this machine: hwclock -w")) << qPrintable(output);
        EXPECT_TRUE(output.contains("not run on this machine: ifconfig")) << qPrintable(output);
        EXPECT_TRUE(output.contains("not run on this machine: write " + root + "/etc/udev/rules.d/70-persistent-net.rules"))
            << qPrintable(output);
    }
    EXPECT_FALSE(QFile::exists(root + "/etc"));
}

} // namespace
