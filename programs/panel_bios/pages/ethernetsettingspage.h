#ifndef ETHERNETSETTINGSPAGE_H
#define ETHERNETSETTINGSPAGE_H

#include <QObject>
#include <QPair>
#include <QString>

class BiosInterface;
class LineEditWithKeyPad;
class QLabel;
class QVBoxLayout;
class RadioButton;

// The Ethernet page: "Lan 1" (eth0) and "Lan 2" (eth1), each disabled, set
// by DHCP or given a fixed address. A save stores the ports in the ini
// map, applies them with the network tools and rewrites the stanzas file
// that the network start-up reads.
class EthernetSettingsPage : public QObject
{
    Q_OBJECT

public:
    static constexpr int PortCount = 2;

    EthernetSettingsPage(BiosInterface &window, QWidget *page);

    bool loadEthernetSettings();
    // False, with the reason shown on the page, when a fixed address or
    // netmask is not a dotted IPv4 address: nothing is then stored, run or
    // written.
    bool saveEthernetSettings();

    QPair<QString, QString> manualSetIPProcess(const QString &address, const QString &netmask, int port);
    QPair<QString, QString> autoDetectIPProcess(int port);
    // Drops the DHCP lease of the port.
    QPair<QString, QString> releaseCurrenEthernetProcess(int port);
    void writeEthInterface(QString eth0Address, QString eth1Address, QString eth0Netmask, QString eth1Netmask);

    // What the page tells the operator; empty when all is well.
    QString message() const;

private:
    struct PortControls
    {
        RadioButton *disable = nullptr;
        RadioButton *dhcp = nullptr;
        RadioButton *manual = nullptr;
        LineEditWithKeyPad *address = nullptr;
        LineEditWithKeyPad *netmask = nullptr;
    };

    void addPort(int port, QVBoxLayout *body);
    void loadPort(int port);
    // Why the page's fixed addresses cannot be saved; empty when they can.
    QString refusal() const;

    BiosInterface &window;
    PortControls ports[PortCount];
    QLabel *messageLabel = nullptr;
};

#endif // ETHERNETSETTINGSPAGE_H
