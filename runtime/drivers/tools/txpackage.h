#ifndef TXPACKAGE_H
#define TXPACKAGE_H

#include <QByteArray>
#include <QList>
#include <QString>

// A request frame built field by field. Each append adds one section, so a
// driver can address fields later by section number. A negative section
// size -k stands for the value of the first byte of section k.
class TxPackage
{
public:
    TxPackage() = default;

    bool appendByte(unsigned char b);
    // Little-endian.
    bool appendWord(unsigned short w);
    bool appendDWord(unsigned int d);
    // ASCII bytes of the text.
    bool appendString(const QString &s);
    bool appendSection(const QByteArray &a);
    // Two upper-case hexadecimal characters.
    bool appendByte2Ascii(unsigned char b);
    // The 8-bit sum of the frame so far, as a byte or as two hex characters.
    bool appendLRCByte();
    bool appendLRCAscii();
    // The XOR of the frame so far as two hex characters; the argument is unused.
    bool appendFCSAscii(int);
    // XOR of the frame's bytes without the last `skip` ones.
    static unsigned char calculateFCS(TxPackage *frame, int skip);

    int numberOfSections() const { return m_sectionSizes.size(); }
    bool validSectionNumber(int i) const { return i >= 0 && i < m_sectionSizes.size(); }
    // Sum of the stored entries before section i (a negative entry counts as stored).
    int sectionStartIndex(int i) const;
    int sectionSize(int i) const;
    QByteArray dataAt(int i) const;
    // Replaces the sections and resizes the frame to the sum of the entries;
    // added bytes are for the caller to fill through data().
    void setSectionSize(const QList<int> &sizes);

    int totalSize() const { return m_bytes.size(); }
    bool setData(const QByteArray &a);
    bool setData(char *p, int n);
    char *data() { return m_bytes.data(); }
    QByteArray byteArrayData() const { return m_bytes; }
    static int arrayToInt(const QByteArray &a);
    QString toString() const;
    void clearAll();

private:
    bool appendAsSection(const QByteArray &bytes);
    unsigned char lrc() const;

    QByteArray m_bytes;
    QList<int> m_sectionSizes;
};

QList<int> EmptyPackageSizeList();

#endif // TXPACKAGE_H
