#ifndef DEVICELABELS_H
#define DEVICELABELS_H

#include "statuslabel.h"

// The activity icon of a storage device ("USB" or "SD"), turned on a
// vertical bar. It has an idle, an activity and a second idle picture and
// shows the first; the storage reports it accepts leave it as it is.
class DeviceLabel : public StatusLabel
{
    Q_OBJECT

public:
    DeviceLabel(const QString &device, BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent);

    QString device() const { return m_device; }

public slots:
    void setMountStatus(int type, int index, bool mounted);
    void setIOStatus(int type, int index, bool active);

private:
    QString m_device;
    QPixmap m_pictures[3];
};

// The volume icon of a storage device ("USB" or "SD"), shown unmounted.
class DeviceVolumeLabel : public StatusLabel
{
    Q_OBJECT

public:
    DeviceVolumeLabel(const QString &device, BAR_ORIENTATION orientation, const QString &iconSet, QWidget *parent);

    QString device() const { return m_device; }

public slots:
    void setMountStatus(int type, int index, bool mounted);

private:
    QString m_device;
};

#endif // DEVICELABELS_H
