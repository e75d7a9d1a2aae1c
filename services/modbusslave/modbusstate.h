#ifndef MODBUSSTATE_H
#define MODBUSSTATE_H

class ModbusStateContext;

// One state of a Modbus slave connection. Each operation answers the index
// of the context's current state after it; a state moves on through the
// context's transitTo().
class ModbusState
{
public:
    explicit ModbusState(ModbusStateContext *context)
        : m_context(context)
    {
    }
    virtual ~ModbusState() = default;

    // The master's side has data (serial: a frame was received).
    virtual int onMasterReadable() = 0;
    // A line-protocol socket of the connection's record is readable.
    virtual int onSyncCommReadable(int socket) = 0;
    // The answers took longer than the tags-rw time-out.
    virtual int onTagsRwTimeout() = 0;
    // The connection showed no traffic in the driver's last cycle.
    virtual int onIdleCheck() = 0;

protected:
    ModbusStateContext *context() const { return m_context; }

private:
    ModbusStateContext *m_context;
};

// Waits for a request of the master on TCP and serves it.
class ModbusWaitMasterReqX86State : public ModbusState
{
public:
    using ModbusState::ModbusState;

    int onMasterReadable() override;
    int onSyncCommReadable(int socket) override;
    int onTagsRwTimeout() override;
    int onIdleCheck() override;

protected:
    virtual bool serves(int function) const;

private:
    // Ends a connection whose request began too long ago.
    int endWhenOverdue();
};

// The same on a serial line, which does not serve input registers.
class ModbusRtuWaitMasterReqState : public ModbusWaitMasterReqX86State
{
public:
    using ModbusWaitMasterReqX86State::ModbusWaitMasterReqX86State;

protected:
    bool serves(int function) const override;
};

// Waits for the poll threads' answers to a request.
class ModbusWaitSyncCommRspX86State : public ModbusState
{
public:
    using ModbusState::ModbusState;

    int onMasterReadable() override;
    int onSyncCommReadable(int socket) override;
    int onTagsRwTimeout() override;
    int onIdleCheck() override;

private:
    int exceptionSent(bool sent);
};

// The connection is over; nothing leaves this state.
class ModbusEndState : public ModbusState
{
public:
    using ModbusState::ModbusState;

    int onMasterReadable() override;
    int onSyncCommReadable(int socket) override;
    int onTagsRwTimeout() override;
    int onIdleCheck() override;
};

#endif // MODBUSSTATE_H
