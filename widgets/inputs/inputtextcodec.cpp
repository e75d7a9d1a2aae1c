/*
 * Converts between a tag's raw bytes and text, with both directions finding their codec through
 * one lookup.
 */
#include "inputtextcodec.h"

#include <QTextCodec>

namespace InputTextCodec {

namespace {

QTextCodec *namedCodec(const QString &encoding)
{
    if (encoding == QLatin1String("ASCII"))
        return nullptr;
    return QTextCodec::codecForName(encoding.toLatin1());
}

} // namespace

QString decode(const QByteArray &bytes, const QString &encoding)
{
    const int end = bytes.indexOf('\0');
    const QByteArray text = end < 0 ? bytes : bytes.left(end);
    // Tested before the lookup because namedCodec also returns null for a name without a codec,
    // which is decoded differently.
    if (encoding == QLatin1String("ASCII"))
        return QString::fromLatin1(text);
    if (QTextCodec *codec = namedCodec(encoding))
        return codec->toUnicode(text);
    return QString::fromLocal8Bit(text);
}

QByteArray encode(const QString &text, const QString &encoding, int length)
{
    QTextCodec *codec = namedCodec(encoding);
    QByteArray bytes = codec ? codec->fromUnicode(text) : text.toLatin1();
    // Length 4 cuts "ABCDE" to "ABCD" and pads "AB" with two zero bytes; a negative length counts
    // as zero.
    bytes = bytes.left(qMax(0, length));
    bytes.append(QByteArray(qMax(0, length) - bytes.size(), '\0'));
    return bytes;
}

} // namespace InputTextCodec
