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
    // The level the panel starts at is no change the operator asked for:
    // where it is simulated it is not told.
    applyLevel(getLocalSetting(), false, SysfsFile::Notice::Quiet);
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
    return applyLevel(level, store, SysfsFile::Notice::Tell);
}

bool KLcd::applyLevel(int level, bool store, SysfsFile::Notice notice)
{
    if (!isLevel(level)) {
        qDebug() << "brightness level range error" << level;
        return false;
    }
    const bool written = SysfsFile::write(QString::fromLatin1(BrightnessFile), level, notice);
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
