#include "benchlinks.h"

#include "blockcommandwxndata.h"
#include "communicatorcontroller.h"
#include "communicatorinterface.h"
#include "controllertesting.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QMap>

namespace {

CommunicatorCommand registerCommand(int number)
{
    CommunicatorCommand command;
    command.address = QStringLiteral("HR%1").arg(number);
    command.dataType = CommunicatorCommand::WordType;
    command.length = 1;
    return command;
}

CommunicatorCommand blockCommand(int firstNumber, int registers)
{
    CommunicatorCommand command;
    command.address = QStringLiteral("HR%1").arg(firstNumber);
    command.dataType = CommunicatorCommand::BlockType;
    command.length = registers * 2;
    return command;
}

} // namespace

BenchLinks::BenchLinks(const QList<quint16> &ports, int tagsPerLink, int pauseMs)
    : m_ports(ports)
    , m_tagsPerLink(tagsPerLink)
    , m_pauseMs(pauseMs)
{
}

BenchLinks::~BenchLinks()
{
    // The links stop before the probes and the project go.
    m_controller.reset();
    m_project.reset();
}

bool BenchLinks::start(QString *error)
{
    QJsonArray links;
    QJsonArray nodes;
    QString sockets;
    for (int i = 0; i < m_ports.size(); ++i) {
        const int id = linkId(i);
        links.append(QJsonObject{{"id", id},
                                 {"name", QStringLiteral("PLC%1").arg(id)},
                                 {"port", 2000},
                                 {"driver", "mb_tcp_slave_drv"},
                                 {"interval", m_pauseMs}});
        nodes.append(QJsonObject{{"id", id}, {"link", id}, {"station", 1}, {"default", 1}, {"timeout", 1000}});
        sockets += QStringLiteral("%1:127.0.0.1&%2$%").arg(id).arg(m_ports.at(i));
    }
    const QJsonObject description{{"links", links},
                                  {"nodes", nodes},
                                  {"tags", QJsonArray()},
                                  {"settings", QJsonObject{{"link_ip_data", sockets}}}};
    m_project = std::make_unique<ControllerProject>(description, QStringList{QStringLiteral("mb_tcp_slave_drv")});
    if (!m_project->isValid()) {
        *error = m_project->error();
        return false;
    }
    m_controller = std::make_unique<CommunicatorController>();
    m_controller->setSystemVariable(m_project->systemVariable());
    m_controller->initCommunicationDriver();
    if (m_controller->getAllLinkIDs().size() != m_ports.size()) {
        *error = QStringLiteral("%1 of %2 links were built").arg(m_controller->getAllLinkIDs().size()).arg(m_ports.size());
        return false;
    }
    for (int i = 0; i < m_ports.size(); ++i)
        attachBlocksAndProbes(i);
    m_controller->startSession();
    return true;
}

// The screen's blocks go to the link's pool; the probes only listen, so
// the pool holds the blocks and nothing else.
void BenchLinks::attachBlocksAndProbes(int index)
{
    const int id = linkId(index);
    BlockCommandWXNData data;
    data.blockMap.setLinkID(id);
    for (int first = 1; first <= m_tagsPerLink; first += BlockRegisters) {
        const int registers = qMin(BlockRegisters, m_tagsPerLink - first + 1);
        const CommunicatorCommand block = blockCommand(first, registers);
        data.blockMap.addLane(block, 0);
        for (int r = 0; r < registers; ++r)
            data.blockMap.addHotZoneToLane(block.stringKey(), registerCommand(first + r), r * 2);
        data.commands.append(block);
    }
    CommunicatorInterface *link = m_controller->getCommunicatorInterface(id);
    link->setBlockCommandDatas(data);
    for (int number = 1; number <= m_tagsPerLink; ++number)
        link->attachObserver(new TagProbe(registerCommand(number), &m_deliveries, &m_screen));
}

QList<int> BenchLinks::readsPerLink() const
{
    QList<int> reads;
    for (int i = 0; i < m_ports.size(); ++i)
        reads.append(m_controller->getCommunicatorInterface(linkId(i))->getIOStatus());
    return reads;
}

quint64 BenchLinks::reads() const
{
    quint64 total = 0;
    for (int count : readsPerLink())
        total += quint64(count);
    return total;
}
