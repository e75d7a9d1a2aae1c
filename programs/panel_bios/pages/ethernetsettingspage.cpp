#include "ethernetsettingspage.h"

#include "biosinterface.h"
#include "machinechanges.h"
#include "networkinterfaces.h"
#include "setupcommand.h"
#include "widgets/lineeditwithkeypad.h"
#include "widgets/radiobutton.h"

#include <QButtonGroup>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QSaveFile>
#include <QVBoxLayout>

namespace {

const int reportWaitMs = 10000;
const char defaultNetmask[] = "255.255.255.0";
const char dhcpValue[] = "dhcp";

QString interfaceName(int port)
{
    return QStringLiteral("eth%1").arg(port);
}

QString addressKey(int port)
{
    return QStringLiteral("ethernet.") + interfaceName(port);
}

QString netmaskKey(int port)
{
    return addressKey(port) + QStringLiteral(".mask");
}

// Lan 2's controls carry a "2" after the name.
QString controlName(const char *name, int port)
{
    return QLatin1String(name) + (port == 0 ? QString() : QString::number(port + 1));
}

void setTextColour(QWidget *widget, const QColor &colour)
{
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    widget->setPalette(palette);
}

} // namespace

EthernetSettingsPage::EthernetSettingsPage(BiosInterface &window, QWidget *page)
    : QObject(page)
    , window(window)
{
    auto *body = new QVBoxLayout;
    body->setContentsMargins(29, 29, 29, 29);
    for (int port = 0; port < PortCount; ++port)
        addPort(port, body);

    messageLabel = new QLabel;
    messageLabel->setObjectName(QStringLiteral("ethernet_message"));
    messageLabel->setWordWrap(true);
    setTextColour(messageLabel, QColor(255, 80, 80));
    body->addWidget(messageLabel);

    window.setPageLayout(window.createTitleBar(tr("Ethernet"), true, true), body, page);
}

void EthernetSettingsPage::addPort(int port, QVBoxLayout *body)
{
    auto *caption = new QLabel(port == 0 ? tr("Lan 1") : tr("Lan 2"));
    setTextColour(caption, QColor(192, 104, 31));
    QFont italic = caption->font();
    italic.setItalic(true);
    caption->setFont(italic);
    caption->setMaximumHeight(50);

    PortControls &controls = ports[port];
    controls.disable = new RadioButton(tr("Disable"));
    controls.disable->setObjectName(controlName("disable_radioButton", port));
    controls.dhcp = new RadioButton(tr("DHCP"));
    controls.dhcp->setObjectName(controlName("auto_detect_radioButton", port));
    controls.manual = new RadioButton(tr("Manual Input"));
    controls.manual->setObjectName(controlName("manual_input_radioButton", port));
    auto *modes = new QButtonGroup(this);
    for (RadioButton *button : {controls.disable, controls.dhcp, controls.manual})
        modes->addButton(button);

    controls.address = new LineEditWithKeyPad;
    controls.address->setObjectName(controlName("ip_address_lineEdit", port));
    controls.netmask = new LineEditWithKeyPad;
    controls.netmask->setObjectName(controlName("ip_mask_lineEdit", port));
    for (LineEditWithKeyPad *field : {controls.address, controls.netmask}) {
        field->setMinimumHeight(20);
        field->setEnabled(false);
    }
    const auto enableFields = [controls](bool enabled) {
        controls.address->setEnabled(enabled);
        controls.netmask->setEnabled(enabled);
    };
    connect(controls.disable, &QAbstractButton::clicked, this, [enableFields] { enableFields(false); });
    connect(controls.dhcp, &QAbstractButton::clicked, this, [enableFields] { enableFields(false); });
    connect(controls.manual, &QAbstractButton::clicked, this, [enableFields] { enableFields(true); });

    auto *addressLabel = new QLabel(tr("IP:"));
    auto *netmaskLabel = new QLabel(tr("Netmask:"));
    setTextColour(addressLabel, Qt::white);
    setTextColour(netmaskLabel, Qt::white);
    auto *fields = new QGridLayout;
    fields->addWidget(addressLabel, 0, 0);
    fields->addWidget(controls.address, 0, 1);
    fields->addWidget(netmaskLabel, 1, 0);
    fields->addWidget(controls.netmask, 1, 1);

    body->addWidget(caption);
    body->addWidget(controls.disable);
    body->addWidget(controls.dhcp);
    body->addWidget(controls.manual);
    body->addLayout(fields);
    body->addStretch();
}

bool EthernetSettingsPage::loadEthernetSettings()
{
    messageLabel->clear();
    for (int port = 0; port < PortCount; ++port)
        loadPort(port);
    return true;
}

