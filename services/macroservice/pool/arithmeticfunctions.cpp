#include "arithmeticfunctions.h"
#include "macrotagpools.h"
#include "macrowords.h"

namespace kmacro {

namespace {

// A division no word can give: a zero divisor, or the most negative word by -1.
bool refuseDivision(int a, int b, QString &error)
{
    if (b != 0 && !overflowsDivision(a, b))
        return false;
    error = QStringLiteral("Division Error");
    return true;
}

} // namespace

MFAdd::MFAdd()
    : MFAdd("ADD", "A1 = ADD(A2,A3)    To sum up A2 and A3 and store it in A1")
{
}

MFAdd::MFAdd(const char *name, const char *description)
    : m_name(QString::fromLatin1(name))
    , m_description(QString::fromLatin1(description))
{
}

QVariant MFAdd::run(QList<QVariant> args, QString &error, ContextStruct *context)
{
    if (args.size() < 2) {
        error = QStringLiteral("Parameters Error");
        return QVariant();
    }
    return operate(getValue(args.at(0), context), getValue(args.at(1), context), error);
}

QString MFAdd::signatures() const
{
    return QStringLiteral("vnn");
}

QString MFAdd::group() const
{
    return QStringLiteral("System");
}

int MFAdd::getValue(const QVariant &arg, ContextStruct *context)
{
    if (arg.type() == QVariant::String)
        return context && context->tagPool ? context->tagPool->readTag(arg.toString()) : 0;
    return arg.toInt();
}

int MFAdd::operate(int a, int b, QString &) const
{
    return addWords(a, b);
}

MFSub::MFSub()
    : MFAdd("SUB", "A1 = SUB(A2,A3)    To subtract A3 from A2 and store it in A1")
{
}

int MFSub::operate(int a, int b, QString &) const
{
    return subtractWords(a, b);
}

MFMul::MFMul()
    : MFAdd("MUL", "A1 = MUL(A2,A3)    To multiply A3 by A2 and store it in A1")
{
}

int MFMul::operate(int a, int b, QString &) const
{
    return multiplyWords(a, b);
}

MFDiv::MFDiv()
    : MFAdd("DIV", "A1 = DIV(A2,A3)    Divides A2 by A3 and saves the quotient in A1")
{
}

int MFDiv::operate(int a, int b, QString &error) const
{
    return refuseDivision(a, b, error) ? 0 : a / b;
}

MFMod::MFMod()
    : MFAdd("MOD", "A1 = MOD(A2,A3)    Divides A2 by A3 and saves the remainder in A1")
{
}

int MFMod::operate(int a, int b, QString &error) const
{
    return refuseDivision(a, b, error) ? 0 : a % b;
}

MFAnd::MFAnd()
    : MFAdd("AND", "A1 = AND(A2,A3)    Performs the bit-wise AND operation of A2 and A3 and saves the result in A1")
{
}

int MFAnd::operate(int a, int b, QString &) const
{
    return a & b;
}

MFOr::MFOr()
    : MFAdd("OR", "A1 = OR(A2,A3)    Performs the bit-wise OR operation of A2 and A3 and saves the result in A1")
{
}

int MFOr::operate(int a, int b, QString &) const
{
    return a | b;
}

MFXor::MFXor()
    : MFAdd("XOR",
            "A1 = XOR(A2,A3)    Performs the bit-wise exclusive OR operation of A2 and A3 and saves the result in A1")
{
}

int MFXor::operate(int a, int b, QString &) const
{
    return a ^ b;
}

MFShl::MFShl()
    : MFAdd("SHL", "A1 = SHL(A2,A3)    Shifts A2 left by A3 bits and saves the result in A1")
{
}

int MFShl::operate(int a, int b, QString &) const
{
    return shl(a, b);
}

MFShr::MFShr()
    : MFAdd("SHR", "A1 = SHR(A2,A3)    Shifts A2 right by A3 bits and saves the result in A1")
{
}

int MFShr::operate(int a, int b, QString &) const
{
    return asr(a, b);
}

} // namespace kmacro
