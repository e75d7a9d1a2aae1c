#ifndef COMMANDCONNECTION_H
#define COMMANDCONNECTION_H

class AbstractDeviceInterface;

// Opens a closed channel for the attempts of one command, at most once
// however many attempts it makes: a device that refuses, or closes each
// connection (a framing fault, a peer that accepts and hangs up), sees one
// connection a command, and the next one waits for the link's reconnect
// pacing, which holds the station back while its driver's channel is closed.
class CommandConnection
{
public:
    enum Outcome {
        Open,
        // connect() failed: the channel's last error tells why.
        Failed,
        // The command opened a connection already, which has closed since.
        NotAgain
    };

    // A command's first attempt comes.
    void startCommand() { m_opened = false; }
    // The channel open, opened now if this command has not opened one yet.
    Outcome ensureOpen(AbstractDeviceInterface *channel);

private:
    bool m_opened = false;
};

#endif // COMMANDCONNECTION_H
