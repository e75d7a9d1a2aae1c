// The expansions of the function generator, multi-move, error and COM port
// instructions: arguments checked, run-time calls emitted.
#include "hmiapplicationinterface.h"
#include "macrocompilesession.h"
#include "macrocompiletesting.h"
#include "macrocompiletools.h"

#include <gtest/gtest.h>

namespace {

using Tools = MacroCompileTools;
using P = CompilerTagProject;

// A project whose only setting is its function generator data.
class GeneratorProject : public HMIApplicationInterface
{
public:
    explicit GeneratorProject(const QString &data)
        : m_data(data)
    {
    }
    QString systemVariableStringData(const QString &key) const override
    {
        return key == QLatin1String("function_generator_data") ? m_data : QString();
    }

private:
    QString m_data;
};

class MacroInstructions : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(project.isValid()) << qPrintable(project.error());
        Tools::InitialMacroCompileState();
    }

    void TearDown() override { HMIApplicationInterface::setCurrentApplication(nullptr); }

    void check(const char *name, Tools::ExpandFunction expand, const QVector<Expansion> &cases)
    {
        expectExpansions(name, expand, cases);
    }

    CompilerTagProject project;
    MacroCompileSession session{MacroCompileSession::CustomMacros()};
};

} // namespace

TEST_F(MacroInstructions, FunctionGeneratorCallsCarryTheirGroupsPoints)
{
    GeneratorProject generator(QStringLiteral("0^a,0:@:10^a,#b%Q%5,5%Q%%Q%1,2:@::@:3,4%Q%1,#nothing,,2"));
    HMIApplicationInterface::setCurrentApplication(&generator);
    check("FG", &Tools::FGExpand,
          {
              {{"0", tagRef(P::Q), "1"}, "_FG(0,0,10," + quotedTagRef(P::B) + "," + quotedTagRef(P::Q) + ",1)", {}},
              {{"1", "2", "1"}, "_FG(5,5,2,1)", {}},
              {{"1", "2", tagRef(P::A)}, "_FG(5,5,2," + quotedTagRef(P::A) + ")", {}},
              {{"3", "0", "0"}, "_FG(1,2,0,0)", {}},
              {{"2", "2", "1"}, {}, "invalid 1st argument: there is no function"},
              {{"5", "2", "1"}, {}, "invalid 1st argument: there is no function"},
              {{"-1", "2", "1"}, {}, "invalid 1st argument: there is no function"},
              {{"a", "2", "1"}, {}, "invalid 1st argument: must be constant"},
              {{tagRef(P::A), "2", "1"}, {}, "invalid 1st argument: must be constant"},
              {{"1", "x", "1"}, {}, "invalid 2nd argument: must be tag or constant"},
              {{"1", "2.5", "1"}, {}, "invalid 2nd argument: must be tag or constant"},
              {{"1", "2", "y"}, {}, "invalid 3rd argument: must be tag or constant"},
          });
    // The group's tag symbol is one of the macro's tags.
    EXPECT_TRUE(Tools::step_carry_data.value(Tools::CarryEntryTags).contains(QVariant(int(P::B))));
}

TEST_F(MacroInstructions, AGroupNamingATagThatDoesNotExistFailsWithTheTagsName)
{
    GeneratorProject generator(QStringLiteral("1,#nothing"));
    HMIApplicationInterface::setCurrentApplication(&generator);
    EXPECT_EQ(Tools::FGExpand({"0", "2", "1"}), QString());
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("Tag name 'nothing' doesn't exist"));
}

TEST_F(MacroInstructions, WithoutACurrentProjectThereIsNoFunction)
{
    HMIApplicationInterface::setCurrentApplication(nullptr);
    EXPECT_EQ(Tools::FGExpand({"0", "2", "1"}), QString());
    EXPECT_EQ(Tools::g_last_error_msg, QStringLiteral("invalid 1st argument: there is no function"));
}

