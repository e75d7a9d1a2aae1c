#ifndef USEROFITSOWN_H
#define USEROFITSOWN_H

#include <QFileDevice>
#include <QList>
#include <QString>
#include <QStringList>

// A user of its own for a test's children, with `folder` (and the test's
// own folders above it) open to that user while the object lives: a limit
// of processes or threads binds no one who may exceed it, as root may.
// The folders' owner and modes come back when it goes.
class UserOfItsOwn
{
public:
    explicit UserOfItsOwn(const QString &folder);
    ~UserOfItsOwn();
    UserOfItsOwn(const UserOfItsOwn &) = delete;
    UserOfItsOwn &operator=(const UserOfItsOwn &) = delete;

    // The arguments of setpriv that run a child as that user; empty when
    // the test runs as such a user already.
    QStringList command() const { return m_command; }

private:
    struct OpenedFolder
    {
        QString path;
        QFileDevice::Permissions before;
    };

    QString m_folder;
    uint m_owner = 0;
    uint m_group = 0;
    QList<OpenedFolder> m_opened;
    QStringList m_command;
};

#endif // USEROFITSOWN_H
