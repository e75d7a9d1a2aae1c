// The drive's variable table (its kinds, writers and handling, found
// without regard to case) and how an address splits into name, index and
// bit.
#include "varcomvariables.h"

#include <gtest/gtest.h>

namespace {

using Variables = VarComVariables;
using Reply = VarComVariables::Reply;

} // namespace

TEST(VarComVariables, TheTableHoldsTheDrivesSeventyVariablesWithTheirHandling)
{
    // The expected counts fit together: 66 variables with a reply and 4 commands make 70, and the
    // 66 are 58 with a data writer, 6 read-only ones, and ZERO and ENCOUTMODE, which have a bit
    // writer only. A new variable changes every count it belongs to.
    const Variables table;
    int readable = 0, written = 0, bitWritten = 0, split = 0, readOnly = 0, commands = 0, readBeforeWrite = 0,
        readBeforeBitWrite = 0;
    for (const Variables::Variable *variable : table.all()) {
        readable += variable->reply != Reply::None;
        written += variable->write != nullptr;
        bitWritten += variable->bitWrite != nullptr;
        split += variable->is(Variables::Split);
        readOnly += variable->is(Variables::ReadOnly);
        commands += variable->is(Variables::Command);
        readBeforeWrite += variable->is(Variables::ReadBeforeWrite);
        readBeforeBitWrite += variable->is(Variables::ReadBeforeBitWrite);
        // A name must lead back to its own entry, so two entries whose names differ only in case
        // would fail here.
        EXPECT_EQ(table.find(variable->name), variable) << variable->name;
    }
    EXPECT_EQ(table.all().size(), 70u);
    EXPECT_EQ(readable, 66);
    EXPECT_EQ(written, 58);
    EXPECT_EQ(bitWritten, 3);
    EXPECT_EQ(split, 4);
    EXPECT_EQ(readOnly, 6);
    EXPECT_EQ(commands, 4);
    EXPECT_EQ(readBeforeWrite, 3);
    EXPECT_EQ(readBeforeBitWrite, 1);
}

