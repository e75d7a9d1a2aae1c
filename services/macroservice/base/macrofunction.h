#ifndef MACROFUNCTION_H
#define MACROFUNCTION_H

#include <QList>
#include <QString>
#include <QVariant>

namespace kmacro {

class TagPool;

// What a function evaluated by the macro editor sees: the tag values of
// the macro under edit.
struct ContextStruct
{
    TagPool *tagPool = nullptr;
};

// A macro function as the macro editor and compiler see it: its name,
// group and usage text, its signature (result first, then one character
// per argument: "n" a number, "t" a tag name) and its evaluation.
class MacroFunction
{
public:
    virtual ~MacroFunction() = default;

    // An invalid value when the function does not evaluate at edit time;
    // a failure leaves its text in `error`.
    virtual QVariant run(QList<QVariant> args, QString &error, ContextStruct *context) = 0;
    virtual QString signatures() const = 0;
    virtual QString name() const = 0;
    virtual QString group() const = 0;
    virtual QString description() const = 0;
};

} // namespace kmacro

#endif // MACROFUNCTION_H
