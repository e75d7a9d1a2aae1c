#ifndef TESTNAMES_H
#define TESTNAMES_H

#include <cctype>
#include <string>

// A text as a parameterised test's name, which takes letters and digits
// only: "hitachi_plc_drv" gives "hitachiplcdrv".
inline std::string lettersAndDigits(const char *text)
{
    std::string name;
    for (const char *c = text; *c; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c)))
            name += *c;
    }
    return name;
}

#endif // TESTNAMES_H
