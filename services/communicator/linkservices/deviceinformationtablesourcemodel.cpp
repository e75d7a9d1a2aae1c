#include "deviceinformationtablesourcemodel.h"

#include "communicator.h"
#include "linksettingsinfo.h"

namespace {

enum Column {
    LinkNameColumn,
    DisplayNameColumn,
    DriverColumn,
    HmiPortColumn,
    IpColumn,
    BaudRateColumn,
    ParityColumn,
    DataBitsColumn,
    StopBitsColumn
};

QString parityText(int parity)
{
    switch (parity) {
    case 0:
        return QStringLiteral("NONE");
    case 1:
        return QStringLiteral("ODD");
    case 2:
        return QStringLiteral("EVEN");
    default:
        return QString();
    }
}

QString stopBitsText(int stopBits)
{
    switch (stopBits) {
    case 0:
        return QStringLiteral("1");
    case 1:
        return QStringLiteral("1.5");
    case 2:
        return QStringLiteral("2");
    default:
        return QString();
    }
}

} // namespace

DeviceInformationTableSourceModel *DeviceInformationTableSourceModel::instance()
{
    static DeviceInformationTableSourceModel *model = new DeviceInformationTableSourceModel;
    return model;
}

DeviceInformationTableSourceModel::DeviceInformationTableSourceModel(QObject *parent)
    : KTableModelInterface(parent)
    , m_heads{tr("Link Name"), tr("Display Name"), tr("Driver"),    tr("HMI Port"), tr("IP"),
              tr("Baud Rate"), tr("Parity"),       tr("Data Bits"), tr("Stop Bits")}
{
    initCommunicators();
}

void DeviceInformationTableSourceModel::setCommunicatorsMap(const QMap<int, CommunicatorInterface *> &links)
{
    m_communicators = links;
    initCommunicators();
}

void DeviceInformationTableSourceModel::initCommunicators()
{
    m_nodeCounts.clear();
    for (auto entry = m_communicators.cbegin(); entry != m_communicators.cend(); ++entry) {
        if (Communicator *link = deviceLink(entry.value()))
            m_nodeCounts.insert(entry.key(), link->settingsInfo().numberOfDodes());
    }
}

int DeviceInformationTableSourceModel::rowCount()
{
    int rows = 0;
    for (int count : qAsConst(m_nodeCounts))
        rows += count;
    return rows;
}

int DeviceInformationTableSourceModel::columnCount()
{
    return m_heads.size();
}

QList<QString> DeviceInformationTableSourceModel::headStrings()
{
    return m_heads;
}

QString DeviceInformationTableSourceModel::dataAt(int row, int col)
{
    if (row < 0 || row >= rowCount())
        return QString();
    int position = 0;
    Communicator *link = linkOfRow(row, position);
    return link ? cellText(link, position, col) : QString();
}

void DeviceInformationTableSourceModel::slotRowCountChanged()
{
    emit rowCountChanged();
}

void DeviceInformationTableSourceModel::slotRowChanged(int index)
{
    emit rowChanged(index);
    emit rowCountChanged();
}

void DeviceInformationTableSourceModel::slotDataClear()
{
    emit rowCountChanged();
}

Communicator *DeviceInformationTableSourceModel::deviceLink(CommunicatorInterface *link)
{
    // The panel's own memories are links too, but they have no stations to show.
    return dynamic_cast<Communicator *>(link);
}

Communicator *DeviceInformationTableSourceModel::linkOfRow(int row, int &position) const
{
    int before = 0;
    for (auto count = m_nodeCounts.cbegin(); count != m_nodeCounts.cend(); ++count) {
        if (row < before + count.value()) {
            position = row - before;
            return deviceLink(m_communicators.value(count.key()));
        }
        before += count.value();
    }
    return nullptr;
}

QString DeviceInformationTableSourceModel::cellText(Communicator *link, int position, int col)
{
    const LinkSettingsInfo info = link->settingsInfo();
    switch (col) {
    case LinkNameColumn:
        return link->getLinkName();
    case DisplayNameColumn: {
        const QList<int> stations = link->stationIds();
        const int station = position < stations.size() ? info.stationID(stations.at(position)) : -1;
        return station == -1 ? QString() : tr("Station %1").arg(station);
    }
    case DriverColumn:
        return info.driverName();
    case HmiPortColumn:
        return info.HMIPortToDevStr();
    case IpColumn:
        return info.sockIP(position);
    case BaudRateColumn:
        return QString::number(info.baudRate());
    case ParityColumn:
        return parityText(info.parity());
    case DataBitsColumn:
        return info.dataBits() == -1 ? QString() : QString::number(info.dataBits());
    case StopBitsColumn:
        return stopBitsText(info.stopBits());
    default:
        return QString();
    }
}
