#ifndef MFLUA_H
#define MFLUA_H

#include "macrofunction.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

#include <atomic>

struct lua_Debug;
struct lua_State;
typedef int (*lua_CFunction)(lua_State *L);

namespace kmacro {

// One entry of the macro function catalogue.
struct LuaFuncItem
{
    enum Kind {
        Direct = 0,    // a public name bound to its own function
        Pseudo = 1,    // a public name the macro compiler replaces by an internal one
        Internal = 2,  // "_..." names, called only by compiled macros
    };

    QString signatures;
    QString name;
    QString group;
    QString description;
    lua_CFunction function = nullptr;  // null: not available in this runtime
    int countParameter = 0;            // arguments in the macro language; 999: any number
    int functionType = Direct;
};

// The library of macro functions: the catalogue every Lua state registers
// from, and the Lua C functions behind it. A function takes its arguments
// from the Lua stack and finds the running macro's back end under the
// registry key "MacroServiceInterface"; a failure raises a Lua error that
// ends the macro.
//
// An MFLua object is the editor's view of one catalogue entry, by its
// position; it does not evaluate (run gives an invalid value).
class MFLua : public MacroFunction
{
public:
    static constexpr int AnyCount = 999;
    // The hook comes after this many instructions.
    static constexpr int HookInstructionCount = 10;

    // The catalogue, built on the first call in its fixed order (the order
    // is an entry's identity); later calls do nothing. Not thread-safe: the
    // first call comes from the GUI thread before any runner starts.
    static void initFuncList();
    static int luaFuncCount();
    static const LuaFuncItem &item(int index);
    // A new view of the entry at `position`; the caller owns it.
    static MFLua *getLuaFunc(int position) { return new MFLua(position); }
    static QString signatures(int index) { return item(index).signatures; }
    static QString name(int index) { return item(index).name; }
    static QString group(int index) { return item(index).group; }
    static QString description(int index) { return item(index).description; }
    static lua_CFunction function(int index) { return item(index).function; }
    static int countParameter(int index) { return item(index).countParameter; }
    static int functionType(int index) { return item(index).functionType; }

    explicit MFLua(int position)
        : m_position(position)
    {
    }

    QVariant run(QList<QVariant> args, QString &error, ContextStruct *context) override;
    QString signatures() const override { return signatures(m_position); }
    QString name() const override { return name(m_position); }
    QString group() const override { return group(m_position); }
    QString description() const override { return description(m_position); }
    virtual lua_CFunction function() const { return function(m_position); }
    virtual int countParameter() const { return countParameter(m_position); }
    virtual int functionType() const { return functionType(m_position); }

    // The placeholder of pseudo names and of edit-time states: yields 0.
    static int dummy_pseudo(lua_State *L);
    // One argument as a 32-bit integer: a number as it is, a tag reference
    // text as the value of its tag; `name` heads the error texts.
    static int argToInt(lua_State *L, int index, const char *name);

    // 32-bit integer arithmetic, bit handling and code conversions. They
    // read missing or non-numeric arguments as 0 and give no result for a
    // wrong argument count.
    static int lua_extern_add(lua_State *L);
    static int lua_extern_sub(lua_State *L);
    static int lua_extern_mul(lua_State *L);
    static int lua_extern_div(lua_State *L);
    static int lua_extern_mod(lua_State *L);
    static int lua_extern_neg(lua_State *L);
    static int lua_extern_abs(lua_State *L);
    static int lua_extern_large(lua_State *L);
    static int lua_extern_small(lua_State *L);
    static int lua_extern_and(lua_State *L);
    static int lua_extern_or(lua_State *L);
    static int lua_extern_xor(lua_State *L);
    static int lua_extern_not(lua_State *L);
    static int lua_extern_set(lua_State *L);
    static int lua_extern_rst(lua_State *L);
    static int lua_extern_inv(lua_State *L);
    static int lua_extern_setb(lua_State *L);
    static int lua_extern_rstb(lua_State *L);
    static int lua_extern_invb(lua_State *L);
    static int lua_extern_rdb(lua_State *L);
    static int lua_extern_wrb(lua_State *L);
    static int lua_extern_shl(lua_State *L);
    static int lua_extern_shr(lua_State *L);
    static int lua_extern_swap(lua_State *L);
    static int lua_extern_bcd(lua_State *L);
    static int lua_extern_bin(lua_State *L);
    static int lua_extern_hex(lua_State *L);
    static int lua_extern_asc(lua_State *L);

