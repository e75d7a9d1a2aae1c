/*
 * Keeps one bit per link id in a byte array whose size is fixed at construction and sets the range
 * of ids.
 */
#include "readcacheswitches.h"
#include "panelmodel.h"

ReadCacheSwitches::ReadCacheSwitches(int bytes)
    : m_bits(bytes, '\0')
{
}

ReadCacheSwitches ReadCacheSwitches::forThisPanel()
{
    return ReadCacheSwitches(PanelModel::isFastPanel() ? FastPanelBytes : PanelBytes);
}

bool ReadCacheSwitches::isOn(int linkId) const
{
    if (linkId < 0 || linkId >= linkCount())
        return false;
    return quint8(m_bits.at(linkId / 8)) & (1u << (linkId % 8));
}

void ReadCacheSwitches::set(int linkId, bool on)
{
    if (linkId < 0 || linkId >= linkCount())
        return;
    // Link 10 is bit 2 of byte 1, mask 0x04; the other seven switches in that byte keep their
    // state.
    const quint8 mask = quint8(1u << (linkId % 8));
    quint8 byte = quint8(m_bits.at(linkId / 8));
    byte = on ? quint8(byte | mask) : quint8(byte & ~mask);
    m_bits[linkId / 8] = char(byte);
}

void ReadCacheSwitches::setAll(bool on)
{
    m_bits.fill(on ? '\xFF' : '\0');
}
