/*
 * Serves reads and writes of internal words from two stores, a shared memory segment and, for "$"
 * addresses, a file. No device is involved, so the interface pointer is ignored throughout. read()
 * and write() clear the last error and choose a bit, word or block path by data type and length;
 * that path checks the form of the address text, then the range of its number, and only then
 * touches a store. Failures leave an error text or a fixed answer: a single word reads as 0xFFFF,
 * a block as empty, and a write returns false.
 */
#include "driverinternal.h"

#include "internaladdressforms.h"

#include "internalmemory.h"
#include "internalmemoryaddress.h"

#include <QFile>

using Address = InternalMemoryAddress;
using Form = InternalAddressForms::Form;

namespace {

// What a read of a text that names no usable word answers.
QByteArray noWord()
{
    // Two bytes 0xFF, the word 0xFFFF. readBit() builds on this, so a bit of a word that is out of
    // range reads as 1.
    return QByteArray(2, char(0xFF));
}

QString outOfRange(qint64 number)
{
    return QStringLiteral("Out of range. (%1)").arg(number);
}

QString addressError(const QString &text)
{
    return QStringLiteral("Get address (%1) error.").arg(text);
}

// The word text of a bit text: what stands before the ".".
QString wordTextOf(const QString &bitText)
{
    // "$10.3" gives "$10"; a text without a dot comes back whole.
    return bitText.section(QLatin1Char('.'), 0, 0);
}

// No port and no station; the string default is the interface's own.
const DriverIdentity internalIdentity = {
    "Internal Memory", "Quenith", "1.0.0", 0,
    "RS232,9600,EVEN,7,1",
    {},
    {},
    0, 0, SharedWordSegment::TotalSize,
};

} // namespace

// The result of attaching is not looked at here. If it failed, segmentAttached() reports it on
// each access to the segment, while the "$" words go on working from their file.
DriverInternal::DriverInternal(QObject *parent)
    : DriverBase(internalIdentity, parent)
    , m_segment(InternalMemory::segmentKey())
{
    // Whoever comes first creates the segment; the words stay as they are.
    m_segment.attach();
    // Every "$" word lives in the file, as in the core's FRAM-as-file mode.
    m_fram.setFileMode(true);
    // Comes after setFileMode(), so that the store is already in file mode when it is set up.
    m_fram.init();
}

// The segment handle detaches with the object.
DriverInternal::~DriverInternal() = default;

bool DriverInternal::initialize(AbstractDeviceInterface *)
{
    // There is no line to open, so this succeeds whatever device is passed, null included.
    m_fram.init();
    return true;
}

bool DriverInternal::validation(const QString &text)
{
    // Judges the form of the text only; the range check of wordNumber() comes with the access.
    return addressKind(text) != NoAddress;
}

DriverSetting *DriverInternal::getDefaultDriverSetting()
{
    // Nothing can be set for this driver, so callers get a null pointer and must check for it.
    return nullptr;
}

// ---- addresses ---------------------------------------------------------------

DriverInternal::AddressKind DriverInternal::addressKind(const QString &text)
{
    // Folds the four forms into word or bit. Which store a text belongs to is a separate question,
    // answered by isFramText().
    switch (InternalAddressForms::of(text)) {
    case Form::SegmentWord:
    case Form::FramWord:
        return WordAddress;
    case Form::SegmentBit:
    case Form::FramBit:
        return BitAddress;
    case Form::None:
        break;
    }
    return NoAddress;
}

bool DriverInternal::isFramText(const QString &text)
{
    const Form form = InternalAddressForms::of(text);
    return form == Form::FramWord || form == Form::FramBit;
}

int DriverInternal::wordNumber(const QString &text)
{
    const int word = Address::leadingNumber(text, 1);
    // The two stores have different ranges, so the form of the text decides which one applies. The
    // number may belong to a bit text too, and then it is the word that holds the bit.
    const bool inRange = isFramText(text) ? Address::checkFRAMRange(word) : Address::checkInternalRange(word);
    if (!inRange) {
        setCommError(outOfRange(word));
        // Callers test for a negative number. The error is already set by then, though the write
        // paths replace it with one that names the address.
        return -1;
    }
    return word;
}

