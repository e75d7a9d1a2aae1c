#ifndef DISKFINDER_H
#define DISKFINDER_H

#include <QString>
#include <QTextStream>

// Finds the panel among the machine's block devices: the disk whose
// vendor and model words (sysfs "device/vendor" and "device/model") are the
// panel's, and on it the volume whose first sectors hold the mailbox. Both
// are looked for below the root folder.
class DiskFinder
{
public:
    static const char vendorWord[];
    static const char productWord[];
    // As many disks as the scan looks at.
    static constexpr int maxDisks = 32;

    explicit DiskFinder(QTextStream &out);

    // Scans, prints what it sees, and answers whether a panel was found.
    bool find();
    // The volume's device node ("/dev/sdz1") below the root folder.
    QString volumePath() const { return m_volumePath; }

private:
    bool isPanel(const QString &blockFolder);
    QString volumeOf(const QString &disk) const;

    QTextStream &m_out;
    QString m_volumePath;
};

#endif // DISKFINDER_H
