#ifndef WORDFILEBLOCK_H
#define WORDFILEBLOCK_H

#include <QByteArray>
#include <QString>

// Block access to a file of 16-bit words (word n at byte 2n), opened and
// closed per access. Neither grows the file: a block that does not lie
// wholly inside it fails.
namespace WordFileBlock {

bool readFileBlock(const QString &path, int word, int size, QByteArray &out);
bool writeFileBlock(const QString &path, int word, const QByteArray &data);

} // namespace WordFileBlock

#endif // WORDFILEBLOCK_H
