#include "klcd.h"

#include "ksetting.h"
#include "sysfsfile.h"

#include <QDebug>

const char KLcd::BrightnessFile[] = "/sys/class/backlight/backlight/brightness";

KLcd *KLcd::getInstance()
{
    static KLcd *const lcd = new KLcd;
    return lcd;
}

KLcd::KLcd(QObject *parent)
    : QObject(parent)
{
    setLcdBrightness(getLocalSetting(), false);
}

int KLcd::getLocalSetting() const
{
    const int stored = KSetting::getInstance()->getSettingValue(KSetting::BacklightLevel);
    return isLevel(stored) ? stored : DefaultLevel;
}

void KLcd::setLocalSetting(int level)
{
    KSetting::getInstance()->setSettingValue(KSetting::BacklightLevel, level);
}

bool KLcd::setLcdBrightness(int level, bool store)
{
    if (!isLevel(level)) {
        qDebug() << "brightness level range error" << level;
        return false;
    }
    const bool written = SysfsFile::write(QString::fromLatin1(BrightnessFile), level);
    m_level = level;
    if (store)
        setLocalSetting(level);
    emit brightnessChanged(level);
    return written;
}

int KLcd::getLcdBrightness() const
{
    const int stored = KSetting::getInstance()->getSettingValue(KSetting::BacklightLevel);
    qDebug() << "get LcdBrightness" << stored;
    return stored;
}
