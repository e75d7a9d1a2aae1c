#ifndef SERIALINPUTSINK_H
#define SERIALINPUTSINK_H

class CommunicatorController;
class DeviceSetting;
class DriverInterface;
class DriverSetting;

// The serial input service (barcode readers and the like) as link control
// sees it: links of such devices are handed over instead of becoming link
// objects. The service registers itself at start-up; without it those
// links are left out.
class SerialInputSink
{
public:
    virtual ~SerialInputSink();

    virtual void setController(CommunicatorController *controller) = 0;
    // Takes the device and the default setting.
    virtual void addSerialDevice(int linkId, DriverInterface *driver, DeviceSetting *device,
                                 DriverSetting *defaultSetting) = 0;
    // Starts the service's thread at the lowest priority; does nothing when it runs.
    virtual void start() = 0;

    // Null when none is registered.
    static SerialInputSink *instance();
    // Not owned; null unregisters.
    static void setInstance(SerialInputSink *sink);
};

#endif // SERIALINPUTSINK_H
