#ifndef SERIALSERVICE_H
#define SERIALSERVICE_H

#include "serialdevice.h"
#include "serialinputsettings.h"

#include <QByteArray>
#include <QMap>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

class CommunicatorCommand;
class CommunicatorController;
class CommunicatorInterface;
class DeviceSetting;
class DriverInterface;
class DriverSetting;
class SimpleFileClient;

// Serves the input devices on the panel's serial links, barcode readers
// above all: link control hands it each "barcode" link instead of giving
// the link a poll thread. Every interval (300 ms) its thread reads each
// device once, lower link id first, and queues what changed to the
// service object's own thread (the GUI thread), which delivers it:
//  - into the visible on-screen keyboard, replacing its entry, when one is
//    open;
//  - else into tags: in index mode into the tag whose id the system tag
//    "S>Barcode_index" holds, cut or padded to the data length; in tag-list
//    mode into the link's listed tags, a text tag whole and a number tag cut
//    into pieces of its width, one piece per listed device address;
//  - and, when the project asks for it, to the file server as a file name:
//    the file that comes back is shown in a picture of one screen.
// A reader that types like a keyboard reaches it through setDirectInput
// (the host's call), configured under the link id -99.
//
// Settings: "serial" of the compile folder (SerialInputSettings), read
// once. One instance per process, made in the GUI thread.
class SerialService : public QThread
{
    Q_OBJECT

public:
    static constexpr int DefaultIntervalMs = 300;
    // Longest input a tag receives, whatever the settings say.
    static constexpr int MaximumDataLength = 65535;

    static SerialService *getInstance();
    static void dropInstance();
    ~SerialService() override;

    void setInterval(int milliseconds);
    // Where the tag writes go; not owned.
    void setController(CommunicatorController *controller);

    // Opens a device channel for the link with the settings, which the
    // service takes; the driver stays link control's. A link registered
    // before has its earlier channel released first.
    void addSerialDevice(int linkId, DriverInterface *driver, DeviceSetting *deviceSetting,
                         DriverSetting *driverSetting);
    void removeSerialDevice(int linkId);
    void removeAllSerialDevice();

    // The project configures a reader that types like a keyboard (-99).
    bool hasUsbHidLink() const;
    // The host's input of such a reader: its text up to the first carriage
    // return goes to the tags (never to the keyboard, never to the file
    // server).
    void setDirectInput(const QByteArray &input);

    const SerialInputSettings &settings() const { return m_settings; }
    SimpleFileClient *fileClient() const { return m_fileClient; }

signals:
    void sendRequest(QByteArray bKey);

protected:
    void run() override;

private slots:
    void doRequest(QByteArray bKey);
    void gotDataReady();

private:
    explicit SerialService(QObject *parent = nullptr);

    void readSetting();
    void deliver(int linkId, const QByteArray &input);
    bool updateKeyboard(const QByteArray &input);
    // A text tag fed by direct input keeps its own length.
    void updateIndexData(const QByteArray &input, bool textTagKeepsLength = false);
    void updateTagData(int linkId, const QByteArray &input);
    // The link of a tag, null when it has none.
    CommunicatorInterface *linkOfTag(int tagId) const;
    // Waits the interval; false once the service stops.
    bool pause();

    static SerialService *m_instance;

    std::atomic<int> m_interval{DefaultIntervalMs};
    std::atomic<bool> m_stop{false};
    QMutex m_stopMutex;
    QWaitCondition m_stopped;
    QMutex m_mutex;
    QMap<int, SerialDevice> m_devices;
    SerialInputSettings m_settings;
    int m_dataLength = 0;
    SimpleFileClient *m_fileClient = nullptr;
    QPointer<CommunicatorController> m_controller;
    QByteArray m_directInput;
};

#endif // SERIALSERVICE_H
