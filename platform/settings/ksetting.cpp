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

quint16 KSetting::calCheckSum() const
{
    quint16 sum = 0;
    for (quint16 value : m_settingbuffer)
        sum = quint16(sum + value);
    return sum;
}

bool KSetting::writeFram()
{
    m_checkSum = calCheckSum();
    bool written = true;
    for (int i = 0; i < ValueCount; ++i) {
        const quint16 value = m_settingbuffer[size_t(i)];
        if (!m_rewriteAll && value == m_shadowBuffer[size_t(i)])
            continue;
        if (writeBuffer2FRAM(ValuesAddress + 2 * quint32(i), 2, &value))
            m_shadowBuffer[size_t(i)] = value;
        else
            written = false;
    }
    if (written)
        m_rewriteAll = false;
    if (!writeBuffer2FRAM(ChecksumAddress, 2, &m_checkSum))
        written = false;
    if (!written)
        qWarning() << "settings memory: the FRAM did not take the settings; they are written again at the next save";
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
    m_shadowBuffer = m_settingbuffer;
    m_checkSum = storedSum;
    const bool blank = storedSum == 0 && std::all_of(m_settingbuffer.begin(), m_settingbuffer.end(),
                                                     [](quint16 value) { return value == 0; });
    if (blank) {
        // A new panel (or a PC's first start): nothing is wrong.
        qDebug() << "settings memory: the FRAM holds no settings yet; the default settings are used";
        useDefaults();
    } else if (storedSum != calCheckSum()) {
        qWarning() << "settings memory: the checksum" << storedSum << "does not match the stored values ("
                   << calCheckSum() << "); the default settings are used";
        useDefaults();
    }
}

// The defaults replace the record in the FRAM with the next save, which is
// started here so that the FRAM holds a sound record again.
void KSetting::useDefaults()
{
    for (int i = 0; i < ValueCount; ++i)
        m_settingbuffer[size_t(i)] = defaultValue(i);
    m_rewriteAll = true;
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
