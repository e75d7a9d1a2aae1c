#ifndef DEVICETYPES_H
#define DEVICETYPES_H

// Kinds of device channel. The values are bits so that a driver's
// supportedCommunicationFlags() can combine them.
enum device_type : int {
    DEVICE_NONE = 0,
    DEVICE_RS232 = 16,
    DEVICE_RS422 = 32,
    DEVICE_RS485 = 64,
    DEVICE_TCP = 256,
    DEVICE_UDP = 512
};

// Direction of a channel parameter call.
enum IoCtlMask : int {
    IOCTL_QUERY = 0,        // read the parameter into the QVariant
    IOCTL_CONFIGURE = 128   // set it from the QVariant
};

// Channel parameters. Code 9 has no name: serial lines accept it and do nothing.
enum IoCtlCode : int {
    IOCTL_BAUDRATE = 2,
    IOCTL_DATABITS = 3,
    IOCTL_STOPBITS = 4,
    IOCTL_PARITY = 5,
    IOCTL_REMOTE_IP = 6,
    IOCTL_REMOTE_PORT = 7,
    IOCTL_LOCAL_PORT = 8,
    IOCTL_TIMEOUT = 10,
    IOCTL_STOP = 11,
    IOCTL_FLUSH = 12,
    IOCTL_BYTES_AVAILABLE = 13,
    IOCTL_CONNECTED = 14,
    // Configure false for a device that pushes its frames: writes then
    // await no reply, and every read waits the time-out itself.
    IOCTL_AWAIT_REPLIES = 15,
    // Configure n: succeeds when nothing arrives for n ms, fails at once
    // when anything does (it stays unread). Channels that cannot tell
    // succeed.
    IOCTL_AWAIT_SILENCE = 16
};

#endif // DEVICETYPES_H
