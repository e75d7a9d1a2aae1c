#ifndef MACROCOMPILETOOLS_H
#define MACROCOMPILETOOLS_H

#include "communicatorcommand.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

class MacroTagDirectory;
class TagSystem;

// The macro compiler of the editor. A macro is Lua with PLC-style
// instructions and tag symbols ("#" and a tag name); the compiler inlines
// the sub macros it calls, turns tag symbols into tag references
// ("tag.__tag__ID"), expands each instruction into a call of a run-time
// function, and collects the carry data those calls read at run time.
//
// All operations are static and share one class-wide compile state. A
// compile holds a MacroCompileSession for as long as it reads or writes that
// state: the session serialises compiles and gives them a copy of the
// project's custom macros. The QObject is there for the translation context.
class MacroCompileTools : public QObject
{
    Q_OBJECT

public:
    // An instruction's expansion: the argument texts in, the run-time call
    // out; the empty text refuses the instruction, its reason in g_last_error_msg.
    using ExpandFunction = QString (*)(const QStringList &arguments);
    using CarryData = QList<QList<QVariant> >;

    static constexpr int CarryEntryTags = 0;
    static constexpr int CarryEntryReadTags = 1;
    static constexpr int CarryEntryWriteTags = 2;
    // The first entry an instruction's expansion appends.
    static constexpr int FirstInstructionCarryEntry = 3;

    // The line in front of the main macro once sub macros are inlined.
    static const QString MainStampLine;

    explicit MacroCompileTools(QObject *parent = nullptr);

    // Compile state
    // Entries 0 to 2: the tags the macro names, reads and writes (int
    // variants, each once, in order of first appearance); from entry 3 on
    // what the expanded instructions hand to their run-time functions.
    static CarryData step_carry_data;
    // The tags read and written in the current paragraph (one sub macro or
    // the main macro), merged into entries 1 and 2 by flushParagraphData.
    static QList<QVariant> function_tags;
    static QList<QVariant> function_write_tags;
    // The pass reached: 0 after InitialMacroCompileState, 1 after the tag
    // symbol pass, 2 after the instruction expansion.
    static int current_step;
    static QString g_last_error_msg;
    // -1 before the first error; 0 for an error with no line to show.
    static int g_last_error_line;
    // The line of MainStampLine in the inlined text; 0 without sub macros.
    static int g_line_offset;

    // Resets the carry data to three empty entries, empties the paragraph
    // lists and sets current_step to 0. The last error, g_line_offset and
    // the run-once list stay.
    static void InitialMacroCompileState();
    static void SetStepCarryData(const CarryData &data);
    // Empties entries 0 to 2 (compile-time data only), then gives the
    // carry data as a KDataStream stream: the stream's version, the number
    // of entries, and per entry its number of values and the values.
    static QByteArray dumpCarryData();

    // Texts kept beside the carry data for the compiler's callers.
    static void appendRunOnce(const QString &text);
    static QStringList getRunOnce();
    static void clearRunOnce();

    // The compile
    // The bytecode of the custom macro `name` (the checked Lua text the
    // runtime takes), after inlining, tag symbols, a first Lua check, the
    // instruction expansion and a second Lua check; null on failure, the
    // error in g_last_error_line and g_last_error_msg. A macro whose name
    // begins with "IG" (any case) gets no trial runs. Reads the session's
    // macros; the carry data stays for dumpCarryData.
    static QByteArray test_compile(QString &name);
    // The ids of the tags the macro and its sub macros name, in order of
    // first reference; empty when it is unknown or its text does not pass
    // the tag symbol pass.
    static QList<int> getMacroTags(QString &name);

    // Instructions
    // Instruction name (as the function catalogue spells it) -> expansion.
    static const QHash<QString, ExpandFunction> &expandFunctionTable();
    // Every call of a catalogue function in the Lua source checked for its
    // argument count, and every instruction replaced by its expansion, line
    // by line; null on failure with the line and message set. Runs in step 1.
    static QByteArray FunctionExpand(const QByteArray &source);
    // One line in place: 0, or -1 (the message set where there is one).
    static int FunctionExpandLine(QByteArray &line);

