#ifndef KCOMPILEDDATA_H
#define KCOMPILEDDATA_H

#include "kbrush.h"
#include "kpen.h"

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QIcon>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QString>

#include <memory>

class KDataStream;
class KIcon;

// Where the pool keeps its objects. Texts, pens, fonts and colours travel in
// the pool stream; brushes, pixmaps, icons and byte arrays lie in the image
// collection under their index plus 30000, 20000, 40000 and 10000.
class KCompiledDataPrivateInterface
{
public:
    virtual ~KCompiledDataPrivateInterface() = default;

    // The index of an equal object, -1 when there is none.
    virtual int getIndex(const QString &text) const = 0;
    virtual int getIndex(const KBrush &brush) const = 0;
    virtual int getIndex(const KPen &pen) const = 0;
    virtual int getIndex(const QIcon &icon, int width, int height) const = 0;
    virtual int getIndex(const QFont &font) const = 0;
    virtual int getIndex(const QPixmap &pixmap) const = 0;
    virtual int getIndex(const QByteArray &data) const = 0;
    virtual int getIndex(const QColor &color) const = 0;

    // The index of an equal object, adding it first when there is none.
    virtual int addObject(const QString &text) = 0;
    virtual int addObject(const KBrush &brush) = 0;
    virtual int addObject(const KPen &pen) = 0;
    virtual int addObject(const QIcon &icon, int width, int height) = 0;
    virtual int addObject(const QFont &font) = 0;
    virtual int addObject(const QPixmap &pixmap) = 0;
    virtual int addObject(const QByteArray &data) = 0;
    virtual int addObject(const QColor &color) = 0;

    // The stream-carried objects under an index; a default object for an
    // index the storage does not hold.
    virtual QString text(int index) const = 0;
    virtual KPen pen(int index) const = 0;
    virtual QFont font(int index) const = 0;
    virtual QColor color(int index) const = 0;

    virtual void compileStreamExport(KDataStream &stream) = 0;
    virtual void compileStreamImport(KDataStream &stream) = 0;
};

// The project compiler's storage: hands out indices, one sequence per kind
// in the order of first addition, and writes the pool stream.
class KCompiledDataPrivate : public KCompiledDataPrivateInterface
{
public:
    int getIndex(const QString &text) const override;
    int getIndex(const KBrush &brush) const override;
    int getIndex(const KPen &pen) const override;
    int getIndex(const QIcon &icon, int width, int height) const override;
    int getIndex(const QFont &font) const override;
    int getIndex(const QPixmap &pixmap) const override;
    int getIndex(const QByteArray &data) const override;
    int getIndex(const QColor &color) const override;

    int addObject(const QString &text) override;
    int addObject(const KBrush &brush) override;
    int addObject(const KPen &pen) override;
    int addObject(const QIcon &icon, int width, int height) override;
    int addObject(const QFont &font) override;
    int addObject(const QPixmap &pixmap) override;
    int addObject(const QByteArray &data) override;
    int addObject(const QColor &color) override;

    QString text(int index) const override;
    KPen pen(int index) const override;
    QFont font(int index) const override;
    QColor color(int index) const override;

    // Writes texts, pens, fonts and colours, each as a count and the objects
    // in index order. Fonts are first given the pixel size this machine
    // resolves for them, so the panel shows the same pixels at any resolution.
    void compileStreamExport(KDataStream &stream) override;
    // The compiler never reads a pool.
    void compileStreamImport(KDataStream &) override {}

    // The text list in its kept (sorted) order, for checks.
    QStringList sortedTexts() const;

private:
    struct IconEntry
    {
        int index;
        QIcon rendered;
        QImage image;
        int width;
        int height;
    };

    template<typename T>
    using Entries = QList<QPair<int, T>>;

    // Texts are kept sorted; the position where `text` is or would go.
    int textPosition(const QString &text) const;
    bool iconMatches(const IconEntry &entry, const QIcon &rendered, int width, int height) const;

    Entries<QString> m_texts;
    int m_nextText = 0;
    Entries<KBrush> m_brushes;
    int m_nextBrush = 0;
    Entries<KPen> m_pens;
    int m_nextPen = 0;
    QList<IconEntry> m_icons;
    int m_nextIcon = 0;
    Entries<QFont> m_fonts;
    int m_nextFont = 0;
    Entries<QImage> m_pixmaps;
    int m_nextPixmap = 0;
    Entries<QByteArray> m_byteArrays;
    int m_nextByteArray = 0;
    Entries<QColor> m_colors;
    int m_nextColor = 0;
};

