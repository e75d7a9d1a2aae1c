#ifndef KEYWORDADDRESS_H
#define KEYWORDADDRESS_H

#include <QByteArray>
#include <QString>

#include <initializer_list>

// The address form of drivers that expose byte buffers instead of a PLC
// address space: a keyword found anywhere in the text (case-sensitive, the
// first of the driver's keywords that occurs wins) and a decimal index,
// the text with every occurrence of the keyword removed (0 when that is not
// a number).
struct KeywordAddress
{
    // Index into the keyword list; -1 when the text holds none of them.
    int keyword = -1;
    int index = 0;

    bool isValid() const { return keyword >= 0; }
};

KeywordAddress findKeywordAddress(const QString &text, std::initializer_list<const char *> keywords);

// Puts `bytes` into `buffer` from `offset` on; false, the buffer untouched,
// when they do not all fit within its size: a buffer of fixed size never
// grows through an address.
bool replaceInBuffer(QByteArray &buffer, int offset, const QByteArray &bytes);

#endif // KEYWORDADDRESS_H
