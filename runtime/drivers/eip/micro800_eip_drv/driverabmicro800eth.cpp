#include "driverabmicro800eth.h"

#include "lgxpipe.h"
#include "micro800worker.h"

namespace {

const DriverIdentity micro800Identity = {
    "Micro800 Ethernet", "Allen Bradley", "1.0.0", DEVICE_TCP,
    "44818",
    {DEVICE_RS422, "COM2", 9600, 8, 0, 0},
    {3000, 3, 0, 0},
    1024, 1024, 1024,
};

} // namespace

DriverABMicro800Eth::DriverABMicro800Eth(QObject *parent)
    : LogixDriver(micro800Identity,
                  {{"BOOL0", LGX_BOOL},
                   {"SINT0", LGX_SINT},
                   {"INT0", LGX_INT},
                   {"DINT0", LGX_DINT},
                   {"REAL0", LGX_REAL},
                   {"STRING0", LGX_STRING},
                   {"USINT0", LGX_USINT},
                   {"UINT0", LGX_UINT},
                   {"UDINT0", LGX_UDINT},
                   {"LREAL0", LGX_LREAL}},
                  R"(\b([a-z]+0):((\w+)\[(\d+(?:,\d+){0,2})\]))", parent)
    , m_arrayDefinition(LogixAddress::pattern(R"(\b([a-z]+0):(\w+)\[(\d+\.\.\d+(?:,\d+\.\.\d+){0,2})\])"))
{
}

bool DriverABMicro800Eth::arrayDefFromStr(const QString &text, LgxArrayDef &def)
{
    const QStringList parts = text.split(QLatin1Char(','));
    def.dimensionCount = parts.size();
    if (parts.size() < 1 || parts.size() > LgxArrayDef::maxDimensions)
        return false;
    for (int i = 0; i < parts.size(); ++i) {
        const QStringList range = parts.at(i).split(QLatin1String(".."));
        bool firstOk = false;
        bool lastOk = false;
        def.first[i] = range.value(0).toInt(&firstOk);
        def.last[i] = range.value(1).toInt(&lastOk);
        if (range.size() != 2 || !firstOk || !lastOk || def.last[i] < def.first[i])
            return false;
    }
    return true;
}

QString DriverABMicro800Eth::parseVarName(const QString &text)
{
    const int pos = LogixAddress::findNamePos(text);
    return pos < 0 ? QString() : LogixAddress::varNameFrom(text, pos);
}

bool DriverABMicro800Eth::parseArrayDefinition(const QString &row, QString &name, LgxArrayDef &def) const
{
    const QRegularExpressionMatch match = m_arrayDefinition.match(row);
    if (!match.hasMatch() || !arrayDefFromStr(match.captured(3), def))
        return false;
    name = match.captured(2).toUpper();
    return true;
}

std::unique_ptr<EipWorker> DriverABMicro800Eth::createWorker(const QString &ip, quint16 port, unsigned long timeoutMs)
{
    return std::make_unique<Micro800Worker>(ip, port, timeoutMs);
}

QByteArray DriverABMicro800Eth::readData(const CommunicatorCommand &command)
{
    LogixArrayElement element;
    if (matchArrayElement(command.address, element))
        return readArray(element, command.getDataSize());
    const QString tag = parseVarName(command.address);
    QByteArray value;
    if (cacheValue(tag, 1, value))
        return value.isEmpty() ? QByteArray(1, '\0') : value;
    return directRead(tag, 1);
}

bool DriverABMicro800Eth::writeData(const CommunicatorCommand &command, const QByteArray &data)
{
    const QString &address = command.address;
    QByteArray value = data;
    QString tag;
    int type = 0;
    LogixArrayElement element;
    if (matchArrayElement(address, element)) {
        if (!elementWriteTarget(element, value, tag, type))
            return false;
    } else {
        if (!wholeValueTarget(address, tag, type))
            return false;
        // A string goes as it is: the worker counts its characters.
        const int size = LogixTypeTable::elementSize(type);
        if (type != LGX_STRING && size > 0)
            value = LogixAddress::fitted(value, size);
    }
    const auto pack = [&](char *buffer, int size, quint16 tid) {
        return LgxDriverPackMicro800WriteCmd(buffer, size, tid, tag.toLatin1(), _LGX_Data_Type(type), value);
    };
    if (directWrite(pack))
        return true;
    appendCmdToWriteCommError(command);
    return false;
}

void DriverABMicro800Eth::addSessionEntries(const CommunicatorCommand &command, QSet<QString> &keys,
                                            QList<LgxReadCmd> &list) const
{
    addWholeValueEntry(command, keys, list);
}
