#ifndef FILEMAPPINGMEMORY_H
#define FILEMAPPINGMEMORY_H

#include "communicatorcommand.h"

#include <QMutex>
#include <QString>

// The file behind the "FM:" words of internal memory: one plain file of
// 16-bit words (word n at bytes 2n, 2n + 1) in the internal-memory folder,
// exchangeable at run time. A small settings file keeps the name of the
// current file across restarts. The reads and writes themselves are
// internal memory's; this class chooses the file and bounds accesses.
class FileMappingMemory
{
public:
    static constexpr int MinimumNewFileSize = 1048;
    static constexpr int DefaultFileSize = 2097150;
    static constexpr int SettingsFileSize = 100;
    // Files shorter than this are never read or written.
    static constexpr int MinimumUsableSize = 64;

    // <application folder>/reserve/InternalMemory, made when missing.
    static QString getInternalMemoryPath();
    static QString getFileMappingPathAndConstructSettingFile();
    static QString getFileMappingPathAndConstructDefaultFile();

    // The word number of "fm:n" (any case); -1 for any other text.
    static int offset(const CommunicatorCommand &command);

    // Chooses the file named in the settings file, else the default file.
    void init();
    // Makes `name`, a plain file name in the folder, the current file;
    // creates it when missing and creation is allowed.
    bool changeFile(const QString &name);
    // A file is chosen and exists.
    bool isValid() const;
    // Whether `size` bytes from word `word` lie inside a usable file.
    bool checkOffset(int word, int size) const;

    QString filePath() const { return getInternalMemoryPath(); }
    QString fileName() const;
    QString fullFileName() const;
    void checkInitFiles();

    void setDefaultNewFileSize(int size);
    int defaultNewFileSize() const { return m_newFileSize; }
    void setCreateNewFile(bool allowed) { m_createAllowed = allowed; }

private:
    mutable QMutex m_mutex;
    QString m_fileName;
    QString m_fullFileName;
    int m_newFileSize = MinimumNewFileSize;
    bool m_createAllowed = false;
};

#endif // FILEMAPPINGMEMORY_H