int DriverInternal::byteSize(const CommunicatorCommand &command)
{
    // No block is longer than the file, whatever the element size.
    if (command.length < 0 || command.length > NonVolatileMemory::FileSize) {
        setCommError(QStringLiteral("Invalid length. (%1)").arg(command.length));
        return -1;
    }
    // The length was bounded before the size is worked out, so a wild length cannot lead to a huge
    // block. Zero is allowed.
    return command.getDataSize();
}

// ---- reading -----------------------------------------------------------------

QByteArray DriverInternal::read(AbstractDeviceInterface *, const CommunicatorCommand &command)
{
    // An error found after the call therefore belongs to this call and not to an earlier one.
    clearError();
    // Any length but 1 is read as a block whatever the type, so a bit or word command with a
    // length of 2 does not reach the cases below.
    if (command.length != 1)
        return readBlock(command);
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        return readBit(command);
    case CommunicatorCommand::WordType:
        return readWord(command.address);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::BlockType:
        return readBlock(command);
    default:
        return QByteArray();
    }
}

QByteArray DriverInternal::readWord(const QString &text)
{
    // A bit text is refused here as well, which is why readBit() cuts off the part behind the dot
    // before it calls this method.
    if (addressKind(text) != WordAddress)
        return noWord();
    const int word = wordNumber(text);
    if (word < 0)
        return noWord();
    QByteArray bytes;
    if (isFramText(text)) {
        if (!m_fram.read(word, 2, bytes))
            framFailed(word);
        return bytes;
    }
    return readSegment(word, 2, bytes) ? bytes : noWord();
}

QByteArray DriverInternal::readBit(const CommunicatorCommand &command)
{
    // A text that names no bit reads as a bit of the word 0xFFFF.
    if (addressKind(command.address) != BitAddress)
        return QByteArray(1, 1);
    // Reads the whole word and shifts the wanted bit down: bit 3 of 0x0008 is (8 >> 3) & 1 = 1.
    const quint16 word = Address::wordAt(readWord(wordTextOf(command.address)), 0);
    return QByteArray(1, char((word >> Address::bitoffset(command)) & 1));
}

QByteArray DriverInternal::readBlock(const CommunicatorCommand &command)
{
    const int size = byteSize(command);
    const QString &text = command.address;
    // Unlike a single word, a block that cannot be read answers with no bytes. A bit text is
    // accepted and starts the block at its word.
    if (size < 0 || addressKind(text) == NoAddress)
        return QByteArray();
    const int word = wordNumber(text);
    if (word < 0)
        return QByteArray();
    QByteArray bytes;
    if (isFramText(text)) {
        if (!m_fram.read(word, size, bytes))
            framFailed(word);
        return bytes;
    }
    if (!segmentAttached())
        return QByteArray();
    // A block that runs past the segment is cut at its end.
    const int inside = qMin(size, m_segment.size() - 2 * word);
    // In a segment of 100 bytes, 10 bytes from word 48 are cut to the 4 that remain, while word 50
    // has none left and is out of range. An empty request is no error.
    if (size > 0 && inside <= 0) {
        setCommError(outOfRange(word));
        return QByteArray();
    }
    // With a size of zero the remaining space may still be negative, so it is raised to zero
    // before the read.
    readSegment(word, qMax(inside, 0), bytes);
    return bytes;
}

// ---- writing -----------------------------------------------------------------

bool DriverInternal::write(AbstractDeviceInterface *, const CommunicatorCommand &command, const QByteArray &data)
{
    clearError();
    switch (command.dataType) {
    case CommunicatorCommand::BitType:
        // Only the lowest bit of the first byte counts: 0x01 sets the bit, while 0x02 and empty
        // data clear it.
        return writeBit(command, !data.isEmpty() && (data.at(0) & 1));
    case CommunicatorCommand::WordType:
        // A length of 0 counts as one word here; in writeBlock() it would stand for an empty
        // block.
        if (command.length == 0 || command.length == 1)
            return writeWord(command.address, data);
        return writeBlock(command, data);
    case CommunicatorCommand::ByteType:
    case CommunicatorCommand::DWordType:
    case CommunicatorCommand::QWordType:
    case CommunicatorCommand::BlockType:
        return writeBlock(command, data);
    default:
        return false;
    }
}

