#ifndef BOUNDEDPATTERNS_H
#define BOUNDEDPATTERNS_H

struct lua_State;

namespace kmacro {

// Lua's own pattern matcher backtracks inside one C call, where the count
// hook never runs: a pattern like ("a*"):rep(40) .. "b" would hold the
// runner for ages, past every stop. These replace string.find, match,
// gmatch and gsub (also as string methods) with the same pattern rules and
// results, counting their matching steps: every StopCheckSteps steps they
// give the macro's stop its chance, and a call that needs more than
// StepBudget steps fails with "pattern too complex".
namespace BoundedPatterns {

constexpr long StepBudget = 20000000;
constexpr long StopCheckSteps = 10000;

// Replaces the four functions in the "string" table on the stack top.
void install(lua_State *L);

} // namespace BoundedPatterns
} // namespace kmacro

#endif // BOUNDEDPATTERNS_H
