// hmi_bench_recipe [--smoke]
//
// Prints how long a recipe of 100 word fields takes to go to the libmodbus
// test slave and to come back from it, through link control and the
// recipe runtime: field by field (one request per field, and 100 ms after
// each write) and by one block command. Each figure stands next to plain
// libmodbus requests of the same shape, back to back, in the same run (for
// the field-by-field write with the same pauses added).
#include "benchtable.h"
#include "controllertesting.h"
#include "modbustestslave.h"
#include "rawmodbusloop.h"
#include "reciperuntimeprocessor.h"
#include "recipeservice.h"
#include "screenruntime.h"

#include <memory>
#include <QApplication>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTextStream>

#include <functional>

namespace {

constexpr int FieldByField = 1;
constexpr int ByBlock = 2;
constexpr double WritePauseSeconds = 0.1;

QJsonObject recipeGroup(int id, const QString &name, int fields)
{
    QJsonArray fieldList;
    QJsonArray values;
    for (int field = 1; field <= fields; ++field) {
        fieldList.append(QJsonObject{{"id", field}, {"name", QStringLiteral("F%1").arg(field)},
                                     {"tag", QStringLiteral("hr%1").arg(field)}});
        values.append(field);
    }
    return {{"id", id}, {"name", name}, {"fields", fieldList},
            {"recipes", QJsonArray{QJsonObject{{"id", 10}, {"name", "R"}, {"values", values}}}}};
}

QJsonObject project(quint16 port, int fields)
{
    QJsonObject description = modbusTcpProject(port);
    QJsonArray tags;
    for (int field = 1; field <= fields; ++field)
        tags.append(QJsonObject{{"id", field}, {"name", QStringLiteral("hr%1").arg(field)}, {"link", 2},
                                {"type", 4}, {"address", QStringLiteral("HR%1").arg(field)}});
    QJsonObject blocks = recipeGroup(ByBlock, "Blocks", fields);
    blocks["blocks"] = QJsonArray{fields};
    description["tags"] = tags;
    description["recipes"] = QJsonArray{recipeGroup(FieldByField, "Fields", fields), blocks};
    return description;
}

// Seconds the transfer took, or -1 when it failed.
double timed(const std::function<bool()> &transfer)
{
    QElapsedTimer clock;
    clock.start();
    return transfer() ? clock.nsecsElapsed() * 1e-9 : -1;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("*.debug=false"));
    const bool smoke = isSmokeRun(app, QStringLiteral("A recipe of 10 fields, to prove the figures come."));
    const int fields = smoke ? 10 : 100;

    QTextStream out(stdout);
    ModbusTestSlave slave;
    if (!slave.start()) {
        out << "the Modbus test slave did not start: " << slave.lastError() << "\n";
        return 1;
    }
    ControllerProject controllerProject(project(slave.port(), fields), {QStringLiteral("mb_tcp_slave_drv")});
    if (!controllerProject.isValid()) {
        out << "no project: " << controllerProject.error() << "\n";
        return 1;
    }
    ScreenRuntime runtime(controllerProject);
    runtime.start();
    RecipeService *recipes = RecipeService::instance();
    auto processor = std::make_unique<RecipeRuntimeProcessor>();
    processor->setRecipeService(recipes);
    processor->setCommunicatorInterfaces(runtime.controller.getCommunicatorMap());

    const double oneWord = RawModbusLoop(slave.port(), 1).run(500).secondsPerRead;
    const double allWords = RawModbusLoop(slave.port(), fields).run(500).secondsPerRead;
    struct Case
    {
        QString item;
        int group;
        bool write;
        double reference;
    };
    const QList<Case> cases{
        {QStringLiteral("write %1 fields field by field").arg(fields), FieldByField, true,
         fields * (oneWord + WritePauseSeconds)},
        {QStringLiteral("write %1 fields as one block").arg(fields), ByBlock, true, allWords},
        {QStringLiteral("read %1 fields field by field").arg(fields), FieldByField, false, fields * oneWord},
        {QStringLiteral("read %1 fields as one block").arg(fields), ByBlock, false, allWords},
    };
    BenchTable table;
    for (const Case &test : cases) {
        const double seconds = timed([&] {
            return test.write ? processor->writeRecipeValuesToPLC(test.group, 10)
                              : processor->updateRecipeValuesFromPLC(test.group, 10, false, true);
        });
        if (seconds < 0 || oneWord <= 0 || allWords <= 0) {
            table.addMissing(test.item, QStringLiteral("wall s"), QStringLiteral("the transfer or the reference failed"));
            continue;
        }
        table.add({test.item, QStringLiteral("wall s"), significant(seconds), significant(test.reference),
                   significant(seconds / test.reference)});
    }
    table.print(out);
    // The processor lets go of the service as it goes, so it goes first.
    processor.reset();
    RecipeService::drop();
    return table.hasMissing() ? 1 : 0;
}
