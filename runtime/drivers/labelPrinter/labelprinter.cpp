/*
 * Keeps the numbers, strings and status bytes the HMI writes and turns a 1 written to "print" into
 * bytes on the channel. read answers from memory alone; write sorts by the address text and passes
 * on to writeStatus, writeNumbers or writeString. A print goes through checkCommandFile,
 * printProcess and LabelJob::fill to printCode, the one place that uses the channel. Loading goes
 * through setCommandFile, which waits in dialogWrapper::choose and then copies the picked file.
 * Both read and write clear the last error first, so an error belongs to the latest access.
 */
#include "labelprinter.h"

#include "abstractdeviceinterface.h"
#include "apppaths.h"
#include "communicatorcommand.h"
#include "drivertools.h"
#include "khost.h"
#include "pollthreadstop.h"

#include <QDir>
#include <QSaveFile>
#include <QtDebug>

namespace {

// The text default "RS232,9600,EVEN,7,1" as channel codes: one stop bit,
// even parity.
const DriverIdentity labelPrinterIdentity = {
    "LabelPrinter", "Barcode", "1.0.0", DEVICE_RS232 | DEVICE_RS422 | DEVICE_RS485,
    "RS232,9600,EVEN,7,1",
    {DEVICE_RS232, "COM1", 9600, 7, 0, 2},
    {500, 3, 0, 0},
    1024, 1024, 259,
};

const char FolderName[] = "labelPrinter";
const char FileName[] = "labelPrinter_setting.prn";
const QString SetFile = QStringLiteral("setFile");
const QString NoFile = QStringLiteral("noFile");
const QString Print = QStringLiteral("print");
const QString PrintFinished = QStringLiteral("printFinished");

bool bitValue(const QByteArray &data)
{
    // Empty data counts as 0, and getBitData is not called without a byte to look at.
    return !data.isEmpty() && getBitData(data);
}

QString commandFolder()
{
    return AppPaths::filePath(QLatin1String(FolderName));
}

void makeCommandFolder()
{
    QDir().mkpath(commandFolder());
}

} // namespace

LabelPrinter::LabelPrinter()
    : LabelPrinter(&dialogWrapper::importDialog)
{
}

LabelPrinter::LabelPrinter(dialogWrapper::Chooser chooser, dialogWrapper::GiveUp givenUp)
    : DriverBase(labelPrinterIdentity)
    , m_chooser(std::move(chooser))
    , m_givenUp(std::move(givenUp))
{
    // "noFile" is settled here and again after a pick in setCommandFile; a print looks at the disk
    // anew instead of trusting the bit.
    if (!checkCommandFile())
        m_noFile = 1;
}

QString LabelPrinter::commandFilePath()
{
    return QDir::toNativeSeparators(commandFolder() + QDir::separator() + QLatin1String(FileName));
}

bool LabelPrinter::linkStopping()
{
    // dialogWrapper::choose evaluates this on the waiting thread, so the question about the
    // current thread concerns the poll thread and not the GUI thread.
    return PollThreadStop::currentThreadStopping() || KHost::isExit();
}

bool LabelPrinter::initialize(AbstractDeviceInterface *)
{
    return false;
}

bool LabelPrinter::validation(const QString &)
{
    return true;
}

void LabelPrinter::clearError()
{
    DriverBase::clearError(QStringLiteral("No Error"));
}

void LabelPrinter::setError(const QString &text)
{
    setCommError(text);
}

QByteArray LabelPrinter::read(AbstractDeviceInterface *, const CommunicatorCommand &command)
{
    clearError();
    const QString &address = command.address;
    if (address == SetFile)
        return QByteArray(1, m_loading);
    if (address == NoFile)
        return QByteArray(1, m_noFile);
    if (address == Print)
        return QByteArray(1, m_print);
    if (address == PrintFinished)
        return QByteArray(1, m_finished);
    bool isNumber = false;
    // Dropping the kind letter leaves the index: "V127" gives 127, while "V" and "V1a" leave
    // isNumber false.
    const int n = address.mid(1).toInt(&isNumber, 10);
    const bool isNumberAddress =
        isNumber && address.startsWith(QLatin1Char('V')) && n >= 0 && n < LabelValues::NumberCount;
    const bool isStringAddress =
        isNumber && address.startsWith(QLatin1Char('S')) && n >= 0 && n < LabelValues::StringCount;
    // An index past the end is refused here as an invalid address; on the write side the same
    // index gets the range text of setV or setS.
    if (!isNumberAddress && !isStringAddress) {
        setAddressRefused(QStringLiteral("invalid address ") + address);
        return QByteArray();
    }
    if (isNumberAddress && (isByteCommand(command) || isWordCommand(command) || isDoubleWordCommand(command)))
        return readNumbers(command, n);
    if (isStringAddress && isBlockCommand(command))
        return m_values.strings[n];
    refuseType(address);
    return QByteArray();
}

