/*
 * Lets tests call the base driver's exchange functions directly with frames they pack themselves;
 * read and write are stubs that send nothing and report an empty array and false.
 */
#ifndef DF1PROBE_H
#define DF1PROBE_H

#include "communicatorcommand.h"
#include "df1driver.h"

// The DF1 link layer alone, as a driver that serves no command itself.
class Df1Probe : public Df1Driver
{
public:
    Df1Probe()
        : Df1Driver(identity())
    {
    }

    QByteArray read(AbstractDeviceInterface *, const CommunicatorCommand &) override { return QByteArray(); }
    bool write(AbstractDeviceInterface *, const CommunicatorCommand &, const QByteArray &) override { return false; }

private:
    static const DriverIdentity &identity()
    {
        // Built on first use inside the function, so it is ready when the base constructor asks
        // for it, and the returned reference stays valid afterwards.
        static const DriverIdentity probe{"DF1 probe", "", "1.0.0", DEVICE_RS232, "RS232,19200,NONE,8,1",
                                          {DEVICE_RS232, "COM2", 19200, 8, 0, 0}, {500, 3, 1, 0},
                                          236, 236, 1024};
        return probe;
    }
};

#endif // DF1PROBE_H
