#ifndef KGIFDISPLAY_H
#define KGIFDISPLAY_H

#include "kcontrolbaseobject.h"

#include <QBuffer>
#include <QByteArray>

class QLabel;
class QMovie;

// The compiled record of the animated picture.
struct armKGifDisplay
{
    int picType = 0;
    int picture = -1;  // pool byte array
    armKControlBaseObject base;
    int labelX = 0;
    int labelY = 0;
    int labelWidth = 0;
    int labelHeight = 0;
};
static_assert(sizeof(armKGifDisplay) == 128, "animated picture record size");
static_assert(offsetof(armKGifDisplay, base) == 8 && offsetof(armKGifDisplay, labelX) == 112,
              "animated picture record layout");

// Plays an animated picture in a child label, at its natural size,
// stretched to the widget or fitted into it. It runs while the widget is
// shown and enabled. Compiling stores the picture in the pool, first reduced
// by the image converter when it is shown smaller than its natural size.
class KGifDisplay : public KControlBaseObject
{
    Q_OBJECT
    Q_PROPERTY(PicType gifType READ getGifType WRITE setGifType)
    Q_PROPERTY(QString gifFileName READ getGifFile WRITE setGifFile STORED false)
    Q_PROPERTY(bool Simulate READ simulate WRITE setSimulate STORED false)

public:
    enum PicType { OriginalSize = 0, ObjectSize = 1, ScaleSize = 2 };
    Q_ENUM(PicType)

    explicit KGifDisplay(QWidget *parent = nullptr);
    ~KGifDisplay() override;

    void widgetStreamExport(KDataStream &stream) override;
    void widgetStreamImport(KDataStream &stream) override;
    // Compiles into the process-wide pool.
    void compileDataExport(KDataStream &stream) override;
    // Writes the record with the picture stored in `pool`.
    void compileRecord(KCompiledData *pool, KDataStream &stream);
    void initWidget(KDataStream &stream) override;

    QString getGifFile() const { return m_fileName; }
    void setGifFile(const QString &path);
    PicType getGifType() const { return m_type; }
    void setGifType(PicType type);
    bool simulate() const { return m_paused; }
    // Toggles the pause of a picture loaded from a file, whatever the value.
    void setSimulate(bool);

    void setMovieStart(bool run);
    bool movieStart() const;

    QByteArray pictureBytes() const { return m_picture; }
    QMovie *movie() const { return m_movie; }
    QLabel *label() const { return m_label; }
    // The size of the picture's frames, measured on a movie of its own.
    QSize naturalSize() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void setByteArray();
    void resizeGif(bool painting);
    void setScaledSize(const QSize &size);
    QSize fittedSize() const;

    PicType m_type = OriginalSize;
    QString m_fileName;
    QByteArray m_picture;
    QMovie *m_movie;
    QLabel *m_label;
    QBuffer *m_buffer;
    int m_pendingPicture = -1;
    bool m_paused = false;
    QSize m_naturalSize{-1, -1};
    bool m_firstPaint = false;
    bool m_wasRunning = false;
};

#endif // KGIFDISPLAY_H
