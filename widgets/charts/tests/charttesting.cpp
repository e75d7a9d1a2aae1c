#include "charttesting.h"

#include "kactionioaccessparameterhelper.h"
#include "kcontrolbaseobject.h"

#include <QJsonArray>
#include <QtEndian>

QJsonObject chartProject(quint16 port)
{
    const QJsonObject station{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}, {"timeout", 1000}};
    const QJsonObject plc{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"},
                          {"model", "Modbus TCP"}, {"interval", 20}};
    // The link number has to equal the id of the plc object above.
    const auto tag = [](int id, const char *name, int type, const char *address) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", 2}, {"type", type}, {"address", address}};
    };
    const QJsonArray tags{tag(StartBit, "start", 0, "HR50.0"), tag(VisibleWord, "visible", 4, "HR51"),
                          tag(TableWord, "table", 4, "HR60"),  tag(CountWord, "count", 3, "HR52"),
                          tag(TrendWord, "trend", 4, "HR1"),   tag(TrendWord2, "trend2", 3, "HR2")};
    // Only %1 is a place marker; the % at the end stays as text.
    const QJsonObject settings{{"link_ip_data", QStringLiteral("2:127.0.0.1&%1$%").arg(port)}};
    // The address dictionary the chart's tables are laid out by.
    const QJsonArray types{
        QJsonObject{{"pattern", "HR(\\d+\\.(?:1[0-5]|\\d))"}, {"type", 0}, {"start", "1"}, {"end", "65536"},
                    {"group", 1}, {"prefix", "HR"}, {"dataSize", 2}, {"rule", "dot-dec:r"}, {"blocksize", 125}},
        QJsonObject{{"pattern", "HR(\\d+)"}, {"type", 2}, {"start", "1"}, {"end", "65536"}, {"group", 1},
                    {"prefix", "HR"}, {"dataSize", 2}, {"blocksize", 125}}};
    const QJsonObject dictionary{{"model", "Modbus TCP"}, {"blockSize", 125}, {"bitBlockSize", 2008}, {"types", types}};
    return QJsonObject{{"links", QJsonArray{plc}}, {"nodes", QJsonArray{station}}, {"tags", tags},
                       {"settings", settings}, {"dictionaries", QJsonArray{dictionary}}};
}

WordTable::WordTable(KControlBaseObject *widget)
{
    // The lambda holds this table's address and the connection lasts as long as the widget, so the
    // table has to outlive the widget's last emission.
    QObject::connect(widget, &KControlBaseObject::KActionSignal, widget, [this](KACTION_PACKDATA package) {
        for (const auto &parameters : package) {
            CommunicatorCommand command;
            QByteArray *buffer = nullptr;
            int linkId = 0;
            KActionIOAccessParameterHelper::unpackReadDataKActionMap(parameters, command, buffer, linkId);
            // Counted before the lookup, so a read of an address without a word counts as well.
            ++m_reads;
            if (buffer && m_words.contains(command.address))
                buffer->append(m_words.value(command.address));
        }
    });
}

void WordTable::setWord(const QString &address, quint16 value)
{
    QByteArray bytes(2, '\0');
    // Low byte first, whatever the host's byte order: 0x1234 is stored as 34 12.
    qToLittleEndian(value, bytes.data());
    m_words.insert(address, bytes);
}
