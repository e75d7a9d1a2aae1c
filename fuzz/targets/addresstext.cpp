// Address texts typed by users and the rules of address types that read
// them: lines of rule, range, address and modifier text, then a Modbus
// address text.
#include "fuzzinput.h"
#include "modbusaddress.h"
#include "modifyparser.h"
#include "multipleruleprocessor.h"
#include "radixtext.h"

#include <QStringList>

// The return values are dropped, so an input counts only for what the calls do while they run. The
// first byte sets the radix, and the rest is split into lines, of which numbers 0 to 4 are used.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzInput input(data, size);
    // Gives 0 to 39, so bases below 2 and above 36 are passed on too; byte 42 gives 2.
    const int base = input.takeByte() % 40;
    const QStringList lines = QString::fromUtf8(input.rest()).split(QLatin1Char('\n'));
    // A missing line reads as a null string, so a short input still runs every call below.
    const auto line = [&lines](int i) { return i < lines.size() ? lines.at(i) : QString(); };

    const label::MultipleRuleProcessor rule(line(0));
    const QString range = line(1);
    rule.mainRange(range);
    rule.bitOffset(range);
    rule.getRangeStep();
    rule.aligmentSize();
    rule.getSeparateStringForMakingContinueAddress();
    rule.getBitOffsetBaseForMakingContinueAddress();
    rule.convertedRegisterTypeCommandSymbol(line(2));
    rule.convertedRegisterTypeCommandRange(line(2), range, base);
    // Text that is no decimal number turns into 0 here, so "abc" passes the value 0.
    label::radixText(range.toLongLong(), base);

    const label::ModifyParser modifiers(line(3));
    modifiers.needOptimize();
    modifiers.canConvertToRegisterCommand();
    modifiers.convertedRegisterCommandSymbol(line(2));

    QByteArray area;
    unsigned short offset = 0;
    unsigned char bit = 0;
    MbRTUSlaveParseAddress(line(4), area, offset, bit);
    ModbusAddress::parse(line(4));
    ModbusArea::hasSwappedWords(line(4));
    return 0;
}