    // Trigonometry of whole degrees and logarithms, in float precision.
    static int lua_extern_sin(lua_State *L);
    static int lua_extern_cos(lua_State *L);
    static int lua_extern_tan(lua_State *L);
    static int lua_extern_csc(lua_State *L);
    static int lua_extern_sec(lua_State *L);
    static int lua_extern_cot(lua_State *L);
    static int lua_extern_log(lua_State *L);
    static int lua_extern_log10(lua_State *L);

    // 64-bit arithmetic and comparison of a 64-bit tag's value with an
    // operand; values travel as eight-byte strings, least significant first.
    static int lua_extern_operate64Bit(lua_State *L, char op);
    static int lua_extern_add64Bit(lua_State *L);
    static int lua_extern_sub64Bit(lua_State *L);
    static int lua_extern_mul64Bit(lua_State *L);
    static int lua_extern_div64Bit(lua_State *L);
    static int lua_extern_mod64Bit(lua_State *L);
    static int lua_extern_compare64Bit(lua_State *L);

    // The count hook of every state: raises "macro was interrupted" while
    // the back end's stop request stands (without a back end "hook raise
    // error" while lua_force_exit stands).
    static void lua_hook(lua_State *L, lua_Debug *ar);
    // The stop request of states without a back end (edit time).
    static void lua_force_exit() { m_force_exit = true; }
    static void lua_clear_exit() { m_force_exit = false; }
    static bool lua_exit_flag() { return m_force_exit; }

    // The "tag" table at run time: a read or write of the tag on its link.
    static int lua_extern_comm_read(lua_State *L);
    static int lua_extern_comm_write(lua_State *L);
    // The "tag" table at edit time: values are only remembered.
    static int lua_local_comm_read(lua_State *L);
    static int lua_local_comm_write(lua_State *L);
    static void clearMap();

    // Tag access, error number, error report and time.
    static int lua_extern_sync(lua_State *L);
    static int syncLuaValueBack(lua_State *L);
    static int lua_extern_idread(lua_State *L);
    static int lua_extern_idread_2(lua_State *L);
    static int lua_extern_idwrite(lua_State *L);
    static int lua_extern_idwrite_2(lua_State *L);
    static int lua_extern_errno(lua_State *L);
    static int lua_extern_reporterr(lua_State *L);
    static int lua_extern_delay(lua_State *L);

    // The recipe functions that need no PLC block: recipes to and from
    // their bound tags, group copies, counting, inserting, deleting and
    // resetting recipes, and recipe names (through MacroRecipeAccess).
    static int lua_extern_t2r(lua_State *L);
    static int lua_extern_r2t(lua_State *L);
    static int lua_extern_rt2rt(lua_State *L);
    static int lua_extern_r2r(lua_State *L);
    static int lua_extern_rcnt(lua_State *L);
    static int lua_extern_insr(lua_State *L);
    static int lua_extern_delr(lua_State *L);
    static int lua_extern_rstr(lua_State *L);
    static int lua_extern_rnid(lua_State *L);
    static int lua_extern_rn2p(lua_State *L);
    static int lua_extern_p2rn(lua_State *L);
    // Recipe values to and from blocks of PLC data, and the recipe that
    // holds a PLC block.
    static int lua_extern_plc2rcp(lua_State *L);
    static int lua_extern_rcp2plc(lua_State *L);
    static int lua_extern_rcp2plcs(lua_State *L);
    static int lua_extern_ridx(lua_State *L);

    // Bit copies between tags, statistics over the addresses of an info
    // list and the comparison of two text tags.
    static int lua_extern_movb(lua_State *L);
    static int lua_extern_bmovb(lua_State *L);
    static int lua_extern_max(lua_State *L);
    static int lua_extern_min(lua_State *L);
    static int lua_extern_sum(lua_State *L);
    static int lua_extern_mean(lua_State *L);
    static int lua_extern_scmp(lua_State *L);
    // Block moves between tags' info lists and fills of them.
    static int lua_extern_bmov(lua_State *L);
    static int lua_extern_fill(lua_State *L);
    static int lua_extern_cfill(lua_State *L);
    // Many tags moved at once, and the function generator.
    static int lua_extern_mmov(lua_State *L);
    static int lua_extern_fg(lua_State *L);

    // The catalogue: one entry per function, in its fixed order; built once
    // (initFuncList) before any state reads it, never changed after.
    static QList<LuaFuncItem> LuaFuncTable;

private:
    static std::atomic<bool> m_force_exit;

    int m_position;
};

} // namespace kmacro

#endif // MFLUA_H