    // Function generator, multi-move and error instructions
    // FG(group, x, mode): the points of the current project's function
    // generator group, then x and mode.
    static QString FGExpand(const QStringList &arguments);
    // MMOV(source, destination, ...): pairs of a tag or number and a tag.
    static QString MmovExpand(const QStringList &arguments);
    // The start of the message on MMOV argument k: "invalid 2nd argument: " ...
    static QString mmovExpandErrorDescription(int k);
    // ERRNO() or ERRNO(value): the macro's error code, first set to the value.
    static QString ErrNoExpand(const QStringList &arguments);
    // REPORTERR(tag): the internal-memory text tag that gets the macro's crash message.
    static QString ReportErrExpand(const QStringList &arguments);

    // COM port instructions
    static QString ComOpenExpand(const QStringList &arguments);
    static QString ComCloseExpand(const QStringList &arguments);
    static QString ComClrExpand(const QStringList &arguments);
    static QString ComErrExpand(const QStringList &arguments);
    static QString ComCInQue(const QStringList &arguments);
    static QString ComToExpand(const QStringList &arguments);
    static QString ComWrExpand(const QStringList &arguments);
    static QString ComRdExpand(const QStringList &arguments);
    static QString ComWr2Expand(const QStringList &arguments);
    static QString ComRd2Expand(const QStringList &arguments);
    static QString ComRd3Expand(const QStringList &arguments);
    static QString ComCfgExpand(const QStringList &arguments);

    // Block data instructions
    // BMOV(source, destination, count): the two tags' command lists
    // appended as carry entries; 1 to 4000 elements.
    static QString BmovExpand(const QStringList &arguments);
    // FILL(value, destination, count): _FILL for a tag's value, _CFILL for
    // anything else, over the destination's command list.
    static QString FillExpand(const QStringList &arguments);
    static QString MovbExpand(const QStringList &arguments);
    static QString BmovbExpand(const QStringList &arguments);
    // SWAP(value): the byte swap of the value's width (0 for none).
    static QString SwapExpand(const QStringList &arguments);
    static QString SyncExpand(const QStringList &arguments);
    // IWR(value, address tag, 'prefix' or prefix tag) and IRD(address tag,
    // 'prefix' or prefix tag): the register named by the prefix and the
    // address tag's value.
    static QString IdwriteExpand(const QStringList &arguments);
    static QString IdreadExpand(const QStringList &arguments);

    // Statistics, comparison and 64-bit arithmetic instructions
    // MAX(first register, count) and the others: the addresses of the
    // registers appended as a carry entry.
    static QString MaxExpand(const QStringList &arguments);
    static QString MinExpand(const QStringList &arguments);
    static QString SumExpand(const QStringList &arguments);
    static QString MeanExpand(const QStringList &arguments);
    // SCMP(text tag, text tag, number of bytes).
    static QString StrCmpExpand(const QStringList &arguments);
    // COMPARE64Bit(64-bit tag, "symbol", operand).
    static QString Compare64bitExpand(const QStringList &arguments);
    // ADD64Bit(64-bit tag, 64-bit constant or tag of the same type) and the
    // other four, checked by Operate64bitExpand.
    static QString ADD64bitExpand(const QStringList &arguments);
    static QString SUBD64bitExpand(const QStringList &arguments);
    static QString MUL64bitExpand(const QStringList &arguments);
    static QString DIV64bitExpand(const QStringList &arguments);
    static QString MOD64bitExpand(const QStringList &arguments);
    static bool Operate64bitExpand(const QStringList &arguments);
    static QString DelayExpand(const QStringList &arguments);

    // Recipe instructions
    // The project's recipe service, taken from the service registry on the
    // first instruction that needs it. A compile session starts without it,
    // so that a compile never reaches the service of a project closed
    // before; the guard empties it when the service goes meanwhile.
    static QPointer<QObject> recipe;
    // R2P(destination, group, recipe, first field, number of fields) and
    // R2PS (the same, then the number of recipes): a group given as a
    // constant has its fields checked and the destination's commands made
    // here; a group given by a tag is left to the run time.
    static QString Rcp2plcExpand(const QStringList &arguments);
    static QString Rcp2plcsExpand(const QStringList &arguments);
    // P2R(group, recipe, first field, source, number of fields).
    static QString Plc2rcpExpand(const QStringList &arguments);
    static QString R2TExpand(const QStringList &arguments);
    static QString T2RExpand(const QStringList &arguments);
    static QString RT2RTExpand(const QStringList &arguments);
    // R2R(source group, destination group, copy mode).
    static QString R2RExpand(const QStringList &arguments);
    static QString delRCPExpand(const QStringList &arguments);
    // INSR(group, recipe, text tag naming the new recipe).
    static QString insRCPExpand(const QStringList &arguments);
    static QString RCPCountExpand(const QStringList &arguments);
    // RSTR(group, recipe, first field, number of fields).
    static QString restRCPExpand(const QStringList &arguments);
    // RNID(group, text tag): the recipe named by the tag's text.
    static QString RcpNameidxExpand(const QStringList &arguments);
    // RN2P(text tag, group, recipe) and P2RN(group, recipe, text tag, bit tag).
    static QString RcpName2plcExpand(const QStringList &arguments);
    static QString Plc2RcpNameExpand(const QStringList &arguments);
    // RIDX(group, field, source tag, destination tag): the first recipe
    // whose field holds the source's data, its index into the destination.
    static QString RcpidxExpand(const QStringList &arguments);

