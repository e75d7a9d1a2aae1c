// hmi_simulator [-offline | -online] [-fullscreen] [-performance] [-measure]
//               [-display OPTION] [-vncpasswd PASSWORD]
//
// The simulator shell: runs the compiled project of its application folder
// in a desktop window, against simulated devices (-offline) or real ones.
#include "argumentsfile.h"
#include "commandrunner.h"
#include "machinechanges.h"
#include "mainwindow.h"
#include "ownedipc.h"
#include "modbusslaveshares.h"
#include "performmeasure.h"
#include "platform.h"
#include "servicefactory.h"
#include "shelloptions.h"
#include "shellscript.h"
#include "timerresolutionguard.h"
#include "vncpassword.h"
#include "zqapplication.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFontDatabase>
#include <QLocale>
#include <QTextStream>
#include <QTimer>
#include <QTranslator>

#include <memory>

namespace {

const char BuildIdentifier[] = "e7904795_modified";
const char *const ApplicationFonts[] = {"drivers/libvectormemory01.dll", "drivers/libmitsh0b416.dll"};
constexpr int MeasureRunMs = 1200;
// The exit status of a measurement run that found no project: -9 in 8 bits.
constexpr int NoProjectStatus = -9;

QTranslator *translator = nullptr;

void dropTranslator()
{
    if (!translator)
        return;
    QCoreApplication::removeTranslator(translator);
    delete translator;
    translator = nullptr;
}

void registerApplicationFonts()
{
    for (const char *font : ApplicationFonts) {
        if (QFile::exists(QLatin1String(font)))
            QFontDatabase::addApplicationFont(QLatin1String(font));
    }
}

void loadTranslator(QCoreApplication &app)
{
    translator = new QTranslator(&app);
    if (translator->load(QStringLiteral("runtime_") + QLocale::system().name(), QDir::currentPath())) {
        QCoreApplication::installTranslator(translator);
    } else {
        delete translator;
        translator = nullptr;
    }
}

// The arguments the panel's arguments file gives in place of the command
// line's, the program name first; the password is kept out of the log.
QStringList panelArguments(const QStringList &commandLine)
{
    const std::optional<QStringList> fromFile = ArgumentsFile::read();
    if (!fromFile)
        return commandLine;
    const QStringList arguments = QStringList(commandLine.value(0)) + *fromFile;
    for (int i = 0; i < arguments.size(); ++i) {
        if (i == 0 || arguments.at(i - 1) != QLatin1String("-vncpasswd"))
            qDebug() << "int main(int, char**)" << arguments.at(i);
    }
    return arguments;
}

void setOfflineSimulation(bool offline)
{
    qApp->setProperty("offline_simulation", offline);
}

// Only as a panel's own firmware does the runtime turn the display,
// restart the machine or set its clocks and network; anywhere else each
// such change is told on the error output.
void guardTheMachine()
{
    const bool firmware = Platform::getInstance()->runsAsPanelFirmware();
    MachineChanges::setAllowed(firmware);
    if (!firmware)
        MachineChanges::setListener(
            [](const QString &change) { qWarning().noquote() << "not run on this machine:" << change; });
}

void rotateDisplay(const QString &displayOption)
{
    const int angle = ShellOptions::displayAngle(displayOption);
    qDebug() << "rotateDisplay" << "------------------------------" << angle;
    CommandRunner::instance()->run(QStringLiteral("xrandr"), ShellOptions::rotationArguments(
                                                                 displayOption, Platform::getInstance()->getScreenName()));
}

enum class Run { EventLoop, Measure };

// The second scan's steps; false when the program is to end at once.
Run secondScan(const QStringList &arguments, MainWindow &window)
{
    const bool x86Panel = Platform::getInstance()->isX86HMI();
    for (const ShellOptions::Step &step : ShellOptions::secondScan(arguments)) {
        switch (step.kind) {
        case ShellOptions::Step::FullScreen:
            window.slotShowFullScreen();
            break;
        case ShellOptions::Step::Performance:
            PerformMeasure::getInstance()->stickToWidget(&window);
            break;
        case ShellOptions::Step::Measure:
            PerformMeasure::getInstance();
            window.hide();
            QTimer::singleShot(MeasureRunMs, qApp, &QCoreApplication::quit);
            return Run::Measure;
        case ShellOptions::Step::Display:
            if (x86Panel)
                rotateDisplay(step.value);
            break;
        case ShellOptions::Step::VncPassword:
            if (x86Panel) {
                VncPassword::setThroughProgram(step.value);
            } else if (!VncPassword::store(step.value)) {
                qDebug() << "Create vnc password file fail.";
                window.exit();
                return Run::EventLoop;
            }
            break;
        }
    }
    return Run::EventLoop;
}

} // namespace

int main(int argc, char **argv)
{
    QTextStream(stdout) << QString::fromLatin1(BuildIdentifier).section(QLatin1Char('_'), 0, 0) << '\n';
    // Raised for the whole run on a PC whose timers are coarse; a no-op here.
    [[maybe_unused]] const TimerResolutionGuard timerResolution;
    QDir().mkpath(QStringLiteral("log"));
    QString tempFolderNote;
    OwnedIpc::useTempFolderOfOurOwn(&tempFolderNote);
    if (!tempFolderNote.isEmpty())
        QTextStream(stderr) << tempFolderNote << '\n';

    auto app = std::make_unique<ZQApplication>(argc, argv);
    guardTheMachine();
    QStringList arguments = app->arguments();
    if (Platform::getInstance()->isX86HMI())
        arguments = panelArguments(arguments);
    registerApplicationFonts();
    ModbusSlaveShares::publishMissing(app.get());
    if (app->isRunning())
        return 0;

    loadTranslator(*app);
    app->setProperty("application_type", QStringLiteral("runtime"));
    app->setProperty("wxr_env", false);
    QCoreApplication::addLibraryPath(QStringLiteral("./plugins"));
    app->setProperty("currentProject", QStringLiteral("WXR"));
    if (const std::optional<bool> offline = ShellOptions::offlineSimulation(arguments))
        setOfflineSimulation(*offline);
    ServiceFactory::instance();

    ShellScript *script = ShellScript::startFromEnvironment(app.get());
    auto window = std::make_unique<MainWindow>(QStringLiteral("whocaresFileName"));
    app->setMainWindow(window.get());
    window->show();
    if (script)
        script->setWindow(window.get());
    const Run run = secondScan(arguments, *window);

    int result = app->exec();
    dropTranslator();
    if (run == Run::Measure) {
        const QVariant noApp = app->property("noApp");
        if (noApp.isValid() && noApp.toBool()) {
            result = NoProjectStatus;
        } else {
            QTextStream(stdout) << PerformMeasure::getInstance()->getWorkingSetKb() << '\n';
            result = 0;
        }
    }
    window.reset();
    app.reset();
    return result;
}
