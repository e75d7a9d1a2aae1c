/*
 * Builds a frame as one run of bytes with a parallel list of section sizes. The append methods end
 * in appendAsSection, which extends both, and the section lookups walk the size list to find a
 * field again. Checksums cover the bytes present at the moment of the call, so they are appended
 * after the fields they cover. setData swaps the bytes only and leaves the size list as it stands.
 */
#include "txpackage.h"

#include "checksum.h"
#include "drivertools.h"

namespace {

QByteArray hexByte(unsigned char b)
{
    return QByteArray::number(b, 16).toUpper().rightJustified(2, '0');
}

const unsigned char *bytesOf(const QByteArray &a)
{
    return reinterpret_cast<const unsigned char *>(a.constData());
}

} // namespace

bool TxPackage::appendAsSection(const QByteArray &bytes)
{
    m_bytes.append(bytes);
    m_sectionSizes.append(bytes.size());
    return true;
}

bool TxPackage::appendByte(unsigned char b)
{
    return appendAsSection(QByteArray(1, char(b)));
}

bool TxPackage::appendWord(unsigned short w)
{
    return appendAsSection(wordToByteArray(w));
}

bool TxPackage::appendDWord(unsigned int d)
{
    return appendAsSection(intToByteArray(int(d)));
}

bool TxPackage::appendString(const QString &s)
{
    return appendAsSection(s.toLatin1());
}

bool TxPackage::appendSection(const QByteArray &a)
{
    return appendAsSection(a);
}

bool TxPackage::appendByte2Ascii(unsigned char b)
{
    return appendAsSection(hexByte(b));
}

unsigned char TxPackage::lrc() const
{
    return UInt8CheckSum(bytesOf(m_bytes), m_bytes.size());
}

bool TxPackage::appendLRCByte()
{
    return appendByte(lrc());
}

bool TxPackage::appendLRCAscii()
{
    return appendByte2Ascii(lrc());
}

bool TxPackage::appendFCSAscii(int)
{
    // The XOR is taken before its two characters are appended, so they are not part of it.
    return appendByte2Ascii(calculateFCS(this, 0));
}

unsigned char TxPackage::calculateFCS(TxPackage *frame, int skip)
{
    return XorUInt8CheckSum(bytesOf(frame->m_bytes), frame->m_bytes.size() - skip);
}

int TxPackage::sectionStartIndex(int i) const
{
    if (!validSectionNumber(i))
        return -1;
    int start = 0;
    for (int s = 0; s < i; ++s)
        start += m_sectionSizes.at(s);
    return start;
}

int TxPackage::sectionSize(int i) const
{
    if (!validSectionNumber(i))
        return 0;
    const int entry = m_sectionSizes.at(i);
    // A plain size, 0 included. Section 0 can't be named as the holder of a length, since -0 is 0.
    if (entry >= 0)
        return entry;
    // The size is held by the first byte of section k; a section without
    // bytes holds none.
    const int k = -entry;
    // With sizes {1, 1, -1} and bytes 05 03 ..., section 2 gives k = 1, which starts at byte 1, so
    // its size is 3.
    const int start = sectionStartIndex(k);
    if (start < 0 || m_sectionSizes.at(k) == 0 || start >= m_bytes.size())
        return 0;
    return uchar(m_bytes.at(start));
}

QByteArray TxPackage::dataAt(int i) const
{
    if (!validSectionNumber(i))
        return QByteArray();
    return m_bytes.mid(sectionStartIndex(i), sectionSize(i));
}

void TxPackage::setSectionSize(const QList<int> &sizes)
{
    m_sectionSizes = sizes;
    int total = 0;
    for (int size : sizes)
        total += size;
    // Negative entries lower the sum: {2, -3} gives -1, which becomes an empty frame.
    m_bytes.resize(qMax(0, total));
}

bool TxPackage::setData(const QByteArray &a)
{
    m_bytes = a;
    return true;
}

bool TxPackage::setData(char *p, int n)
{
    m_bytes = QByteArray(p, n);
    return true;
}

int TxPackage::arrayToInt(const QByteArray &a)
{
    // Through uchar a byte of FF gives 255, not -1 where char is signed.
    return a.isEmpty() ? 0 : uchar(a.at(0));
}

QString TxPackage::toString() const
{
    return dumpByteArray(m_bytes);
}

void TxPackage::clearAll()
{
    m_bytes.clear();
    m_sectionSizes.clear();
}

QList<int> EmptyPackageSizeList()
{
    return QList<int>();
}
