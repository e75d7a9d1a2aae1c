#ifndef INPUTTEXTCODEC_H
#define INPUTTEXTCODEC_H

#include <QByteArray>
#include <QString>

// Texts of text tags as the text input display reads and writes them. The
// encoding goes by name: "ASCII" takes one character per byte, a codec
// name ("UTF-8", "Big5", "GBK", "Shift_JIS", ...) decodes through a codec
// object of its own, and any other name (such as "QR code") through the
// local 8-bit codec. Nothing here changes a process-wide codec.
namespace InputTextCodec {

// The received bytes up to the first zero byte, decoded.
QString decode(const QByteArray &bytes, const QString &encoding);
// Exactly `length` bytes for a tag: the encoded text, cut or padded with
// zero bytes. "ASCII" and names without a codec write one byte per
// character (its Latin-1 form).
QByteArray encode(const QString &text, const QString &encoding, int length);

} // namespace InputTextCodec

#endif // INPUTTEXTCODEC_H