QByteArray LabelPrinter::readNumbers(const CommunicatorCommand &command, int n) const
{
    // A byte read takes this way too and returns both bytes of the number.
    if (!isDoubleWordCommand(command))
        return shortToByteArray(m_values.numbers[n]);
    QByteArray both = shortToByteArray(m_values.numbers[n]);
    // V127 has no successor, so a double word read of it returns two bytes instead of four.
    if (n + 1 < LabelValues::NumberCount)
        both.append(shortToByteArray(m_values.numbers[n + 1]));
    return both;
}

bool LabelPrinter::write(AbstractDeviceInterface *channel, const CommunicatorCommand &command, const QByteArray &data)
{
    clearError();
    const QString &address = command.address;
    if (address == SetFile || address == Print || address == PrintFinished) {
        if (!isBitCommand(command))
            return refuseType(address);
        return writeStatus(channel, address, bitValue(data));
    }
    if (address == NoFile) {
        setAddressRefused(address + QStringLiteral(" is read only"));
        return false;
    }
    // Only the letter decides here. indexOf parses the rest and setV checks the range, so "V200"
    // gets a range error and "V1x" an index error.
    if (address.startsWith(QLatin1Char('V'))) {
        if (!isByteCommand(command) && !isWordCommand(command) && !isDoubleWordCommand(command))
            return refuseType(address);
        return writeNumbers(command, data);
    }
    if (address.startsWith(QLatin1Char('S'))) {
        if (!isBlockCommand(command))
            return refuseType(address);
        return writeString(command, data);
    }
    setAddressRefused(QStringLiteral("invalid address ") + address);
    return false;
}

bool LabelPrinter::refuseType(const QString &address)
{
    setAddressRefused(address + QStringLiteral(" takes no such type"));
    return false;
}

bool LabelPrinter::writeStatus(AbstractDeviceInterface *channel, const QString &address, bool on)
{
    if (address == SetFile) {
        if (!on) {
            m_loading = 0;
            return true;
        }
        // The bit stays 1 for as long as setCommandFile runs, including the whole wait for the
        // operator, and drops on success and failure alike.
        m_loading = 1;
        const bool loaded = setCommandFile();
        m_loading = 0;
        // This text replaces the reason setCommandFile may have set, so a cancel and a failed copy
        // report the same error.
        if (!loaded)
            setError(QStringLiteral("Command File set incomplete"));
        return loaded;
    }
    if (address == Print) {
        // Stored before the attempt and not taken back when it fails: "print" reads 1 until a 0 is
        // written.
        m_print = on ? 1 : 0;
        if (!on)
            return true;
        if (checkCommandFile())
            return printProcess(channel);
        setError(QStringLiteral("Command File not found"));
        return false;
    }
    // "printFinished": a 1 acknowledges the job; neither value counts as written.
    if (on)
        m_finished = 0;
    // No error is set with this false, so a caller has to look at hasError to tell it from a
    // failure.
    return false;
}

bool LabelPrinter::indexOf(const QString &address, int &n, const QString &missingText, const QString &invalidText)
{
    // Callers have already matched the first letter, so the address holds at least one character.
    if (address.size() == 1) {
        setError(missingText);
        return false;
    }
    bool isNumber = false;
    // toInt gives 0 for a text that is no number, so n may be used only after a true result.
    n = address.mid(1).toInt(&isNumber, 10);
    if (!isNumber) {
        setError(invalidText);
        return false;
    }
    return true;
}

bool LabelPrinter::writeNumbers(const CommunicatorCommand &command, const QByteArray &data)
{
    int n = 0;
    if (!indexOf(command.address, n, QStringLiteral("Please insert the address for V tag"),
                 QStringLiteral("The address of V tag are invalid")))
        return false;
    // The low byte comes first: the bytes 19 00 give 25.
    const short first = short(QByteArrayToShort(data.left(2)));
    if (!isDoubleWordCommand(command))
        return setV(n, first);
    // The second word of a double word written to V127 has no place and is dropped.
    if (n == LabelValues::NumberCount - 1)
        return setV(n, first);
    // The && keeps a refused first half from storing the second: "V-1" fails for -1, and V0 is
    // left alone.
    return setV(n, first) && setV(n + 1, short(QByteArrayToShort(data.mid(2, 2))));
}