void EthernetSettingsPage::loadPort(int port)
{
    const QMap<QString, QString> &settings = window.editableSettings();
    const QString stored = settings.value(addressKey(port));
    QString netmask = settings.value(netmaskKey(port));
    PortControls &controls = ports[port];

    if (stored.isEmpty()) {
        controls.disable->setChecked(true);
        controls.address->setEnabled(false);
        controls.netmask->setEnabled(false);
        controls.address->clear();
        controls.netmask->clear();
        return;
    }
    QString address = stored;
    if (stored == QLatin1String(dhcpValue)) {
        controls.dhcp->setChecked(true);
        // The address the lease gave, as the port holds it now.
        address = QStringLiteral("NULL");
        if (const auto report = querySetupCommand(QStringLiteral("ifconfig"), {interfaceName(port)}, reportWaitMs))
            NetworkInterfaces::readAddressReport(*report, &address, &netmask);
        controls.address->setEnabled(false);
        controls.netmask->setEnabled(false);
    } else {
        controls.manual->setChecked(true);
        controls.address->setEnabled(true);
        controls.netmask->setEnabled(true);
    }
    controls.address->setText(address);
    controls.netmask->setText(netmask.isEmpty() ? QString::fromLatin1(defaultNetmask) : netmask);
}

QString EthernetSettingsPage::refusal() const
{
    for (int port = 0; port < PortCount; ++port) {
        const PortControls &controls = ports[port];
        if (!controls.manual->isChecked())
            continue;
        const QString lan = port == 0 ? tr("Lan 1") : tr("Lan 2");
        if (!NetworkInterfaces::isDottedIPv4(controls.address->text()))
            return tr("%1: the IP address must be four numbers with dots, such as 192.168.1.10.").arg(lan);
        if (!NetworkInterfaces::isDottedIPv4(controls.netmask->text()))
            return tr("%1: the netmask must be four numbers with dots, such as 255.255.255.0.").arg(lan);
    }
    return QString();
}

bool EthernetSettingsPage::saveEthernetSettings()
{
    // A text that is no address would reach ifconfig and the stanzas file,
    // where a line break starts a line of its own.
    const QString refused = refusal();
    messageLabel->setText(refused);
    if (!refused.isEmpty())
        return false;

    QString fixedAddress[PortCount];
    QString fixedNetmask[PortCount];
    for (int port = 0; port < PortCount; ++port) {
        const PortControls &controls = ports[port];
        if (controls.disable->isChecked()) {
            window.editableSettings().remove(addressKey(port));
            window.editableSettings().remove(netmaskKey(port));
        } else if (controls.dhcp->isChecked()) {
            autoDetectIPProcess(port);
        } else {
            fixedAddress[port] = controls.address->text();
            fixedNetmask[port] = controls.netmask->text();
            manualSetIPProcess(fixedAddress[port], fixedNetmask[port], port);
        }
    }
    window.writeINI();
    writeEthInterface(fixedAddress[0], fixedAddress[1], fixedNetmask[0], fixedNetmask[1]);
    return true;
}

QPair<QString, QString> EthernetSettingsPage::manualSetIPProcess(const QString &address, const QString &netmask,
                                                                 int port)
{
    window.editableSettings().insert(addressKey(port), address);
    window.editableSettings().insert(netmaskKey(port), netmask);
    // The netmask takes effect from the stanzas file at the next start.
    return window.doProcess(QStringLiteral("ifconfig"), {interfaceName(port), address}, -1);
}

QPair<QString, QString> EthernetSettingsPage::autoDetectIPProcess(int port)
{
    const QPair<QString, QString> released = releaseCurrenEthernetProcess(port);
    window.editableSettings().remove(addressKey(port));
    window.editableSettings().remove(netmaskKey(port));
    window.editableSettings().insert(addressKey(port), QString::fromLatin1(dhcpValue));
    const QPair<QString, QString> requested =
        window.doProcess(QStringLiteral("dhclient"), {interfaceName(port)}, reportWaitMs);
    return {requested.first, released.second + requested.second};
}

QPair<QString, QString> EthernetSettingsPage::releaseCurrenEthernetProcess(int port)
{
    return window.doProcess(QStringLiteral("dhclient"), {interfaceName(port), QStringLiteral("-r")}, -1);
}

void EthernetSettingsPage::writeEthInterface(QString eth0Address, QString eth1Address, QString eth0Netmask,
                                             QString eth1Netmask)
{
    const QString fixed[PortCount][2] = {{eth0Address, eth0Netmask}, {eth1Address, eth1Netmask}};
    QList<NetworkInterfaces::Port> setup;
    for (int port = 0; port < PortCount; ++port) {
        NetworkInterfaces::Port entry;
        if (ports[port].disable->isChecked())
            entry.mode = NetworkInterfaces::Port::Disabled;
        else if (ports[port].dhcp->isChecked())
            entry.mode = NetworkInterfaces::Port::Dhcp;
        else
            entry = {NetworkInterfaces::Port::Static, fixed[port][0], fixed[port][1]};
        setup << entry;
    }

    // Off the panel the machine's own network file stays as it is.
    const QString fileName = MachineChanges::systemFile(QStringLiteral("/etc/network/interfaces"));
    if (fileName.isEmpty())
        return;
    QSaveFile file(fileName);
    const QByteArray text = NetworkInterfaces::stanzas(setup).toLocal8Bit();
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit())
        qDebug() << Q_FUNC_INFO << "cannot write" << fileName << file.errorString();
}

QString EthernetSettingsPage::message() const
{
    return messageLabel->text();
}
