#ifndef WORKTAGACCESS_H
#define WORKTAGACCESS_H

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

class CommunicatorInterface;

// How the REST and MQTT works read and write tags: through the
// communicator of the tag's link, with the tag database's conversions.
// Reads answer from the link's cache when it holds the tag, else from the
// device; writes are handed to the link and not awaited. Any thread may
// use it once the links are set.
class WorkTagAccess
{
public:
    WorkTagAccess() = default;
    explicit WorkTagAccess(const QHash<int, CommunicatorInterface *> &links)
        : m_links(links)
    {
    }

    const QHash<int, CommunicatorInterface *> &links() const { return m_links; }

    // The tag's bytes; `ok` is false when the tag has no link or command or
    // the answer is empty.
    QByteArray read(int tagId, bool &ok) const;
    // The bytes up to the first zero byte, as ASCII text.
    QString text(int tagId, bool &ok) const;
    // Whether the tag has a link and a command to reach it by.
    bool reaches(int tagId) const;
    // False when the tag has no link or command.
    bool write(int tagId, const QByteArray &bytes) const;
    // The value converted to the tag's bytes first.
    bool writeValue(int tagId, const QVariant &value) const;

private:
    CommunicatorInterface *linkOf(int tagId, class CommunicatorCommand &command) const;

    QHash<int, CommunicatorInterface *> m_links;
};

#endif // WORKTAGACCESS_H
