#include "filemappingmemory.h"
#include "internalmemoryaddress.h"

#include "apppaths.h"
#include "kglobalnames.h"
#include "kglobalpath.h"
#include "kmessagecenter.h"
#include "storagesync.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QSettings>

namespace {

// A file of memory words with every block given (made of `size` zeros
// when missing), so that a full storage cannot refuse a word later;
// false, told, when the storage cannot hold it.
bool makeMemoryFile(const QString &path, qint64 size)
{
    // A folder that could not be made at first use is told with its cause.
    const StorageResult made = makeWholeFileInFolder(path, size);
    if (!made.ok) {
        qDebug() << "getFileMappingPathAndConstructNessaryFile resize ret" << false;
        KHost::postMessage(nullptr, QObject::tr("Storage"),
                           QObject::tr("The internal memory file %1 cannot be stored: %2")
                               .arg(QDir::toNativeSeparators(path), made.reason));
    }
    return made.ok;
}

// Makes a missing file of `size` zero bytes; the path either way.
QString constructFile(const QString &name, qint64 size)
{
    const QString path = FileMappingMemory::getInternalMemoryPath() + QDir::separator() + name;
    if (!QFile::exists(path))
        qDebug() << "Create file mapping memory setting file";
    makeMemoryFile(path, size);
    return path;
}

} // namespace

QString FileMappingMemory::getInternalMemoryPath()
{
    const QString path = AppPaths::filePath(RESERVE_PATH + QLatin1Char('/') + FRAM_INTERNAL_MEM_PATH);
    QDir().mkpath(path);
    return QFileInfo(path).absoluteFilePath();
}

QString FileMappingMemory::getFileMappingPathAndConstructSettingFile()
{
    return constructFile(DEFAULT_SETTING_FILE_NAME, SettingsFileSize);
}

QString FileMappingMemory::getFileMappingPathAndConstructDefaultFile()
{
    return constructFile(DEFAULT_MAPPING_FILE_NAME, DefaultFileSize);
}

int FileMappingMemory::offset(const CommunicatorCommand &command)
{
    const QString &address = command.address;
    if (address.size() < 4 || !address.startsWith(QLatin1String("fm:"), Qt::CaseInsensitive))
        return -1;
    return InternalMemoryAddress::leadingNumber(address, 3);
}

void FileMappingMemory::checkInitFiles()
{
    getFileMappingPathAndConstructSettingFile();
    getFileMappingPathAndConstructDefaultFile();
}

void FileMappingMemory::init()
{
    checkInitFiles();
    QSettings settings(getFileMappingPathAndConstructSettingFile(), QSettings::IniFormat);
    const QString name = settings.value(SETTING_FILE_NAME).toString();
    changeFile(name.isEmpty() ? DEFAULT_MAPPING_FILE_NAME : name);
}

bool FileMappingMemory::changeFile(const QString &name)
{
    QMutexLocker locker(&m_mutex);
    // Tags may name the file: it must stay a plain name in the folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")
        || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return false;
    const QString path = getInternalMemoryPath() + QDir::separator() + name;
    if (!QFile::exists(path)) {
        if (!m_createAllowed || !makeMemoryFile(path, m_newFileSize))
            return false;
    }
    m_fileName = name;
    m_fullFileName = path;
    QSettings settings(getFileMappingPathAndConstructSettingFile(), QSettings::IniFormat);
    settings.setValue(SETTING_FILE_NAME, name);
    settings.sync();
    return true;
}

bool FileMappingMemory::isValid() const
{
    const QString path = fullFileName();
    return !path.isEmpty() && QFile::exists(path);
}

bool FileMappingMemory::checkOffset(int word, int size) const
{
    if (!isValid() || word < 0 || size < 0)
        return false;
    const qint64 fileSize = QFileInfo(fullFileName()).size();
    return fileSize >= 2 * qint64(word) + size && fileSize >= MinimumUsableSize;
}

QString FileMappingMemory::fileName() const
{
    QMutexLocker locker(&m_mutex);
    return m_fileName;
}

QString FileMappingMemory::fullFileName() const
{
    QMutexLocker locker(&m_mutex);
    return m_fullFileName;
}

void FileMappingMemory::setDefaultNewFileSize(int size)
{
    m_newFileSize = qMax(size, MinimumNewFileSize);
}
