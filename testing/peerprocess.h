#ifndef PEERPROCESS_H
#define PEERPROCESS_H

#include <QByteArray>
#include <QProcess>
#include <QRegularExpression>
#include <QRegularExpressionMatch>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <memory>

class HeldPort;
class QElapsedTimer;

// An outside program a test talks to (a Modbus slave, socat, a pymodbus
// script) running on 127.0.0.1 for the life of this object.
//
// start() waits until the program is ready:
//  - when setReadyLine() was called: until a line on the chosen channel
//    matches the pattern (readyMatch() keeps the captures);
//  - otherwise, when an argument contains "{port}": the placeholder is
//    replaced by a port this object holds for its whole life (see
//    HeldPort: the program must bind it with SO_REUSEADDR) and start()
//    waits until that port accepts a connection;
//  - otherwise: as soon as the program runs.
// The program never outlives this object, nor the thread that started it
// (even if the test crashes). A program meant to end by itself (a one-shot
// master) may be given a maximum lifetime too, after which it is ended once
// the event loop runs (waitUntil() runs it); a server or line a test talks
// to has none, so that however slow a loaded machine makes the test, its
// peer is there until the test is done with it. It is ended by its process
// id: SIGTERM, then SIGKILL after a grace period.
class PeerProcess
{
public:
    PeerProcess(const QString &program, const QStringList &arguments);
    ~PeerProcess();

    PeerProcess(const PeerProcess &) = delete;
    PeerProcess &operator=(const PeerProcess &) = delete;

    // What a program (a one-shot master such as mbpoll) wrote on its
    // standard output once it ended, within `maxLifetimeMs`; the reason
    // when it could not start.
    static QString outputOf(const QString &program, const QStringList &arguments, int maxLifetimeMs = 20000);

    void setReadyLine(const QRegularExpression &pattern,
                      QProcess::ProcessChannel channel = QProcess::StandardOutput);
    void setStartTimeout(int milliseconds) { m_startTimeoutMs = milliseconds; }
    // For a program the test waits to end by itself: it is ended after
    // `milliseconds` if it has not.
    void setMaxLifetime(int milliseconds) { m_maxLifetimeMs = milliseconds; }

    // Starts the program and waits until it is ready. On failure the
    // program is ended and lastError() says why.
    bool start();
    void stop();

    bool isRunning() const;
    qint64 pid() const;
    // The port that replaced "{port}", 0 if the arguments had none.
    quint16 port() const;
    QStringList arguments() const { return m_arguments; }
    QRegularExpressionMatch readyMatch() const { return m_readyMatch; }
    // Everything the program wrote on the channel so far.
    QByteArray output(QProcess::ProcessChannel channel);
    QString lastError() const { return m_lastError; }
    // Whether the program still runs or how it ended, and the last of what
    // it wrote on its standard error: why a peer stopped answering.
    QString condition();

private:
    // The reason of a program that ended before it was ready (one that
    // binds its port without SO_REUSEADDR finds it taken).
    bool failEndedEarly();
    bool waitForReadyLine(const QElapsedTimer &sinceStart);
    bool waitForPort(const QElapsedTimer &sinceStart);
    void collectOutput();
    bool fail(const QString &reason);
    QString description() const;
    QString lastWords();

    std::unique_ptr<QProcess> m_process;
    QTimer m_lifetimeTimer;
    QString m_program;
    QStringList m_arguments;
    std::unique_ptr<HeldPort> m_port;  // null when the arguments have no "{port}"
    QRegularExpression m_readyPattern;
    QProcess::ProcessChannel m_readyChannel = QProcess::StandardOutput;
    QRegularExpressionMatch m_readyMatch;
    QByteArray m_output[2];
    int m_startTimeoutMs = 30000;  // a bound only a peer that never gets ready reaches
    int m_maxLifetimeMs = 0;  // none
    qint64 m_pid = 0;  // kept once the program ended
    QString m_lastError;
};

#endif // PEERPROCESS_H
