#ifndef ARITHMETICFUNCTIONS_H
#define ARITHMETICFUNCTIONS_H

#include "macrofunction.h"

namespace kmacro {

// The two-operand integer functions the editor can evaluate itself, on
// 32-bit words (macrowords.h). An operand is a number, or a text naming a
// tag whose value the context's tag pool gives. Group "System", signature
// "vnn"; MFSub to MFShr share MFAdd's evaluation.
class MFAdd : public MacroFunction
{
public:
    MFAdd();

    QVariant run(QList<QVariant> args, QString &error, ContextStruct *context) override;
    QString signatures() const override;
    QString name() const override { return m_name; }
    QString group() const override;
    QString description() const override { return m_description; }

    // A text is a tag name read through the context's tag pool (0 without
    // one); anything else is converted to int.
    static int getValue(const QVariant &arg, ContextStruct *context);

protected:
    MFAdd(const char *name, const char *description);
    // Sets `error` and gives 0 where the operation cannot be done.
    virtual int operate(int a, int b, QString &error) const;

private:
    QString m_name;
    QString m_description;
};

class MFSub : public MFAdd
{
public:
    MFSub();

protected:
    int operate(int a, int b, QString &error) const override;
};

class MFMul : public MFAdd
{
public:
    MFMul();

protected:
    int operate(int a, int b, QString &error) const override;
};

// Truncates toward zero.
class MFDiv : public MFAdd
{
public:
    MFDiv();

protected:
    int operate(int a, int b, QString &error) const override;
};

// The remainder has the sign of the dividend.
class MFMod : public MFAdd
{
public:
    MFMod();

protected:
    int operate(int a, int b, QString &error) const override;
};

class MFAnd : public MFAdd
{
public:
    MFAnd();

protected:
    int operate(int a, int b, QString &error) const override;
};

class MFOr : public MFAdd
{
public:
    MFOr();

protected:
    int operate(int a, int b, QString &error) const override;
};

class MFXor : public MFAdd
{
public:
    MFXor();

protected:
    int operate(int a, int b, QString &error) const override;
};

class MFShl : public MFAdd
{
public:
    MFShl();

protected:
    int operate(int a, int b, QString &error) const override;
};

// An arithmetic shift: a long one gives 0 or -1 by the sign.
class MFShr : public MFAdd
{
public:
    MFShr();

protected:
    int operate(int a, int b, QString &error) const override;
};

} // namespace kmacro

#endif // ARITHMETICFUNCTIONS_H
