#include "ksetting.h"

#include "pfram.h"

#include <QDebug>
#include <QtEndian>

#include <algorithm>

KSetting *KSetting::m_instance = nullptr;

KSetting *KSetting::getInstance()
{
    if (!m_instance)
        m_instance = new KSetting(PFram::instance());
    return m_instance;
}

void KSetting::drop()
{
    if (!m_instance)
        return;
    // A change made less than a second ago would otherwise be lost.
    if (m_instance->isSavePending())
        m_instance->manualSave();
    delete m_instance;
    m_instance = nullptr;
}

KSetting::KSetting(PFram *fram)
    : m_fram(fram)
    , m_saveFault(tr("Settings"), tr("System settings"), tr("save(s)"))
{
    connect(&m_saveTimer, &ClockTimer::timeout, this, &KSetting::autoSave);
    loadSetting();
}

KSetting::~KSetting() = default;

quint16 KSetting::defaultValue(int index)
{
    switch (index) {
    case BacklightLevel:
        return 8;
    case BuzzerSwitch:
        return 1;
    default:
        return 0;
    }
}

quint16 KSetting::maximumValue(int index)
{
    if (index == BacklightLevel)
        return 20;
    if (index == SystemLanguage)
        return 3;
    if ((index >= MacAddress && index < MacAddress + 6) || (index >= IpAddress && index < Netmask + 4))
        return 255;
    return 65535;
}

int KSetting::getSettingValue(int index) const
{
    if (index < 0 || index >= ValueCount)
        return -1;
    return m_settingbuffer[size_t(index)];
}

bool KSetting::setSettingValue(int index, int value)
{
    qDebug() << "field = " << index << "val = " << value;
    if (index < 0 || index >= ValueCount)
        return false;
    m_settingbuffer[size_t(index)] = quint16(value);
    m_saveTimer.start(SaveDelayMs);
    return true;
}

bool KSetting::manualSave()
{
    m_saveTimer.stop();
    return writeFram();
}

void KSetting::autoSave()
{
    writeFram();
}

namespace {

quint16 sumOf(const std::array<quint16, KSetting::ValueCount> &values)
{
    quint16 sum = 0;
    for (quint16 value : values)
        sum = quint16(sum + value);
    return sum;
}

} // namespace

quint16 KSetting::calCheckSum() const
{
    return sumOf(m_settingbuffer);
}

bool KSetting::writeFram()
{
    m_checkSum = calCheckSum();
    // The record as one run of words: the spare's mark, the checksum, the values.
    std::array<quint16, ValueCount + 2> record{};
    record[0] = SpareMark;
    record[1] = m_checkSum;
    std::copy(m_settingbuffer.begin(), m_settingbuffer.end(), record.begin() + 2);
    const quint32 recordBytes = 2 * (ValueCount + 1);
    // The spare first: a cut while the record is written leaves the spare whole.
    const bool written = writeBuffer2FRAM(SpareAddress, recordBytes + 2, record.data())
                         && writeBuffer2FRAM(ChecksumAddress, recordBytes, record.data() + 1);
    m_unsaved = !written;
    if (!written) {
        qWarning() << "settings memory: the FRAM did not take the settings; they are written again at the next save";
        m_saveFault.failed(m_fram->storageName(), m_fram->writeFault(), 1,
                           tr("the changed settings are not stored; they are saved again with the next change and at stop"));
    } else {
        m_saveFault.resumed(tr("the settings are stored"));
    }
    return written;
}

void KSetting::loadSetting()
{
    quint16 storedSum = 0;
    if (!readFRAM2Buffer(ValuesAddress, 2 * ValueCount, m_settingbuffer.data())
        || !readFRAM2Buffer(ChecksumAddress, 2, &storedSum)) {
        qWarning() << "settings memory: the FRAM cannot be read; the default settings are used";
        useDefaults();
        return;
    }
    m_checkSum = storedSum;
    const bool blank = storedSum == 0 && std::all_of(m_settingbuffer.begin(), m_settingbuffer.end(),
                                                     [](quint16 value) { return value == 0; });
    if (blank) {
        // A new panel (or a PC's first start): nothing is wrong.
        qDebug() << "settings memory: the FRAM holds no settings yet; the default settings are used";
        useDefaults();
        return;
    }
    if (storedSum == calCheckSum())
        return;
    // A save cut short, or a damaged word. The record is saved again either way.
    m_saveTimer.start(SaveDelayMs);
    if (loadSpare()) {
        qWarning() << "settings memory: the checksum" << storedSum
                   << "does not match the stored values; the spare copy of the last save is used";
        return;
    }
    qWarning() << "settings memory: the checksum" << storedSum << "does not match the stored values ("
               << calCheckSum() << "); the stored values in range are kept";
    keepValuesInRange();
}

// The spare copy, when it is whole; the values stay as they are otherwise.
bool KSetting::loadSpare()
{
    std::array<quint16, ValueCount + 2> spare{};
    if (!readFRAM2Buffer(SpareAddress, 2 * quint32(spare.size()), spare.data()) || spare[0] != SpareMark)
        return false;
    Values values{};
    std::copy(spare.begin() + 2, spare.end(), values.begin());
    if (sumOf(values) != spare[1])
        return false;
    m_settingbuffer = values;
    return true;
}

void KSetting::keepValuesInRange()
{
    for (int i = 0; i < ValueCount; ++i) {
        if (m_settingbuffer[size_t(i)] > maximumValue(i)) {
            qWarning() << "settings memory: value" << i << "(" << m_settingbuffer[size_t(i)]
                       << ") is out of range; its default is used";
            m_settingbuffer[size_t(i)] = defaultValue(i);
        }
    }
}

// The defaults replace the record in the FRAM with the next save, which is
// started here so that the FRAM holds a sound record again.
void KSetting::useDefaults()
{
    for (int i = 0; i < ValueCount; ++i)
        m_settingbuffer[size_t(i)] = defaultValue(i);
    m_saveTimer.start(SaveDelayMs);
}

bool KSetting::readFRAM2Buffer(quint32 address, quint32 length, void *data)
{
    QByteArray bytes(int(length), '\0');
    if (!m_fram->read(address, bytes.data(), length))
        return false;
    auto *words = static_cast<quint16 *>(data);
    for (quint32 i = 0; i < length / 2; ++i)
        words[i] = qFromLittleEndian<quint16>(bytes.constData() + 2 * i);
    return true;
}

bool KSetting::writeBuffer2FRAM(quint32 address, quint32 length, const void *data)
{
    QByteArray bytes(int(length), '\0');
    const auto *words = static_cast<const quint16 *>(data);
    for (quint32 i = 0; i < length / 2; ++i)
        qToLittleEndian<quint16>(words[i], bytes.data() + 2 * i);
    return m_fram->write(address, bytes.constData(), length);
}
