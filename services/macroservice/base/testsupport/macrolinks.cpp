/*
 * Turns ports and tag rows into a project description and starts link control on it. Links, nodes
 * and socket entries are built side by side so that their ids agree; the description makes the
 * project, and the project's system variable feeds the controller. Errors are kept as text, not
 * thrown: after an invalid project the controller is not created, so isValid() has to be checked
 * before controller() is used.
 */
#include "macrolinks.h"
#include "communicatorcontroller.h"
#include "labeldatabase.h"
#include "tagsystem.h"

namespace {

// Group 1 is the pattern's first capturing part, the address after the prefix: 17 for HR17.
QJsonObject addressType(const char *pattern, int type, const char *start, const char *end, const char *prefix,
                        int blockSize, const char *rule = "")
{
    return {{"pattern", pattern}, {"type", type},         {"start", start},          {"end", end},
            {"group", 1},         {"prefix", prefix},     {"dataSize", 2},           {"rule", rule},
            {"blocksize", blockSize}};
}

// The address dictionaries of the two models, as a compiled project carries
// them: the compiler makes the register runs of block instructions from them.
QJsonArray dictionaries()
{
    // The inner group does not capture, so group 1 of HR17.12 is the whole 17.12. Two-digit bits
    // are tried first, since an unanchored match would otherwise stop at 17.1.
    const QJsonArray modbus{addressType("HR(\\d+\\.(?:1[0-5]|\\d))", 0, "1", "65536", "HR", 125, "dot-dec:r"),
                            addressType("HR(\\d+)", 2, "1", "65536", "HR", 125),
                            addressType("IR(\\d+)", 2, "1", "65536", "IR", 125)};
    // Here the bit is one hexadecimal digit: @17.c is bit 12 of cell 17.
    const QJsonArray memory{addressType("@(\\d{1,6}\\.[0-9a-f])", 0, "0", "128000", "@", 1000, "dot-hex:r"),
                            addressType("@(\\d{1,6})", 2, "0", "128000", "@", 1000)};
    return {QJsonObject{{"model", MacroLinks::ModbusModel}, {"blockSize", 125}, {"bitBlockSize", 2008},
                        {"types", modbus}},
            QJsonObject{{"model", MacroLinks::MemoryModel}, {"blockSize", 1000}, {"bitBlockSize", 2000},
                        {"types", memory}}};
}

} // namespace

MacroLinks::MacroLinks(quint16 port, const QJsonArray &tags, int stationTimeoutMs, const QJsonObject &more)
    : MacroLinks(QList<quint16>{port}, tags, stationTimeoutMs, more)
{
}

MacroLinks::MacroLinks(const QList<quint16> &ports, const QJsonArray &tags, int stationTimeoutMs,
                       const QJsonObject &more)
{
    QJsonArray links{QJsonObject{
        {"id", 1}, {"name", "InternalMemory"}, {"port", 0}, {"driver", "internal"}, {"model", MemoryModel}}};
    QJsonArray nodes{QJsonObject{{"id", 1}, {"link", 1}, {"station", 0}, {"default", 1}}};
    QStringList sockets;
    // Starts with the internal memory's id, so the first port becomes link 2, named PLC1, and the
    // next ones follow without gaps.
    QList<int> linkIds{1};
    for (const quint16 port : ports) {
        const int id = linkIds.size() + 1;
        links.append(QJsonObject{{"id", id}, {"name", QStringLiteral("PLC%1").arg(id - 1)}, {"port", 2000},
                                 {"driver", "mb_tcp_slave_drv"}, {"model", ModbusModel}, {"interval", 20}});
        nodes.append(QJsonObject{
            {"id", id}, {"link", id}, {"station", 1}, {"default", 1}, {"timeout", stationTimeoutMs}});
        sockets << QStringLiteral("%1:127.0.0.1&%2$").arg(id).arg(port);
        linkIds << id;
    }
    // Two entries A and B become A%B%: the separator also closes the last entry.
    const QJsonObject settings{{"link_ip_data", sockets.join(QLatin1Char('%')) + QLatin1Char('%')}};
    // Starting from the caller's parts means that the keys inserted below replace any of the same
    // name in them.
    QJsonObject description = more;
    description.insert("links", links);
    description.insert("nodes", nodes);
    description.insert("tags", tags);
    description.insert("settings", settings);
    description.insert("dictionaries", dictionaries());
    // Dictionaries are cached per model for the whole process: an earlier
    // project's would stand for this one's.
    label::freeLabels();
    m_project = std::make_unique<ControllerProject>(
        description,
        QStringList{QStringLiteral("mb_tcp_slave_drv"), QStringLiteral("internal")});
    if (!m_project->isValid()) {
        m_error = m_project->error();
        return;
    }
    m_controller = std::make_unique<CommunicatorController>();
    m_controller->setSystemVariable(m_project->systemVariable());
    m_controller->initCommunicationDriver();
    // The list comparison covers order as well as content, so the ids must come back ascending
    // from 1.
    if (m_controller->getAllLinkIDs() != linkIds)
        m_error = QStringLiteral("link control did not build the links");
    m_controller->startGlobalSession();
    if (!TagSystem::instance())
        m_error = QStringLiteral("no tag database");
}

MacroLinks::~MacroLinks()
{
    // Runs before the members are destroyed, so the poll threads end while controller and project
    // still exist. The controller is null if the project was invalid.
    if (m_controller)
        m_controller->stopCommunicatorReadingThreadAndCleanUp();
}

QMap<int, CommunicatorInterface *> MacroLinks::links() const
{
    return m_controller ? m_controller->getCommunicatorMap() : QMap<int, CommunicatorInterface *>();
}

QJsonObject MacroLinks::tag(int id, int link, int type, const QString &address, int scale)
{
    QJsonObject tag{{"id", id}, {"name", QStringLiteral("tag%1").arg(id)}, {"link", link}, {"type", type},
                    {"address", address}};
    // Without a positive scale the row has no "scale" key at all.
    if (scale > 0)
        tag.insert("scale", scale);
    return tag;
}
