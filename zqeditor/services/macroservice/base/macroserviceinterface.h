#ifndef MACROSERVICEINTERFACE_H
#define MACROSERVICEINTERFACE_H

#include <QByteArray>
#include <QString>
#include <QVariant>

// The error numbers macro back-end operations leave behind (read by the
// macro function ERRNO). The last one set stays until another is set.
namespace MacroError {
enum : int {
    None = 0,
    NoLinkOrCommand = 1,  // the tag has no link or no command; a delay's wait failed
    ReadFailed = 3,       // a read gave no bytes
    WriteFailed = 4,      // a write failed
    InvalidArgument = 6,  // an argument the operation cannot take: a division by zero or one that overflows
    ReportTagNotInternal = 8,
    Interrupted = 9,      // a wait ended by a stop request
};
}

// What every macro function calls while a macro runs: tag reads and
// writes, indirect access, delays, error numbers, the error report and
// the stop request. One object per macro runner; everything but
// forceExit runs on the runner's thread.
class MacroServiceInterface
{
public:
    virtual ~MacroServiceInterface() = default;

    // Indirect access: the command of `tagId` (its type and link) with
    // another address text. NaN or false when it cannot be done.
    virtual bool idWrite(int tagId, const QString &address, double value) = 0;
    virtual double idRead(int tagId, const QString &address) = 0;
    // Typed access; an invalid value when the read gave too few bytes.
    virtual bool writeData(int tagId, const QVariant &value) = 0;
    virtual QVariant readData(int tagId) = 0;
    // Waits until the writes of the macro are done.
    virtual bool syncBack() = 0;

    virtual int errNo() const = 0;
    virtual void setErrNo(int number) = 0;
    // Names the internal-memory tag that receives the text of a macro's
    // error; reportErr writes it there.
    virtual bool reportErrTo(int tagId) = 0;
    virtual bool reportErr(const QString &message) = 0;

    // Raw access: the tag's bytes as its link gives them.
    virtual QByteArray readTag(int tagId) = 0;
    virtual bool writeTag(int tagId, const QByteArray &data) = 0;

    // Waits, unless a stop request ends the wait.
    virtual bool delay(unsigned long milliseconds) = 0;

    virtual bool exitFlag() = 0;
    // From any thread: stops the running macro and every wait it is in.
    virtual void forceExit() = 0;
    virtual void clearExit() = 0;
};

#endif // MACROSERVICEINTERFACE_H
