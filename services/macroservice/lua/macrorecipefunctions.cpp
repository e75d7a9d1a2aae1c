// The recipe functions of macros. Those that move no PLC block forward to
// the recipe runtime's access; the PLC block transfers go through the back
// end. Each gives its answer back to the macro.
#include "luafunctionsupport.h"
#include "macrorecipeaccess.h"
#include "mflua.h"

namespace kmacro {

namespace {

// The registered access; null (with the error text set) when no recipe
// runtime runs.
MacroRecipeAccess *requireRecipes(ErrorText &error, const char *name, MacroServiceInterface *service)
{
    MacroRecipeAccess *recipes = MacroRecipeAccess::instance();
    if (!recipes) {
        // The number is stored before the text is built, because the text reads it back through
        // errNo(). Callers must stop on null: the text is already set then and only needs raising.
        service->setErrNo(MacroError::NoLinkOrCommand);
        error.set("%s error(%d)", name, service->errNo());
    }
    return recipes;
}

// A negative row is refused with error number 6.
bool rowAccepted(int row, const char *name, MacroServiceInterface *service, ErrorText &error)
{
    // Row 0 is accepted, and no upper bound is tested here; a row past the last recipe goes on to
    // the recipe runtime.
    if (row >= 0)
        return true;
    service->setErrNo(MacroError::InvalidArgument);
    error.set("%s error(%d)", name, service->errNo());
    return false;
}

// The text a PLC keeps: its bytes up to the first zero byte.
QString plcText(const QByteArray &bytes)
{
    // With the bytes 'A', 'B', 0, 0 the index is 2 and the text is "AB". Without a zero byte
    // indexOf() gives -1 and the whole array is used, which is the case of a name that fills its
    // tag completely.
    const int end = bytes.indexOf('\0');
    return QString::fromLatin1(end < 0 ? bytes : bytes.left(end));
}

// Runs `call` with the access and pushes its integer answer; `arguments`
// is the exact argument count the function takes.
template<typename Call>
int forward(lua_State *L, int arguments, const char *name, Call call)
{
    // A wrong argument count ends the call before anything is looked up: the macro gets no value
    // and no error is raised. The count is tested first because `call` reads its arguments by
    // fixed position.
    if (lua_gettop(L) != arguments)
        return 0;
    ErrorText error;
    int answer = 0;
    if (MacroServiceInterface *service = requireService(L, error)) {
        if (MacroRecipeAccess *recipes = requireRecipes(error, name, service))
            answer = call(*recipes);
    }
    // Both lookups report through the same text, so one test covers a missing service and a
    // missing access. The starting 0 in `answer` is not pushed in the latter case.
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    lua_pushinteger(L, answer);
    return 1;
}

// Expects three arguments, checked by the caller. False means there is no answer and `error` is to
// be raised; a recipe the runtime declines is still true, with `inserted` at 0, so the macro sees
// 0 instead of an error.
bool insertRecipe(lua_State *L, int &inserted, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return false;
    const int group = intArg(L, 1);
    const int row = intArg(L, 2);
    const int nameTag = intArg(L, 3);
    if (row < 0) {
        error.set("INSR error(%d)", service->errNo());
        return false;
    }
    MacroRecipeAccess *recipes = requireRecipes(error, "INSR", service);
    if (!recipes)
        return false;
    // Tested before the read below, so readTag() is reached only for a tag with a non-negative
    // data type.
    if (dataTypeOf(nameTag) < 0) {
        service->setErrNo(MacroError::NoLinkOrCommand);
        error.set("INSR error(%d)", service->errNo());
        return false;
    }
    inserted = recipes->insertRecipe(group, row, plcText(service->readTag(nameTag))) ? 1 : 0;
    return true;
}

// Expects four arguments. True means the reset was handed to the recipe runtime, and the caller
// then answers 1.
bool resetRecipe(lua_State *L, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return false;
    const int row = intArg(L, 2);
    if (!rowAccepted(row, "RSTR", service, error))
        return false;
    const int infoListId = intArg(L, 4);
    // The count is the first entry of the info list. An empty list yields a default entry that
    // converts to 0, so the test for a positive count refuses it too.
    const int count = service->infoList(infoListId).value(0).toInt();
    if (!service->hasInfoList(infoListId) || count <= 0) {
        service->setErrNo(MacroError::NoLinkOrCommand);
        error.set("RSTR error(%d)", service->errNo());
        return false;
    }
    MacroRecipeAccess *recipes = requireRecipes(error, "RSTR", service);
    if (recipes)
        recipes->restRecipeValue(intArg(L, 1), row, intArg(L, 3), count);
    return recipes != nullptr;
}

// `index` is written only when the access exists; on false it keeps the caller's value, which is
// then not pushed. The name is passed on as the bytes read, without the cut that plcText() makes.
bool indexOfName(lua_State *L, int &index, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return false;
    const QByteArray name = service->readTag(intArg(L, 2));
    // An empty read counts as a failure. No number is set here, so the text carries the one the
    // service holds at this point.
    if (name.isEmpty()) {
        error.set("RNID error(%d)", service->errNo());
        return false;
    }
    MacroRecipeAccess *recipes = requireRecipes(error, "RNID", service);
    if (recipes)
        index = recipes->indexOfRecipeName(intArg(L, 1), name);
    return recipes != nullptr;
}

// The recipe's name padded with zero bytes, or cut, to the text tag's length.
void nameToPlc(lua_State *L, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return;
    const int tag = intArg(L, 1);
    const int row = intArg(L, 3);
    if (!rowAccepted(row, "RN2P", service, error))
        return;
    MacroRecipeAccess *recipes = requireRecipes(error, "RN2P", service);
    TagSystem *tags = TagSystem::instance();
    bool known = false;
    // Without a tag system `known` stays false, so that case ends in the same refusal as an
    // unknown tag.
    const CommunicatorCommand command = tags ? tags->getCommunicatorCommandByIndex(tag, known) : CommunicatorCommand();
    // Returning here keeps the text set by requireRecipes() from being replaced by the one for an
    // unknown tag.
    if (!recipes)
        return;
    if (!known) {
        service->setErrNo(MacroError::NoLinkOrCommand);
        error.set("RN2P error(%d)", service->errNo());
        return;
    }
    const QByteArray name = recipes->getRecipeNameByRecipeID(intArg(L, 2), row).toLatin1();
    // For a length of 8, "ABC" is followed by five zero bytes and "ABCDEFGHIJ" becomes "ABCDEFGH".
    // A name of full length therefore has no closing zero byte. The padding also overwrites what
    // is left of a longer earlier name.
    if (!service->writeTag(tag, name.leftJustified(command.length, '\0', true)))
        error.set("RN2P error(%d)", service->errNo());
}

// Renames the recipe after the PLC's text; the result tag gets 1 when the
// name was taken, else 0.
void plcToName(lua_State *L, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return;
    const int row = intArg(L, 2);
    if (!rowAccepted(row, "P2RN", service, error))
        return;
    MacroRecipeAccess *recipes = requireRecipes(error, "P2RN", service);
    if (!recipes)
        return;
    const QByteArray bytes = service->readTag(intArg(L, 3));
    // An empty read raises an error and leaves the result tag unwritten, unlike a declined name,
    // which is reported in that tag.
    if (bytes.isEmpty()) {
        error.set("P2RN error(%d)", service->errNo());
        return;
    }
    const QString name = plcText(bytes);
    // A text starting with a zero byte gives an empty name; the rename is then skipped and the
    // result is 0.
    const bool renamed = !name.isEmpty() && recipes->setRecipeNameByRecipeID(intArg(L, 1), row, name);
    if (!service->writeTag(intArg(L, 4), QByteArray(1, renamed ? 1 : 0)))
        error.set("P2RN error(%d)", service->errNo());
}

// A PLC block transfer of the back end; pushes 1 on success, raises
// "<name> error(n)" on failure.
template<typename Transfer>
int transfer(lua_State *L, const char *name, Transfer call)
{
    // The five arguments are counted before `call` runs, since the lambdas read them by position
    // from the same Lua state.
    if (lua_gettop(L) != 5)
        return 0;
    ErrorText error;
    if (MacroServiceInterface *service = requireService(L, error)) {
        if (!call(*service))
            error.set("%s error(%d)", name, service->errNo());
    }
    if (error.isSet())
        return raiseIfSet(L, error, 0);
    lua_pushinteger(L, 1);
    return 1;
}

// The index goes into the macro's copy of the destination tag and to the
// tag itself; a failed search changes nothing.
void recipeIndex(lua_State *L, ErrorText &error)
{
    MacroServiceInterface *service = requireService(L, error);
    if (!service)
        return;
    const int destination = intArg(L, 5);
    int index = -1;
    // A failed search leaves `error` unset, so the macro gets no error text from it; the global
    // and the tag keep their values.
    if (!service->recipeIndexOfPlc(intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 4), index))
        return;
    // Destination 12 gives "__tag__12". The longest 32-bit number takes 11 characters with its
    // sign, so the name fits in the buffer.
    char global[32];
    std::snprintf(global, sizeof global, "__tag__%d", destination);
    lua_pushinteger(L, index);
    // Takes the pushed index off the stack again. The global is set before the tag is written, so
    // it holds the new index even when the write fails.
    lua_setglobal(L, global);
    if (!service->writeData(destination, index))
        error.set("RIDX error(%d), can't write tag id %d", service->errNo(), destination);
}

} // namespace

