#ifndef TEMPAPPDIR_H
#define TEMPAPPDIR_H

#include <QString>
#include <QTemporaryDir>

// A fresh application folder for one test: AppPaths points at it while
// the object lives and the folder is removed afterwards.
class TempAppDir
{
public:
    TempAppDir();
    ~TempAppDir();

    TempAppDir(const TempAppDir &) = delete;
    TempAppDir &operator=(const TempAppDir &) = delete;

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &relative) const { return m_dir.filePath(relative); }

    // Creates a folder below the application folder and returns its path.
    QString mkpath(const QString &relative) const;
    // Writes a file below the application folder, creating its folders.
    bool writeFile(const QString &relative, const QByteArray &content) const;

private:
    QTemporaryDir m_dir;
};

#endif // TEMPAPPDIR_H
