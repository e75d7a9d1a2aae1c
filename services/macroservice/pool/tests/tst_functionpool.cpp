// The function pool: the public catalogue entries, the signature check and
// the custom functions.
#include "custommacrofunction.h"
#include "functionpool.h"
#include "mflua.h"

#include <QSet>

#include <gtest/gtest.h>

using namespace kmacro;

namespace {

// A function that wants a tag name as its second argument.
class TagTakingFunction : public MacroFunction
{
public:
    // Returning the number of arguments lets the test see that the call got through the check with
    // its whole list.
    QVariant run(QList<QVariant> args, QString &, ContextStruct *) override { return args.size(); }
    // The first letter stands for no argument: two arguments satisfy these three letters, and the
    // t is the one that makes the second a tag.
    QString signatures() const override { return QStringLiteral("vnt"); }
    QString name() const override { return QStringLiteral("TAGFN"); }
    QString group() const override { return QStringLiteral("Test"); }
    QString description() const override { return QString(); }
};

} // namespace

TEST(FunctionPool, HoldsThePublicCatalogueEntries)
{
    FunctionPool *pool = FunctionPool::getInstance();
    EXPECT_EQ(FunctionPool::getInstance(), pool);
    // A fixed number, so adding or removing a public catalogue entry means changing it here as
    // well.
    ASSERT_EQ(pool->getFunctionCount(), 87);
    const QList<QString> names = pool->getFunctionNames();
    QStringList sorted = names;
    sorted.sort();
    EXPECT_EQ(QStringList(names), sorted);
    // The expected set is worked out from the Lua function table itself, with its internal entries
    // left out. Comparing sets ignores order, which the sorted comparison above covers.
    QSet<QString> expected;
    for (int i = 0; i < MFLua::luaFuncCount(); ++i) {
        if (MFLua::functionType(i) != LuaFuncItem::Internal)
            expected.insert(MFLua::name(i));
    }
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()), expected);
    EXPECT_TRUE(names.contains(QStringLiteral("SYNCB")));
    EXPECT_TRUE(names.contains(QStringLiteral("COMPARE64Bit")));
    for (const QString &name : names)
        EXPECT_FALSE(name.startsWith(QLatin1Char('_'))) << qPrintable(name);

    EXPECT_EQ(pool->getFunctionDescriptionAt(QStringLiteral("ADD")),
              QStringLiteral("A1 = ADD(A2,A3)\nSum up A2 and A3 and store result to A1"));
    // No listed name starts with an underscore, so this one is not in the pool; asking for its
    // description gives an empty string rather than an error.
    EXPECT_EQ(pool->getFunctionDescriptionAt(QStringLiteral("_SWAP")), QString());
    for (MacroFunction *function : pool->getFunctions()) {
        auto *view = dynamic_cast<MFLua *>(function);
        ASSERT_NE(view, nullptr);
        // The same two-argument signature is reported for each entry, whatever the function does
        // with its arguments.
        EXPECT_EQ(view->signatures(), QStringLiteral("vnn"));
        EXPECT_EQ(view->group(), QStringLiteral("System"));
        // Comparing the two conditions checks both directions: a pseudo function must have the
        // dummy as its body, and no other function may have it.
        EXPECT_EQ(view->function() == &MFLua::dummy_pseudo, view->functionType() == LuaFuncItem::Pseudo);
    }
}

TEST(FunctionPool, ChecksTheArgumentsBeforeItRuns)
{
    FunctionPool *pool = FunctionPool::getInstance();
    // The marker text shows whether a call wrote to the error at all; an empty string could not
    // tell "left alone" from "cleared".
    QString error = QStringLiteral("untouched");
    // Two arguments fit vnn, so the check passes. The result is still invalid, which means an
    // invalid result alone does not signal a failure: callers have to look at the error text.
    EXPECT_FALSE(pool->run(QStringLiteral("ADD"), {1, 2}, nullptr, error).isValid());
    EXPECT_EQ(error, QStringLiteral("untouched"));
    EXPECT_FALSE(pool->run(QStringLiteral("ADD"), {1}, nullptr, error).isValid());
    EXPECT_EQ(error, QStringLiteral("Parameters Error"));
    EXPECT_FALSE(pool->run(QStringLiteral("NOSUCH"), {1, 2}, nullptr, error).isValid());
    EXPECT_EQ(error, QStringLiteral("No Such Function"));

    // A pool of its own keeps the test function out of the shared instance, whose entries another
    // test counts.
    FunctionPool own;
    own.appendFunction(new TagTakingFunction);
    error.clear();
    // The integer 2 stands where a tag name is due. The position in the message counts from 1 and
    // leaves out the result letter.
    EXPECT_FALSE(own.run(QStringLiteral("TAGFN"), {1, 2}, nullptr, error).isValid());
    EXPECT_EQ(error, QStringLiteral("Parameters Error: 2 must be Tag"));
    // A successful run leaves the error text as it was, so the old message has to go before the
    // emptiness check below can mean anything.
    error.clear();
    EXPECT_EQ(own.run(QStringLiteral("TAGFN"), {1, QStringLiteral("Speed")}, nullptr, error), QVariant(2));
    EXPECT_TRUE(error.isEmpty());
}

