#ifndef BRIDGELINELOCK_H
#define BRIDGELINELOCK_H

#include <QString>

// The claim of one serial port by its bridge server: a lock on a file in
// the temporary folder, taken before the server touches the port's image
// and held for as long as the process lives. The kernel lets the lock go
// with the process however it ends, so a killed server never keeps a new
// one off the line, and a second server for a served line finds it taken.
// The lock belongs to the open file, not the process: a holder and a
// tester in one process see each other.
//
// The holder writes its process id into the file, so that a driver can end
// a server that holds the line but no longer answers.
class BridgeLineLock
{
public:
    explicit BridgeLineLock(unsigned int portNumber);
    ~BridgeLineLock();
    BridgeLineLock(const BridgeLineLock &) = delete;
    BridgeLineLock &operator=(const BridgeLineLock &) = delete;

    static QString path(unsigned int portNumber);

    // Takes the claim and writes this process's id into the file; false
    // when another holder has it or the file cannot be opened.
    bool take();
    // Why the file cannot be opened (another user's, a link, open to
    // others ...); empty when it can, or while it was not tried.
    QString refusal() const { return m_refusal; }
    void release();
    // Whether anyone holds the claim (this object included).
    bool isHeld();
    // Kills the process whose id the file names, only while that process
    // holds the claim (never this one), and waits up to `waitMs` for it to
    // end; true when the claim is then free.
    bool endHolder(int waitMs);

private:
    bool open();
    qint64 writtenHolder() const;

    const QString m_path;
    QString m_refusal;
    int m_fd = -1;
    bool m_taken = false;
};

// The hosts that use one serial port's bridge server: each driver of the
// port holds a shared lock on a file beside the line's claim for as long as
// it lives, and the kernel lets it go with the host however the host ends.
// The server ends once the last of them has gone.
class BridgeLineUsers
{
public:
    explicit BridgeLineUsers(unsigned int portNumber);
    ~BridgeLineUsers();
    BridgeLineUsers(const BridgeLineUsers &) = delete;
    BridgeLineUsers &operator=(const BridgeLineUsers &) = delete;

    static QString path(unsigned int portNumber);

    // Counts this process among the users; false when the file cannot be
    // opened or locked. Joined again, it counts on the file now under the
    // line's name: one removed or put anew since (a temporary-folder sweep)
    // would hide this user from a server started afterwards.
    bool join();
    // Whether any process (but through this object) uses the line.
    bool anyone();

private:
    bool open();
    bool holdsFileAtPath() const;

    const QString m_path;
    int m_fd = -1;
};

#endif // BRIDGELINELOCK_H
