#ifndef KLCD_H
#define KLCD_H

#include "sysfsfile.h"

#include <QObject>

// The ARM panel's LCD backlight: 21 levels, 0 to 20, written to the
// kernel's backlight file; the level the panel starts with is kept in the
// settings memory (KSetting::BacklightLevel). An x86 panel, or panel kind
// 4, sets its backlight through Platform instead. GUI thread only.
class KLcd : public QObject
{
    Q_OBJECT

public:
    static constexpr int MaxLevel = 20;
    static constexpr int DefaultLevel = 8;
    static const char BrightnessFile[];

    // The backlight, made on the first call, which sets the stored level.
    static KLcd *getInstance();

    // Sets the stored level (getLocalSetting()).
    explicit KLcd(QObject *parent = nullptr);

    // The level last set.
    int level() const { return m_level; }

    // The stored level when it lies in 0 to 20, else 8.
    int getLocalSetting() const;
    // Stores the level (saved a second later).
    void setLocalSetting(int level);

public slots:
    // Sets the backlight to a level from 0 to 20 and keeps it in the
    // settings memory when `store` is true; other levels change nothing.
    // The level is kept (and stored when asked) also when the backlight
    // file does not take it. Whether the backlight file took the level.
    bool setLcdBrightness(int level, bool store);
    bool setLcdBrightness(int level) { return setLcdBrightness(level, false); }
    static bool isLevel(int level) { return level >= 0 && level <= MaxLevel; }
    // The stored level as stored (a level set without storing does not show).
    int getLcdBrightness() const;

signals:
    void brightnessChanged(int level);

private:
    bool applyLevel(int level, bool store, SysfsFile::Notice notice);

    int m_level = 0;
};

#endif // KLCD_H
