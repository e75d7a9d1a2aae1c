/*
 * Holds the table of functions a macro can name and turns it into the list that the rest of the
 * program reads by index. The constant rows are copied once by initFuncList into the static
 * LuaFuncTable, with their texts translated on the way; luaFuncCount and item then only read that
 * list, so initFuncList has to run before them. Many functions have two kinds of row: a public
 * name bound to the placeholder dummy_pseudo, and an underscored name bound to the function that
 * does the work. argToInt stands apart from the list and serves such working functions as their
 * reader of integer arguments.
 */
#include "mflua.h"
#include "luahost.h"
#include "macrocomfunctions.h"
#include "macroserviceinterface.h"

#include <QCoreApplication>

#include <lua.hpp>

namespace kmacro {

namespace {

// One entry as compile-time data, copied field by field into a LuaFuncItem by initFuncList. The
// rows are filled by position, so a field added or moved here must be added or moved in each row
// as well. A new pseudo function needs a Pseudo row with dummy_pseudo and at least one Internal
// row with the real function; FILL has two of these, _FILL for a tag source and _CFILL for a
// constant.
struct CatalogueRow
{
    // The name as macros or compiled macros call it. The internal name cannot be derived by
    // putting an underscore in front: MAX pairs with _MAX, but R2P with _RCP2PLC and IWR with
    // _IDWRITE. It is read as Latin-1, so it should stay plain ASCII.
    const char *name;
    // The untranslated source text, which is also the key for finding its translation.
    // QT_TRANSLATE_NOOP only marks the literal for the translation tools and leaves it unchanged
    // at run time; changing a single character here therefore detaches the existing translation
    // until that is updated too. In the multi-line texts the first line shows the call and the
    // next ones explain it.
    const char *description;
    // A plain function pointer, so members of MFLua named here must be static; the COM functions
    // are free functions of the namespace. In the rows above, dummy_pseudo stands in the Pseudo
    // rows and nowhere else.
    lua_CFunction function;
    // The argument count of this very name, which can differ between the two forms of a function:
    // BMOV takes 3 and _BMOV takes 4, IWR takes 3 and _IDWRITE takes 5. The working functions do
    // not read this field. Those that check lua_gettop carry their own number, as lua_extern_bmov
    // does with 4, so both places have to change together.
    int countParameter;
    // Direct rows bind the public name straight to its working function, as ADD does. Pseudo and
    // Internal rows are the two halves of a function whose public call and run-time call differ.
    LuaFuncItem::Kind kind;
};

// The catalogue in its fixed order. Entries without a function are the
// ones whose families this runtime does not carry yet: run-time states do
// not register them, so a macro calling one fails on a nil call.
const CatalogueRow Rows[] = {
    {"ADD", QT_TRANSLATE_NOOP("QObject", "A1 = ADD(A2,A3)\nSum up A2 and A3 and store result to A1"), &MFLua::lua_extern_add, 2, LuaFuncItem::Direct},
    {"SUB", QT_TRANSLATE_NOOP("QObject", "A1 = SUB(A2, A3)\nA2 minus A3"), &MFLua::lua_extern_sub, 2, LuaFuncItem::Direct},
    {"DIV", QT_TRANSLATE_NOOP("QObject", "A1 = DIV(A2, A3)\nTruncating quotient"), &MFLua::lua_extern_div, 2, LuaFuncItem::Direct},
    {"MOD", QT_TRANSLATE_NOOP("QObject", "A1 = MOD(A2, A3)\nTruncating remainder"), &MFLua::lua_extern_mod, 2, LuaFuncItem::Direct},
    {"SYNC", QT_TRANSLATE_NOOP("QObject", "SYNC(A1)\nRead specific Tag value from PLC and update current macro status, used if value in PLC is changed during macro running(deprecated)"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_SYNC", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of SYNC"), &MFLua::lua_extern_sync, 1, LuaFuncItem::Internal},
    {"IWR", QT_TRANSLATE_NOOP("QObject", "IWR(A1, A2, A3)\nIndirect write of A1 to the address that tag A2 points to, address type A3"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_IDWRITE", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of IWR (indirect write)"), &MFLua::lua_extern_idwrite, 5, LuaFuncItem::Internal},
    {"IRD", QT_TRANSLATE_NOOP("QObject", "A1 = IRD(A2, A3)\nIndirect read through tag A2 with address type A3"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_IDREAD", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of IRD (indirect read)"), &MFLua::lua_extern_idread, 4, LuaFuncItem::Internal},
    {"RT2RT", QT_TRANSLATE_NOOP("QObject", "RT2RT(A1 ... A7)\nCopy recipe data from (group, row, column) to another (group, row, column), count A4"), &MFLua::dummy_pseudo, 7, LuaFuncItem::Pseudo},
    {"_RT2RT", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of RT2RT"), &MFLua::lua_extern_rt2rt, 6, LuaFuncItem::Internal},
    {"R2T", QT_TRANSLATE_NOOP("QObject", "R2T(A1, A2, A3, A4)\nRecipe (group, row, column) to tags, count A4"), &MFLua::dummy_pseudo, 4, LuaFuncItem::Pseudo},
    {"_R2T", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of R2T"), &MFLua::lua_extern_r2t, 6, LuaFuncItem::Internal},
    {"T2R", QT_TRANSLATE_NOOP("QObject", "T2R(A1, A2, A3, A4)\nTags to recipe (group, row, column), count A4"), &MFLua::dummy_pseudo, 4, LuaFuncItem::Pseudo},
    {"_T2R", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of T2R"), &MFLua::lua_extern_t2r, 6, LuaFuncItem::Internal},
    {"MUL", QT_TRANSLATE_NOOP("QObject", "A1 = MUL(A2, A3)\nLow 32 bits of the product"), &MFLua::lua_extern_mul, 2, LuaFuncItem::Direct},
    {"R2P", QT_TRANSLATE_NOOP("QObject", "R2P(A1 ... A5)\nRecipe (group A2, row A3, column A4) to tag A1, count A5"), &MFLua::dummy_pseudo, 5, LuaFuncItem::Pseudo},
    {"_RCP2PLC", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of R2P"), &MFLua::lua_extern_rcp2plc, 6, LuaFuncItem::Internal},
    {"RN2P", QT_TRANSLATE_NOOP("QObject", "RN2P(A1, A2, A3)\nRecipe name of (group A2, row A3) to text tag A1"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_RCPName2PLC", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of RN2P"), &MFLua::lua_extern_rn2p, 3, LuaFuncItem::Internal},
    {"P2RN", QT_TRANSLATE_NOOP("QObject", "P2RN(A1 ... A4)\nText tag A3 to the name of recipe (group A1, row A2), result bit A4"), &MFLua::dummy_pseudo, 4, LuaFuncItem::Pseudo},
    {"_PLC2RCPName", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of P2RN"), &MFLua::lua_extern_p2rn, 4, LuaFuncItem::Internal},
    {"P2R", QT_TRANSLATE_NOOP("QObject", "P2R(A1 ... A5)\nTag A4 to recipe (group A1, row A2, column A3), count A5"), &MFLua::dummy_pseudo, 5, LuaFuncItem::Pseudo},
    {"_PLC2RCP", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of P2R"), &MFLua::lua_extern_plc2rcp, 6, LuaFuncItem::Internal},
    {"AND", QT_TRANSLATE_NOOP("QObject", "A1 = AND(A2, A3)\nBitwise and"), &MFLua::lua_extern_and, 2, LuaFuncItem::Direct},
    {"OR", QT_TRANSLATE_NOOP("QObject", "A1 = OR(A2, A3)\nBitwise or"), &MFLua::lua_extern_or, 2, LuaFuncItem::Direct},
    {"XOR", QT_TRANSLATE_NOOP("QObject", "A1 = XOR(A2, A3)\nBitwise exclusive or"), &MFLua::lua_extern_xor, 2, LuaFuncItem::Direct},
    {"NOT", QT_TRANSLATE_NOOP("QObject", "A1 = NOT(A2)\n0 gives 1, 1 gives 0, else bitwise complement"), &MFLua::lua_extern_not, 1, LuaFuncItem::Direct},
    {"SETB", QT_TRANSLATE_NOOP("QObject", "A1 = SETB(A2, A3)\nBit A3 of A2 set"), &MFLua::lua_extern_setb, 2, LuaFuncItem::Direct},
    {"SET", QT_TRANSLATE_NOOP("QObject", "A1 = SET(A2)\nBit 0 of A2 set"), &MFLua::lua_extern_set, 1, LuaFuncItem::Direct},
    {"RSTB", QT_TRANSLATE_NOOP("QObject", "A1 = RSTB(A2, A3)\nBit A3 of A2 cleared"), &MFLua::lua_extern_rstb, 2, LuaFuncItem::Direct},
    {"RST", QT_TRANSLATE_NOOP("QObject", "A1 = RST(A2)\nBit 0 of A2 cleared"), &MFLua::lua_extern_rst, 1, LuaFuncItem::Direct},
    {"INVB", QT_TRANSLATE_NOOP("QObject", "A1 = INVB(A2, A3)\nBit A3 of A2 inverted"), &MFLua::lua_extern_invb, 2, LuaFuncItem::Direct},
    {"INV", QT_TRANSLATE_NOOP("QObject", "A1 = INV(A2)\nBit 0 of A2 inverted"), &MFLua::lua_extern_inv, 1, LuaFuncItem::Direct},
    {"RDB", QT_TRANSLATE_NOOP("QObject", "A1 = RDB(A2, A3)\nBit A3 of A2 (0 or 1)"), &MFLua::lua_extern_rdb, 2, LuaFuncItem::Direct},
    {"WRB", QT_TRANSLATE_NOOP("QObject", "A1 = WRB(A2, A3, A4)\nSet A2's A3-th bit to 1 when A4 is not 0 else set to 0"), &MFLua::lua_extern_wrb, 3, LuaFuncItem::Direct},
    {"MOVB", QT_TRANSLATE_NOOP("QObject", "MOVB(A1, A2, A3, A4)\nBit A2 of tag A1 copied to bit A4 of tag A3"), &MFLua::dummy_pseudo, 4, LuaFuncItem::Pseudo},
    {"_MOVB", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of MOVB"), &MFLua::lua_extern_movb, 4, LuaFuncItem::Internal},
    {"BMOVB", QT_TRANSLATE_NOOP("QObject", "BMOVB(A1 ... A5)\nRun of A5 bits from bit A2 of tag A1 to bit A4 of tag A3, lowest bit first"), &MFLua::dummy_pseudo, 5, LuaFuncItem::Pseudo},
    {"_BMOVB", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of BMOVB"), &MFLua::lua_extern_bmovb, 5, LuaFuncItem::Internal},
    {"BMOV", QT_TRANSLATE_NOOP("QObject", "BMOV(A1, A2, A3)\nBlock of A3 registers from A1 to A2"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_BMOV", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of BMOV"), &MFLua::lua_extern_bmov, 4, LuaFuncItem::Internal},
    {"FILL", QT_TRANSLATE_NOOP("QObject", "FILL(A1, A2, A3)\nValue of A1 into A3 registers from A2"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_FILL", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of FILL with a tag source"), &MFLua::lua_extern_fill, 3, LuaFuncItem::Internal},
    {"_CFILL", QT_TRANSLATE_NOOP("QObject", "internal use _CFILL(const value, 'tag2', list2)"), &MFLua::lua_extern_cfill, 3, LuaFuncItem::Internal},
    {"DELAY", QT_TRANSLATE_NOOP("QObject", "DELAY(A1)\nWait A1 milliseconds"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_DELAY", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of DELAY"), &MFLua::lua_extern_delay, 1, LuaFuncItem::Internal},
    {"SHL", QT_TRANSLATE_NOOP("QObject", "A1 = SHL(A2, A3)\nShift left, zero fill"), &MFLua::lua_extern_shl, 2, LuaFuncItem::Direct},
    {"SHR", QT_TRANSLATE_NOOP("QObject", "A1 = SHR(A2, A3)\nLogical shift right, zero fill"), &MFLua::lua_extern_shr, 2, LuaFuncItem::Direct},
    {"SWAP", QT_TRANSLATE_NOOP("QObject", "A1 = SWAP(A2)\nByte order of A2 reversed"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_SWAP", QT_TRANSLATE_NOOP("QObject", "internal use _SWAP( A1, 0/16/32 )"), &MFLua::lua_extern_swap, 2, LuaFuncItem::Internal},
    {"BCD", QT_TRANSLATE_NOOP("QObject", "A1 = BCD(A2)\nInteger to packed BCD"), &MFLua::lua_extern_bcd, 1, LuaFuncItem::Direct},
    {"BIN", QT_TRANSLATE_NOOP("QObject", "A1 = BIN(A2)\nPacked BCD to integer"), &MFLua::lua_extern_bin, 1, LuaFuncItem::Direct},
    {"HEX", QT_TRANSLATE_NOOP("QObject", "A1 = HEX(A2)\nHexadecimal text to number"), &MFLua::lua_extern_hex, 1, LuaFuncItem::Direct},
    {"ASC", QT_TRANSLATE_NOOP("QObject", "A1 = ASC(A2)\nOne hexadecimal digit as text"), &MFLua::lua_extern_asc, 1, LuaFuncItem::Direct},
    {"ABS", QT_TRANSLATE_NOOP("QObject", "A1 = ABS(A2)\nAbsolute value"), &MFLua::lua_extern_abs, 1, LuaFuncItem::Direct},
    {"NEG", QT_TRANSLATE_NOOP("QObject", "A1 = NEG(A2)\nCompute 2's complement of A2"), &MFLua::lua_extern_neg, 1, LuaFuncItem::Direct},
    {"LOG", QT_TRANSLATE_NOOP("QObject", "A1 = LOG(A2)\nNatural logarithm"), &MFLua::lua_extern_log, 1, LuaFuncItem::Direct},
    {"LOG10", QT_TRANSLATE_NOOP("QObject", "A1 = LOG10(A2)\nBase-10 logarithm"), &MFLua::lua_extern_log10, 1, LuaFuncItem::Direct},
    {"SIN", QT_TRANSLATE_NOOP("QObject", "A1 = SIN(A2)\nCompute sine of A2, unit is in degree"), &MFLua::lua_extern_sin, 1, LuaFuncItem::Direct},
    {"COS", QT_TRANSLATE_NOOP("QObject", "A1 = COS(A2)\nCosine, degrees"), &MFLua::lua_extern_cos, 1, LuaFuncItem::Direct},
    {"TAN", QT_TRANSLATE_NOOP("QObject", "A1 = TAN(A2)\nTangent, degrees"), &MFLua::lua_extern_tan, 1, LuaFuncItem::Direct},
    {"CSC", QT_TRANSLATE_NOOP("QObject", "A1 = CSC(A2)\nCosecant, degrees"), &MFLua::lua_extern_csc, 1, LuaFuncItem::Direct},
    {"SEC", QT_TRANSLATE_NOOP("QObject", "A1 = SEC(A2)\nSecant, degrees"), &MFLua::lua_extern_sec, 1, LuaFuncItem::Direct},
    {"COT", QT_TRANSLATE_NOOP("QObject", "A1 = COT(A2)\nCotangent, degrees"), &MFLua::lua_extern_cot, 1, LuaFuncItem::Direct},
    {"LG", QT_TRANSLATE_NOOP("QObject", "A1 = LG(A2, A3)\nThe larger"), &MFLua::lua_extern_large, 2, LuaFuncItem::Direct},
    {"SM", QT_TRANSLATE_NOOP("QObject", "A1 = SM(A2, A3)\nThe smaller"), &MFLua::lua_extern_small, 2, LuaFuncItem::Direct},
    {"MAX", QT_TRANSLATE_NOOP("QObject", "A1 = MAX(A2, A3)\nCompute maximum number among group of number start from A2 length A3"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_MAX", QT_TRANSLATE_NOOP("QObject", "internal use _MAX(tagstr, infolistid)"), &MFLua::lua_extern_max, 2, LuaFuncItem::Internal},
    {"MIN", QT_TRANSLATE_NOOP("QObject", "A1 = MIN(A2, A3)\nSmallest of A3 values from A2"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_MIN", QT_TRANSLATE_NOOP("QObject", "internal use _MIN(tag id, info list id)"), &MFLua::lua_extern_min, 2, LuaFuncItem::Internal},
    {"MMOV", QT_TRANSLATE_NOOP("QObject", "MMOV(A1, A2, ...)\nSeveral moves in one call, pairs of source (tag or constant) and destination tag"), &MFLua::dummy_pseudo, 999, LuaFuncItem::Pseudo},
    {"_MMOV", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of MMOV"), &MFLua::lua_extern_mmov, 999, LuaFuncItem::Internal},
    {"FG", QT_TRANSLATE_NOOP("QObject", "A1 = FG(A2, A3, A4)\nFunction generator over a pre-entered point group A2 at x = A3, equation kind A4"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_FG", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of FG"), &MFLua::lua_extern_fg, 3, LuaFuncItem::Internal},
    {"SUM", QT_TRANSLATE_NOOP("QObject", "A1 = SUM(A2, A3)\nSum of A3 values from A2"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_SUM", QT_TRANSLATE_NOOP("QObject", "internal use _SUM(tag id, info list id)"), &MFLua::lua_extern_sum, 2, LuaFuncItem::Internal},
    {"MEAN", QT_TRANSLATE_NOOP("QObject", "A1 = MEAN(A2, A3)\nMean of A3 values from A2"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_MEAN", QT_TRANSLATE_NOOP("QObject", "internal use _MEAN(tag id, info list id)"), &MFLua::lua_extern_mean, 2, LuaFuncItem::Internal},
    {"SYNCB", QT_TRANSLATE_NOOP("QObject", "SYNCB()\nInstant sync all value back to PLC"), &MFLua::syncLuaValueBack, 0, LuaFuncItem::Direct},
    {"RIDX", QT_TRANSLATE_NOOP("QObject", "RIDX(A1 ... A4)\nIndex of the recipe of group A1 whose column A2 equals tag A3, into tag A4"), &MFLua::dummy_pseudo, 4, LuaFuncItem::Pseudo},
    {"_RIDX", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of RIDX"), &MFLua::lua_extern_ridx, 4, LuaFuncItem::Internal},
    {"RNID", QT_TRANSLATE_NOOP("QObject", "A3 = RNID(A1, A2)\nIndex of the recipe of group A1 whose name equals text tag A2"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_RNID", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of RNID"), &MFLua::lua_extern_rnid, 2, LuaFuncItem::Internal},
    {"SCMP", QT_TRANSLATE_NOOP("QObject", "A4 = SCMP(A1, A2, A3)\n1 when the texts of A1 and A2 agree over A3 bytes, else 0"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_SCMP", QT_TRANSLATE_NOOP("QObject", "internal use _SCMP(tag id, tag id, length)"), &MFLua::lua_extern_scmp, 3, LuaFuncItem::Internal},
    {"ADD64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = ADD64Bit(A2, A3)\n64-bit sum"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_ADD64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = ADD64Bit(A2, A3)\n64-bit sum"), &MFLua::lua_extern_add64Bit, 2, LuaFuncItem::Internal},
    {"SUB64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = SUB64Bit(A2, A3)\n64-bit difference"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_SUB64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = SUB64Bit(A2, A3)\n64-bit difference"), &MFLua::lua_extern_sub64Bit, 2, LuaFuncItem::Internal},
    {"MUL64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = MUL64Bit(A2, A3)\n64-bit product"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_MUL64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = MUL64Bit(A2, A3)\n64-bit product"), &MFLua::lua_extern_mul64Bit, 2, LuaFuncItem::Internal},
    {"DIV64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = DIV64Bit(A2, A3)\n64-bit quotient"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_DIV64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = DIV64Bit(A2, A3)\n64-bit quotient"), &MFLua::lua_extern_div64Bit, 2, LuaFuncItem::Internal},
    {"MOD64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = MOD64Bit(A2, A3)\n64-bit remainder"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_MOD64Bit", QT_TRANSLATE_NOOP("QObject", "A1 = MOD64Bit(A2, A3)\n64-bit remainder"), &MFLua::lua_extern_mod64Bit, 2, LuaFuncItem::Internal},
    {"COMPARE64Bit", QT_TRANSLATE_NOOP("QObject", ""), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_COMPARE64Bit", QT_TRANSLATE_NOOP("QObject", ""), &MFLua::lua_extern_compare64Bit, 3, LuaFuncItem::Internal},
    {"R2PS", QT_TRANSLATE_NOOP("QObject", "R2PS(A1 ... A6)\nSeveral recipe rows to tag A1"), &MFLua::dummy_pseudo, 6, LuaFuncItem::Pseudo},
    {"_RCP2PLCS", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of R2PS"), &MFLua::lua_extern_rcp2plcs, 6, LuaFuncItem::Internal},
    {"_IDWRITE_2", QT_TRANSLATE_NOOP("QObject", "internal use: second run-time form of IWR, with a destination tag"), &MFLua::lua_extern_idwrite_2, 6, LuaFuncItem::Internal},
    {"_IDREAD_2", QT_TRANSLATE_NOOP("QObject", "internal use: second run-time form of IRD, with a destination tag"), &MFLua::lua_extern_idread_2, 5, LuaFuncItem::Internal},
    {"RSTR", QT_TRANSLATE_NOOP("QObject", "RSTR(A1 ... A4)\nReset recipe data of (group, row, column), count A4"), &MFLua::dummy_pseudo, 4, LuaFuncItem::Pseudo},
    {"_RSTR", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of RSTR"), &MFLua::lua_extern_rstr, 4, LuaFuncItem::Internal},
    {"DELR", QT_TRANSLATE_NOOP("QObject", "DELR(A1, A2)\nDelete recipe row A2 of group A1"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_DELR", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of DELR"), &MFLua::lua_extern_delr, 2, LuaFuncItem::Internal},
    {"INSR", QT_TRANSLATE_NOOP("QObject", "INSR(A1, A2, A3)\nInsert a recipe named A3 at row A2 of group A1"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_INSR", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of INSR"), &MFLua::lua_extern_insr, 3, LuaFuncItem::Internal},
    {"RCNT", QT_TRANSLATE_NOOP("QObject", "RCNT(A1)\nNumber of recipes of group A1"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_RCNT", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of RCNT"), &MFLua::lua_extern_rcnt, 1, LuaFuncItem::Internal},
    {"R2R", QT_TRANSLATE_NOOP("QObject", "R2R(A1, A2, A3)\nCopy a recipe group into another, copy type A3"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_R2R", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of R2R"), &MFLua::lua_extern_r2r, 3, LuaFuncItem::Internal},
    {"ERRNO", QT_TRANSLATE_NOOP("QObject", "A1 = ERRNO()\nget last error code\nA1 = ERRNO(A2)\nset/clear error code and return last error\nExample: ERRNO(0) clear and then return last error"), &MFLua::dummy_pseudo, 999, LuaFuncItem::Pseudo},
    {"_ERRNO", QT_TRANSLATE_NOOP("QObject", "get last error code"), &MFLua::lua_extern_errno, 999, LuaFuncItem::Internal},
    {"REPORTERR", QT_TRANSLATE_NOOP("QObject", "REPORTERR(A1)\nReport a crash message of the macro to tag A1"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_REPORTERR", QT_TRANSLATE_NOOP("QObject", "internal use: run-time form of REPORTERR"), &MFLua::lua_extern_reporterr, 1, LuaFuncItem::Internal},
    {"COMOPEN", QT_TRANSLATE_NOOP("QObject", "COMOPEN(A1)\nOpen COM port A1"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_COMOPEN", QT_TRANSLATE_NOOP("QObject", "COMOPEN(A1)\nOpen COM port A1"), &lua_extern_comopen, 1, LuaFuncItem::Internal},
    {"COMCLOSE", QT_TRANSLATE_NOOP("QObject", "COMCLOSE(A1)\nClose COM port A1"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_COMCLOSE", QT_TRANSLATE_NOOP("QObject", "COMCLOSE(A1)\nClose COM port A1"), &lua_extern_comclose, 1, LuaFuncItem::Internal},
    {"COMERR", QT_TRANSLATE_NOOP("QObject", "A2 = COMERR(A1)\nError code of COM port A1"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_COMERR", QT_TRANSLATE_NOOP("QObject", "A2 = COMERR(A1)\nError code of COM port A1"), &lua_extern_comerr, 1, LuaFuncItem::Internal},
    {"COMWR", QT_TRANSLATE_NOOP("QObject", "A1 = COMWR(A2, A3, A4)\nWrite A4 bytes of buffer A3 to port A2"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_COMWR", QT_TRANSLATE_NOOP("QObject", "A1 = COMWR(A2, A3, A4)\nWrite A4 bytes of buffer A3 to port A2"), &lua_extern_comwr, 3, LuaFuncItem::Internal},
    {"COMWR2", QT_TRANSLATE_NOOP("QObject", "A1 = COMWR2(A2 ... A5)\nAs COMWR from buffer offset A4"), &MFLua::dummy_pseudo, 4, LuaFuncItem::Pseudo},
    {"_COMWR2", QT_TRANSLATE_NOOP("QObject", "A1 = COMWR2(A2 ... A5)\nAs COMWR from buffer offset A4"), &lua_extern_comwr2, 4, LuaFuncItem::Internal},
    {"COMRD", QT_TRANSLATE_NOOP("QObject", "A1 = COMRD(A2, A3, A4)\nRead up to A4 bytes from port A2 into buffer A3"), &MFLua::dummy_pseudo, 3, LuaFuncItem::Pseudo},
    {"_COMRD", QT_TRANSLATE_NOOP("QObject", "A1 = COMRD(A2, A3, A4)\nRead up to A4 bytes from port A2 into buffer A3"), &lua_extern_comrd, 3, LuaFuncItem::Internal},
    {"COMRD2", QT_TRANSLATE_NOOP("QObject", "A1 = COMRD2(A2 ... A5)\nAs COMRD into buffer offset A4"), &MFLua::dummy_pseudo, 4, LuaFuncItem::Pseudo},
    {"_COMRD2", QT_TRANSLATE_NOOP("QObject", "A1 = COMRD2(A2 ... A5)\nAs COMRD into buffer offset A4"), &lua_extern_comrd2, 4, LuaFuncItem::Internal},
    {"COMRD3", QT_TRANSLATE_NOOP("QObject", "A1 = COMRD3(A2 ... A6)\nRead until a pattern"), &MFLua::dummy_pseudo, 5, LuaFuncItem::Pseudo},
    {"_COMRD3", QT_TRANSLATE_NOOP("QObject", "A1 = COMRD3(A2 ... A6)\nRead until a pattern"), &lua_extern_comrd3, 5, LuaFuncItem::Internal},
    {"COMCFG", QT_TRANSLATE_NOOP("QObject", "A1 = COMCFG(A2 ... A5)\nConfigure a COM port"), &MFLua::dummy_pseudo, 4, LuaFuncItem::Pseudo},
    {"_COMCFG", QT_TRANSLATE_NOOP("QObject", "A1 = COMCFG(A2 ... A5)\nConfigure a COM port"), &lua_extern_comcfg, 4, LuaFuncItem::Internal},
    {"COMTO", QT_TRANSLATE_NOOP("QObject", "A1 = COMTO(A2, A3)\nRead/write time-out of a COM port in ms"), &MFLua::dummy_pseudo, 2, LuaFuncItem::Pseudo},
    {"_COMTO", QT_TRANSLATE_NOOP("QObject", "A1 = COMTO(A2, A3)\nRead/write time-out of a COM port in ms"), &lua_extern_comto, 2, LuaFuncItem::Internal},
    {"COMCLR", QT_TRANSLATE_NOOP("QObject", "A1 = COMCLR(A2)\nDrop the buffered data of a COM port"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_COMCLR", QT_TRANSLATE_NOOP("QObject", "A1 = COMCLR(A2)\nDrop the buffered data of a COM port"), &lua_extern_comclr, 1, LuaFuncItem::Internal},
    {"COMCINQUE", QT_TRANSLATE_NOOP("QObject", "A1 = COMCINQUE(A2)\nBytes received and not yet read"), &MFLua::dummy_pseudo, 1, LuaFuncItem::Pseudo},
    {"_COMCINQUE", QT_TRANSLATE_NOOP("QObject", "A1 = COMCINQUE(A2)\nBytes received and not yet read"), &lua_extern_comcinque, 1, LuaFuncItem::Internal},
};

} // namespace

// The one list shared by all users of MFLua, empty until initFuncList has filled it. There is no
// lock around it, so the first fill must be over before another thread reads the list.
QList<LuaFuncItem> MFLua::LuaFuncTable;

// Copies the rows in their order, so an index into the list is also the row's index: 0 is ADD, 4
// is SYNC and 5 is _SYNC. Inserting a row in the middle shifts the index of each row after it. The
// texts are translated here and stored as translated, so a translator has to be installed before
// the first call to have an effect.
void MFLua::initFuncList()
{
    QList<LuaFuncItem> &items = LuaFuncTable;
    // Makes repeated calls harmless: without this check a second call would append all rows again
    // and double the count. It also means that a later change of language does not reach the texts
    // already stored, and that references handed out by item are not disturbed by another fill.
    if (!items.isEmpty())
        return;
    // Each row becomes a fresh item, so no field can carry over from the row before.
    for (const CatalogueRow &row : Rows) {
        LuaFuncItem item;
        // The same text for each row, whatever its arguments: NOT with one and WRB with three both
        // get it. The real number is found in countParameter.
        item.signatures = QStringLiteral("vnn");
        item.name = QString::fromLatin1(row.name);
        // Looked up in the same context as the descriptions. Where no translation is found, Qt
        // returns the source text, so the group is then plain "System".
        item.group = QCoreApplication::translate("QObject", "System");
        // The context must be the "QObject" used by the QT_TRANSLATE_NOOP marks in the rows, or
        // the lookup finds nothing and the English text stays. The translation tools cannot see
        // the text through this variable, which is why the literals are marked in the table.
        item.description = QCoreApplication::translate("QObject", row.description);
        item.function = row.function;
        item.countParameter = row.countParameter;
        item.functionType = row.kind;
        // The item is complete at this point; a field set after this line would be lost, since the
        // list holds its own copy.
        items.append(item);
    }
}

// The upper bound for item: valid indexes run from 0 to one less than this. Before initFuncList it
// is 0, so a loop over the list simply does nothing.
int MFLua::luaFuncCount()
{
    return LuaFuncTable.size();
}

// The index must be at least 0 and below luaFuncCount; QList::at checks this only by an assertion,
// which release builds usually leave out. The result refers to the element inside the shared list
// and stays valid as long as the list is not changed. A caller that needs the item for longer
// should copy it.
const LuaFuncItem &MFLua::item(int index)
{
    return LuaFuncTable.at(index);
}

// Looks at none of its arguments: the QString is left as the caller passed it, and the result is
// an invalid QVariant, for which isValid gives false. The functions of the catalogue are reached
// through their function pointers and not through this method.
QVariant MFLua::run(QList<QVariant>, QString &, ContextStruct *)
{
    return QVariant();
}

// The function behind each public pseudo name. It checks neither the number nor the type of its
// arguments and does not touch the service, so a call that lands here has no effect and yields 0.
// The work is done by the internal rows: a call of MAX that reached this function would give 0,
// while _MAX computes the maximum.
int MFLua::dummy_pseudo(lua_State *L)
{
    // The 1 returned below tells Lua that one value was pushed. Returning 0 would leave the caller
    // with nil, and arithmetic on the result of a placeholder would then fail.
    lua_pushinteger(L, 0);
    return 1;
}

// Reads an argument that may be given as a number or as a tag reference text, in which case the
// tag's current value is fetched through the service. A 5 thus stays 5, while the text of a tag
// holding 9 yields 9. name is used only in the error texts. On failure it does not return but
// leaves through luaL_error, so callers need no check of the result; for the same reason they
// should call it before they create objects that need their destructor.
int MFLua::argToInt(lua_State *L, int index, const char *name)
{
    // Switches on the actual type and not on what Lua could convert: a text such as "12" takes the
    // string branch and is resolved as a tag reference, never as the number 12.
    switch (lua_type(L, index)) {
    case LUA_TNUMBER:
        // The null pointer drops Lua's report on whether the number had an integer form, so such a
        // number raises no error here.
        return int(lua_tointegerx(L, index, nullptr));
    // The braces are required: without them the jump to the default label would cross the
    // initialised variables of this branch, which C++ does not allow.
    case LUA_TSTRING: {
        // The pointer from lua_tostring belongs to Lua and is valid while the argument stays on
        // the stack; it is used within this statement only.
        const int tagId = argumentToTagid(lua_tostring(L, index));
        // The service comes from the registry of this Lua state, so whoever sets up the state has
        // to store it under ServiceKey first. The cast is unchecked: what is stored there must
        // have been a MacroServiceInterface pointer when it was stored, not a pointer to another
        // base or to a derived class.
        auto *service = static_cast<MacroServiceInterface *>(Lua::getRegistry(L, Lua::ServiceKey));
        // Only the tag branch needs a service; a numeric argument works in a state that has none.
        if (!service)
            return luaL_error(L, "%s: no macro service", name);
        bool ok = false;
        // ok becomes false in two cases: the read failed and gave an invalid QVariant, or the
        // tag's value has no integer form, such as the text "abc". A text value "12" converts to
        // 12. The temporary QVariant is gone at the end of this line, before luaL_error can leave
        // the function.
        const int value = service->readData(tagId).toInt(&ok);
        // The number is fetched right after the read, before another service call can change it.
        // If the read itself worked and only the conversion failed, it is simply the number the
        // service holds at that moment; the tag id in the text then is the better clue.
        if (!ok)
            return luaL_error(L, "%s error(%d), can't read tag id %d", name, service->errNo(), tagId);
        return value;
    }
    // Takes in nil, booleans, tables and an index beyond the last argument. luaL_error does not
    // return; the return in front of it only satisfies the signature.
    default:
        return luaL_error(L, "%s: invalid argument", name);
    }
}

} // namespace kmacro
