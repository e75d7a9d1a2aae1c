#ifndef KSETTING_H
#define KSETTING_H

#include "clock.h"
#include "storagefault.h"

#include <QObject>

#include <array>

class PFram;

// The panel's settings memory: 100 16-bit values kept at the start of the
// FRAM, which the backlight, buzzer, screen saver, language and Ethernet
// settings own one index each (see Index). Values are held in RAM and
// written back 1000 ms after the last change, so a burst of changes costs
// one save.
//
// FRAM bytes 0-203 (words little-endian):
//   0-1    the record's length word, never read nor written
//   2-3    checksum: the 16-bit sum of the 100 values
//   4-203  value i at byte 4 + 2i
//
// A save writes the whole record twice, first as a spare copy in a free
// span of the chip, then in its place, each in one transfer: a power cut
// leaves either record whole. A record whose checksum does not match is
// taken from a sound spare copy; without one, its values are kept where
// they are in range and the checksum is made anew. A blank chip gets the
// default values.
// GUI thread only.
class KSetting : public QObject
{
    Q_OBJECT

public:
    // The indexes the runtime uses; the others are kept but not read.
    enum Index {
        ScreenSaverDelay = 7,     // minutes, 0 never
        BacklightLevel = 8,       // 0 to 20
        SystemLanguage = 10,      // 0 to 3
        BuzzerSwitch = 12,        // above 0 on
        FixedAddressSwitch = 53,  // 0: the stored Ethernet address is not applied
        MacAddress = 64,          // 64-69, one byte each
        IpAddress = 74,           // 74-77, one octet each
        Gateway = 78,             // 78-81
        Netmask = 82,             // 82-85
    };

    static constexpr int ValueCount = 100;
    static constexpr quint32 ChecksumAddress = 2;
    static constexpr quint32 ValuesAddress = 4;
    // The spare copy: a mark word, then checksum and values as in the record.
    static constexpr quint32 SpareAddress = 8192;
    static constexpr quint16 SpareMark = 0x534B;
    static constexpr int SaveDelayMs = 1000;

    // The settings memory, loaded from the FRAM on the first call.
    static KSetting *getInstance();
    // Writes a change still waiting for its save, then deletes the instance;
    // a later getInstance() loads the record again.
    static void drop();

    // The value at the index, 0 to 65535; -1 outside 0 to 99.
    int getSettingValue(int index) const;
    // Keeps the low 16 bits of the value and (re)starts the delayed save;
    // false, changing nothing, outside 0 to 99.
    bool setSettingValue(int index, int value);
    // Saves at once and cancels the delayed save; false when the record
    // could not be written: the values are then kept as unsaved, told as
    // a storage fault, and written again at the next save and at drop().
    bool manualSave();
    // Whether a change waits for its save, or a save failed.
    bool isSavePending() const { return m_saveTimer.isActive() || m_unsaved; }
    // Whether the values held are not in the FRAM (a save failed).
    bool isUnsaved() const { return m_unsaved; }
    const StorageFault &saveFault() const { return m_saveFault; }

    // The value a blank record, or an out-of-range value of a damaged one,
    // gets: backlight 8, buzzer on, everything else 0.
    static quint16 defaultValue(int index);
    // The largest value the runtime accepts at the index.
    static quint16 maximumValue(int index);

private slots:
    bool writeFram();
    quint16 calCheckSum() const;
    void autoSave();

private:
    using Values = std::array<quint16, ValueCount>;

    explicit KSetting(PFram *fram);
    ~KSetting() override;

    void loadSetting();
    bool loadSpare();
    void keepValuesInRange();
    void useDefaults();
    bool readFRAM2Buffer(quint32 address, quint32 length, void *data);
    bool writeBuffer2FRAM(quint32 address, quint32 length, const void *data);

    PFram *m_fram;
    ClockTimer m_saveTimer;
    Values m_settingbuffer{};
    quint16 m_checkSum = 0;
    bool m_unsaved = false;
    StorageFault m_saveFault;

    static KSetting *m_instance;
};

#endif // KSETTING_H
