#ifndef STORAGEFAULT_H
#define STORAGEFAULT_H

#include <QMutex>
#include <QObject>
#include <QString>

#include <atomic>
#include <memory>

// What one owner (a data-log group, the alarm history, the screenshots, the
// settings) tells the operator when a storage refuses what it writes: one
// message-center entry, this object's, posted when a fault starts (owner,
// storage, cause), left as it is while the fault lasts and the refused
// writes are counted, and posted once more when the owner writes again,
// with the count of what was left out. A fault of another storage or cause
// is a new fault and is told again. Safe from any thread; what another
// thread tells reaches the message center through the application's
// event loop, in order.
class StorageFault : public QObject
{
    Q_OBJECT

public:
    // Full: no block left; NoInodes: blocks left, but no new file fits.
    enum Cause { Full, ReadOnly, Missing, WriteError, NoInodes };

    // `owner` names the owner ("Datalog group Oven"), `items` what it writes
    // ("samples"), `title` the message center's title for its entry.
    StorageFault(const QString &title, const QString &owner, const QString &items, QObject *parent = nullptr);
    // A fault that lasts at the end is logged with its count.
    ~StorageFault() override;

    void setOwner(const QString &owner);

    // A write to `storage` refused for `cause`; `leftOut` items were not
    // stored by it. `detail` says what failed, for the first message.
    void failed(const QString &storage, Cause cause, int leftOut = 1, const QString &detail = QString());
    // The same, the cause found from `error` (an errno value, 0 when not
    // known) and from the state of the storage that holds `path`.
    void failed(const QString &storage, const QString &path, int error, int leftOut = 1,
                const QString &detail = QString());
    // Items not stored while the fault lasts; nothing when none lasts.
    void leftOut(int items = 1);
    // A write went through: a fault that lasted ends and is told with what
    // it left out, or with `note` when the owner says what became of it.
    void resumed(const QString &note = QString());

    bool isActive() const;
    Cause cause() const;
    int leftOutCount() const;
    // The text of the entry as last posted; empty before the first fault.
    QString lastText() const;

    // The cause of a refused write: from `error` where it says (ENOSPC,
    // EROFS, ENOENT ...), else from the storage of `path` (missing, mounted
    // read-only, no free block).
    static Cause causeOf(const QString &path, int error);
    static QString describe(Cause cause);

private:
    void post(const QString &text);

    mutable QMutex m_mutex;
    const QString m_title;
    QString m_owner;
    const QString m_items;
    bool m_active = false;
    QString m_storage;
    Cause m_cause = WriteError;
    int m_leftOut = 0;
    QString m_lastText;
    // Posts handed to the application's thread and not made yet.
    std::shared_ptr<std::atomic<int>> m_queued = std::make_shared<std::atomic<int>>(0);
};

#endif // STORAGEFAULT_H
