#ifndef PAYLOADTESTING_H
#define PAYLOADTESTING_H

#include "controllertesting.h"
#include "fakelink.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QMap>
#include <QProcess>

// A project whose link 2 carries one tag of each kind the payloads write
// apart, and a link whose cache answers from `cached`.
namespace payload {

enum Tag { Temp = 1, Motor, Label, Big, Neg, Counter, Ratio, Host, OffLink };

inline QJsonObject projectDescription(const QJsonArray &moreTags = {})
{
    auto tag = [](int id, const char *name, int type, const char *address, int link = 2) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
    };
    QJsonObject label = tag(Label, "Label", 8, "HR10");
    label.insert("scale", 16);
    QJsonObject host = tag(Host, "Broker", 8, "HR40");
    host.insert("scale", 16);
    QJsonArray tags{tag(Temp, "Temp", 7, "HR3"),   tag(Motor, "Motor", 4, "HR2"),     label,
                    tag(Big, "Big", 10, "HR20"),   tag(Neg, "Neg", 3, "HR1"),         tag(Counter, "Counter", 6, "HR6"),
                    tag(Ratio, "Ratio", 9, "HR30"), host, tag(OffLink, "OffLink", 4, "HR1", 3)};
    for (const QJsonValue &more : moreTags)
        tags.append(more);
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}},
                             QJsonObject{{"id", 3}, {"name", "PLC2"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}},
                             QJsonObject{{"id", 2}, {"link", 3}, {"station", 1}, {"default", 1}}}},
        {"tags", tags},
    };
}

// Answers cache reads and device reads from the same values; a silent one
// keeps them while its station does not answer.
class CachedLink : public FakeLink
{
public:
    QByteArray readCache(const CommunicatorCommand &command) override { return cached.value(command.stringKey()); }
    QByteArray read(const CommunicatorCommand &command, bool) override { return cached.value(command.stringKey()); }
    bool writeStationSound(const CommunicatorCommand &) override { return !silent; }

    QMap<QString, QByteArray> cached;
    bool silent = false;
};

// What Python's json module makes of the bytes: its canonical dump, or the
// error it gives.
inline QByteArray parsedByPython(const QByteArray &json)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QStringLiteral("import json, sys; print(json.dumps(json.loads("
                                                       "sys.stdin.buffer.read()), sort_keys=True), end='')")});
    python.write(json);
    python.closeWriteChannel();
    python.waitForFinished(10000);
    return python.exitCode() == 0 ? python.readAllStandardOutput() : "error: " + python.readAllStandardError();
}

} // namespace payload

#endif // PAYLOADTESTING_H
