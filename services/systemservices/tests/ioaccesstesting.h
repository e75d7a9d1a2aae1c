/*
 * Describes an in-memory project with two links and eight tags, and a link whose device values a
 * test sets by hand. A test stores bytes under a command's stringKey(), runs an action and then
 * looks at the log inherited from FakeLink.
 */
#ifndef IOACCESSTESTING_H
#define IOACCESSTESTING_H

#include "controllertesting.h"
#include "fakelink.h"

#include <QJsonArray>
#include <QJsonObject>

// A project whose link 2 carries one tag of each kind the actions treat
// apart, and a recording link that answers reads from `values`.
namespace ioaccess {

// These are the tag ids in projectDescription(), counted up from 1.
enum Tag { Int16Tag = 1, UInt16Tag, FloatTag, TextTag, Int64Tag, UInt64Tag, DoubleTag, OtherLinkTag };

inline QJsonObject projectDescription()
{
    // The link defaults to 2. OtherLinkTag alone passes 3, so it stands for a tag whose link a
    // test leaves out.
    auto tag = [](int id, const char *name, int type, const char *address, int link = 2) {
        return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
    };
    return QJsonObject{
        {"links", QJsonArray{QJsonObject{{"id", 2}, {"name", "PLC1"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}},
                             QJsonObject{{"id", 3}, {"name", "PLC2"}, {"port", 2000}, {"driver", "mb_tcp_slave_drv"}}}},
        {"nodes", QJsonArray{QJsonObject{{"id", 1}, {"link", 2}, {"station", 1}, {"default", 1}},
                             QJsonObject{{"id", 2}, {"link", 3}, {"station", 1}, {"default", 1}}}},
        {"tags", QJsonArray{tag(Int16Tag, "s16", 3, "HR1"), tag(UInt16Tag, "u16", 4, "HR2"),
                            tag(FloatTag, "f32", 7, "HR3"), tag(TextTag, "text", 8, "HR10"),
                            tag(Int64Tag, "s64", 10, "HR20"), tag(UInt64Tag, "u64", 11, "HR30"),
                            tag(DoubleTag, "f64", 9, "HR40"), tag(OtherLinkTag, "other", 4, "HR1", 3)}},
    };
}

class ReadableLink : public FakeLink
{
public:
    // A key missing from the map gives an empty array, and the second argument makes no
    // difference.
    QByteArray read(const CommunicatorCommand &command, bool) override { return values.value(command.stringKey()); }

    QMap<QString, QByteArray> values;
};

} // namespace ioaccess

#endif // IOACCESSTESTING_H
