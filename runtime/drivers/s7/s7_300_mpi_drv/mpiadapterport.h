#ifndef MPIADAPTERPORT_H
#define MPIADAPTERPORT_H

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <memory>

// The way to the MPI adapter: a device that takes whole messages in single
// writes and whose memory is read at byte offsets. Results are byte counts,
// or a negative errno. Safe from any thread.
class MpiAdapterPort
{
public:
    virtual ~MpiAdapterPort();

    // Opens the adapter unless it is open; whether it is.
    virtual bool open() = 0;
    virtual bool isOpen() const = 0;
    virtual int write(const QByteArray &message) = 0;
    // Reads up to `length` bytes at `offset` into `data` (resized to what came).
    virtual int read(quint32 offset, int length, QByteArray &data) = 0;

    // Counts the opens that succeeded: a new open is a new adapter session,
    // which knows nothing of the blocks handed to the one before.
    int openCount() const;

    // The adapter of this process: the stand-in whose socket the setting
    // HMI_MPI_ADAPTER names, else the panel's device (panel builds), else
    // none (nullptr: a PC has no MPI bus).
    static std::unique_ptr<MpiAdapterPort> create();

protected:
    void countOpen();

private:
    mutable QMutex m_countLock;
    int m_opens = 0;
};

// The panel's adapter kernel module through its device file below the root
// folder. When the device is missing, the module is loaded, once per
// process, through the command runner.
class DeviceFileMpiAdapter : public MpiAdapterPort
{
public:
    // `device` as on the panel ("/dev/mpad"), placed below the root folder.
    explicit DeviceFileMpiAdapter(const QString &device = QStringLiteral("/dev/mpad"));
    ~DeviceFileMpiAdapter() override;

    bool open() override;
    bool isOpen() const override;
    int write(const QByteArray &message) override;
    int read(quint32 offset, int length, QByteArray &data) override;

    // Forgets that the module was loaded: for tests of the loading.
    static void forgetModuleLoad();

private:
    static void loadModuleOnce();

    const QString m_path;
    mutable QMutex m_lock;
    int m_fd = -1;
};

// A stand-in for the adapter listening on a Unix-domain socket. Each
// operation is one request (op 'O', 'W' or 'R', u32 LE offset, u32 LE
// length, the payload of a write) answered by an i32 LE result and, for a
// read, the bytes read. A broken connection closes the port; the next
// open() connects anew.
class SocketMpiAdapter : public MpiAdapterPort
{
public:
    explicit SocketMpiAdapter(const QString &socketPath);
    ~SocketMpiAdapter() override;

    bool open() override;
    bool isOpen() const override;
    int write(const QByteArray &message) override;
    int read(quint32 offset, int length, QByteArray &data) override;

private:
    // One request and the result of its reply; a read's bytes into `data`.
    int request(char op, quint32 offset, const QByteArray &payload, int readLength, QByteArray *data);
    void closeSocket();

    const QString m_path;
    mutable QMutex m_lock;
    int m_fd = -1;
};

#endif // MPIADAPTERPORT_H