int MFLua::lua_extern_plc2rcp(lua_State *L)
{
    return transfer(L, "P2R", [L](MacroServiceInterface &service) {
        // The macro's fourth argument goes first here, whereas recipeToPlc() takes the arguments
        // in the macro's order.
        return service.plcToRecipe(intArg(L, 4), intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 5));
    });
}

int MFLua::lua_extern_rcp2plc(lua_State *L)
{
    return transfer(L, "R2P", [L](MacroServiceInterface &service) {
        return service.recipeToPlc(intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 4), intArg(L, 5), false);
    });
}

int MFLua::lua_extern_rcp2plcs(lua_State *L)
{
    return transfer(L, "R2PS", [L](MacroServiceInterface &service) {
        // The final flag is the only difference in the call from R2P, which passes false.
        return service.recipeToPlc(intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 4), intArg(L, 5), true);
    });
}

int MFLua::lua_extern_ridx(lua_State *L)
{
    if (lua_gettop(L) != 5)
        return 0;
    ErrorText error;
    recipeIndex(L, error);
    return raiseIfSet(L, error, 0);
}

int MFLua::lua_extern_t2r(lua_State *L)
{
    return forward(L, 4, "T2R", [L](MacroRecipeAccess &recipes) {
        return int(recipes.tag2rcp(intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 4)));
    });
}

