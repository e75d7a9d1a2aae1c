#ifndef MODBUSSLAVEPEERLINKS_H
#define MODBUSSLAVEPEERLINKS_H

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>
#include <vector>

class CommunicatorInterface;
class MacroLinks;
class ModbusTestSlave;

// What the Modbus slaves' peer tests serve: tags on a Modbus TCP link to
// the libmodbus test slave, built by link control on a fixture project,
// and the four maps of the compiled project over them: holding registers
// 0 (HR2, 16 bits) and 10-11 (HR3, 32 bits), coils 0 and 1 (both DO1),
// discrete input 2 (DI3) and input register 5 (HR20).
class ModbusSlavePeerLinks
{
public:
    enum Tag { Coil = 1, Discrete = 2, Unsigned16 = 3, Signed32 = 4, Input16 = 5 };
    static constexpr int DeviceLink = 2;

    explicit ModbusSlavePeerLinks(quint16 devicePort);
    ~ModbusSlavePeerLinks();

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }
    QMap<int, CommunicatorInterface *> links() const;

private:
    std::unique_ptr<MacroLinks> m_links;
    QString m_error;
};

// The pymodbus master `script` on `port` (a TCP port, or a serial device
// path): one JSON answer per request.
QList<QJsonObject> pymodbusAnswers(const QString &script, const QString &port, const QStringList &requests);

// What pymodbus answers to a read: the values, or the exception code.
QJsonObject valuesAnswer(const QJsonArray &values);
QJsonObject exceptionAnswer(int code);

// mbpoll on the slave's line: the arguments (the table, the address, the
// count), then the values to write.
using MbpollRun = std::function<QString(const QStringList &arguments, const QStringList &values)>;

// mbpoll reads the 16- and 32-bit holding registers, an unmapped one as 0,
// and the discrete input.
void expectMbpollReadsTheMappedTags(const MbpollRun &mbpoll);
// mbpoll writes a register, two of the 32-bit tag and a coil, each seen
// at the libmodbus slave `device`.
void expectMbpollWritesReachTheSlave(const MbpollRun &mbpoll, ModbusTestSlave &device);

// A request of every function the slaves serve over the maps, and a read
// of an unmapped register (an exception 2) last.
std::vector<QByteArray> everyServedRequest();

// Answers in test messages as the JSON they are.
inline void PrintTo(const QJsonObject &object, std::ostream *out)
{
    *out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString();
}

#endif // MODBUSSLAVEPEERLINKS_H
