// Saves the settings memory in a loop until it is killed, every value of
// save n holding n % 3 + 1 (never all zero, which a blank chip holds).
// Prints "saved <n>" after save n.
//
// usage: hmi_settings_savechild <FRAM file>

#include "filefram.h"
#include "ksetting.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    FileFram fram(QString::fromLocal8Bit(argv[1]));
    PFram::setInstance(&fram);
    KSetting *settings = KSetting::getInstance();
    for (int saved = 1;; ++saved) {
        // Every value stays in range: the backlight (0 to 20) and the language (0 to 3) too.
        for (int i = 0; i < KSetting::ValueCount; ++i)
            settings->setSettingValue(i, saved % 3 + 1);
        if (!settings->manualSave())
            return 1;
        std::printf("saved %d\n", saved);
        std::fflush(stdout);
    }
}