    // Carry entries of the instructions
    // Appends `entry` to the carry data; its index.
    static int appendCarryEntry(const QList<QVariant> &entry);
    // A command list as a carry entry: the count, then each command's
    // address text and length.
    static QList<QVariant> commandListEntry(int count, const QList<CommunicatorCommand> &commands);

    // Arguments
    // The arguments between an instruction's parentheses: cut at the commas
    // outside nested parentheses, blanks and tabs dropped everywhere (quotes
    // do not protect); an empty argument stays unless it is the last.
    static QStringList FunctionParameters(const QString &text);
    // The tag id of a tag reference ("tag.__tag__ID", or "int.__ID_..." for
    // an internal-memory word); -1 for any other argument.
    static int paramTagId(const QString &argument);
    // `argument` when it matches `pattern` as a whole; a tag reference in
    // double quotes (the run-time function resolves it by name); else the
    // empty text, an invalid argument.
    static QString formalizeParam(const QString &pattern, const QString &argument);
    // The address text in front of its number: D100 gives D, 1-D100 gives 1-D.
    static QString addressPrefix(const QString &address);
    // The device commands covering `count` elements from the tag on; for a
    // text tag one command per element, each as long as the tag's own.
    static bool createCmdList(TagSystem *tags, int tagId, int count, QList<CommunicatorCommand> &commands);

    // Sub macros
    // Collects into `subMacros` the custom macros that `macroName` calls,
    // directly or through others; false when the calls come back to
    // `topMacro` or go round among sub macros. Reads the session's macros.
    static bool InlineCollect(QVector<QString> &subMacros, QString &macroName, QString &topMacro);
    // The macro with every collected sub macro in front of it as a Lua
    // function, the stamp line between, and call lines rewritten into calls
    // of those functions. `headerLines` maps the line of each function's
    // header to the sub macro's name; sets g_line_offset.
    static QString InlineExpand(const QString &macroText, QVector<QString> &subMacros,
                                QMap<int, QString> &headerLines);

    // Tag symbols
    // Replaces the tag symbols of the inlined text, every line then ended by
    // CR LF; null on failure with the error set. Runs in step 0 only.
    static QString SymbolReplace(const QString &text);
    // One line in place: 0, or -1 with g_last_error_msg set.
    static int SymbolReplaceLine(QString &line);
    // Whether the text from `pos` on makes the tag in front of it the target
    // of an assignment.
    static bool isLhs(QString &line, int pos);
    // A numeric for loop over a tag ("for #Tag = 1,n do", tag replaced)
    // counts in a name of its own that it writes to the tag on each pass.
    static void useLoopVariableForTag(QString &line);
    static void collectReadTag(int id);
    static void collectWriteTag(int id);
    static bool isNewParagraph(QString &line);
    static void flushParagraphData();

    // Error positions
    // The user's message for the message part of a Lua error; empty when
    // no rule applies. May move g_last_error_line on by one.
    static QString formatStringFromLua(const QString &message);
    // When g_last_error_line lies in a sub macro: line 0 and a message
    // naming it.
    static void determineErrorSubMacro(const QMap<int, QString> &headerLines);
    // Takes the line and message of a Lua error text ("[chunk]:line: text").
    static void setErrorFromLua(const QString &luaError);
    // Turns g_last_error_line of the inlined text into a line of the main
    // macro, or names the sub macro that holds it.
    static void mapErrorLine(const QMap<int, QString> &headerLines);

    // The tags the running compile looks up: the session's, else the
    // current project's.
    static const MacroTagDirectory &tagDirectory();

private:
    friend class MacroCompileSession;

    static QMap<QString, QString> s_customMacros;
    static QStringList s_runOnce;
    static const MacroTagDirectory *s_tags;
};

#endif // MACROCOMPILETOOLS_H
