#ifndef IMAGECOLLECTION_H
#define IMAGECOLLECTION_H

#include "kbrush.h"

#include <QByteArray>
#include <QIcon>
#include <QImage>
#include <QMap>
#include <QPixmap>

class ImageCollectionData;

// The process-wide pool of pictures, brushes and byte arrays under integer
// indexes, so that streams and compiled files carry an index instead of the
// value. In the editor the items live in memory, grouped in nested
// collections; on the panel (application property "wxr_env") they are read on
// demand from the compiled image file "pixmap". GUI thread only.
class ImageCollection
{
public:
    static void newCollection();
    static void endCollection();
    // A blocked pool hands out no index (-1); a new pool starts blocked.
    static void blockCollection(bool blocked);

    // Pools the item and returns its index; -1 while blocked or for a null item.
    static int getPixmapIndex(QPixmap &pixmap);
    static int getImageIndex(QImage &image);
    static int getIconIndex(QIcon &icon);
    static int getByteArrayIndex(QByteArray &data);
    static int getKBrushIndex(KBrush &brush);

    // The item under the index, or an empty item.
    static QPixmap getIndexedPixmap(int index);
    static QImage getIndexedImage(int index);
    static QIcon getIndexedIcon(int index);
    static QByteArray getIndexedByteArray(int index);
    static KBrush getIndexedKBrush(int index);

    // The item under the index, read from the compiled image file.
    static QPixmap getIndexedPixmapRuntime(int index);
    static QImage getIndexedImageRuntime(int index);
    static QIcon getIndexedIconRuntime(int index);
    static QByteArray getIndexedByteArrayRuntime(int index);
    static KBrush getIndexedKBrushRuntime(int index);

    // Stores the item under an index of the caller's choosing.
    static void addQPixmap(int index, QPixmap &pixmap);
    static void addQIcon(int index, QIcon &icon);
    static void addQByteArray(int index, QByteArray &data);
    static void addKBrush(int index, KBrush &brush);

    static QMap<int, QPixmap> getCollectionPixmap();
    static QMap<int, QImage> getCollectionImage();
    static QMap<int, QIcon> getCollectionIcon();
    static QMap<int, QByteArray> getCollectionByteArray();
    static QMap<int, KBrush> getCollectionKBrush();

    static void setCurrentPixmapCollection(QMap<int, QPixmap> &collection);
    static void setCurrentImageCollection(QMap<int, QImage> &collection);
    static void setCurrentIconCollection(QMap<int, QIcon> &collection);
    static void setCurrentByteArrayCollection(QMap<int, QByteArray> &collection);
    static void setCurrentKBrushCollection(QMap<int, KBrush> &collection);

    // Recording of the indexes read, to prune the items no longer used.
    static void beginReferenceIndex();
    static void endReferenceIndex();
    static void removeUnreferencedIndex();

    // Maps the whole compiled image file into memory; true on success.
    static bool initCache();
    // Absolute file position of an item's record in the compiled image file; 0 = none.
    static quint32 getOffsetByIndex(int index);

    // Forgets the pool and everything read from the compiled image file, so
    // that a host (or a test) can start over with another project.
    static void drop();

private:
    ImageCollection();
    ~ImageCollection();
    static ImageCollectionData *data();

    ImageCollectionData *m_data;
};

#endif // IMAGECOLLECTION_H