// The panel's storage: the four lists read from the pool stream, list
// position being the index. It hands out no indices.
class KCompiledDataPrivateRuntime : public KCompiledDataPrivateInterface
{
public:
    int getIndex(const QString &) const override { return -1; }
    int getIndex(const KBrush &) const override { return -1; }
    int getIndex(const KPen &) const override { return -1; }
    int getIndex(const QIcon &, int, int) const override { return -1; }
    int getIndex(const QFont &) const override { return -1; }
    int getIndex(const QPixmap &) const override { return -1; }
    int getIndex(const QByteArray &) const override { return -1; }
    int getIndex(const QColor &) const override { return -1; }

    // A record compiled against the panel's pool would point at nothing:
    // every add is refused with -1 and a warning.
    int addObject(const QString &) override { return refuseAdd(); }
    int addObject(const KBrush &) override { return refuseAdd(); }
    int addObject(const KPen &) override { return refuseAdd(); }
    int addObject(const QIcon &, int, int) override { return refuseAdd(); }
    int addObject(const QFont &) override { return refuseAdd(); }
    int addObject(const QPixmap &) override { return refuseAdd(); }
    int addObject(const QByteArray &) override { return refuseAdd(); }
    int addObject(const QColor &) override { return refuseAdd(); }

    QString text(int index) const override { return m_texts.value(index); }
    KPen pen(int index) const override { return m_pens.value(index); }
    QFont font(int index) const override { return m_fonts.value(index); }
    QColor color(int index) const override { return m_colors.value(index); }

    void compileStreamExport(KDataStream &) override {}
    // Replaces the four lists; a section cut short keeps what was read.
    void compileStreamImport(KDataStream &stream) override;

private:
    static int refuseAdd();

    QList<QString> m_texts;
    QList<KPen> m_pens;
    QList<QFont> m_fonts;
    QList<QColor> m_colors;
};

// The pool of objects that compiled widget records name by index. The panel
// uses the process-wide instance, which reads the pool stream; the project
// compiler makes its own pool with the compile storage and writes it.
// Getters answer a default object for an index the pool does not hold.
// GUI thread only.
class KCompiledData
{
public:
    enum Storage { RuntimeStorage, CompileStorage };

    explicit KCompiledData(Storage storage);
    ~KCompiledData();

    KCompiledData(const KCompiledData &) = delete;
    KCompiledData &operator=(const KCompiledData &) = delete;

    // The panel's pool, with the runtime storage; never destroyed. While a
    // project compiler has set its own pool, that one: controls compile
    // into it (the panel's pool refuses new objects).
    static KCompiledData *getInstance();
    // Installs a pool of the compile storage (not owned); null removes it.
    static void setCompileInstance(KCompiledData *pool);

    Storage storage() const { return m_storage; }

    int getObjId(const QString &text);
    int getObjId(const KBrush &brush);
    int getObjId(const KPen &pen);
    int getObjId(const QIcon &icon, int width, int height);
    int getObjId(const QFont &font);
    int getObjId(const QByteArray &data);
    int getObjId(const QColor &color);
    int getObjId(const QPixmap &pixmap);

    QString getString(int index) const;
    KPen getKPen(int index) const;
    QFont getQFont(int index) const;
    QColor getQColor(int index) const;
    KBrush getKBrush(int index) const;
    QPixmap getQPixmap(int index) const;
    QIcon getQIcon(int index) const;
    QByteArray getQByteArray(int index) const;

    void streamExport(KDataStream &stream);
    void streamImport(KDataStream &stream);

    // The icon rendered for a size; scalable icons and resource icons are
    // cached until clear().
    static QIcon getIcon(const QIcon &icon, int width, int height);
    static QIcon getIcon(const KIcon &icon, int width, int height);
    static void clear();

    // The image collection keys of the kinds kept there, and how many
    // indices each range holds.
    enum CollectionKey {
        ByteArrayKey = 10000,
        PixmapKey = 20000,
        BrushKey = 30000,
        IconKey = 40000,
        KeyRange = 10000
    };

private:
    Storage m_storage;
    std::unique_ptr<KCompiledDataPrivateInterface> d;
};

#endif // KCOMPILEDDATA_H
