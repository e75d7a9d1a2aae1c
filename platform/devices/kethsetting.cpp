#include "kethsetting.h"

#include "commandrunner.h"
#include "ksetting.h"
#include "platform.h"

#include <QDebug>
#include <QStringList>

KEthSetting *KEthSetting::getInstance()
{
    static KEthSetting *const setting = new KEthSetting;
    return setting;
}

void KEthSetting::store(int firstIndex, const QList<int> &numbers)
{
    if (Platform::getInstance()->isX86HMI())
        qDebug() << numbers;
    if (numbers.size() < 4) {
        qDebug() << "KEthSetting: an address takes four numbers, not" << numbers;
        return;
    }
    for (int i = 0; i < 4; ++i)
        KSetting::getInstance()->setSettingValue(firstIndex + i, numbers.at(i));
}

int KEthSetting::read(int firstIndex, int n) const
{
    if (n < 1 || n > 4)
        return -1;
    if (Platform::getInstance()->isX86HMI())
        qDebug() << "KEthSetting::getIP() not working at X86 system";
    return KSetting::getInstance()->getSettingValue(firstIndex + n - 1);
}

void KEthSetting::setIP(const QList<int> &numbers)
{
    store(KSetting::IpAddress, numbers);
}

void KEthSetting::setNetmask(const QList<int> &numbers)
{
    store(KSetting::Netmask, numbers);
}

void KEthSetting::setGateway(const QList<int> &numbers)
{
    store(KSetting::Gateway, numbers);
}

int KEthSetting::getIP(int n) const
{
    return read(KSetting::IpAddress, n);
}

int KEthSetting::getNetmask(int n) const
{
    return read(KSetting::Netmask, n);
}

int KEthSetting::getGateway(int n) const
{
    return read(KSetting::Gateway, n);
}

QString KEthSetting::dotted(int firstIndex)
{
    QStringList parts;
    for (int i = 0; i < 4; ++i) {
        const int number = KSetting::getInstance()->getSettingValue(firstIndex + i);
        if (number < 0 || number > 255)
            return QString();
        parts << QString::number(number);
    }
    return parts.join(QLatin1Char('.'));
}

int KEthSetting::applyEthSetting()
{
    if (Platform::getInstance()->isX86HMI())
        qDebug() << "applyEthSetting() not working at X86";
    if (KSetting::getInstance()->getSettingValue(KSetting::FixedAddressSwitch) == 0)
        return 0;
    CommandRunner *runner = CommandRunner::instance();
    const QString address = dotted(KSetting::IpAddress);
    const QString mask = dotted(KSetting::Netmask);
    if (!address.isEmpty() && !mask.isEmpty())
        runner->run(QStringLiteral("ifconfig"),
                    {QStringLiteral("eth0"), address, QStringLiteral("netmask"), mask, QStringLiteral("up")});
    const QString gateway = dotted(KSetting::Gateway);
    if (gateway.isEmpty())
        return -1;
    return runner->run(QStringLiteral("route"), {QStringLiteral("add"), QStringLiteral("default"), QStringLiteral("gw"), gateway})
        .exitCode;
}