TEST(FunctionPool, ConvertsArgumentTexts)
{
    // One text for each way of converting: a tag reference, a decimal number, whole numbers, and a
    // word that is no number.
    QList<QString> texts{"@T1", "1.5", "12", "abc", "-7", "99999999999"};
    const QList<QVariant> values = FunctionPool::convertArgs(texts);
    ASSERT_EQ(values.size(), texts.size());
    // The leading @ is dropped and the rest stays a string, the form in which the signature check
    // accepts a tag.
    EXPECT_EQ(values.at(0), QVariant(QStringLiteral("T1")));
    EXPECT_EQ(values.at(1), QVariant(1.5f));
    // QVariant compares numbers across types, so equality alone would not show that the value is a
    // float and not a double.
    EXPECT_EQ(values.at(1).type(), QVariant::Type(QMetaType::Float));
    EXPECT_EQ(values.at(2), QVariant(qlonglong(12)));
    EXPECT_EQ(values.at(2).type(), QVariant::LongLong);
    // Text that is neither a tag nor a number becomes 0 without any report, just as the text "0"
    // would.
    EXPECT_EQ(values.at(3), QVariant(qlonglong(0)));
    EXPECT_EQ(values.at(4), QVariant(qlonglong(-7)));
    // The value is above 2147483647, so it survives only if the conversion is done in 64 bits.
    EXPECT_EQ(values.at(5), QVariant(qlonglong(99999999999)));
}

TEST(FunctionPool, KeepsCustomFunctionsByName)
{
    FunctionPool pool;
    auto *first = new CustomMacroFunction("Fill", "Mine", "fills", "a = 1");
    auto *second = new CustomMacroFunction("Count", "Mine", "counts", "b = 2");
    pool.appendCustomFunction(first);
    pool.appendCustomFunction(second);
    // The names come back sorted, not in the order of adding: Fill went in first but Count is
    // listed first. The function list below follows the same order.
    EXPECT_EQ(pool.getCustomFunctionNames(), QList<QString>({"Count", "Fill"}));
    EXPECT_EQ(pool.getCustomFunctions(), QList<CustomMacroFunction *>({second, first}));
    EXPECT_EQ(pool.getCustomFunction("Fill"), first);
    EXPECT_EQ(pool.getCustomFunction("None"), nullptr);
    QString error;
    // A custom function is found but yields no value here, and the empty error tells this apart
    // from an unknown name.
    EXPECT_FALSE(pool.run("Fill", {}, nullptr, error).isValid());
    EXPECT_TRUE(error.isEmpty());

    // Only the name is forgotten and the object stays alive. The test depends on that, because it
    // adds the same pointer again two steps later.
    pool.deleteCustomFunctionKeyOnly("Fill");
    EXPECT_EQ(pool.getCustomFunction("Fill"), nullptr);
    pool.appendCustomFunction(first);
    auto *replacement = new CustomMacroFunction("Fill", "Mine", "fills twice", "a = 2");
    pool.appendCustomFunction(replacement);
    EXPECT_EQ(pool.getCustomFunction("Fill"), replacement);
    delete first;  // replaced: the pool let go of it

    pool.deleteCustomFunction("Count");
    EXPECT_EQ(pool.getCustomFunctionNames(), QList<QString>({"Fill"}));
    pool.deleteAllCustomFunction();
    EXPECT_TRUE(pool.getCustomFunctionNames().isEmpty());
}

// The results fit a number read from behind the first six characters, whatever those are:
// "__tag_42" leaves "42" and "abcdef-3" leaves "-3". A rest that is no number, or a text that is
// too short, gives 0.
TEST(FunctionPool, IdFromName)
{
    EXPECT_EQ(getIdFromName(QStringLiteral("__tag_42")), 42);
    EXPECT_EQ(getIdFromName(QStringLiteral("abcdef-3")), -3);
    EXPECT_EQ(getIdFromName(QStringLiteral("abcdefx")), 0);
    EXPECT_EQ(getIdFromName(QStringLiteral("abc")), 0);
    EXPECT_EQ(runStatement(QStringLiteral("a = 1"), nullptr), 0);
}
