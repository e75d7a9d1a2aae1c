// The driver families of the host's end-to-end table, a row each (a row
// per plug-in, or pair of plug-ins, where a family has several): their
// projects, the scripted devices on their COM ports, the values the host
// must show and where its writes must land.
#include "familyhost.h"

#include <QJsonArray>

#include <algorithm>

namespace {

// A row of the fixture file `sample` with `devices`.
FamilyRow sampleRow(const char *name, const char *sample, const QList<FamilyDevice> &devices)
{
    FamilyRow row;
    row.name = name;
    row.sample = QStringLiteral(HMI_FIXTURES_DIR "/") + QLatin1String(sample);
    row.devices = devices;
    return row;
}

QJsonObject tag(int id, const QString &name, int link, int type, const QString &address)
{
    return QJsonObject{{"id", id}, {"name", name}, {"link", link}, {"type", type}, {"address", address}};
}

// An A-series computer link on COM1 and an FX one on COM2, both at 19200.
FamilyRow complinkRow(const char *name, const char *aDriver, const char *aModel, const char *aFormat,
                      const char *aTimer, const char *fxDriver, const char *fxModel)
{
    const QJsonArray tags{
        tag(1, "a_d100", 1, 4, "D100"),  tag(2, "a_w1f", 1, 4, "W1F"), tag(3, "a_m100", 1, 0, "M100"),
        tag(4, "a_x1f", 1, 0, "X1F"),    tag(5, "a_d200a", 1, 0, "D200.A"),
        tag(6, "a_timer", 1, 4, QLatin1String(aTimer)), // its value's address: TV10 or TN10
        tag(11, "b_d100", 2, 4, "D100"), tag(12, "b_m5", 2, 0, "M5"),  tag(13, "b_x17", 2, 0, "X17"),
        tag(14, "b_y5", 2, 0, "Y5"),     tag(15, "b_t5", 2, 4, "T5"),  tag(16, "b_c200", 2, 6, "C200"),
        tag(17, "b_ts5", 2, 0, "TS5"),
    };
    FamilyRow row;
    row.name = std::string("Complink") + name;
    row.description = serialLinksDescription({{aDriver, aModel, 19200}, {fxDriver, fxModel, 19200}}, tags);
    row.devices = {{"melsec_complink/complinkdevice.py", {"--line", "a", "--format", aFormat}, "ttyO0"},
                   {"melsec_complink/complinkdevice.py", {"--line", "fx"}, "ttyO1"}};
    row.memory = {{0, "D", 100, {1234}}, {0, "W", 0x1F, {0xBEEF}}, {0, "M", 100, {1}},     {0, "X", 0x1F, {1}},
                  {0, "D", 200, {0x0400}}, {0, "TN", 10, {250}},   {1, "D", 100, {4321}},  {1, "M", 5, {1}},
                  {1, "X", 15, {1}},       {1, "TN", 5, {99}},     {1, "CN", 200, {100000}}, {1, "TS", 5, {1}}};
    row.shown = {{"a_d100", "1234"}, {"a_w1f", "48879"}, {"a_m100", "1"}, {"a_x1f", "1"},   {"a_d200a", "1"},
                 {"a_timer", "250"}, {"b_d100", "4321"}, {"b_m5", "1"},   {"b_x17", "1"},   {"b_y5", "0"},
                 {"b_t5", "99"},     {"b_c200", "100000"}, {"b_ts5", "1"}};
    row.writes = FamilyRow::Writes::AllInOneRun;
    row.written = {
        {"a_d100", "777", {0, "D", 100, {777}}},      {"a_w1f", "4660", {0, "W", 0x1F, {0x1234}}},
        {"a_m100", "0", {0, "M", 99, {0, 0, 0}}},     {"a_d200a", "0", {0, "D", 200, {0}}},
        {"a_timer", "300", {0, "TN", 10, {300}}},     {"b_d100", "888", {1, "D", 100, {888}}},
        {"b_m5", "0", {1, "M", 4, {0, 0, 0}}},        {"b_y5", "1", {1, "Y", 4, {0, 1, 0}}},
        {"b_t5", "5", {1, "TN", 5, {5}}},             {"b_c200", "654321", {1, "CN", 200, {654321}}},
    };
    row.shownWhileWriting = {{"a_x1f", "1"}, {"b_x17", "1"}};
    return row;
}

// An older FX programming-port link on COM1 and an FX3U one on COM2.
FamilyRow fxLinesRow(const char *name, const char *olderDriver, const char *olderModel, const char *fx3uDriver,
                     const char *fx3uModel)
{
    const QJsonArray tags{
        tag(1, "a_d100", 1, 4, "D100"),      tag(2, "a_m1535", 1, 0, "M1535"), tag(3, "a_x17", 1, 0, "X17"),
        tag(4, "a_y5", 1, 0, "Y5"),          tag(5, "a_t5", 1, 4, "T5"),       tag(6, "a_c200", 1, 6, "C200"),
        tag(7, "a_d8255", 1, 4, "D8255"),
        tag(11, "b_d100", 2, 4, "D100"),     tag(12, "b_m7679", 2, 0, "M7679"), tag(13, "b_x17", 2, 0, "X17"),
        tag(14, "b_y5", 2, 0, "Y5"),         tag(15, "b_t511", 2, 4, "T511"),   tag(16, "b_c200", 2, 6, "C200"),
        tag(17, "b_r32767", 2, 4, "R32767"), tag(18, "b_s4095", 2, 0, "S4095"),
    };
    FamilyRow row;
    row.name = std::string("FxLines") + name;
    row.description = serialLinksDescription({{olderDriver, olderModel}, {fx3uDriver, fx3uModel}}, tags);
    row.devices = {{"melsec_fx/fx2ndevice.py", {"--line", "fx"}, "ttyO0"},
                   {"melsec_fx/fx2ndevice.py", {"--line", "fx3u"}, "ttyO1"}};
    row.memory = {{0, "D", 100, {1234}}, {0, "M", 1535, {1}},    {0, "X", 15, {1}},        {0, "T", 5, {250}},
                  {0, "C", 200, {100000}}, {0, "D", 8255, {65535}}, {1, "D", 100, {4321}}, {1, "M", 7679, {1}},
                  {1, "T", 511, {99}},   {1, "C", 200, {70000}}, {1, "R", 32767, {32767}}};
    row.shown = {{"a_d100", "1234"},    {"a_m1535", "1"},     {"a_x17", "1"},      {"a_y5", "0"},
                 {"a_t5", "250"},       {"a_c200", "100000"}, {"a_d8255", "65535"}, {"b_d100", "4321"},
                 {"b_m7679", "1"},      {"b_x17", "0"},       {"b_y5", "0"},       {"b_t511", "99"},
                 {"b_c200", "70000"},   {"b_r32767", "32767"}, {"b_s4095", "0"}};
    row.writes = FamilyRow::Writes::AllInOneRun;
    row.written = {
        {"a_d100", "777", {0, "D", 100, {777}}},        {"a_m1535", "0", {0, "M", 1534, {0, 0}}},
        {"a_y5", "1", {0, "Y", 4, {0, 1, 0}}},          {"a_t5", "300", {0, "T", 5, {300}}},
        {"a_c200", "123456", {0, "C", 200, {123456}}},  {"a_d8255", "42", {0, "D", 8255, {42}}},
        {"b_d100", "888", {1, "D", 100, {888}}},        {"b_m7679", "0", {1, "M", 7678, {0, 0}}},
        {"b_y5", "1", {1, "Y", 4, {0, 1, 0}}},          {"b_t511", "5", {1, "T", 511, {5}}},
        {"b_c200", "654321", {1, "C", 200, {654321}}},  {"b_r32767", "12", {1, "R", 32767, {12}}},
        {"b_s4095", "1", {1, "S", 4094, {0, 1}}},
    };
    return row;
}

// An FX programming-port link of one plug-in on COM1.
FamilyRow melsecFxRow(const char *name, const char *driver, const char *model)
{
    const QJsonArray tags{
        tag(1, "d100", 1, 4, "D100"), tag(2, "m5", 1, 0, "M5"), tag(3, "x17", 1, 0, "X17"),
        tag(4, "y5", 1, 0, "Y5"),     tag(5, "t5", 1, 4, "T5"), tag(6, "c5", 1, 4, "C5"),
        tag(7, "c200", 1, 6, "C200"), tag(8, "d8000", 1, 4, "D8000"),
    };
    FamilyRow row;
    row.name = std::string("MelsecFx") + name;
    row.description = serialLinksDescription({{driver, model}}, tags);
    row.devices = {{"melsec_fx/fx2ndevice.py", {}, "ttyO0"}};
    row.memory = {{0, "D", 100, {1234}}, {0, "D", 8000, {65535}}, {0, "M", 5, {1}},       {0, "X", 15, {1}},
                  {0, "T", 5, {250}},    {0, "C", 5, {7}},        {0, "C", 200, {100000}}};
    row.shown = {{"d100", "1234"}, {"m5", "1"}, {"x17", "1"},      {"y5", "0"},
                 {"t5", "250"},    {"c5", "7"}, {"c200", "100000"}, {"d8000", "65535"}};
    row.writes = FamilyRow::Writes::AllInOneRun;
    row.written = {
        {"d100", "777", {0, "D", 100, {777}}},  {"m5", "0", {0, "M", 4, {0, 0, 0}}},
        {"y5", "1", {0, "Y", 4, {0, 1, 0}}},    {"t5", "300", {0, "T", 5, {300}}},
        {"c5", "9", {0, "C", 5, {9}}},          {"c200", "123456", {0, "C", 200, {123456}}},
        {"d8000", "42", {0, "D", 8000, {42}}},
    };
    row.shownWhileWriting = {{"x17", "1"}};
    return row;
}

// The Q-series serial sample on COM1.
FamilyRow melsecQSerialRow()
{
    FamilyRow row = sampleRow("MelsecQSerial", "sample_melsec_q_serial.json",
                              {{"melsec_q_serial/qserialdevice.py", {}, "ttyO0"}});
    row.memory = {{0, "D", 100, {1234}},     {0, "M", 5, {1}},       {0, "X", 0x1F, {1}},
                  {0, "W", 0x1A, {0xBEEF}},  {0, "ZR", 0x10, {4112}}, {0, "R", 200, {0x5678, 0x1234}}};
    row.shown = {{"q_d100", "1234"}, {"q_m5", "1"},      {"q_x1f", "1"},        {"q_y10", "0"},
                 {"q_w1a", "48879"}, {"q_zr16", "4112"}, {"q_r200", "305419896"}};
    row.writes = FamilyRow::Writes::AllInOneRun;
    row.written = {
        {"q_d100", "777", {0, "D", 100, {777}}},     {"q_m5", "0", {0, "M", 4, {0, 0, 0}}},
        {"q_y10", "1", {0, "Y", 0xF, {0, 1, 0}}},    {"q_zr16", "16", {0, "ZR", 0x10, {16}}},
        {"q_r200", "65537", {0, "R", 200, {1, 1}}},
    };
    row.shownWhileWriting = {{"q_x1f", "1"}};
    return row;
}

// The servo line sample on COM1: amplifiers 0 and 1.
FamilyRow mrJ4Row()
{
    FamilyRow row =
        sampleRow("MrJ4", "sample_mr_j4.json", {{"mr_j4/mrj4device.py", {"--stations", "0,1"}, "ttyO0"}});
    row.memory = {{0, "ALARM@0", 0, {0x0016}}, {0, "ALARM@1", 0, {0x0037}}, {0, "AVAL@0", 0, {-100}},
                  {0, "AVALFMT@0", 0, {0x0020}}, {0, "ST@0", 1, {70000}},    {0, "ST@0", 5, {1234}},
                  {0, "STFMT@0", 5, {0x0030}}, {0, "PA@0", 1, {0x1000}},     {0, "PB@0", 6, {250}},
                  {0, "PC@1", 37, {-5}}};
    row.shown = {{"j4_alm0", "22"},   {"j4_alm11", "-10"}, {"j4_st1", "70000"}, {"j4_st5", "12.34"},
                 {"j4_pa01", "4096"}, {"j4_pb06", "2.5"},  {"j4b_alm0", "55"},  {"j4b_pc37", "-5"}};
    row.written = {
        {"j4_pa01", "777", {0, "PA@0", 1, {777}}},
        {"j4_pb06", "1.75", {0, "PB@0", 6, {175}}},
        {"j4b_pc37", "-300", {0, "PC@1", 37, {-300}}},
    };
    // The other amplifier kept its parameters.
    row.kept = {{0, "PA@1", 1, {0}}, {0, "PB@1", 6, {0}}};
    return row;
}

// A tag of a one-link row: where the device holds it, the memory it starts
// with and the value shown, the value written and what the memory then
// holds.
struct OneLinkTag
{
    const char *name;
    int type;
    const char *address;
    const char *area;
    int element;
    QList<int> memory;
    const char *shown, *written;
    QList<int> memoryAfter;
};

// The tags of link 1 of a row of one device, ids from 1, their memory,
// values and writes joining the row's.
QJsonArray addOneLinkTags(FamilyRow &row, const QList<OneLinkTag> &tags)
{
    QJsonArray tagTable;
    for (const OneLinkTag &t : tags) {
        tagTable.append(tag(tagTable.size() + 1, QLatin1String(t.name), 1, t.type, QLatin1String(t.address)));
        row.memory.append({0, QLatin1String(t.area), t.element, t.memory});
        row.shown.append({QLatin1String(t.name), QLatin1String(t.shown)});
        row.written.append({QLatin1String(t.name), QLatin1String(t.written),
                            {0, QLatin1String(t.area), t.element, t.memoryAfter}});
    }
    return tagTable;
}

// A Host Link link of one plug-in on COM1, the scripted Omron controller in
// run mode, its tags all written in one run.
FamilyRow omronHostLinkRow(const char *name, const char *driver, const char *model, const QList<OneLinkTag> &tags)
{
    FamilyRow row;
    row.name = std::string("OmronHostLink") + name;
    row.description = serialLinksDescription({{driver, model}}, addOneLinkTags(row, tags));
    row.devices = {{"omron/finsdevice.py", {"--mode", "run"}, "ttyO0"}};
    row.writes = FamilyRow::Writes::AllInOneRun;
    return row;
}

const QList<OneLinkTag> omronCModeTags = {
    {"dm100", 4, "DM100", "D", 100, {1234}, "1234", "777", {777}},
    {"hr10", 4, "HR10", "H", 10, {0xBEEF}, "48879", "4660", {0x1234}},
    {"ir00105", 0, "IR00105", "CIO", 1, {1 << 5}, "1", "0", {0}},
    {"hr1203", 0, "HR1203", "H", 12, {0}, "0", "1", {1 << 3}},
    {"tc5", 4, "TC5", "T", 5, {250}, "250", "300", {300}},
};

// On the FINS link a BCD tag and a completion flag too.
const QList<OneLinkTag> omronFinsTags = {
    {"d100", 4, "D100", "D", 100, {1234}, "1234", "777", {777}},
    {"h10", 4, "H10", "H", 10, {0xBEEF}, "48879", "4660", {0x1234}},
    {"cio0105", 0, "CIO0105", "CIO", 1, {1 << 5}, "1", "0", {0}},
    {"t5", 4, "T5", "T", 5, {250}, "250", "300", {300}},
    {"bcd_d200", 4, "BCD_D200", "D", 200, {0x0250}, "250", "9876", {0x9876}},
    {"ts7", 0, "TS7", "TS", 7, {0}, "0", "1", {1}},
};

// A FINS link on TCP to the scripted Omron controller.
FamilyRow omronFinsRow()
{
    const QJsonArray tags{
        tag(1, "d100", 1, 4, "D100"), tag(2, "cio10", 1, 4, "CIO10"), tag(3, "w3", 1, 3, "W3"),
        tag(4, "t5", 1, 4, "T5"),     tag(5, "c5", 1, 4, "C5"),       tag(6, "cio1200", 1, 0, "CIO1200"),
    };
    FamilyRow row;
    row.name = "OmronFins";
    row.description = ethernetLinkDescription("omron_fins_eth_drv", "Omron FINS TCP", 0, tags);
    row.devices = {{"omron/finsdevice.py", {}, {}}};
    row.memory = {{0, "D", 100, {4660}}, {0, "CIO", 10, {100}}, {0, "CIO", 12, {0x0100}},
                  {0, "W", 3, {65494}},  {0, "T", 5, {7}},      {0, "C", 5, {9}}};
    row.shown = {{"d100", "4660"}, {"cio10", "100"}, {"w3", "-42"}, {"t5", "7"}, {"c5", "9"}, {"cio1200", "0"}};
    row.written = {
        {"d100", "777", {0, "D", 100, {777}}}, {"cio10", "1000", {0, "CIO", 10, {1000}}},
        {"w3", "-2", {0, "W", 3, {65534}}},    {"t5", "50", {0, "T", 5, {50}}},
        {"c5", "60", {0, "C", 5, {60}}},
        // Bit 0 of CIO12; its other bits keep their values.
        {"cio1200", "1", {0, "CIO", 12, {0x0101}}},
    };
    // The counter's write went to the counter, not to timer 5.
    row.kept = {{0, "T", 5, {50}}, {0, "D", 101, {0}}};
    return row;
}

// A project of link 1 of `driver` and `model`, with more fields in `link`,
// its node (`station`, 300 ms, one retry) and `tags`.
QJsonObject oneLinkDescription(const char *driver, const char *model, QJsonObject link, int station,
                               const char *nodeName, const QJsonArray &tags)
{
    link.insert("id", 1);
    link.insert("driver", driver);
    link.insert("model", model);
    const QJsonObject node{{"id", 1},      {"link", 1},    {"station", station}, {"timeout", 300},
                           {"retry", 1},   {"default", 1}, {"name", nodeName}};
    return QJsonObject{{"links", QJsonArray{link}}, {"nodes", QJsonArray{node}}, {"tags", tags}};
}

// An MC-protocol link to the scripted MELSEC station (station 2): on TCP,
// or with `serial` on COM1 (a pty linked below the root folder as ttyS0)
// at 19200, the panel as station 1.
FamilyRow melsecQRow(const char *driver, const char *model, const char *frame, bool serial)
{
    const QJsonArray tags{
        tag(1, "d100", 1, 4, "D100"), tag(2, "d102_long", 1, 5, "D102"), tag(3, "w1a", 1, 3, "W1A"),
        tag(4, "m5", 1, 0, "M5"),     tag(5, "x1f", 1, 0, "X1F"),        tag(6, "zr70000", 1, 4, "ZR70000"),
    };
    QJsonObject link{{"name", "MELSEC"}, {"port", 2000}};
    FamilyRow row;
    row.name = std::string("MelsecQ_") + driver;
    row.devices = {{"melsec_q/mcdevice.py", {"--frame", frame}, {}}};
    if (serial) {
        link = {{"name", "MELSEC"}, {"port", 1001}, {"rs", 1}, {"baud", 19200}, {"hmiStation", 1}};
        row.devices = {{"melsec_q/mcdevice.py", {"--frame", frame, "--station", "2"}, "ttyS0"}};
    }
    row.description = oneLinkDescription(driver, model, link, 2, "Q CPU", tags);
    row.memory = {{0, "D", 100, {4660}}, {0, "D", 102, {0x0012, 0x0001}}, {0, "W", 0x1A, {0xFFD6}},
                  {0, "M", 5, {1}},      {0, "X", 0x1F, {0}},             {0, "ZR", 0x70000, {77}}};
    row.shown = {{"d100", "4660"}, {"d102_long", "65554"}, {"w1a", "-42"},
                 {"m5", "1"},      {"x1f", "0"},           {"zr70000", "77"}};
    row.written = {
        {"d100", "777", {0, "D", 100, {777}}},          {"d102_long", "-2", {0, "D", 102, {0xFFFE, 0xFFFF}}},
        {"w1a", "-300", {0, "W", 0x1A, {0xFED4}}},      {"m5", "0", {0, "M", 5, {0}}},
        {"x1f", "1", {0, "X", 0x1F, {1}}},              {"zr70000", "65535", {0, "ZR", 0x70000, {0xFFFF}}},
    };
    // The neighbours of the written words and bits kept their values.
    row.kept = {{0, "D", 104, {0}}, {0, "M", 4, {0}}, {0, "X", 0x1E, {0}}};
    // Silence first, then damaged replies of the frame, then the right one.
    // Each failed exchange on the serial line leaves it a time-out to go
    // quiet.
    const char *damage = serial ? "bad_sum" : "short_data";
    row.misbehaviour = {{0, "D", 100, {4660}}, {"d100", "4660"},
                        {{{{"silence", 2}}}, {{{damage, 3}, {"end_code", 2}}}}};
    return row;
}

// An FX Ethernet link of one plug-in to the scripted MELSEC station in
// `frame` on TCP: the tags every plug-in has, then `own`.
FamilyRow melsecEthernetRow(const char *driver, const char *model, const char *frame, const QList<OneLinkTag> &own)
{
    const QList<OneLinkTag> common = {
        {"d100", 4, "D100", "D", 100, {4660}, "4660", "777", {777}},
        {"d102_long", 5, "D102", "D", 102, {0x0012, 0x0001}, "65554", "-2", {0xFFFE, 0xFFFF}},
        {"m5", 0, "M5", "M", 5, {1}, "1", "0", {0}},
        {"x17", 0, "X17", "X", 15, {0}, "0", "1", {1}},
    };
    FamilyRow row;
    row.name = std::string("MelsecEthernet_") + driver;
    const QJsonArray tags = addOneLinkTags(row, common + own);
    row.description = oneLinkDescription(driver, model, {{"name", "FX"}, {"port", 2000}}, 0, "FX CPU", tags);
    row.devices = {{"melsec_q/mcdevice.py", {"--frame", frame}, {}}};
    // The neighbours of the written words and bits kept their values.
    row.kept = {{0, "D", 104, {0}}, {0, "M", 4, {0}}, {0, "X", 14, {0}}};
    // Each fault that closes the connection costs the reconnect pause.
    row.misbehaviour = {{0, "D", 100, {4660}}, {"d100", "4660"},
                        {{{{"silence", 2}}}, {{{"short_data", 3}, {"end_code", 2}, {"bad_head", 2}}}}};
    return row;
}

// A serial link of a family that takes the delivered address dictionaries,
// on COM port `id` (/dev/ttyO<id - 1> below the root), station 1, its tags
// named `prefix`_`kind`.
struct DictionaryLink { const char *driver, *model, *prefix; };

struct TagKind { const char *name; int type; const char *address; };

QString tagName(const DictionaryLink &link, const QString &kind)
{
    return QLatin1String(link.prefix) + QLatin1Char('_') + kind;
}

// Two such links with a tag of every kind on each; `line` adds to each
// link's row, `timeout` is its node's.
QJsonObject twoLinkDescription(const DictionaryLink (&links)[2], const QList<TagKind> &kinds,
                               const QJsonObject &line, int timeout)
{
    QJsonArray linkRows, nodes, tags;
    int id = 1;
    for (int k = 0; k < 2; ++k) {
        const DictionaryLink &link = links[k];
        QJsonObject row{{"id", k + 1}, {"name", link.prefix}, {"port", 1001 + k}, {"rs", 1},
                        {"driver", link.driver}, {"model", link.model}, {"interval", 50}};
        for (auto it = line.begin(); it != line.end(); ++it)
            row.insert(it.key(), it.value());
        linkRows << row;
        nodes << QJsonObject{{"id", k + 1}, {"link", k + 1}, {"station", 1}, {"timeout", timeout}, {"retry", 1},
                             {"default", 1}, {"name", link.model}};
        for (const TagKind &t : kinds)
            tags << tag(id++, tagName(link, QLatin1String(t.name)), k + 1, t.type, QLatin1String(t.address));
    }
    return QJsonObject{{"links", linkRows}, {"nodes", nodes}, {"tags", tags}};
}

// Every tag of `kinds` on both links shows `values` (by kind).
QList<TagValue> shownOnBoth(const DictionaryLink (&links)[2], const QList<TagValue> &values)
{
    QList<TagValue> shown;
    for (const DictionaryLink &link : links)
        for (const TagValue &v : values)
            shown.append({tagName(link, v.tag), v.value});
    return shown;
}

// A MicroLogix link on COM1 and a PLC-5 one on COM2, the scripted DF1
// controller on each.
FamilyRow df1Row()
{
    const DictionaryLink links[2] = {{"micrologix_df1_drv", "MicroLogix DF1 RS232", "ml"},
                                     {"plc5_df1_drv", "PLC5 DF1 CRC", "p5"}};
    // 0 bit, 4 unsigned word, 7 float.
    const QList<TagKind> kinds{{"n7_10", 4, "N7:10"},       {"b3_1_14", 0, "B3:1/14"},  {"t4_0_dn", 0, "T4:0/DN"},
                               {"t4_0_pre", 4, "T4:0.PRE"}, {"c5_1_acc", 4, "C5:1.ACC"}, {"f8_0", 7, "F8:0"}};
    FamilyRow row;
    row.name = "Df1";
    row.description = twoLinkDescription(links, kinds, {{"baud", 19200}}, 500);
    row.dictionaries = true;
    row.devices = {{"df1/df1device.py", {}, "ttyO0"}, {"df1/df1device.py", {}, "ttyO1"}};
    for (int k = 0; k < 2; ++k) {
        row.memory += {{k, "N7", 10, {1234}}, {k, "B3", 1, {0x4000}}, {k, "T4", 0, {0x2000, 1000, 0}},
                       {k, "C5", 3, {0, 0, 42}}};
    }
    // 2.5; a PLC-5 holds the float's halves the other way round.
    row.memory += {{0, "F8", 0, {0x40200000}}, {1, "F8", 0, {0x00004020}}};
    row.shown = shownOnBoth(links, {{"n7_10", "1234"}, {"b3_1_14", "1"}, {"t4_0_dn", "1"}, {"t4_0_pre", "1000"},
                                    {"c5_1_acc", "42"}, {"f8_0", "2.5"}});
    for (int k = 0; k < 2; ++k) {
        const QString p = QLatin1String(links[k].prefix) + QLatin1Char('_');
        row.written += {
            {p + "n7_10", "777", {k, "N7", 10, {777}}},
            {p + "b3_1_14", "0", {k, "B3", 1, {0}}},
            {p + "t4_0_pre", "500", {k, "T4", 1, {500}}},
            {p + "c5_1_acc", "7", {k, "C5", 5, {7}}},
            {p + "f8_0", "3.5", {k, "F8", 0, {k == 1 ? 0x00004060 : 0x40600000}}},
        };
    }
    // The MicroLogix writes a timer's done bit; the PLC-5 writes bits of
    // word addresses only.
    row.written += {{"ml_t4_0_dn", "0", {0, "T4", 0, {0}}}};
    // The neighbours kept their values.
    row.kept = {{0, "N7", 11, {0}}, {1, "T4", 0, {0x2000, 500, 0}}};
    return row;
}

// A KV-L20V link on COM1 and a KV-1000 one on COM2, the scripted KV
// controller behind the serial unit of each.
FamilyRow keyenceSerialRow()
{
    const DictionaryLink links[2] = {{"keyence_l20v_drv", "KEYENCE KV-L20V Host Link", "l20v"},
                                     {"kv1k_serial_drv", "KEYENCE KV-1000", "kv1k"}};
    // 0 bit, 4 unsigned word, 6 unsigned double word.
    const QList<TagKind> kinds{{"dm100", 4, "DM100"}, {"dm200", 6, "DM200"}, {"r115", 0, "R00115"},
                               {"t5", 0, "T5"},       {"ts5", 6, "TS5"},     {"ctc1", 6, "CTC1"},
                               {"pctc1", 6, "PCTC1"}};
    FamilyRow row;
    row.name = "KeyenceSerial";
    row.description = twoLinkDescription(links, kinds, {{"baud", 9600}, {"parity", 2}}, 300);
    row.dictionaries = true;
    row.devices = {{"keyence/kvdevice.py", {"--unit", "kv-l20v", "--station", "1"}, "ttyO0"},
                   {"keyence/kvdevice.py", {"--unit", "kv-1000", "--station", "1"}, "ttyO1"}};
    for (int k = 0; k < 2; ++k) {
        // R00115 is element 1 × 16 + 15 of the relays; CTC1 counts with CTH0.
        row.memory += {{k, "DM", 100, {4660}}, {k, "DM", 200, {0x86A0, 0x0001}}, {k, "R", 31, {1}},
                       {k, "T", 5, {1}},       {k, "TS", 5, {250}},              {k, "CTH", 0, {123456}},
                       {k, "PCTC", 1, {5000}}};
    }
    row.shown = shownOnBoth(links, {{"dm100", "4660"}, {"dm200", "100000"}, {"r115", "1"}, {"t5", "1"},
                                    {"ts5", "250"}, {"ctc1", "123456"}, {"pctc1", "5000"}});
    for (int k = 0; k < 2; ++k) {
        const QString p = QLatin1String(links[k].prefix) + QLatin1Char('_');
        row.written += {
            {p + "dm100", "777", {k, "DM", 100, {777}}},
            {p + "dm200", "70000", {k, "DM", 200, {0x1170, 0x0001}}},
            {p + "r115", "0", {k, "R", 31, {0}}},
            {p + "t5", "0", {k, "T", 5, {0}}},
            {p + "ts5", "1000", {k, "TS", 5, {1000}}},
            {p + "pctc1", "600", {k, "PCTC", 1, {600}}},
        };
        // The neighbours of the written bits and words kept their values.
        row.kept += {{k, "R", 30, {0, 0, 0}}, {k, "DM", 101, {0}}};
    }
    return row;
}

// The S7-200 sample on COM1, the scripted S7-200 at station 2.
FamilyRow ppiRow()
{
    FamilyRow row = sampleRow("Ppi", "sample_ppi.json", {{"ppi/ppidevice.py", {"--station", "2"}, "ttyO0"}});
    // The delivered address dictionaries plan the link's blocks.
    row.dictionaries = true;
    row.memory = {{0, "V", 100, {0x06, 0x34}}, {0, "V", 200, {0x00, 0x01, 0x00, 0x12}}, {0, "V", 10, {200, 0x04}},
                  {0, "I", 0, {0x08, 0x7F}},   {0, "Q", 0, {0x80, 0x00, 0xFF, 0xD6}},
                  {0, "M", 1, {0x01, 0, 0, 0xFF, 0xFF, 0xFF, 0x9C}}, {0, "SM", 30, {0x01, 0xF4}},
                  {0, "AIW", 4, {0x7F, 0xFF}}, {0, "T", 37, {250}}, {0, "C", 5, {12}}, {0, "HC", 0, {70000}}};
    row.shown = {{"ppi_vw100", "1588"}, {"ppi_vd200", "65554"}, {"ppi_vb10", "200"},   {"ppi_v11_2", "1"},
                 {"ppi_ib1", "127"},    {"ppi_i0_3", "1"},      {"ppi_qw2", "-42"},    {"ppi_q0_7", "1"},
                 {"ppi_md4", "-100"},   {"ppi_m1_0", "1"},      {"ppi_smw30", "500"},  {"ppi_aiw4", "32767"},
                 {"ppi_t37", "250"},    {"ppi_c5", "12"},       {"ppi_hc0", "70000"}};
    row.written = {
        {"ppi_vw100", "777", {0, "V", 100, {0x03, 0x09}}}, {"ppi_vd200", "-2", {0, "V", 200, {0xFF, 0xFF, 0xFF, 0xFE}}},
        {"ppi_vb10", "17", {0, "V", 10, {17}}}, {"ppi_v11_2", "0", {0, "V", 11, {0x00}}},
        {"ppi_ib1", "5", {0, "I", 1, {5}}}, {"ppi_i0_3", "0", {0, "I", 0, {0x00}}},
        {"ppi_qw2", "-300", {0, "Q", 2, {0xFE, 0xD4}}}, {"ppi_q0_7", "0", {0, "Q", 0, {0x00}}},
        {"ppi_md4", "123456", {0, "M", 4, {0x00, 0x01, 0xE2, 0x40}}}, {"ppi_m1_0", "0", {0, "M", 1, {0x00}}},
        {"ppi_smw30", "-1", {0, "SM", 30, {0xFF, 0xFF}}}, {"ppi_t37", "1000", {0, "T", 37, {1000}}},
        {"ppi_c5", "99", {0, "C", 5, {99}}},
    };
    row.kept = {{0, "V", 102, {0}}, {0, "T", 38, {0}}, {0, "Q", 1, {0}}};
    // Each failed exchange leaves the line a time-out to go quiet; eight
    // misbehaving answers come before the right one.
    row.misbehaviour = {{0, "V", 100, {0x12, 0x34}}, {"ppi_vw100", "4660"},
                        {{{{"e5_on_poll", 1}, {"nak", 1}, {"bad_fcs", 1}, {"silence", 1}, {"wrong_station", 1},
                           {"error_class", 1}, {"cut", 2, {{"frame", "poll"}, {"keep", 9}}}}}},
                        8};
    return row;
}

// The S5 sample on COM1.
FamilyRow s5Row()
{
    FamilyRow row = sampleRow("S5", "sample_s5.json", {{"s5/s5device.py", {}, "ttyO0"}});
    // The delivered address dictionaries plan the link's commands.
    row.dictionaries = true;
    row.memory = {{0, "DB10", 0, {0x0001, 0x0012}}, {0, "DB10", 4, {0x0634}}, {0, "DB10", 8, {0x8000}},
                  {0, "I", 2, {0x08}},  {0, "I", 5, {200}},   {0, "Q", 4, {0x80}}, {0, "Q", 6, {0xFF, 0xD6}},
                  {0, "F", 2, {0xFF, 0xFF, 0xFF, 0x9C}},      {0, "T", 12, {250}}, {0, "T", 5, {0x2123}},
                  {0, "C", 3, {12}}};
    row.shown = {{"s5_db10_dbw4", "1588"}, {"s5_db10_dbd0", "65554"}, {"s5_db10_dbx8_15", "1"},
                 {"s5_ib5", "200"},        {"s5_i2_3", "1"},          {"s5_qw6", "-42"},
                 {"s5_q4_7", "1"},         {"s5_fd2", "-100"},        {"s5_t12", "250"},
                 {"s5_t100ms5", "291"},    {"s5_c3", "12"}};
    row.written = {
        {"s5_db10_dbw4", "777", {0, "DB10", 4, {0x0309}}},
        {"s5_db10_dbd0", "-2", {0, "DB10", 0, {0xFFFF, 0xFFFE}}},
        {"s5_db10_dbx8_15", "0", {0, "DB10", 8, {0x0000}}},
        {"s5_ib5", "17", {0, "I", 5, {17}}},
        {"s5_i2_3", "0", {0, "I", 2, {0x00}}},
        {"s5_qw6", "-300", {0, "Q", 6, {0xFE, 0xD4}}},
        {"s5_q4_7", "0", {0, "Q", 4, {0x00}}},
        {"s5_fd2", "123456", {0, "F", 2, {0x00, 0x01, 0xE2, 0x40}}},
        {"s5_t12", "1000", {0, "T", 12, {1000}}},
        {"s5_t100ms5", "291", {0, "T", 5, {0x1123}}},
        {"s5_c3", "99", {0, "C", 3, {99}}},
    };
    row.kept = {{0, "DB10", 5, {0}}, {0, "Q", 5, {0}}, {0, "T", 13, {0}}};
    return row;
}

// The inverter sample's link on COM5, the scripted inverters 0 and 1.
FamilyRow frA700Row()
{
    FamilyRow row = sampleRow("FrA700", "sample_fr_a700.json",
                              {{"fr_a700/fra700device.py", {"--stations", "0,1"}, "ttyO4"}});
    row.memory = {{0, "OUT_FREQ@0", 0, {6000}}, {0, "Pr@0", 1, {12000}},   {0, "Pr@0", 917, {100}},
                  {0, "FREQ_RAM@0", 0, {3000}}, {0, "ALARM@0", 0, {0x2A05}}, {0, "Pr@1", 7, {50}}};
    row.shown = {{"fra_out_freq", "6000"}, {"fra_pr1", "12000"},     {"fra_pr917", "100"},
                 {"fra_freq_ram", "3000"}, {"fra_alarm1", "10757"}, {"fra1_pr7", "50"}};
    row.written = {{"fra_pr1", "1200", {0, "Pr@0", 1, {1200}}},
                   {"fra_pr917", "65535", {0, "Pr@0", 917, {65535}}},
                   {"fra_freq_ram", "5000", {0, "FREQ_RAM@0", 0, {5000}}},
                   {"fra1_pr7", "75", {0, "Pr@1", 7, {75}}}};
    // The other station and the neighbours kept their memory.
    row.kept = {{0, "Pr@1", 1, {0}}, {0, "Pr@0", 7, {0}}, {0, "FREQ_RAM@1", 0, {0}}, {0, "Pr@0", 2, {0}}};
    // Each failed exchange leaves the line a time-out to go quiet; ten
    // misbehaving replies come before the right ones.
    row.misbehaviour = {{0, "Pr@0", 1, {4660}}, {"fra_pr1", "4660"},
                        {{{{"other_station", 2}, {"bad_sum", 2}, {"nak", 2, {{"code", "4"}}}, {"cut", 2},
                           {"silence", 2}}}},
                        10};
    return row;
}

// The DirectNET sample's link on COM1, the scripted DirectLOGIC slave 1.
FamilyRow koyoRow()
{
    FamilyRow row =
        sampleRow("Koyo", "sample_koyo.json", {{"koyo/directnetdevice.py", {"--station", "1"}, "ttyO0"}});
    row.memory = {{0, "V", 02000, {1588}}, {0, "V", 02002, {0x0012, 0x0001}}, {0, "X", 0, {1}},
                  {0, "Y", 0, {1, 0, 1, 0}}, {0, "C", 010, {0}}};
    row.shown = {{"koyo_v2000", "1588"}, {"koyo_v2002", "65554"}, {"koyo_x0", "1"}, {"koyo_y3", "0"},
                 {"koyo_c10", "0"}};
    row.written = {{"koyo_v2000", "777", {0, "V", 02000, {777}}},
                   {"koyo_v2002", "305419896", {0, "V", 02002, {0x5678, 0x1234}}},
                   {"koyo_y3", "1", {0, "Y", 0, {1, 0, 1, 1}}},
                   {"koyo_c10", "1", {0, "C", 010, {1}}},
                   {"koyo_x0", "0", {0, "X", 0, {0}}}};
    // The neighbours of the bits kept their memory.
    row.kept = {{0, "Y", 4, {0, 0, 0, 0}}, {0, "C", 7, {0}}, {0, "C", 011, {0}}, {0, "V", 02004, {0}}};
    // Each failed exchange leaves the line a time-out to go quiet.
    row.misbehaviour = {{0, "V", 02000, {4660}}, {"koyo_v2000", "4660"},
                        {{{{"nak", 2, {{"on", "header"}}}, {"bad_lrc", 2}, {"other_station", 2}, {"silence", 2}}}}};
    return row;
}

// The CTC sample's link on COM1.
FamilyRow ctcRow()
{
    FamilyRow row = sampleRow("Ctc", "sample_ctc.json", {{"ctc/ctcdevice.py", {}, "ttyO0"}});
    row.memory = {{0, "NR", 100, {10008}}, // bit 3 set
                  {0, "Output", 5, {1}},  {0, "Input", 35, {1}}, {0, "NVAR", 7, {-5}}, {0, "NR", 8504, {1234}},
                  {0, "Data_Table", 2 * 256 + 10, {4660}}};
    row.shown = {{"ctc_nr100", "10008"},   {"ctc_nr100_3", "1"},      {"ctc_output5", "1"},
                 {"ctc_output130", "0"},   {"ctc_input35", "1"},      {"ctc_flag1", "0"},
                 {"ctc_nvar7", "-5"},      {"ctc_analog_in3", "1234"}, {"ctc_dt2010", "4660"}};
    row.written = {{"ctc_nr100", "-2", {0, "NR", 100, {-2}}},
                   {"ctc_nr100", "16", {0, "NR", 100, {16}}},
                   {"ctc_nr100_3", "1", {0, "NR", 100, {24}}},
                   {"ctc_output5", "0", {0, "Output", 5, {0}}},
                   {"ctc_output130", "1", {0, "Output", 130, {1}}},
                   {"ctc_flag1", "1", {0, "Flag", 0, {1}}},
                   {"ctc_nvar7", "70000", {0, "NVAR", 7, {70000}}},
                   {"ctc_dt2010", "777", {0, "Data_Table", 2 * 256 + 10, {777}}}};
    // The neighbours kept their memory.
    row.kept = {{0, "Output", 4, {0}}, {0, "Output", 6, {0}}, {0, "Flag", 1, {0}}, {0, "NR", 101, {0}}};
    // Ten faulty answers, two of them silent past the time-out, come first,
    // and each failed exchange leaves the line a time-out to go quiet.
    row.misbehaviour = {{0, "NR", 100, {4660}}, {"ctc_nr100", "4660"},
                        {{{{"code", 2}, {"bad_check", 2}, {"short_data", 2}, {"cut", 2, {{"keep", 4}}},
                           {"silence", 2}}}},
                        10};
    return row;
}

// The SIR sample's link on COM1.
FamilyRow sirRow()
{
    FamilyRow row = sampleRow("Sir", "sample_sir.json", {{"sir/sirdevice.py", {}, "ttyO0"}});
    row.memory = {{0, "COUNTDOWN", 0, {0x34, 0x12}}, {0, "PARAM", 0, {7}}};
    row.shown = {{"sir_countdown", "4660"}, {"sir_param0", "7"}, {"sir_start", "0"}};
    row.written = {{"sir_start", "1", {0, "RUN", 0, {1}}}, {"sir_stop", "1", {0, "RUN", 0, {0}}}};
    row.kept = {{0, "TAKEN", 0, {0}}};
    // Eight faulty answers, two of them silent past the time-out, come first,
    // and each failed exchange leaves the line a time-out to go quiet.
    row.misbehaviour = {{0, "PARAM", 0, {42}}, {"sir_param0", "42"},
                        {{{{"bad_sum", 2}, {"other_command", 2}, {"refuse", 2}, {"silence", 2}}}},
                        8};
    return row;
}

// The FB sample's link on COM4, the scripted FB PLC as stations 1 and 2.
FamilyRow fenmarRow()
{
    FamilyRow row =
        sampleRow("Fenmar", "sample_fenmar.json", {{"fenmar/fbdevice.py", {"--stations", "1,2"}, "ttyO3"}});
    row.memory = {{0, "1:R", 100, {1588}}, // bit 10 set
                  {0, "1:R", 10, {0x0012, 0x0001}}, {0, "1:M", 10, {1}}, {0, "2:D", 5, {0xFFD6}}};
    row.shown = {{"fb_r100", "1588"}, {"fb_dr10", "65554"}, {"fb_m10", "1"},
                 {"fb_x0", "0"},      {"fb_r100_a", "1"},   {"fb2_d5", "-42"}};
    row.written = {{"fb_r100", "777", {0, "1:R", 100, {777}}},
                   {"fb_r100_a", "1", {0, "1:R", 100, {777 | 0x400}}},
                   {"fb_dr10", "-2", {0, "1:R", 10, {0xFFFE, 0xFFFF}}},
                   {"fb_m10", "0", {0, "1:M", 10, {0}}},
                   {"fb_x0", "1", {0, "1:X", 0, {1}}},
                   {"fb2_d5", "-300", {0, "2:D", 5, {0xFED4}}}};
    // The other station and the neighbours kept their memory.
    row.kept = {{0, "1:D", 5, {0}}, {0, "2:R", 100, {0}}, {0, "1:M", 9, {0}}, {0, "1:R", 12, {0}}};
    // Each failed exchange leaves the line a time-out to go quiet; ten
    // misbehaving replies come before the right one.
    row.misbehaviour = {{0, "1:R", 100, {4660}}, {"fb_r100", "4660"},
                        {{{{"other_station", 2}, {"bad_sum", 2}, {"short_data", 2}, {"error", 2, {{"char", "a"}}},
                           {"silence", 2}}}},
                        10};
    return row;
}

// The MEWTOCOL-COM sample's link on COM1, the scripted PLCs 1 and 238.
FamilyRow panasonicRow()
{
    FamilyRow row = sampleRow("Panasonic", "sample_panasonic.json",
                              {{"panasonic/mewtocoldevice.py", {"--stations", "1,238"}, "ttyO0"}});
    row.memory = {{0, "DT@1", 100, {1588}}, {0, "FL@1", 5, {0x0012, 0x0001}}, {0, "LD@1", 7, {0xFFD6}},
                  {0, "EV@1", 3, {25}},     {0, "SV@1", 4, {1000}},
                  {0, "Y@1", 32, {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, // WY2 = 0x8001
                  {0, "R@1", 1626, {1}},    {0, "T@1", 300, {1}},            {0, "DT@238", 0, {238}}};
    row.shown = {{"fp_dt100", "1588"}, {"fp_fl5_long", "65554"}, {"fp_ld7", "-42"}, {"fp_ev3", "25"},
                 {"fp_sv4", "1000"},   {"fp_wy2", "32769"},      {"fp_r101a", "1"}, {"fp_y5", "0"},
                 {"fp_t300", "1"},     {"fp238_dt0", "238"}};
    row.written = {{"fp_dt100", "777", {0, "DT@1", 100, {777}}},
                   {"fp_fl5_long", "-2", {0, "FL@1", 5, {0xFFFE, 0xFFFF}}},
                   {"fp_sv4", "30", {0, "SV@1", 4, {30}}},
                   {"fp_r101a", "0", {0, "R@1", 1626, {0}}},
                   {"fp_y5", "1", {0, "Y@1", 5, {1}}},
                   {"fp238_dt0", "4321", {0, "DT@238", 0, {4321}}}};
    // The other station and the neighbours kept their memory.
    row.kept = {{0, "DT@238", 100, {0}}, {0, "DT@1", 0, {0}}, {0, "DT@1", 101, {0}}};
    // Each failed exchange leaves the line a time-out to go quiet; twelve
    // misbehaving answers come before the right one.
    row.misbehaviour = {{0, "DT@1", 100, {4660}}, {"fp_dt100", "4660"},
                        {{{{"other_station", 2}, {"bad_bcc", 2}, {"short_data", 2}, {"error", 2}, {"other_echo", 2},
                           {"silence", 2}}}},
                        12};
    return row;
}

// The Lust drive sample's link on COM1: an integer, a fixed-point and a
// bit parameter, and an element of a Q16 one.
FamilyRow lustRow()
{
    FamilyRow row = sampleRow("Lust", "sample_lust.json", {{"servo/lustdrive.py", {}, "ttyO0"}});
    // FIXPT16 in 1/20: 30 is 1.50; INT32Q16 in 1/65536: 0x18000 is 1.50.
    row.memory = {{0, "P5", 0, {300}}, {0, "P33", 0, {30}}, {0, "P20", 0, {0x0108}}, {0, "P37", 1, {0x18000}}};
    row.shown = {{"lust_int16", "300"}, {"lust_fixpt", "150"}, {"lust_bit", "1"}, {"lust_q16_element", "150"}};
    row.written = {{"lust_int16", "1234", {0, "P5", 0, {1234}}}, {"lust_fixpt", "250", {0, "P33", 0, {50}}},
                   {"lust_bit", "0", {0, "P20", 0, {0x0100}}},
                   {"lust_q16_element", "-50", {0, "P37", 1, {-0x8000}}}};
    return row;
}

// The TECO TSDA drive sample's link on COM1.
FamilyRow tecoRow()
{
    FamilyRow row = sampleRow("Teco", "sample_teco.json", {{"servo/tecodrive.py", {}, "ttyO0"}});
    row.memory = {{0, "P", 0x21, {300}}, {0, "P", 0x10, {-250}}, {0, "P", 3, {4}}};
    row.shown = {{"teco_w21", "300"}, {"teco_dw10", "-250"}, {"teco_bit", "1"}};
    row.written = {{"teco_w21", "1234", {0, "P", 0x21, {1234}}}, {"teco_dw10", "123456", {0, "P", 0x10, {123456}}},
                   {"teco_bit", "0", {0, "P", 3, {0}}}};
    return row;
}

// A Yamatake CPL link on COM1 of `sample`, the scripted controller of
// `model` at station 1, with the faults both models get; the controller
// holds `watched` in the memory given.
FamilyRow yamatakeRow(const char *name, const char *sample, const char *model, const DeviceMemory &watched,
                      const TagValue &shown)
{
    FamilyRow row =
        sampleRow(name, sample, {{"yamatake/cplcontroller.py", {"--model", model, "--station", "1"}, "ttyO0"}});
    // Each failed exchange leaves the line a time-out to go quiet.
    row.misbehaviour = {watched, shown,
                        {{{{"short", 2}, {"bad_sum", 2}, {"other_station", 2}, {"short_data", 2}, {"silence", 2},
                           {"end_code", 2, {{"code", "41"}}}}}},
                        12};
    return row;
}

// The SDC sample: words of the screen, two of them bits.
FamilyRow yamatakeSdcRow()
{
    FamilyRow row =
        yamatakeRow("YamatakeSdc", "sample_yamatake_sdc.json", "sdc", {0, "W", 100, {4660}}, {"sdc_pv", "4660"});
    row.memory = {{0, "W", 100, {0xFF38, 250}}, {0, "W", 0x10, {0xBEEF, 0x0400}}, {0, "W", 300, {0x8000}}};
    row.shown = {{"sdc_pv", "-200"}, {"sdc_sp", "250"}, {"sdc_mode", "48879"}, {"sdc_alarm", "1"}, {"sdc_run", "1"}};
    row.written = {{"sdc_sp", "-300", {0, "W", 101, {0xFED4}}},    {"sdc_mode", "4660", {0, "W", 0x10, {0x1234}}},
                   {"sdc_alarm", "0", {0, "W", 0x11, {0x0000}}},   {"sdc_run", "0", {0, "W", 300, {0x0000}}},
                   {"sdc_alarm", "1", {0, "W", 0x11, {0x0400}}}};
    // The neighbours kept their words.
    row.kept = {{0, "W", 100, {0xFF38}}, {0, "W", 0x12, {0}}};
    return row;
}

// The NX sample: a word, a double word, bits of words.
FamilyRow yamatakeNxRow()
{
    FamilyRow row =
        yamatakeRow("YamatakeNx", "sample_yamatake_nx.json", "nx", {0, "W", 20, {1234}}, {"nx_pv", "1234"});
    row.memory = {{0, "W", 20, {0xFFF6}}, {0, "W", 30, {0x5678, 0x1234, 77}}, {0, "W", 10, {0x8000}},
                  {0, "W", 5, {0x0008}}};
    row.shown = {{"nx_pv", "-10"}, {"nx_total", "305419896"}, {"nx_out", "77"}, {"nx_event", "1"}, {"nx_do3", "1"}};
    row.written = {{"nx_pv", "-2", {0, "W", 20, {0xFFFE}}},       {"nx_total", "65537", {0, "W", 30, {0x0001, 0x0001}}},
                   {"nx_out", "500", {0, "W", 32, {500}}},        {"nx_event", "0", {0, "W", 10, {0x0000}}},
                   {"nx_do3", "0", {0, "W", 5, {0x0000}}}};
    row.kept = {{0, "W", 21, {0}}};
    return row;
}

// The scale sample's link on COM2.
FamilyRow scaleRow()
{
    FamilyRow row = sampleRow("Scale", "sample_scale.json", {{"scale/scaledevice.py", {}, "ttyO1"}});
    row.memory = {{0, "WEIGHT", 0, {1234}}};
    row.shown = {{"scale_weight", "1234g"}, {"scale_board", "Weighing"}, {"scale_rate", "0"}};
    row.written = {{"scale_rate", "2", {0, "RATE", 0, {0}}},
                   {"scale_rate", "1", {0, "RATE", 0, {1}}},
                   {"scale_output", "1", {0, "UARTOUT", 0, {1}}}};
    return row;
}

} // namespace

QList<FamilyRow> familyRows()
{
    return {
        complinkRow("Aj71AndFx3u", "melsec_aj71_drv", "Mitsubishi AJ71", "1", "TV10", "fx3u_complink_drv",
                    "Mitsubishi FX3U Series 232/485BD"),
        complinkRow("AnAAndFx", "melsec_aj71_ana_drv", "Mitsubishi AJ71 for AnA/AnU", "1", "TN10", "fx_complink_drv",
                    "Mitsubishi FX/FX2N Series 232/485BD"),
        complinkRow("Format4AndFx3u", "melsec_aj71_format4_drv", "Mitsubishi AJ71 Format4", "4", "TN10",
                    "fx3u_complink_drv", "Mitsubishi FX3U Series 232/485BD"),
        fxLinesRow("Mitsubishi", "fx_progport_drv", "Mitsubishi FX Series", "fx3u_progport_drv",
                   "Mitsubishi FX3U Series"),
        fxLinesRow("WinmoDpcDpe", "winmo_plc_c_drv", "WINMO DPC", "winmo_plc_e_drv", "WINMO DPE"),
        fxLinesRow("WinmoDpbDpf", "winmo_plc_b_drv", "WINMO DPB", "winmo_plc_f_drv", "WINMO DPF"),
        melsecFxRow("Fx2n", "fx2n_progport_drv", "Mitsubishi FX2N Series"),
        melsecFxRow("Dpd", "winmo_plc_d_drv", "WINMO DPD"),
        omronHostLinkRow("CMode", "omron_hostlink_c_drv", "Omron C", omronCModeTags),
        omronHostLinkRow("Dpa", "winmo_plc_a_drv", "WINMO DPA", omronCModeTags),
        omronHostLinkRow("Fins", "omron_fins_hostlink_drv", "Omron CS/CJ", omronFinsTags),
        omronFinsRow(),
        melsecQRow("mc_3e_binary_drv", "Mitsubishi QJ71E71 Series", "3e-binary", false),
        melsecQRow("mc_3e_ascii_drv", "Mitsubishi QJ71E71 Series(ASCII)", "3e-ascii", false),
        melsecQRow("mc_3c_serial_drv", "Mitsubishi QJ71C24 Series", "3c", true),
        melsecEthernetRow("fx3u_eth_adapter_drv", "FX3U-ENET-ADP", "1e",
                          {{"c200", 5, "C200", "CN", 200, {70000}, "70000", "-2", {-2}},
                           {"tn3", 4, "TN3", "TN", 3, {12}, "12", "300", {300}}}),
        melsecEthernetRow("fx5u_builtin_eth_drv", "FX5U Ethernet", "slmp",
                          {{"lcn10", 5, "LCN10", "LCN", 10, {70000}, "70000", "-2", {-2}},
                           {"sw1f", 3, "SW1F", "SW", 0x1F, {0xFFD6}, "-42", "-300", {0xFED4}}}),
        melsecQSerialRow(),
        mrJ4Row(),
        df1Row(),
        keyenceSerialRow(),
        ppiRow(),
        s5Row(),
        frA700Row(),
        koyoRow(),
        ctcRow(),
        sirRow(),
        fenmarRow(),
        scaleRow(),
        panasonicRow(),
        lustRow(),
        tecoRow(),
        yamatakeSdcRow(),
        yamatakeNxRow(),
    };
}

QList<FamilyRow> misbehavingFamilyRows()
{
    QList<FamilyRow> rows = familyRows();
    rows.erase(std::remove_if(rows.begin(), rows.end(),
                              [](const FamilyRow &row) { return row.misbehaviour.spells.isEmpty(); }),
               rows.end());
    return rows;
}

FamilyRow familyRow(const std::string &name)
{
    const QList<FamilyRow> rows = familyRows();
    const auto found = std::find_if(rows.begin(), rows.end(), [&](const FamilyRow &row) { return row.name == name; });
    return found == rows.end() ? FamilyRow{} : *found;
}
