#ifndef IMAGECOMPILER_H
#define IMAGECOMPILER_H

#include <QByteArray>
#include <QHash>

class KBrush;
class KDataStream;
class QIcon;
class QImage;
class QPixmap;

// Writer of the compiled image file "pixmap": the stream version, a file head,
// the table of item index to record offset, then the records back to back,
// each a length in machine byte order and its payload. Items are collected in
// memory until save() writes the whole file.
class ImageCompiler
{
public:
    ImageCompiler() = default;

    // Each appends one record; a later record under the same index replaces
    // the table entry, the earlier record stays in the data area. Always 0.
    int addItem(unsigned int index, const QByteArray &data);
    int addItem(unsigned int index, const QPixmap &pixmap);
    int addItem(unsigned int index, const QImage &image);
    int addItem(unsigned int index, const QIcon &icon);
    int addItem(unsigned int index, const KBrush &brush);

    bool save();
    // Checks the head of the saved file and reports the size of its table.
    bool load();
    // Writes one record's payload to "loadbyIndex_<index>.png" in the current
    // folder, for inspection.
    bool load(int index);

private:
    void appendRecord(unsigned int index, const QByteArray &payload);

    QHash<unsigned int, unsigned int> m_indexTable;
    QByteArray m_data;
    int m_nextOffset = 0;
};

// The compiler itself has no stream form: these write and read nothing.
KDataStream &operator<<(KDataStream &s, const ImageCompiler &compiler);
KDataStream &operator>>(KDataStream &s, ImageCompiler &compiler);

#endif // IMAGECOMPILER_H