TEST_F(MacroInstructions, MultiMovesPairSourcesWithDestinationTags)
{
    check("MMOV", &Tools::MmovExpand,
          {
              {{"1", tagRef(P::A), tagRef(P::B), tagRef(P::P)},
               "_MMOV(1," + quotedTagRef(P::A) + "," + quotedTagRef(P::B) + "," + quotedTagRef(P::P) + ")", {}},
              {{tagRef(P::A), tagRef(P::Counter)}, "_MMOV(" + quotedTagRef(P::A) + "," + quotedTagRef(P::Counter) + ")", {}},
              {{"-2.5", tagRef(P::A)}, "_MMOV(-2.5," + quotedTagRef(P::A) + ")", {}},
              {{}, {}, "invalid number of argument: must be even and greater than zero"},
              {{"1"}, {}, "invalid number of argument: must be even and greater than zero"},
              {{"1", tagRef(P::A), "2"}, {}, "invalid number of argument: must be even and greater than zero"},
              {{"x", tagRef(P::A)}, {}, "invalid 1st argument: must be tag or constant"},
              {{"1", "2"}, {}, "invalid 2nd argument: must be tag"},
              {{"1", tagRef(P::A), "x", tagRef(P::B)}, {}, "invalid 3rd argument: must be tag or constant"},
              {{"1", tagRef(P::A), "2", "3"}, {}, "invalid 4th argument: must be tag"},
          });
}

TEST_F(MacroInstructions, MultiMoveMessagesCountTheArgument)
{
    const struct
    {
        int k;
        const char *start;
    } cases[] = {{2, "invalid 2nd argument: "}, {3, "invalid 3rd argument: "}, {4, "invalid 4th argument: "},
                 {1, "invalid 1th argument: "}, {21, "invalid 21th argument: "}};
    for (const auto &c : cases)
        EXPECT_EQ(Tools::mmovExpandErrorDescription(c.k), QString::fromLatin1(c.start)) << c.k;
}

TEST_F(MacroInstructions, ErrorNumbersAreReadOrSet)
{
    check("ERRNO", &Tools::ErrNoExpand,
          {
              {{}, "_ERRNO()", {}},
              {{"0"}, "_ERRNO(0)", {}},
              {{"17"}, "_ERRNO(17)", {}},
              {{tagRef(P::Counter)}, "_ERRNO(" + quotedTagRef(P::Counter) + ")", {}},
              {{"1", "2"}, "_ERRNO(1)", {}},
              {{"-1"}, {}, "argument must be tag or constant"},
              {{"x"}, {}, "argument must be tag or constant"},
              {{"1.5"}, {}, "argument must be tag or constant"},
          });
}

TEST_F(MacroInstructions, ErrorReportsGoToAnInternalTextTag)
{
    check("REPORTERR", &Tools::ReportErrExpand,
          {
              {{tagRef(P::Memo)}, QStringLiteral("_REPORTERR(%1)").arg(int(P::Memo)), {}},
              {{tagRef(P::FrameText)}, QStringLiteral("_REPORTERR(%1)").arg(int(P::FrameText)), {}},
              {{tagRef(P::Counter)}, {}, "argument must be a ASCII type tag"},
              {{tagRef(P::Text)}, {}, "argument must be a tag(Internal memory/FRAM)"},
              {{tagRef(404)}, {}, "argument must be a tag(Internal memory/FRAM)"},
              {{"7"}, {}, "argument must be a tag(Internal memory/FRAM)"},
              {{}, {}, "invalid argument"},
              {{tagRef(P::Memo), tagRef(P::Memo)}, {}, "invalid argument"},
          });
}

TEST_F(MacroInstructions, OnePortInstructionsTakeAPortFrom1To255)
{
    const struct
    {
        const char *name;
        Tools::ExpandFunction expand;
        const char *countMessage;
    } instructions[] = {
        {"COMOPEN", &Tools::ComOpenExpand, "invalid number of argument"},
        {"COMCLOSE", &Tools::ComCloseExpand, "invalid number of argument"},
        {"COMCLR", &Tools::ComClrExpand, "invalid number of argument"},
        {"COMERR", &Tools::ComErrExpand, "invalid number of argument"},
        {"COMCINQUE", &Tools::ComCInQue, "invalid argument"},
    };
    for (const auto &i : instructions) {
        const QString call = QStringLiteral("_%1(%2)").arg(QLatin1String(i.name));
        check(i.name, i.expand,
              {
                  {{"1"}, call.arg("1"), {}},
                  {{"001"}, call.arg("001"), {}},
                  {{"99"}, call.arg("99"), {}},
                  {{"255"}, call.arg("255"), {}},
                  {{tagRef(P::A)}, call.arg(quotedTagRef(P::A)), {}},
                  {{"0"}, {}, "invalid argument"},
                  {{"256"}, {}, "invalid argument"},
                  {{"x"}, {}, "invalid argument"},
                  {{"-1"}, {}, "invalid argument"},
                  {{}, {}, i.countMessage},
                  {{"1", "2"}, {}, i.countMessage},
              });
    }
}