int MFLua::lua_extern_r2t(lua_State *L)
{
    return forward(L, 4, "R2T", [L](MacroRecipeAccess &recipes) {
        return int(recipes.rcp2tag(intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 4)));
    });
}

int MFLua::lua_extern_rt2rt(lua_State *L)
{
    return forward(L, 7, "RT2RT", [L](MacroRecipeAccess &recipes) {
        return int(recipes.rcptag2rcptag(intArg(L, 1), intArg(L, 2), intArg(L, 3), intArg(L, 4), intArg(L, 5),
                                         intArg(L, 6), intArg(L, 7)));
    });
}

// The copy type of the third argument is not used.
int MFLua::lua_extern_r2r(lua_State *L)
{
    // All three arguments must still be given; with two the macro gets no value.
    return forward(L, 3, "R2R",
                   [L](MacroRecipeAccess &recipes) { return int(recipes.rcp2rcp(intArg(L, 1), intArg(L, 2))); });
}

int MFLua::lua_extern_rcnt(lua_State *L)
{
    return forward(L, 1, "RCNT", [L](MacroRecipeAccess &recipes) { return recipes.getRecipeCount(intArg(L, 1)); });
}

int MFLua::lua_extern_delr(lua_State *L)
{
    return forward(L, 2, "DELR",
                   [L](MacroRecipeAccess &recipes) { return int(recipes.deleteRecipe(intArg(L, 1), intArg(L, 2))); });
}

int MFLua::lua_extern_insr(lua_State *L)
{
    if (lua_gettop(L) != 3)
        return 0;
    ErrorText error;
    int inserted = 0;
    if (!insertRecipe(L, inserted, error))
        return raiseIfSet(L, error, 0);
    lua_pushinteger(L, inserted);
    return 1;
}

int MFLua::lua_extern_rstr(lua_State *L)
{
    if (lua_gettop(L) != 4)
        return 0;
    ErrorText error;
    if (!resetRecipe(L, error))
        return raiseIfSet(L, error, 0);
    lua_pushinteger(L, 1);
    return 1;
}

int MFLua::lua_extern_rnid(lua_State *L)
{
    if (lua_gettop(L) != 2)
        return 0;
    ErrorText error;
    // A starting value only; the macro receives what the runtime's search returned.
    int index = -1;
    if (!indexOfName(L, index, error))
        return raiseIfSet(L, error, 0);
    lua_pushinteger(L, index);
    return 1;
}

int MFLua::lua_extern_rn2p(lua_State *L)
{
    if (lua_gettop(L) != 3)
        return 0;
    ErrorText error;
    nameToPlc(L, error);
    return raiseIfSet(L, error, 0);
}

int MFLua::lua_extern_p2rn(lua_State *L)
{
    if (lua_gettop(L) != 4)
        return 0;
    ErrorText error;
    // The macro gets no return value from a rename; the outcome is in the tag named by the fourth
    // argument.
    plcToName(L, error);
    return raiseIfSet(L, error, 0);
}

} // namespace kmacro