TEST(VarComVariables, EachKindOfVariableHasItsReplyAndWriters)
{
    const Variables table;
    // The flags follow from what a writer sends. VR, VH and VD go out as whole vectors and
    // HALLSINV as all three bits, so the present value must be read before a part of it changes;
    // the bit writer of ZERO sends the value alone and needs no read.
    const struct
    {
        const char *name;
        Reply reply;
        VarComDataWriter write;
        VarComBitWriter bitWrite;
        int flags;
    } cases[] = {
        {"FEEDBACKTYPE", Reply::Byte, VarComPackWriteByteCmd, nullptr, 0},
        {"MENCRES", Reply::DWord, VarComPackWriteDWordCmd, nullptr, 0},
        {"PHASEFINDTIME", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
        {"ENCOUTRES", Reply::Long, VarComPackWriteLongCmd, nullptr, 0},
        {"KCP", Reply::Double, VarComPackWriteDoubleCmd, nullptr, 0},
        {"HALLSINV", Reply::Bits, VarComPackWrite3BitsCmd, VarComPackWriteHALLSINVnbCmd, Variables::ReadBeforeBitWrite},
        {"HALLS", Reply::Bits, nullptr, nullptr, Variables::ReadOnly},
        {"ZERO", Reply::Bits, nullptr, VarComPackWriteBitCmd, 0},
        {"ENCOUTMODE", Reply::Bits, nullptr, VarComPackWriteBitCmd, 0},
        {"PFB", Reply::Double, nullptr, nullptr, Variables::ReadOnly},
        {"SINPARAM", Reply::HexWords, nullptr, nullptr, Variables::ReadOnly | Variables::Split},
        {"SININITST", Reply::Byte, nullptr, nullptr, Variables::ReadOnly},
        {"VR", Reply::Words, VarComPackWrite10WordsCmd, nullptr, Variables::ReadBeforeWrite | Variables::Split},
        {"VH", Reply::Words, VarComPackWrite12WordsCmd, nullptr, Variables::ReadBeforeWrite | Variables::Split},
        {"VD", Reply::Words, VarComPackWrite8WordsCmd, nullptr, Variables::ReadBeforeWrite | Variables::Split},
        {"NLNOTCHBW", Reply::Word, VarComPackWriteWordCmd, nullptr, 0},
        {"EN", Reply::None, nullptr, nullptr, Variables::Command},
        {"PHASEFIND", Reply::None, nullptr, nullptr, Variables::Command},
    };
    for (const auto &c : cases) {
        const Variables::Variable *variable = table.find(c.name);
        // ASSERT ends the test on a missing name, before the pointer is used below.
        ASSERT_NE(variable, nullptr) << c.name;
        EXPECT_EQ(variable->reply, c.reply) << c.name;
        EXPECT_EQ(variable->write, c.write) << c.name;
        EXPECT_EQ(variable->bitWrite, c.bitWrite) << c.name;
        // The flags are compared as a whole, so one too many fails just as one missing does.
        EXPECT_EQ(variable->flags, c.flags) << c.name;
    }
}

TEST(VarComVariables, NamesAreFoundInAnyCaseButOnlyWhole)
{
    const Variables table;
    EXPECT_EQ(table.find("kcp"), table.find("KCP"));
    EXPECT_EQ(table.find("HallsInv"), table.find("HALLSINV"));
    EXPECT_NE(table.find("HALLS"), table.find("HALLSINV"));
    for (const char *name : {"KC", "KCPX", "FILTHZ", "NLFILTT", "", "FOO"})
        EXPECT_EQ(table.find(name), nullptr) << name;

    // Names that differ only in case are less in neither direction, which an ordered lookup takes
    // as equal. A name that is the beginning of another sorts before it.
    const Variables::CaseInsensitiveLess less;
    EXPECT_TRUE(less("KC", "kcp"));
    EXPECT_FALSE(less("kcp", "KC"));
    EXPECT_FALSE(less("kcp", "KCP"));
    EXPECT_FALSE(less("KCP", "kcp"));
}

TEST(VarComVariables, WriteDataIsWidenedToTheVariablesWidth)
{
    const Variables table;
    // Three bytes match none of the fixed widths. FEEDBACKTYPE keeps the first byte and drops the
    // rest, the four-byte variables gain a zero high byte, and VR is filled up to two whole words.
    // ZERO and EN get their data back unchanged.
    const QByteArray three("\x01\x02\x03", 3);
    EXPECT_EQ(Variables::toSafeWriteData(*table.find("FEEDBACKTYPE"), three), QByteArray("\x01", 1));
    EXPECT_EQ(Variables::toSafeWriteData(*table.find("MECHANGLE"), three), QByteArray("\x01\x02\x03\x00", 4));
    EXPECT_EQ(Variables::toSafeWriteData(*table.find("VR"), three), QByteArray("\x01\x02\x03\x00", 4));
    EXPECT_EQ(Variables::toSafeWriteData(*table.find("ENCOUTRES"), three), QByteArray("\x01\x02\x03\x00", 4));
    EXPECT_EQ(Variables::toSafeWriteData(*table.find("KCP"), three).size(), 8);
    EXPECT_EQ(Variables::toSafeWriteData(*table.find("ZERO"), three), three);
    EXPECT_EQ(Variables::toSafeWriteData(*table.find("EN"), three), three);
}

TEST(VarComParseAddress, SplitsNameIndexAndBit)
{
    // The two parsers agree on the name but not always on the index: VR3.1 has index 3 with bit 1
    // in the first, and index 0 in the data address. Digits followed by a letter, as in VH1x, or
    // too large for an int, as in VR99999999999, are still cut from the name but give index 0.
    const struct
    {
        const char *address;
        const char *name;
        int index;
        int bit;
        int dataIndex;
    } cases[] = {
        {"KCP0", "KCP", 0, 0, 0},
        {"VR3", "VR", 3, 0, 3},
        {"VR3.1", "VR", 3, 1, 0},
        {"HALLSINV0.2", "HALLSINV", 0, 2, 0},
        {"HALLSINV0.x", "HALLSINV", 0, 0, 0},
        {"EN", "EN", 0, 0, 0},
        {"VR", "VR", 0, 0, 0},
        {"VHx", "VHx", 0, 0, 0},
        {"VH1x", "VH", 0, 0, 0},
        {"filthz21", "filthz2", 0, 0, 0},
        {"FILTHZ10", "FILTHZ1", 0, 0, 0},
        {"FILTHZ1", "FILTHZ", 0, 0, 0},
        {"NLFILTT10", "NLFILTT1", 0, 0, 0},
        {"nlfiltt10", "nlfiltt", 10, 0, 10},
        {"VR99999999999", "VR", 0, 0, 0},
    };
    for (const auto &c : cases) {
        QByteArray name;
        // No expected result is -1, so an output that the parser left unset would show up.
        int index = -1;
        int bit = -1;
        EXPECT_TRUE(VarComParseAddress(QLatin1String(c.address), name, index, bit));
        EXPECT_EQ(name, QByteArray(c.name)) << c.address;
        EXPECT_EQ(index, c.index) << c.address;
        EXPECT_EQ(bit, c.bit) << c.address;

        QByteArray dataName;
        int dataIndex = -1;
        VarComParseDataAddress(QLatin1String(c.address), dataName, dataIndex);
        EXPECT_EQ(dataName, QByteArray(c.name)) << c.address;
        EXPECT_EQ(dataIndex, c.dataIndex) << c.address;
    }
}

TEST(VarComVariables, OnlyWordVectorsAreSplitOnARead)
{
    const Variables table;
    const QByteArray vector("\x01\x00\x02\x00\x03\x00", 6);
    // Index 1 starts at byte 2, and four bytes from there end exactly at the sixth.
    EXPECT_EQ(Variables::splitData(*table.find("VD"), 1, 4, vector), QByteArray("\x02\x00\x03\x00", 4));
    // Four bytes from byte 4 would end at 8 of 6, so nothing comes back, not even the one word
    // that is there.
    EXPECT_TRUE(Variables::splitData(*table.find("VD"), 2, 4, vector).isEmpty());
    // KCP is not a split variable, so index and length are ignored and the data comes back whole.
    EXPECT_EQ(Variables::splitData(*table.find("KCP"), 2, 4, vector), vector);
}
