#ifndef SERVICEWRITECASES_H
#define SERVICEWRITECASES_H

#include "hostrun.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringList>

#include <utility>

// Values a REST reply or an MQTT message brings for tags of the sample's
// Modbus link, each a row: the tag, the text, and what the host tells of it
// when it cannot be written ("" when it is written). The tags are holding
// registers from HR300 (protocol address 299) on; "svc_far" lies beyond the
// test slave's registers, so the slave refuses its writes; "svc_null" is
// sent a JSON null.
namespace ServiceWriteCases {

struct Row
{
    const char *tag;
    int protocolAddress;
    const char *text;
    const char *told;
};

enum Tag { A = 3300, B, C, D, Ok, Far, Url, Null };

const Row rows[] = {
    {"svc_a", 299, "abc", "cannot write \"abc\" to svc_a: \"abc\" is not a whole number"},
    {"svc_b", 300, "70000", "cannot write \"70000\" to svc_b: 70000 does not fit a UINT(16) tag"},
    {"svc_c", 301, "2.5", "cannot write \"2.5\" to svc_c: \"2.5\" is not a whole number"},
    {"svc_d", 302, "-40000", "cannot write \"-40000\" to svc_d: -40000 does not fit a INT(16) tag"},
    {"svc_ok", 303, "9", ""},
};
constexpr int FarRegister = 19999;
const char FarTold[] = "cannot write \"5\" to svc_far: refused: ";
constexpr int NullRegister = 305;
const char NullTold[] = "cannot write \"null\" to svc_null: JSON null, arrays and objects are no tag values";

inline QJsonArray tags()
{
    return QJsonArray{deviceTag(A, "svc_a", "HR300"),  deviceTag(B, "svc_b", "HR301"),
                      deviceTag(C, "svc_c", "HR302"),  deviceTag(D, "svc_d", "HR303", 3),
                      deviceTag(Ok, "svc_ok", "HR304"), deviceTag(Far, "svc_far", "HR20000"),
                      deviceTag(Null, "svc_null", "HR306"),
                      QJsonObject{{"id", Url}, {"name", "svc_url"}, {"link", 1}, {"type", 8}, {"address", "@2000"},
                                  {"scale", 400}}};
}

inline QJsonArray tagIds()
{
    return QJsonArray{A, B, C, D, Ok, Far, Null};
}

// The sample's REST and MQTT settings with `restWork` and `mqttWork` added.
inline QJsonObject restApiWith(const SampleProject &project, const QJsonObject &restWork, const QJsonObject &mqttWork)
{
    QJsonObject restApi = project.value(QStringLiteral("restApi")).toObject();
    for (const auto &[key, work] : {std::pair<const char *, QJsonObject>{"restWorks", restWork}, {"mqttWorks", mqttWork}}) {
        QJsonArray works = restApi.value(key).toArray();
        if (!work.isEmpty())
            works.append(work);
        restApi.insert(key, works);
    }
    return restApi;
}

// How many writes the traced slave served at the protocol address.
inline int writesAt(const QStringList &requests, int address)
{
    const QRegularExpression write(QStringLiteral("^(6|16) %1 ").arg(address));
    return requests.filter(write).size();
}

// How many lines of `err` hold `text`.
inline int linesWith(const QString &err, const QString &text)
{
    return err.split(QLatin1Char('\n')).filter(text).size();
}

} // namespace ServiceWriteCases

#endif // SERVICEWRITECASES_H
