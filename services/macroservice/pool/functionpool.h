#ifndef FUNCTIONPOOL_H
#define FUNCTIONPOOL_H

#include "macrofunction.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QVariant>

namespace kmacro {

class CustomMacroFunction;

// The macro functions as the macro editor and compiler see them: the 87
// public entries of the catalogue and the project's custom functions, by
// name. It checks a call's arguments against the function's signature
// before handing the call on. The running panel does not use it: compiled
// macros call the catalogue's functions directly.
//
// Not locked: the editor uses it from its GUI thread.
class FunctionPool
{
public:
    // The process's pool, made with the catalogue's entries on first use.
    static FunctionPool *getInstance();

    // An empty pool; init fills it. The pool deletes what it holds when it goes.
    FunctionPool() = default;
    virtual ~FunctionPool();

    FunctionPool(const FunctionPool &) = delete;
    FunctionPool &operator=(const FunctionPool &) = delete;

    // Takes a view of every public catalogue entry.
    virtual void init();

    // Stores under the function's name; an earlier one of that name is
    // dropped from the pool, not deleted (its owner may still hold it).
    void appendFunction(MacroFunction *function);
    int getFunctionCount() const { return m_functions.size(); }
    QList<QString> getFunctionNames() const { return m_functions.keys(); }
    QList<MacroFunction *> getFunctions() const { return m_functions.values(); }
    // Empty for a name that is no built-in function.
    QString getFunctionDescriptionAt(const QString &name) const;

    void appendCustomFunction(CustomMacroFunction *function);
    CustomMacroFunction *getCustomFunction(const QString &name) const { return m_customFunctions.value(name); }
    QList<QString> getCustomFunctionNames() const { return m_customFunctions.keys(); }
    QList<CustomMacroFunction *> getCustomFunctions() const { return m_customFunctions.values(); }
    // Forgets the entry; the caller keeps the object.
    void deleteCustomFunctionKeyOnly(const QString &name) { m_customFunctions.remove(name); }
    void deleteCustomFunction(const QString &name);
    void deleteAllCustomFunction();

    // Argument texts as values: "@name" a tag name, a text with a "." a
    // float, any other a 64-bit integer (0 when not a number).
    static QList<QVariant> convertArgs(QList<QString> &texts);

    // Evaluates a call. Too few arguments, a non-text argument where the
    // signature wants a tag, and an unknown name are reported in `error`
    // with an invalid result.
    QVariant run(const QString &name, QList<QVariant> args, ContextStruct *context, QString &error);

private:
    QMap<QString, MacroFunction *> m_functions;
    QMap<QString, CustomMacroFunction *> m_customFunctions;
};

// The number from the seventh character of `name` on; 0 when there is none.
int getIdFromName(const QString &name);
// Macro statements are not evaluated in the editor: always 0.
int runStatement(QString statement, ContextStruct *context);

} // namespace kmacro

#endif // FUNCTIONPOOL_H
