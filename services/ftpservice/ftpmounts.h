#ifndef FTPMOUNTS_H
#define FTPMOUNTS_H

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// The mounts the FTP service makes onto its "/ftp" tree, through the
// command runner: a target gets a mount only where nothing is mounted yet,
// and every mount made is kept until it is taken down, so that the tree
// built again and again holds one mount a folder and none is left behind.
class FtpMounts
{
public:
    struct Mount
    {
        QString target;
        QString source;
        // Before the source, such as "--bind".
        QStringList options;
        // The mode the source is given before it is bound ("770"); none
        // when empty.
        QString sourceMode;
    };

    // Takes down the mounts made whose target is not wanted or is wanted
    // from another source, then mounts each wanted one, in order, where
    // nothing is mounted yet.
    void arrange(const QList<Mount> &wanted);
    // Takes down every mount made.
    void takeDownAll();
    // The targets of the mounts made, in order.
    QStringList targets() const { return m_made.keys(); }

private:
    void mount(const Mount &mount);
    // False when the mount is still there.
    static bool takeDown(const QString &target);

    // Target -> the source mounted there.
    QMap<QString, QString> m_made;
};

#endif // FTPMOUNTS_H