bool DriverInternal::writeWord(const QString &text, const QByteArray &data)
{
    if (addressKind(text) != WordAddress)
        return false;
    // Bytes beyond the first two are dropped. An invalid number is passed on as -1, and
    // storeWords() turns it into the error.
    return storeWords(text, wordNumber(text), data.left(2));
}

bool DriverInternal::writeBit(const CommunicatorCommand &command, bool value)
{
    if (addressKind(command.address) != BitAddress)
        return false;
    const QString wordText = wordTextOf(command.address);
    const int word = wordNumber(wordText);
    if (word < 0) {
        // Replaces the range error of wordNumber() with one that names the address text.
        setCommError(addressError(wordText));
        return false;
    }
    const int bit = Address::bitoffset(command);
    // Changes one bit in the two bytes it is handed, so the other 15 bits keep what the store held
    // at that moment.
    const auto change = [bit, value](QByteArray &bytes) { Address::setBufferBit(bytes, bit, value); };
    // Each modify holds its area's lock from reading the word to writing it back.
    if (isFramText(command.address)) {
        if (!m_fram.modify(word, 2, change)) {
            framFailed(word);
            return false;
        }
        return true;
    }
    if (!segmentAttached())
        return false;
    // The segment is addressed in bytes and the file store by word number: word 10 starts at byte
    // 20 here but is passed as 10 above.
    if (!m_segment.modify(2 * word, 2, change)) {
        setCommError(outOfRange(word));
        return false;
    }
    return true;
}

bool DriverInternal::writeBlock(const CommunicatorCommand &command, const QByteArray &data)
{
    const int size = byteSize(command);
    const QString &text = command.address;
    if (size < 0)
        return false;
    // A text of no form names no word: nothing may change.
    const int word = addressKind(text) == NoAddress ? -1 : wordNumber(text);
    // Data longer than the command's size is cut: with a size of 6, only the first 6 of 8 bytes
    // are stored. Shorter data is written as it is, without filling up.
    return storeWords(text, word, data.left(size));
}

bool DriverInternal::storeWords(const QString &text, int word, const QByteArray &bytes)
{
    // Both word and block writes bring a bad address here as a negative number, so this check has
    // to stand before either store is touched.
    if (word < 0) {
        setCommError(addressError(text));
        return false;
    }
    if (isFramText(text)) {
        if (!m_fram.write(word, bytes)) {
            framFailed(word);
            return false;
        }
        return true;
    }
    return writeSegment(word, bytes);
}

// ---- the two stores ------------------------------------------------------------

bool DriverInternal::segmentAttached()
{
    // Asked before each access to the segment. It reports a missing segment but does not try to
    // attach again.
    if (m_segment.isAttached())
        return true;
    setCommError(QStringLiteral("Internal memory segment not attached."));
    return false;
}

bool DriverInternal::readSegment(int word, int size, QByteArray &out)
{
    if (!segmentAttached())
        return false;
    // The segment is attached at this point, so a failed read is put down to the range.
    if (!m_segment.read(2 * word, size, out)) {
        setCommError(outOfRange(word));
        return false;
    }
    return true;
}

bool DriverInternal::writeSegment(int word, const QByteArray &data)
{
    if (!segmentAttached())
        return false;
    // Nothing of a block that does not fit is written.
    if (!m_segment.write(2 * word, data)) {
        setCommError(outOfRange(word));
        return false;
    }
    return true;
}

void DriverInternal::framFailed(int word)
{
    QFile file(m_fram.filePath());
    // The store only says that it failed, so the cause is found by opening the file: if that
    // works, the word number is blamed, otherwise the file. Opening for reading and writing
    // creates a file that does not exist, and the local QFile closes it again on return.
    setCommError(file.open(QIODevice::ReadWrite) ? outOfRange(word) : QStringLiteral("Open FRAM error. "));
}

