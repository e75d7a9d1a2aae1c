#include "devicelabels.h"

DeviceLabel::DeviceLabel(const QString &device, BAR_ORIENTATION orientation, const QString &iconSet,
                         QWidget *parent)
    : StatusLabel(orientation, iconSet, parent)
    , m_device(device)
{
    const QString kind = (orientation == BAR_VERTICAL ? QStringLiteral("V") : QString()) + device;
    m_pictures[0] = fromIconSet(kind + QLatin1String("-idle.png"));
    m_pictures[1] = fromIconSet(kind + QLatin1String("-io.png"));
    m_pictures[2] = fromIconSet(kind + QLatin1String("-idle.png"));
    setPixmap(m_pictures[0]);
}

// Storage activity is not followed yet: the reports are taken and change
// nothing.
void DeviceLabel::setMountStatus(int, int, bool)
{
}

void DeviceLabel::setIOStatus(int, int, bool)
{
}

DeviceVolumeLabel::DeviceVolumeLabel(const QString &device, BAR_ORIENTATION orientation, const QString &iconSet,
                                     QWidget *parent)
    : StatusLabel(orientation, iconSet, parent)
    , m_device(device)
{
    setPixmap(fromIconSet(device + QLatin1String("vol-unmount.png")));
}

void DeviceVolumeLabel::setMountStatus(int, int, bool)
{
}
