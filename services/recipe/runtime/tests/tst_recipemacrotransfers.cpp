// The recipe-to-PLC functions of macros, run by a macro runner's back end
// against the libmodbus test slave through link control, with the recipe
// runtime of the same compiled project: what reaches the slave and what
// the recipe file holds afterwards.
#include "communicator.h"
#include "communicatorcontroller.h"
#include "controllertesting.h"
#include "macroexec.h"
#include "macroinfolists.h"
#include "modbustestslave.h"
#include "recipemacrowrapper.h"
#include "recipeplcproject.h"
#include "reciperuntimeprocessor.h"
#include "recipeservice.h"
#include "recipetesting.h"
#include "runtimemacrotesting.h"
#include "waituntil.h"

#include <QJsonArray>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace {

enum Tag { Hr101 = 1, Hr102 = 2, Hr103 = 3, Hr201 = 4, Hr400 = 5 };

using RecipePlcProject::word;

QJsonObject project(quint16 port)
{
    QJsonObject description = RecipePlcProject::modbusProject(port);
    description["tags"] = QJsonArray{word(Hr101, 101), word(Hr102, 102), word(Hr103, 103), word(Hr201, 201),
                                     word(Hr400, 400)};
    description["recipes"] = QJsonArray{QJsonObject{
        {"id", 1}, {"name", "Mixes"}, {"fields", RecipePlcProject::fields({101, 102, 103})},
        {"recipes", QJsonArray{QJsonObject{{"id", 10}, {"name", "Slow"}, {"values", QJsonArray{11, 12, 13}}},
                               QJsonObject{{"id", 20}, {"name", "Fast"}, {"values", QJsonArray{21, 22, 23}}}}}}};
    return description;
}

class RecipeMacroTransfersTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_slave.start()) << qPrintable(m_slave.lastError());
        m_project = std::make_unique<ControllerProject>(project(m_slave.port()), QStringList{"mb_tcp_slave_drv"});
        ASSERT_TRUE(m_project->isValid()) << qPrintable(m_project->error());
        m_controller.setSystemVariable(m_project->systemVariable());
        m_controller.initCommunicationDriver();
        m_controller.startSession();
        ASSERT_TRUE(RecipeService::instance() && RecipeService::isInit());
        m_processor = std::make_unique<RecipeRuntimeProcessor>();
        m_processor->setRecipeService(RecipeService::instance());
        RecipeMacroWrapper::instance()->setProcessor(m_processor.get());
        m_exec = std::make_unique<MacroExec>();
        m_exec->setComs(m_controller.getCommunicatorMap());
        ASSERT_TRUE(waitUntil([&] { return !m_exec->readTag(Hr101).isEmpty(); }, 10000));
    }
    void TearDown() override
    {
        m_exec.reset();
        RecipeMacroWrapper::drop();
        // The processor lets go of the service as it goes, so it goes first.
        m_processor.reset();
        RecipeService::drop();
    }

    // Runs the macro text with these info lists; the error number after it.
    int run(const QByteArray &source, const QList<QList<QVariant>> &infoLists)
    {
        const RuntimeMacro macro = macroFromText(source, infoLists);
        m_exec->setErrNo(0);
        m_exec->processMacro(&macro);
        return m_exec->errNo();
    }
    QString stored(int recipe, int field) const
    {
        return RecipeTesting::sqlite3(m_project->app().filePath("reserve/Recipe/recipe.db"),
                                      QStringLiteral("select hex(\"%1\") from Value_1 where rcpID=%2;").arg(field).arg(recipe));
    }

    ModbusTestSlave m_slave;
    std::unique_ptr<ControllerProject> m_project;
    CommunicatorController m_controller;
    std::unique_ptr<RecipeRuntimeProcessor> m_processor;
    std::unique_ptr<MacroExec> m_exec;
};

TEST_F(RecipeMacroTransfersTest, RecipeToPlcByBlockAndBySegments)
{
    // Block mode: three elements from HR201.
    EXPECT_EQ(run("_RCP2PLC(4, 0, 1, 0, 0)", {{3}}), 0);
    EXPECT_EQ(m_slave.readRegisters(200, 3), (QVector<quint16>{21, 22, 23}));

    // Segments: two words at HR301, one at HR310.
    EXPECT_EQ(run("_RCP2PLC(4, 0, 0, 0, 0)", {{3, "HR301", 2, "HR310", 1}}), 0);
    EXPECT_EQ(m_slave.readRegisters(300, 2), (QVector<quint16>{11, 12}));
    EXPECT_EQ(m_slave.readRegister(309), 13);

    // Several rows: two recipes of three fields into six words.
    EXPECT_EQ(run("_RCP2PLCS(4, 0, 0, 0, 0)", {{3, 2}}), 0);
    EXPECT_EQ(m_slave.readRegisters(200, 6), (QVector<quint16>{11, 12, 13, 21, 22, 23}));
}

