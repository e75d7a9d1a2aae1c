#ifndef NONVOLATILEMEMORY_H
#define NONVOLATILEMEMORY_H

#include <QByteArray>
#include <QString>
#include <QVector>

#include <atomic>
#include <functional>

class PFram;

// The "$" words of internal memory. Normally words 0 to 2047 lie in the
// FRAM at bytes 300 to 4395 (the rest of the chip belongs to the settings
// store and the data logger) and word n from 2048 on at byte 2(n - 2048)
// of the file "fram_internal". In file mode every word n lies at byte 2n
// of that file. A block that runs past word 2047 is split at the
// boundary, so nothing beyond FRAM byte 4395 is ever touched.
//
// Every access holds the lock of the file (WordFileBlock::Lock), which
// stands for the whole area: users of these words in other copies of this
// code (the internal-memory driver plug-in) and in other processes never
// come between the read and the write of a modify.
class NonVolatileMemory
{
public:
    static constexpr int FramBase = 300;
    static constexpr qint64 FileSize = 2097150;

    // `fram` is not owned; null takes PFram::instance() on first use.
    explicit NonVolatileMemory(PFram *fram = nullptr);

    // Makes the file in the internal-memory folder when missing; the path
    // is fixed by the first call.
    void init();
    QString filePath() const { return m_filePath; }

    void setFileMode(bool on) { m_fileMode = on; }
    bool isFileMode() const { return m_fileMode; }

    // `size` bytes from word `word`; false when any part is outside the
    // range, the FRAM or the file, or failed.
    bool read(int word, int size, QByteArray &out);
    bool write(int word, const QByteArray &data);
    // Hands the `size` bytes from word `word` to `change` and stores them
    // back, with no other user of the area in between.
    bool modify(int word, int size, const std::function<void(QByteArray &)> &change);

private:
    struct Span
    {
        bool inFram;
        int word;   // of the FRAM area or of the file
        int from;   // index in the caller's bytes
        int size;
    };
    QVector<Span> spans(int word, int size) const;
    bool readSpans(int word, int size, QByteArray &out);
    bool writeSpans(int word, const QByteArray &data);
    PFram *fram();

    PFram *m_fram;
    QString m_filePath;
    std::atomic<bool> m_fileMode{false};
};

#endif // NONVOLATILEMEMORY_H
