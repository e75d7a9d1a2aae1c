/*
 * Builds a project in a temporary folder for the benches to run the panel host on. The constructor
 * turns ports and tag counts into one JSON description, hands it to FixtureProject and then copies
 * in the driver. The static helpers produce the same tag names without building a project, so a
 * caller can watch or display tags by name.
 */
#include "startupproject.h"

#include "fixtureproject.h"
#include "tagsystem.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Screens, projects and watch lists all take names from here and must agree on them; link 2,
// number 7 gives t2_7.
QString tagName(int linkId, int number)
{
    return QStringLiteral("t%1_%2").arg(linkId).arg(number);
}

} // namespace

QJsonObject StartUpProject::displayScreen(int count)
{
    constexpr int Columns = 25;
    constexpr int Width = 32;
    constexpr int Height = 24;
    QJsonArray controls;
    for (int n = 1; n <= count; ++n) {
        // Cells fill row by row: n = 28 is cell 27, column 2 of row 1, at x 64, y 24. The height
        // of 480 holds 20 rows, so 500 displays fit.
        const int cell = n - 1;
        controls.append(QJsonObject{
            {"class", "KNumInputDisplay"},
            {"name", QStringLiteral("display%1").arg(n)},
            {"geometry", QJsonArray{cell % Columns * Width, cell / Columns * Height, Width, Height}},
            {"properties", QJsonObject{{"type", "Display"}, {"totalDigits", 5}}},
            {"tags", QJsonObject{{"tagID", tagName(StartUpProject::FirstLinkId, n)}}}});
    }
    return QJsonObject{{"id", 1}, {"name", "Displays"}, {"width", Columns * Width}, {"height", 480},
                       {"controls", controls}};
}

StartUpProject::StartUpProject(const QList<quint16> &ports, int tagsPerLink)
    : StartUpProject(ports, tagsPerLink, Extras())
{
}

StartUpProject::StartUpProject(const QList<quint16> &ports, int tagsPerLink, const Extras &extras)
{
    QJsonArray links;
    QJsonArray nodes;
    QJsonArray tags = extras.description.value("tags").toArray();
    QString sockets;
    // Runs on across links, so ids stay unique. Ids in the extras' own tags are not checked
    // against it; the caller must choose ones outside this run.
    int tagId = 0;
    for (int i = 0; i < ports.size(); ++i) {
        const int id = i + FirstLinkId;
        links.append(QJsonObject{{"id", id},
                                 {"name", QStringLiteral("PLC%1").arg(id)},
                                 {"port", 2000},
                                 {"driver", "mb_tcp_slave_drv"},
                                 {"model", "Modbus TCP"},
                                 {"interval", extras.pollIntervalMs}});
        nodes.append(QJsonObject{{"id", id}, {"link", id}, {"station", 1}, {"default", 1}, {"timeout", 1000},
                                 {"ip", "127.0.0.1"}, {"ipPort", int(ports.at(i))}});
        sockets += QStringLiteral("%1:127.0.0.1&%2$%").arg(id).arg(ports.at(i));
        for (int n = 1; n <= tagsPerLink; ++n) {
            // Large projects pass the ids the runtime keeps for system and
            // recipe tags.
            do
                ++tagId;
            while (TagSystem::isNotNormalTag(tagId));
            tags.append(QJsonObject{{"id", tagId}, {"name", tagName(id, n)}, {"link", id}, {"type", extras.tagType},
                                    {"address", extras.area + QString::number(n)}});
        }
    }
    // The keys inserted below replace any of the same name in the extras; their tags survive
    // because the array started with them.
    QJsonObject description = extras.description;
    description.insert("links", links);
    description.insert("nodes", nodes);
    description.insert("tags", tags);
    description.insert("settings", QJsonObject{{"link_ip_data", sockets}});
    if (extras.displays > 0)
        description.insert("screens", QJsonArray{displayScreen(extras.displays)});
    // The driver's dictionary, as a compiled project has it: the links then
    // read their tags in blocks.
    QJsonObject sample;
    if (!FixtureProject::readFile(QStringLiteral(HMI_SAMPLE_PROJECT), {{"MODBUS_PORT", "0"}}, sample, &m_error))
        return;
    description.insert("dictionaries", sample.value("dictionaries"));
    if (!FixtureProject::build(description, m_app.path(), &m_error))
        return;
    const QString driver = QStringLiteral("drivers/libmb_tcp_slave_drv.so");
    const QString source = QDir(qEnvironmentVariable("HMI_BUILD_APP_DIR")).filePath(driver);
    // QFile::copy creates no folders and overwrites nothing, so the drivers folder must exist by
    // now.
    if (!QFile::copy(source, m_app.filePath(driver)))
        m_error = QStringLiteral("cannot copy %1").arg(source);
}

QString StartUpProject::firstTagName()
{
    return tagName(FirstLinkId, 1);
}

// Same order as the constructor creates the tags, so callers may pair names by index.
QStringList StartUpProject::tagNames(int links, int tagsPerLink)
{
    QStringList names;
    for (int link = FirstLinkId; link < FirstLinkId + links; ++link) {
        for (int n = 1; n <= tagsPerLink; ++n)
            names << tagName(link, n);
    }
    return names;
}
