#ifndef SINGLEINSTANCE_H
#define SINGLEINSTANCE_H

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <memory>

// One simulator shell per user and program path: the first instance holds
// a lock file in the temporary folder and listens on a local socket of the
// same name, through which a later instance asks it to come to the front.
// A lock left by an instance that died is taken over.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(const QString &programPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // The name of the lock and the socket: the user and the program path.
    static QString keyFor(const QString &programPath);

    // Whether another instance runs; the first call takes the lock when
    // none does, and tells the one that runs that it was started again.
    bool isRunning();

signals:
    // A later instance was started while this one runs.
    void startedAgain();

private:
    void acceptLaterInstance();

    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer m_server;
    bool m_decided = false;
    bool m_running = false;
};

#endif // SINGLEINSTANCE_H
