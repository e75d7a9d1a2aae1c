/*
 * Runs the mosquitto programs as real peers for the MQTT tests. The broker's constructor writes
 * the configuration, and with it any certificates and password file, into a temporary folder, and
 * start() launches the process on them. A constructor cannot return a failure, so it is kept in
 * the error text, which makes start() return false. The subscription and the publisher are client
 * programs of their own that connect to the broker's port, so the broker has to be running first.
 */
#include "mosquittopeer.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <unistd.h>

MosquittoBroker::MosquittoBroker(const QString &user, const QString &password, Transport transport)
{
    // The certificates come first, as the configuration names their files; without them no
    // configuration is written.
    if (transport == Tls && !makeCertificates())
        return;
    QFile config(m_dir.filePath(QStringLiteral("mosquitto.conf")));
    if (!config.open(QIODevice::WriteOnly)) {
        m_error = QStringLiteral("cannot write %1").arg(config.fileName());
        return;
    }
    config.write(QStringLiteral("listener %1 127.0.0.1\n").arg(port()).toLatin1());
    // Started by root, the broker would become the user "mosquitto", who
    // cannot read this test's private folder.
    if (::geteuid() == 0)
        config.write("user root\n");
    if (transport == Tls)
        config.write(QStringLiteral("cafile %1\ncertfile %2\nkeyfile %3\n")
                         .arg(caFile(), m_dir.filePath("server.pem"), m_dir.filePath("server.key"))
                         .toLocal8Bit());
    if (user.isEmpty()) {
        config.write("allow_anonymous true\n");
        return;
    }
    const QString passwords = m_dir.filePath(QStringLiteral("passwords"));
    config.write(QStringLiteral("allow_anonymous false\npassword_file %1\n").arg(passwords).toLocal8Bit());
    // With -b the password is taken from the command line instead of being asked for, and -c
    // creates the file. execute() waits for the end, so the file is there before start() can be
    // called.
    if (QProcess::execute(QStringLiteral("/usr/bin/mosquitto_passwd"), {"-b", "-c", passwords, user, password}) != 0)
        m_error = QStringLiteral("mosquitto_passwd failed");
}

// A certificate authority and the broker's certificate for the address 127.0.0.1.
bool MosquittoBroker::makeCertificates()
{
    QFile extensions(m_dir.filePath(QStringLiteral("server.ext")));
    if (!extensions.open(QIODevice::WriteOnly) || extensions.write("subjectAltName=IP:127.0.0.1\n") < 0) {
        m_error = QStringLiteral("cannot write %1").arg(extensions.fileName());
        return false;
    }
    // Closed here so that the text has left the buffer before openssl, another process, reads the
    // file in the last step.
    extensions.close();
    // The order matters: the first step makes the authority's key and certificate, the second the
    // broker's key and request, and the third signs that request with the first step's files.
    // -nodes leaves the keys without a passphrase, which nobody would be there to type.
    const QList<QStringList> steps{
        {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
         "/CN=test broker CA"},
        {"req", "-newkey", "rsa:2048", "-nodes", "-keyout", "server.key", "-out", "server.csr", "-subj", "/CN=127.0.0.1"},
        {"x509", "-req", "-in", "server.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial", "-out",
         "server.pem", "-days", "2", "-extfile", "server.ext"},
    };
    for (const QStringList &step : steps) {
        QProcess openssl;
        // The steps name their files without a folder, so they have to run where caFile() and the
        // configuration look for them.
        openssl.setWorkingDirectory(m_dir.path());
        openssl.start(QStringLiteral("/usr/bin/openssl"), step);
        if (!openssl.waitForFinished(30000) || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0) {
            m_error = QStringLiteral("openssl %1 failed: %2").arg(step.join(' '), openssl.readAllStandardError());
            return false;
        }
    }
    return true;
}

bool MosquittoBroker::start()
{
    if (!m_error.isEmpty())
        return false;
    m_process = std::make_unique<PeerProcess>(QStringLiteral("/usr/sbin/mosquitto"),
                                              QStringList{"-c", m_dir.filePath(QStringLiteral("mosquitto.conf"))});
    // The broker logs to standard error, so its ready line is looked for there.
    m_process->setReadyLine(QRegularExpression(QStringLiteral("mosquitto version .* running")),
                            QProcess::StandardError);
    if (m_process->start())
        return true;
    m_error = m_process->lastError();
    return false;
}

void MosquittoBroker::stop()
{
    // Only the process goes; the folder and the held port stay, so start() can launch the broker
    // again with the same files.
    m_process.reset();
}

MosquittoSubscription::MosquittoSubscription(quint16 port, const QString &topic, const QStringList &login)
    // Line by line: into a pipe, mosquitto_sub would hold its lines back.
    : m_process(QStringLiteral("/usr/bin/stdbuf"),
                QStringList{"-oL", "/usr/bin/mosquitto_sub", "-h", "127.0.0.1", "-p", QString::number(port), "-t", topic,
                            "-d", "-F", "%x"}
                    + login)
{
    // The -d option makes mosquitto_sub print its debug lines, this one among them. %x keeps a
    // payload on one line even when it holds line feeds.
    m_process.setReadyLine(QRegularExpression(QStringLiteral("received SUBACK")));
}

// Debug lines begin with "Client" or "Subscribed"; payloads come as hex.
QByteArrayList MosquittoSubscription::payloads()
{
    QByteArrayList payloads;
    const QRegularExpression hexLine(QStringLiteral("^[0-9a-f]*$"));
    // split() gives at least one part, so removeLast() has something to take even with no output.
    // "7b7d\n7b" gives "7b7d" and the unfinished "7b", which is dropped; the first becomes "{}".
    QByteArrayList lines = m_process.output(QProcess::StandardOutput).split('\n');
    // A line still on its way is taken once its end has come.
    lines.removeLast();
    for (const QByteArray &line : qAsConst(lines)) {
        if (!line.isEmpty() && hexLine.match(QString::fromLatin1(line)).hasMatch())
            payloads << QByteArray::fromHex(line);
    }
    return payloads;
}

bool publishWithMosquittoPub(quint16 port, const QString &topic, const QByteArray &payload)
{
    QProcess process;
    process.start(QStringLiteral("/usr/bin/mosquitto_pub"),
                  {"-h", "127.0.0.1", "-p", QString::number(port), "-t", topic, "-s"});
    process.write(payload);
    // With -s the message is all of standard input up to its end, so mosquitto_pub would wait for
    // more if the channel stayed open.
    process.closeWriteChannel();
    return process.waitForFinished(5000) && process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}
