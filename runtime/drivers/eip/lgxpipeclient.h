#ifndef LGXPIPECLIENT_H
#define LGXPIPECLIENT_H

// The driver's end of its worker's pipes: one transaction id counter per
// pipe, and the exchange of one command line for one reply line.

#include <QByteArray>

#include <functional>

class CipTcpCallback;

class LgxPipeClient
{
public:
    enum Outcome {
        Replied,  // a whole line, ended by its line feed, came back
        TooLong,  // the command did not fit a line; nothing was sent
        NotSent,  // the pipe took less than the whole line
        NoReply,  // nothing, or no whole line, within the pipe's time-out
    };

    // Packs a line for `tid` into the buffer; its length, or -1.
    using Packer = std::function<int(char *buffer, int size, quint16 tid)>;

    // The pipes are the worker's (not owned) and outlive this end.
    explicit LgxPipeClient(CipTcpCallback &pipes);

    // The pipe's next TID: 0001 first, 0000 after FFFF.
    quint16 nextTID(int pipe);
    // The TID of the pipe's last command, the one its reply must carry.
    quint16 tid(int pipe) const;

    // Sends the line packed for the pipe's next TID and receives one reply
    // into `reply`. Only a reply ended by its line feed counts: one cut by
    // the buffer or the time-out is NoReply and is never decoded in part.
    Outcome exchange(int pipe, const Packer &pack, QByteArray &reply);

private:
    CipTcpCallback &m_pipes;
    quint16 m_tids[2] = {0, 0};
};

#endif // LGXPIPECLIENT_H
