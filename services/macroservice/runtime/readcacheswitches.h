#ifndef READCACHESWITCHES_H
#define READCACHESWITCHES_H

#include <QByteArray>

// One switch per link id: on, a macro's tag read is answered from the
// link's value cache when the cache holds the value; off, it goes to the
// device. Bit i % 8 of byte i / 8. A link id beyond the set is off.
class ReadCacheSwitches
{
public:
    // 8192 links on a fast panel, else 64.
    static constexpr int FastPanelBytes = 1024;
    static constexpr int PanelBytes = 8;

    explicit ReadCacheSwitches(int bytes);
    // Sized for this panel (PanelModel::isFastPanel).
    static ReadCacheSwitches forThisPanel();

    int linkCount() const { return m_bits.size() * 8; }
    bool isOn(int linkId) const;
    // Ids beyond the set are ignored.
    void set(int linkId, bool on);
    void setAll(bool on);

private:
    QByteArray m_bits;
};

#endif // READCACHESWITCHES_H