TEST_F(RecipeMacroTransfersTest, PlcToRecipeAndTheRecipeThatHoldsABlock)
{
    ASSERT_TRUE(m_slave.writeRegisters(300, {7, 8}));
    ASSERT_TRUE(m_slave.writeRegister(309, 9));
    EXPECT_EQ(run("_PLC2RCP(0, 0, 0, 4, 0)", {{3, "HR301", 2, "HR310", 1}}), 0);
    EXPECT_EQ(stored(10, 1), QStringLiteral("0700"));
    EXPECT_EQ(stored(10, 2), QStringLiteral("0800"));
    EXPECT_EQ(stored(10, 3), QStringLiteral("0900"));

    ASSERT_TRUE(m_slave.writeRegisters(300, {21, 22, 23}));
    EXPECT_EQ(run("_RIDX(4, 0, 0, 0, 5)", {{3, "HR301", 3}}), 0);
    EXPECT_EQ(m_slave.readRegister(399), 1);  // the recipe at row 1 holds them
    ASSERT_TRUE(m_slave.writeRegisters(300, {1, 2, 3}));
    EXPECT_EQ(run("_RIDX(4, 0, 0, 0, 5)", {{3, "HR301", 3}}), 0);
    EXPECT_EQ(m_slave.readRegister(399), 0xffff);  // none: -1
}

// What the link's read cache holds for a segment is taken from there; the
// other segment is read from the slave.
TEST_F(RecipeMacroTransfersTest, PlcToRecipeTakesWhatTheReadCacheHolds)
{
    ASSERT_TRUE(m_slave.writeRegisters(300, {7, 8}));
    ASSERT_TRUE(m_slave.writeRegister(309, 9));
    const QList<QVariant> segments{3, "HR301", 2, "HR310", 1};
    bool known = false;
    const CommunicatorCommand tagCommand = m_exec->getCommunicatorCommand(Hr201, known);
    ASSERT_TRUE(known);
    auto *link = dynamic_cast<Communicator *>(m_exec->link(m_exec->getCommID(Hr201)));
    ASSERT_TRUE(link);
    link->writeToBuffer(MacroInfoLists::segmentCommands(tagCommand, segments, 1).first(),
                        QByteArray("\x0f\x00\x10\x00", 4));  // 15, 16

    EXPECT_EQ(run("_PLC2RCP(0, 0, 0, 4, 0)", {segments}), 0);
    EXPECT_EQ(stored(10, 1), QStringLiteral("0F00"));
    EXPECT_EQ(stored(10, 2), QStringLiteral("1000"));
    EXPECT_EQ(stored(10, 3), QStringLiteral("0900"));

    m_exec->setReadCacheEnabled(false);
    EXPECT_EQ(run("_PLC2RCP(0, 0, 0, 4, 0)", {segments}), 0);
    EXPECT_EQ(stored(10, 1), QStringLiteral("0700"));
    EXPECT_EQ(stored(10, 2), QStringLiteral("0800"));
}

TEST_F(RecipeMacroTransfersTest, FailuresSetTheErrorNumberAndWriteNothing)
{
    ASSERT_TRUE(m_slave.writeRegisters(200, {5, 5, 5}));
    EXPECT_EQ(run("_RCP2PLC(4, 0, -1, 0, 0)", {{3}}), 6);  // a negative row
    EXPECT_EQ(run("_RCP2PLC(4, 0, 2, 0, 0)", {{3}}), 7);   // no recipe at row 2
    EXPECT_EQ(run("_RCP2PLC(4, 0, 0, 0, 3)", {{3}}), 1);   // no info list 3
    EXPECT_EQ(run("_PLC2RCP(0, 0, 0, 4, 0)", {{4, "HR301", 3}}), 1);  // 3 words for 4 elements
    EXPECT_EQ(m_slave.readRegisters(200, 3), (QVector<quint16>{5, 5, 5}));
    EXPECT_EQ(stored(10, 1), QStringLiteral("0B00"));
}

} // namespace
