#include "modbusslavepeerlinks.h"

#include "macrolinks.h"
#include "modbustagmapfile.h"
#include "modbustestmaster.h"
#include "peerprocess.h"

#include <QJsonArray>
#include <QJsonDocument>

ModbusSlavePeerLinks::ModbusSlavePeerLinks(quint16 devicePort)
{
    const auto tag = &MacroLinks::tag;
    const QJsonArray tags{tag(Coil, DeviceLink, 0, "DO1", 0), tag(Discrete, DeviceLink, 0, "DI3", 0),
                          tag(Unsigned16, DeviceLink, 4, "HR2", 0), tag(Signed32, DeviceLink, 5, "HR3", 0),
                          tag(Input16, DeviceLink, 4, "HR20", 0)};
    m_links = std::make_unique<MacroLinks>(devicePort, tags, 20000);
    if (!m_links->isValid()) {
        m_error = m_links->error();
        return;
    }
    const bool mapped = writeTagMap(ModbusTagMapFile::HoldingRegisters, {{0, Unsigned16}, {10, Signed32}})
                        && writeTagMap(ModbusTagMapFile::Coils, {{0, Coil}, {1, Coil}})
                        && writeTagMap(ModbusTagMapFile::DiscreteInputs, {{2, Discrete}})
                        && writeTagMap(ModbusTagMapFile::InputRegisters, {{5, Input16}});
    if (!mapped)
        m_error = QStringLiteral("cannot write the tag maps");
}

ModbusSlavePeerLinks::~ModbusSlavePeerLinks() = default;

QMap<int, CommunicatorInterface *> ModbusSlavePeerLinks::links() const
{
    return m_links->links();
}

QList<QJsonObject> pymodbusAnswers(const QString &script, const QString &port, const QStringList &requests)
{
    const QString out = PeerProcess::outputOf(QStringLiteral("/usr/bin/python3"), QStringList{script, port} + requests);
    QList<QJsonObject> answers;
    for (const QString &line : out.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        answers.append(QJsonDocument::fromJson(line.toUtf8()).object());
    return answers;
}
