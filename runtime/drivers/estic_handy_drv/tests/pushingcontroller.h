#ifndef PUSHINGCONTROLLER_H
#define PUSHINGCONTROLLER_H

#include "ptypair.h"

#include <QByteArray>
#include <QString>

// The controller's end of a socat pty pair, played by the test itself:
// it pushes bytes and takes the panel's answers. The panel's channel opens
// linePath().
class PushingController
{
public:
    PushingController() = default;
    ~PushingController();

    PushingController(const PushingController &) = delete;
    PushingController &operator=(const PushingController &) = delete;

    bool start();
    QString lastError() const { return m_lastError; }
    QString linePath() const { return m_pair.masterSide(); }

    bool push(const QByteArray &bytes);
    // What the panel answers until `count` bytes came or none came for `quietMs`.
    QByteArray answers(int count = 1, int quietMs = 3000);

private:
    PtyPair m_pair;
    int m_fd = -1;
    QString m_lastError;
};

#endif // PUSHINGCONTROLLER_H
