#ifndef PIXELREFERENCE_H
#define PIXELREFERENCE_H

#include <QImage>
#include <QString>

// Pictures kept in the source tree that what a widget paints must equal
// pixel for pixel: a change to the painting code that is to leave what the
// operator sees alone is held against the pictures taken before it.
//
// With HMI_WRITE_PIXEL_REFERENCES=1 in the environment, compare() writes the
// picture instead and reports that it did, so that a run which rewrote the
// pictures never passes for one that checked them.
class PixelReference
{
public:
    // `folder` holds the pictures, one PNG file per name.
    explicit PixelReference(const QString &folder);

    // Empty when `image` equals the picture `name`; else why it does not:
    // a missing picture, another size, or the first pixel that differs and
    // how many do.
    QString compare(const QString &name, const QImage &image) const;

    // The pixels of both as one format, alpha kept.
    static QImage comparable(const QImage &image);

private:
    QString m_folder;
    bool m_writing;
};

#endif // PIXELREFERENCE_H
