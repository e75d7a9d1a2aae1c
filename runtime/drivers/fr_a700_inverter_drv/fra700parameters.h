#ifndef FRA700PARAMETERS_H
#define FRA700PARAMETERS_H

#include <vector>

// The parameters an FR-A700 inverter serves on its computer link, each with
// the instruction codes that read and write it and the page the link
// parameter extension selects for them.
struct PrInstructionCode
{
    unsigned short number;
    unsigned char readCode;
    unsigned char writeCode;
    unsigned char page;
};

// In ascending order of the parameter number.
extern const std::vector<PrInstructionCode> g_PrInstructionCodes;

// The index of parameter `number` in g_PrInstructionCodes; -1 when the
// inverter has no such parameter.
int FindPrInstructionCode(unsigned short number);

#endif // FRA700PARAMETERS_H
