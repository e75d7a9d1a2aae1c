#ifndef PANELROOT_H
#define PANELROOT_H

#include "scopedrootfolder.h"

#include <QTemporaryDir>

#include <memory>

// A root folder with block devices laid out as the kernel shows them:
// "sys/block/<disk>/device/vendor" and "model", partitions as
// "sys/block/<disk>/<partition>/partition", and each volume a plain file
// "dev/<name>" of zeros. The root is in force while the object lives.
class PanelRoot
{
public:
    static constexpr qint64 defaultVolumeSize = 4096 + 2 * 1048576;

    PanelRoot();

    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }
    QString devicePath(const QString &name) const;

    void addDisk(const QString &disk, const QByteArray &vendor, const QByteArray &model, bool withVolume = true);
    void addPartition(const QString &disk, const QString &partition, int number);
    void addVolume(const QString &name, qint64 size = defaultVolumeSize);
    // The panel as the tool looks for it, on "sdz".
    void addPanel() { addDisk(QStringLiteral("sdz"), "QUENITH ", "rav-iriz-0319   "); }

private:
    static void writeFile(const QString &path, const QByteArray &bytes);

    QTemporaryDir m_dir;
    std::unique_ptr<ScopedRootFolder> m_root;
};

#endif // PANELROOT_H
