/*
 * Builds a table of parameter numbers with their codes and pages at start-up, and finds an entry's
 * index by number. The ranges are expanded in the order they are listed, and codesOf derives the
 * codes and page from a number's hundreds and last two digits unless an exception range covers it.
 * The lookup is a binary search, so the ranges must stay ascending and must not overlap.
 */
#include "fra700parameters.h"

#include <algorithm>
#include <vector>

namespace {

struct NumberRange
{
    unsigned short first;
    unsigned short last;
};

// The parameter numbers the inverter has.
constexpr NumberRange parameterNumbers[] = {
    {0, 23},    {28, 37},   {41, 52},   {54, 76},   {78, 84},   {89, 96},   {100, 145}, {148, 167},
    {170, 174}, {178, 196}, {240, 247}, {250, 253}, {255, 268}, {270, 276}, {278, 288}, {291, 294},
    {299, 324}, {329, 329}, {331, 343}, {345, 349}, {374, 374}, {380, 392}, {414, 417}, {447, 448},
    {450, 451}, {453, 463}, {495, 498}, {500, 519}, {539, 539}, {541, 544}, {547, 551}, {555, 557},
    {563, 564}, {569, 571}, {573, 577}, {592, 597}, {611, 611}, {665, 665}, {684, 684}, {800, 800},
    {803, 822}, {824, 828}, {830, 832}, {834, 837}, {849, 850}, {853, 854}, {858, 860}, {862, 869},
    {872, 872}, {874, 875}, {877, 886}, {888, 889}, {891, 905}, {917, 920}, {930, 933}, {989, 991},
};

// Parameters whose codes are not their number's last two digits on the
// page of their hundreds.
struct CodeException
{
    NumberRange numbers;
    // Pr.240 gives 240 - 192 = 48 (0x30), where its last two digits would give 40.
    int codeOffset;      // read code = number - codeOffset
    unsigned char page;
};

constexpr CodeException codeExceptions[] = {
    {{160, 196}, 160, 2},
    {{240, 299}, 192, 2},
    {{575, 577}, 500, 6},
    {{592, 597}, 500, 6},
    {{900, 905}, 808, 1},
};

constexpr unsigned char writeCodeOffset = 0x80;

PrInstructionCode codesOf(unsigned short number)
{
    int readCode = number % 100;
    unsigned char page = static_cast<unsigned char>(number / 100);
    for (const CodeException &exception : codeExceptions) {
        if (number >= exception.numbers.first && number <= exception.numbers.last) {
            readCode = number - exception.codeOffset;
            page = exception.page;
        }
    }
    // Pr.901 gives read code 901 - 808 = 93 (0x5D), write code 0xDD and page 1. The largest read
    // code, 107 for Pr.299, gives write code 235, which still fits a byte.
    return {number, static_cast<unsigned char>(readCode), static_cast<unsigned char>(readCode + writeCodeOffset),
            page};
}

std::vector<PrInstructionCode> buildParameterTable()
{
    std::vector<PrInstructionCode> entries;
    for (const NumberRange &range : parameterNumbers) {
        for (int number = range.first; number <= range.last; ++number)
            entries.push_back(codesOf(static_cast<unsigned short>(number)));
    }
    return entries;
}

} // namespace

// Filled by dynamic initialization, so static initializers in other source files cannot count on
// it.
const std::vector<PrInstructionCode> g_PrInstructionCodes = buildParameterTable();

int FindPrInstructionCode(unsigned short number)
{
    const std::vector<PrInstructionCode> &table = g_PrInstructionCodes;
    const auto found = std::lower_bound(table.begin(), table.end(), number,
                                        [](const PrInstructionCode &entry, unsigned short n) { return entry.number < n; });
    // lower_bound stops at the first number not below the one asked: Pr.24 lands on the entry of
    // Pr.28, and this comparison turns it into -1.
    if (found == table.end() || found->number != number)
        return -1;
    return int(found - table.begin());
}
