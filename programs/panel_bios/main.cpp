// The x86 panel's setup program: the settings window that starts the
// panel runtime, or the factory test when the USB stick holds the marker.
#include "biosinterface.h"
#include "factorytest/softwaresetup.h"
#include "rootfolder.h"
#include "setupcommand.h"

#include <QApplication>
#include <QFileInfo>

#include <cstdio>
#include <cstring>

namespace {

bool asksForVersion(int argc, char **argv)
{
    return argc == 2 && QString::fromLocal8Bit(argv[1]).simplified().toLower() == QLatin1String("-v");
}

} // namespace

int main(int argc, char **argv)
{
    if (asksForVersion(argc, argv)) {
        std::fprintf(stderr, "Version: %s %s\n", __DATE__, __TIME__);
        return 0;
    }
    QApplication app(argc, argv);
    guardTheMachine(qEnvironmentVariableIsSet("HMI_APP_DIR") ? qEnvironmentVariable("HMI_APP_DIR")
                                                             : QCoreApplication::applicationDirPath());
    runSetupCommand(QStringLiteral("sleep 1"), {}, -1);
    // The windows stay until the program ends.
    QWidget *window = nullptr;
    if (QFileInfo::exists(RootFolder::path(QStringLiteral("/media/usb0/quenith_setup"))))
        window = new SoftwareSetup;
    else
        window = new BiosInterface;
    window->show();
    return app.exec();
}