TEST_F(MacroInstructions, ReadsAndWritesTakeInternalMemoryBuffersByTheirIds)
{
    const QString memo = tagRef(P::Memo);
    const QString pattern = tagRef(P::Pattern);
    const QString memoId = QString::number(P::Memo);
    check("COMWR", &Tools::ComWrExpand,
          {
              {{"1", memo, "10"}, "_COMWR(1," + memoId + ",10)", {}},
              {{"1", tagRef(P::FrameText), "10"}, QStringLiteral("_COMWR(1,%1,10)").arg(int(P::FrameText)), {}},
              {{tagRef(P::Counter), memo, tagRef(P::Counter)},
               "_COMWR(" + quotedTagRef(P::Counter) + "," + memoId + "," + quotedTagRef(P::Counter) + ")", {}},
              {{"1", tagRef(P::Text), "10"}, {}, "argument#2 must be a tag(Internal memory/FRAM)"},
              {{"1", "12", "10"}, {}, "argument#2 must be a tag(Internal memory/FRAM)"},
              {{"1", memo, "0"}, {}, "invalid argument#3"},
              {{"0", memo, "10"}, {}, "invalid argument#1"},
              {{"1", memo}, {}, "invalid number of argument"},
          });
    check("COMRD", &Tools::ComRdExpand,
          {
              {{"2", memo, "009"}, "_COMRD(2," + memoId + ",009)", {}},
              {{"2", memo, "x"}, {}, "invalid argument#3"},
          });
    check("COMWR2", &Tools::ComWr2Expand,
          {
              {{"1", memo, "0", "4"}, "_COMWR2(1," + memoId + ",0,4)", {}},
              {{"1", memo, "0", "0"}, {}, "invalid argument#4"},
              {{"1", memo, "-1", "4"}, {}, "invalid argument#3"},
          });
    check("COMRD2", &Tools::ComRd2Expand,
          {
              {{"1", memo, "3", "4"}, "_COMRD2(1," + memoId + ",3,4)", {}},
              {{"1", tagRef(P::A), "3", "4"}, {}, "argument#2 must be a tag(Internal memory/FRAM)"},
          });
    check("COMRD3", &Tools::ComRd3Expand,
          {
              {{"1", memo, "64", pattern, "2"},
               QStringLiteral("_COMRD3(1,%1,64,%2,2)").arg(int(P::Memo)).arg(int(P::Pattern)),
               {}},
              {{"1", memo, "64", tagRef(P::Text), "2"}, {}, "argument#4 must be a tag(Internal memory/FRAM)"},
              {{"1", memo, "0", pattern, "2"}, {}, "invalid argument#3"},
              {{"1", memo, "64", pattern, "0"}, {}, "invalid argument#5"},
              {{"1", memo, "64", pattern}, {}, "invalid number of argument"},
          });
}

TEST_F(MacroInstructions, PortSettingsFollowTheirPatterns)
{
    check("COMCFG", &Tools::ComCfgExpand,
          {
              {{"1", "0", "115200", "'n81'"}, "_COMCFG(1,0,115200,'n81')", {}},
              {{"1", "2", "187500", "'e72'"}, "_COMCFG(1,2,187500,'e72')", {}},
              {{"1", tagRef(P::A), tagRef(P::B), tagRef(P::P)},
               "_COMCFG(1," + quotedTagRef(P::A) + "," + quotedTagRef(P::B) + "," + quotedTagRef(P::P) + ")", {}},
              {{"1", "3", "9600", "'n81'"}, {}, "invalid argument#2"},
              {{"1", "0", "14400", "'n81'"}, {}, "invalid argument#3"},
              {{"1", "0", "9600", "'x81'"}, {}, "invalid argument#4"},
              {{"1", "0", "9600", "n81"}, {}, "invalid argument#4"},
              {{"1", "0", "9600", "'n91'"}, {}, "invalid argument#4"},
              {{"1", "0", "9600"}, {}, "invalid number of argument"},
          });
    check("COMTO", &Tools::ComToExpand,
          {
              {{"2", "0"}, "_COMTO(2,0)", {}},
              {{"2", "1500"}, "_COMTO(2,1500)", {}},
              {{"2", "-5"}, {}, "invalid argument#2"},
              {{"300", "5"}, {}, "invalid argument#1"},
              {{"2"}, {}, "invalid number of argument"},
          });
}
