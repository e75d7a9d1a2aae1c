#ifndef MODBUSSLAVEPEERLINKS_H
#define MODBUSSLAVEPEERLINKS_H

#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

class CommunicatorInterface;
class MacroLinks;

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

#endif // MODBUSSLAVEPEERLINKS_H
