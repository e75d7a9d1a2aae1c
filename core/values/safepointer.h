#ifndef SAFEPOINTER_H
#define SAFEPOINTER_H

#include <QObject>
#include <QPointer>

// Holds a QObject it does not own and forgets it when the object is
// destroyed, so the holder never reaches a deleted object.
class SafePointer : public QObject
{
    Q_OBJECT

public:
    explicit SafePointer(QObject *parent = nullptr);
    ~SafePointer() override;

    void setPointer(QObject *p);
    QObject *pointer() const { return m_pointer.data(); }
    bool isNull() const { return m_pointer.isNull(); }

protected slots:
    void slotObjectDeleted();

private:
    void stopWatching();

    // A QPointer as well as the destroyed() connection: it also clears at
    // once when the object dies in another thread.
    QPointer<QObject> m_pointer;
};

#endif // SAFEPOINTER_H
