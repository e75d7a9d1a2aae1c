// The block moves and fills, the multi-move and the function generator of
// macros, run by a runner's back end over the libmodbus test slave (link 2,
// through the line protocol) and the internal memory (link 1, directly).
#include "macroexec.h"
#include "macrolinks.h"
#include "modbustestslave.h"
#include "runtimemacrotesting.h"
#include "waituntil.h"

#include <QJsonArray>

#include <gtest/gtest.h>

namespace {

enum Tag { Word = 1, Seven = 2, Memory = 3 };

class MacroBlocksOverLinksTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_slave.start()) << qPrintable(m_slave.lastError());
        const QJsonArray tags{MacroLinks::tag(Word, 2, 4, "HR501"), MacroLinks::tag(Seven, 2, 4, "HR2"),
                              MacroLinks::tag(Memory, 1, 4, "@0")};
        m_links = std::make_unique<MacroLinks>(m_slave.port(), tags, 20000);
        ASSERT_TRUE(m_links->isValid()) << qPrintable(m_links->error());
        m_exec = std::make_unique<MacroExec>();
        m_exec->setComs(m_links->links());
        ASSERT_TRUE(waitUntil([&] { return !m_exec->readTag(Word).isEmpty(); }, 10000));
    }

    // Runs the macro text with these info lists; "error N" for the error
    // number it left, empty when none.
    QString run(const QByteArray &source, const QList<QList<QVariant>> &infoLists)
    {
        const RuntimeMacro macro = macroFromText(source, infoLists);
        m_exec->setErrNo(0);
        m_exec->processMacro(&macro);
        return m_exec->errNo() == 0 ? QString() : QStringLiteral("error %1").arg(m_exec->errNo());
    }
    QVector<quint16> memoryWords(int first, int count)
    {
        QVector<quint16> words;
        for (int i = 0; i < count; ++i)
            words.append(quint16(m_exec->idRead(Memory, QStringLiteral("@%1").arg(first + i))));
        return words;
    }

    ModbusTestSlave m_slave;
    std::unique_ptr<MacroLinks> m_links;
    std::unique_ptr<MacroExec> m_exec;
};

TEST_F(MacroBlocksOverLinksTest, BmovOnOneLinkAndAcrossLinks)
{
    ASSERT_TRUE(m_slave.writeRegisters(500, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    // In place on the slave's link.
    EXPECT_EQ(run("_BMOV('tag.__tag__1', 0, 'tag.__tag__1', 1)", {{4, "HR501", 4}, {4, "HR601", 4}}), QString());
    EXPECT_EQ(m_slave.readRegisters(600, 4), (QVector<quint16>{1, 2, 3, 4}));

    // Segments of 4 and 6 words into one of 10 words on the internal memory.
    EXPECT_EQ(run("_BMOV('tag.__tag__1', 0, 'tag.__tag__3', 1)", {{10, "HR501", 4, "HR505", 6}, {10, "@20", 10}}),
              QString());
    EXPECT_EQ(memoryWords(20, 10), (QVector<quint16>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // And back to the slave.
    EXPECT_EQ(run("_BMOV('tag.__tag__3', 0, 'tag.__tag__1', 1)", {{3, "@22", 3}, {3, "HR901", 3}}), QString());
    EXPECT_EQ(m_slave.readRegisters(900, 3), (QVector<quint16>{3, 4, 5}));
}

TEST_F(MacroBlocksOverLinksTest, FillsRepeatATagOrAConstant)
{
    ASSERT_TRUE(m_slave.writeRegister(1, 7));
    EXPECT_EQ(run("_FILL('tag.__tag__2', 'tag.__tag__1', 0)", {{5, "HR701", 3, "HR710", 2}}), QString());
    EXPECT_EQ(m_slave.readRegisters(700, 3), (QVector<quint16>{7, 7, 7}));
    EXPECT_EQ(m_slave.readRegisters(709, 2), (QVector<quint16>{7, 7}));

    EXPECT_EQ(run("_CFILL(-2, 'tag.__tag__3', 0)", {{3, "@40", 3}}), QString());
    EXPECT_EQ(memoryWords(40, 3), (QVector<quint16>{0xfffe, 0xfffe, 0xfffe}));
}

TEST_F(MacroBlocksOverLinksTest, AnInfoListOutsideTheMacrosFailsWithError1)
{
    EXPECT_EQ(run("_BMOV('tag.__tag__1', 0, 'tag.__tag__1', 5)", {{4, "HR501", 4}}), QStringLiteral("error 1"));
    EXPECT_EQ(run("_CFILL(1, 'tag.__tag__1', 2)", {{4, "HR501", 4}}), QStringLiteral("error 1"));
    EXPECT_EQ(run("_FILL('tag.__tag__9', 'tag.__tag__1', 0)", {{4, "HR501", 4}}), QStringLiteral("error 1"));
}

// A destination that is also a later source gives that pair its old value.
TEST_F(MacroBlocksOverLinksTest, MmovReadsEverySourceBeforeItWrites)
{
    ASSERT_TRUE(m_slave.writeRegister(500, 11));
    ASSERT_TRUE(m_slave.writeRegister(1, 22));
    EXPECT_EQ(run("_MMOV('tag.__tag__1', 'tag.__tag__2', 'tag.__tag__2', 'tag.__tag__3')", {}), QString());
    EXPECT_EQ(m_slave.readRegister(1), 11);
    EXPECT_EQ(memoryWords(0, 1), QVector<quint16>{22});

    EXPECT_EQ(run("_MMOV(5, 'tag.__tag__1', -2, 'tag.__tag__3')", {}), QString());
    EXPECT_EQ(m_slave.readRegister(500), 5);
    EXPECT_EQ(memoryWords(0, 1), QVector<quint16>{0xfffe});
    EXPECT_EQ(run("_MMOV('tag.__tag__1', 7)", {}), QStringLiteral("error 1"));  // a constant as destination
}

TEST_F(MacroBlocksOverLinksTest, FgInterpolatesBetweenPointsFromTagsAndConstants)
{
    ASSERT_TRUE(m_slave.writeRegister(1, 5));
    EXPECT_EQ(run("tag.__tag__3 = _FG(0, 0, 10, 100, 'tag.__tag__2', 0)", {}), QString());
    EXPECT_EQ(memoryWords(0, 1), QVector<quint16>{50});
    EXPECT_EQ(run("tag.__tag__3 = _FG(3, 0, 3, 100, 1, 0)", {}), QStringLiteral("error 6"));  // no slope to extend
    EXPECT_EQ(memoryWords(0, 1), QVector<quint16>{0});
}

} // namespace
