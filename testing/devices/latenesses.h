#ifndef LATENESSES_H
#define LATENESSES_H

#include <algorithm>
#include <iterator>
#include <string>

// How late a device of the late-reply tables answers, in time-outs: past
// the time-out alone, past the quiet wait after it too, past the next
// request's time-out, and on to where a late reply comes amid the
// exchanges after the station's rest or its back-off, or after the
// request asked again to confirm an answer.
constexpr double Latenesses[] = {1.2, 2.4, 3.0, 4.0, 4.5, 4.8, 5.0, 6.0};

// The part of a test's name that tells `lateness`, one of Latenesses.
inline std::string latenessName(double lateness)
{
    static const char *const names[] = {"OneAndAFifth", "TwoAndTwoFifths",   "Three", "Four",
                                        "FourAndAHalf", "FourAndFourFifths", "Five",  "Six"};
    static_assert(std::size(names) == std::size(Latenesses), "a name for each lateness");
    const auto at = std::find(std::begin(Latenesses), std::end(Latenesses), lateness);
    return names[at - std::begin(Latenesses)];
}

#endif // LATENESSES_H
