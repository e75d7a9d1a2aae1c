#include "syncservice.h"

#include "abstractsystemvariable.h"
#include "tagsystem.h"

#include <QDebug>

namespace {

// The project the service serves names this tag so.
constexpr int MarkerTag = 1611;
const char MarkerName[] = "KWH_P1";

constexpr int FirstScreen = 49;
constexpr int PressedCircuitScreen = 53;

// kW and kWh source tags of screens 49 to 52.
const struct
{
    int kw;
    int kwh;
} fixedCircuits[] = {{88, 1611}, {89, 1612}, {90, 1613}, {87, 1614}};

constexpr int SourceLinkTag = 87;
constexpr int KwDestinationTag = 1615;
constexpr int KwhDestinationTag = 1616;

// The circuit addresses follow the prefix of these tags' addresses.
constexpr int CircuitKwTag = 572;
constexpr int CircuitKwhTag = 1224;

constexpr int KwPair = 1;
constexpr int KwhPair = 2;

const char PressedCircuitVariable[] = "widgettablepressedcircuit";

bool commandOf(TagSystem *tags, int tagId, CommunicatorCommand &command, const char *failure)
{
    bool ok = false;
    command = tags->getCommunicatorCommandByIndex(tagId, ok);
    if (!ok)
        qDebug() << failure;
    return ok;
}

} // namespace

SyncService::SyncService(QObject *parent)
    : QObject(parent)
{
}

SyncService::~SyncService() = default;

void SyncService::setControllerSource(const SyncServiceThread::ControllerSource &source)
{
    m_thread.setControllerSource(source);
}

void SyncService::setSystemVariable(AbstractSystemVariable *variables)
{
    m_variables = variables;
}

void SyncService::setSourceLinkID(int linkId)
{
    m_thread.setSourceLinkID(linkId);
}

void SyncService::setDestnationLinkID(int linkId)
{
    m_thread.setDestnationLinkID(linkId);
}

void SyncService::setSourceCommand(int pair, const CommunicatorCommand &command)
{
    m_thread.setSourceCommand(pair, command);
}

void SyncService::setDestinationCommand(int pair, const CommunicatorCommand &command)
{
    m_thread.setDestinationCommand(pair, command);
}

void SyncService::clear()
{
    m_thread.clear();
}

void SyncService::startSession()
{
    m_thread.startSession();
}

void SyncService::endSession()
{
    m_thread.endSession();
}

bool SyncService::isSessionStart() const
{
    return m_thread.isSessionStart();
}

int SyncService::pressedCircuit() const
{
    return m_variables ? m_variables->getStringVariable(QLatin1String(PressedCircuitVariable)).toInt(nullptr, 10) : 0;
}

QPair<CommunicatorCommand, CommunicatorCommand> SyncService::circuitKWAndKWH()
{
    const QPair<CommunicatorCommand, CommunicatorCommand> none(CommunicatorCommand::defaultCommand(),
                                                               CommunicatorCommand::defaultCommand());
    TagSystem *tags = TagSystem::instance();
    if (!tags)
        return none;
    const int circuit = pressedCircuit();
    bool ok = false;
    CommunicatorCommand kw = tags->getCommunicatorCommandByIndex(CircuitKwTag, ok);
    const QString prefix = tags->getPrefixSymbol(CircuitKwTag);
    // An empty prefix (no such tag, or an address the dictionary does not
    // know) would put a bare number where the device address belongs.
    const int at = prefix.isEmpty() ? -1 : kw.address.indexOf(prefix, 0, Qt::CaseInsensitive);
    if (at < 0)
        return none;
    const int head = at + prefix.size();
    kw.address = kw.address.left(head) + QString::number(circuit * 10 + 6);
    CommunicatorCommand kwh = tags->getCommunicatorCommandByIndex(CircuitKwhTag, ok);
    kwh.address = kwh.address.left(head) + QString::number(circuit * 2 + 8001);
    return qMakePair(kw, kwh);
}

void SyncService::setCurrentScreenID(int screen)
{
    clear();
    TagSystem *tags = TagSystem::instance();
    if (!tags || !tags->isValidTagID(MarkerTag) || tags->getTagNameById(MarkerTag) != QLatin1String(MarkerName))
        return;
    if (screen < FirstScreen || screen > PressedCircuitScreen) {
        if (isSessionStart())
            endSession();
        return;
    }

    CommunicatorCommand kwSource;
    CommunicatorCommand kwhSource;
    if (screen == PressedCircuitScreen) {
        const QPair<CommunicatorCommand, CommunicatorCommand> circuit = circuitKWAndKWH();
        kwSource = circuit.first;
        kwhSource = circuit.second;
    } else {
        const auto &fixed = fixedCircuits[screen - FirstScreen];
        if (!commandOf(tags, fixed.kw, kwSource, "SyncService::setCurrentScreenID get KW source cmd failed")
            || !commandOf(tags, fixed.kwh, kwhSource, "SyncService::setCurrentScreenID get KWH source cmd failed"))
            return;
    }
    CommunicatorCommand kwDestination;
    CommunicatorCommand kwhDestination;
    if (!commandOf(tags, KwDestinationTag, kwDestination,
                   "SyncService::setCurrentScreenID get KW destination cmd failed")
        || !commandOf(tags, KwhDestinationTag, kwhDestination,
                      "SyncService::setCurrentScreenID get KWH destination cmd failed"))
        return;

    setSourceLinkID(tags->getLinkID(SourceLinkTag));
    setDestnationLinkID(tags->getLinkID(KwDestinationTag));
    setSourceCommand(KwPair, kwSource);
    setDestinationCommand(KwPair, kwDestination);
    setSourceCommand(KwhPair, kwhSource);
    setDestinationCommand(KwhPair, kwhDestination);
    startSession();
}
