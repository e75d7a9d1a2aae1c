// The trigonometric functions of whole degrees and the logarithms. Results
// have float precision; at the angles where the float computation misses
// the exact value (zeros and poles) fixed results take its place.
#include "luafunctionsupport.h"
#include "mflua.h"

#include <cmath>
#include <limits>

namespace kmacro {

namespace {

constexpr double Infinity = std::numeric_limits<double>::infinity();

enum class AtPole { Computed, Zero, Infinity };

struct AngleFunction
{
    AtPole at90;
    AtPole at180;
    AtPole at270;
    double (*compute)(float radians);
};

// 1 over a double-precision value, rounded to float; a zero gives +infinity.
double reciprocal(double denominator)
{
    return denominator == 0.0 ? Infinity : double(float(1.0 / denominator));
}

const AngleFunction Sine{AtPole::Computed, AtPole::Zero, AtPole::Computed,
                         [](float x) { return double(std::sin(x)); }};
const AngleFunction Cosine{AtPole::Zero, AtPole::Computed, AtPole::Zero, [](float x) { return double(std::cos(x)); }};
const AngleFunction Tangent{AtPole::Infinity, AtPole::Zero, AtPole::Infinity,
                            [](float x) { return double(std::tan(x)); }};
const AngleFunction Cosecant{AtPole::Computed, AtPole::Infinity, AtPole::Computed,
                             [](float x) { return reciprocal(std::sin(double(x))); }};
const AngleFunction Secant{AtPole::Infinity, AtPole::Computed, AtPole::Infinity,
                           [](float x) { return reciprocal(std::cos(double(x))); }};
const AngleFunction Cotangent{AtPole::Zero, AtPole::Infinity, AtPole::Zero,
                              [](float x) { return reciprocal(std::tan(double(x))); }};

double evaluate(const AngleFunction &function, int degrees)
{
    // Angles of a full turn or more are reduced; negative ones are not.
    if (degrees >= 360)
        degrees %= 360;
    AtPole pole = AtPole::Computed;
    if (degrees == 90)
        pole = function.at90;
    else if (degrees == 180)
        pole = function.at180;
    else if (degrees == 270)
        pole = function.at270;
    switch (pole) {
    case AtPole::Zero:
        return 0.0;
    case AtPole::Infinity:
        return Infinity;
    case AtPole::Computed:
        break;
    }
    return function.compute(float(degrees * 3.141592653589793 / 180.0));
}

int callAngle(lua_State *L, const AngleFunction &function)
{
    if (lua_gettop(L) != 1)
        return 0;
    lua_pushnumber(L, evaluate(function, intArg(L, 1)));
    return 1;
}

int callLogarithm(lua_State *L, float (*logarithm)(float))
{
    if (lua_gettop(L) != 1)
        return 0;
    lua_pushnumber(L, double(logarithm(float(intArg(L, 1)))));
    return 1;
}

} // namespace

int MFLua::lua_extern_sin(lua_State *L)
{
    return callAngle(L, Sine);
}

int MFLua::lua_extern_cos(lua_State *L)
{
    return callAngle(L, Cosine);
}

int MFLua::lua_extern_tan(lua_State *L)
{
    return callAngle(L, Tangent);
}

int MFLua::lua_extern_csc(lua_State *L)
{
    return callAngle(L, Cosecant);
}

int MFLua::lua_extern_sec(lua_State *L)
{
    return callAngle(L, Secant);
}

int MFLua::lua_extern_cot(lua_State *L)
{
    return callAngle(L, Cotangent);
}

int MFLua::lua_extern_log(lua_State *L)
{
    return callLogarithm(L, [](float x) { return std::log(x); });
}

int MFLua::lua_extern_log10(lua_State *L)
{
    return callLogarithm(L, [](float x) { return std::log10(x); });
}

} // namespace kmacro
