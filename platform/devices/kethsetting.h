#ifndef KETHSETTING_H
#define KETHSETTING_H

#include <QList>
#include <QObject>

// The panel's fixed Ethernet address (IP address, network mask, default
// gateway), kept in the settings memory, and its application to eth0 with
// ifconfig and route through the command runner. GUI thread only.
class KEthSetting : public QObject
{
    Q_OBJECT

public:
    static KEthSetting *getInstance();

    // Store the first four numbers of the list (nothing for a shorter list).
    void setIP(const QList<int> &numbers);
    void setNetmask(const QList<int> &numbers);
    void setGateway(const QList<int> &numbers);
    // The n-th number (1 to 4); -1 for any other n.
    int getIP(int n) const;
    int getNetmask(int n) const;
    int getGateway(int n) const;

    // With the switch (KSetting::FixedAddressSwitch) on, runs "ifconfig eth0
    // ADDRESS netmask MASK up" when address and mask are sound, then
    // "route add default gw GATEWAY" when the gateway is: route's exit
    // status, -1 when it was not run; 0 with the switch off.
    int applyEthSetting();

private:
    KEthSetting() = default;

    void store(int firstIndex, const QList<int> &numbers);
    int read(int firstIndex, int n) const;
    // The dotted address at the index; empty when a number lies outside 0 to 255.
    static QString dotted(int firstIndex);
};

#endif // KETHSETTING_H