bool LabelPrinter::writeString(const CommunicatorCommand &command, const QByteArray &data)
{
    int n = 0;
    if (!indexOf(command.address, n, QStringLiteral("Please insert the address for S tag"),
                 QStringLiteral("The address of S tag are invalid")))
        return false;
    QByteArray bytes = data;
    // Zeros at the end are treated as padding of the block: "AB\0\0" is stored as "AB", and a
    // block of zeros as an empty string. A zero before another byte stays.
    while (bytes.endsWith('\0'))
        bytes.chop(1);
    return setS(n, bytes);
}

bool LabelPrinter::setV(int n, short value)
{
    if (n < 0 || n >= LabelValues::NumberCount) {
        setError(QStringLiteral("The address of the tag is beyond valid range"));
        return false;
    }
    m_values.numbers[n] = value;
    return true;
}

bool LabelPrinter::setS(int n, const QByteArray &bytes)
{
    if (n < 0 || n >= LabelValues::StringCount) {
        setError(QStringLiteral("The address of the tag is beyond valid range"));
        return false;
    }
    m_values.strings[n] = bytes;
    return true;
}

bool LabelPrinter::checkCommandFile()
{
    makeCommandFolder();
    // A QFile must not be open when its name is set; printProcess closes it after reading for that
    // reason.
    m_commandFile.setFileName(commandFilePath());
    return m_commandFile.exists();
}

bool LabelPrinter::setCommandFile()
{
    const QString chosen = dialogWrapper::choose(m_chooser, m_givenUp);
    // A cancel, a wait given up and a runtime without screen all arrive as an empty path, and
    // nothing on disk has been touched yet.
    if (chosen.isEmpty()) {
        setError(QStringLiteral("The command file name is invalid"));
        return false;
    }
    // QSaveFile creates its temporary file beside the target, so the folder has to exist before
    // the copy.
    makeCommandFolder();
    m_commandFile.setFileName(commandFilePath());
    const bool copied = replaceCommandFile(chosen);
    // The disk is asked, not the copy result: after a failed copy an old command file is still
    // usable and "noFile" stays 0.
    m_noFile = m_commandFile.exists() ? 0 : 1;
    return copied;
}

bool LabelPrinter::replaceCommandFile(const QString &chosen)
{
    QFile source(chosen);
    if (!source.open(QIODevice::ReadOnly)) {
        qDebug() << "label printer: cannot read" << chosen << source.errorString();
        return false;
    }
    // Written aside and renamed over the old file, so that a failed copy
    // (a stick pulled out) leaves the command file as it was.
    QSaveFile target(commandFilePath());
    if (!target.open(QIODevice::WriteOnly))
        return false;
    char buffer[16384];
    for (;;) {
        const qint64 count = source.read(buffer, sizeof buffer);
        if (count < 0) {
            // Without this, commit would rename the part read so far over the command file; after
            // it, commit returns false.
            target.cancelWriting();
            break;
        }
        if (count == 0)
            break;
        // QSaveFile remembers a write error, so the commit after this break fails and the old file
        // stays.
        if (target.write(buffer, count) != count)
            break;
    }
    return target.commit();
}

bool LabelPrinter::printProcess(AbstractDeviceInterface *channel)
{
    // Existence does not mean readable: a directory at this path passes checkCommandFile and is
    // stopped here.
    if (!m_commandFile.open(QIODevice::ReadOnly)) {
        setError(QStringLiteral("Command File cannot be read"));
        return false;
    }
    const QByteArray commandFile = m_commandFile.readAll();
    m_commandFile.close();
    const LabelJob job = LabelJob::fill(commandFile, m_values);
    if (!job.isValid()) {
        setError(job.error);
        return false;
    }
    return printCode(channel, job.bytes);
}

bool LabelPrinter::printCode(AbstractDeviceInterface *channel, const QByteArray &job)
{
    // An empty job skips the channel and still counts as printed.
    if (!job.isEmpty()) {
        QByteArray bytes = job;
        const int written = channel->write(bytes.data(), bytes.size());
        // fromLatin1 on a plain char pointer stops at the first zero byte, so the log can show
        // less than was sent.
        qDebug().noquote() << "label printer: job" << ('"' + QString::fromLatin1(job.constData()) + '"');
        // A negative result from the channel is reported as 0 bytes taken.
        if (written != job.size()) {
            setError(QStringLiteral("The printer took %1 of the %2 bytes of the job").arg(qMax(0, written))
                         .arg(job.size()));
            return false;
        }
    }
    // Reached only when the channel took the whole job or there was nothing to send.
    m_finished = 1;
    return true;
}
