#ifndef LINKSTATION_H
#define LINKSTATION_H

#include "driversetting.h"
#include "interface.h"
#include "scripteddevice.h"

// The station setting of a test's channel to a scripted device (time-out,
// retries, station number), changed as link control changes it before a
// call, and the two time-outs a test switches between: the one it was made
// with, for the exchanges meant to meet silence, and AnswerTimeoutMs for
// those that want their answer.
class LinkStation
{
public:
    // A busy machine may hold the device (and a pty pair's relay) up for
    // well over a second, and a reply that comes after its time-out is
    // taken for the next request's. Only a hung device takes this long.
    static constexpr int AnswerTimeoutMs = 10000;

    LinkStation(Interface &channel, const DriverSetting &setting)
        : m_channel(channel)
        , m_setting(setting)
        , m_shortTimeoutMs(setting.timeout)
    {
    }

    // What the channel is opened with.
    DriverSetting *setting() { return &m_setting; }

    // The retries and the node of the next calls.
    void useStation(int retries, int station = 0)
    {
        m_setting.retry = retries;
        m_setting.stationId = station;
        m_channel.applyConfig(&m_setting);
    }
    // The reply time-out of the next calls.
    void useTimeout(int ms)
    {
        m_setting.timeout = ms;
        m_channel.applyConfig(&m_setting);
    }
    // For calls that all want their answer: nothing but a hung device ends
    // them at the time-out.
    void waitForEveryAnswer() { useTimeout(AnswerTimeoutMs); }
    // Back to the time-out the station was made with, for calls that meet
    // silence and for those after a failure, whose quiet waits last one.
    void useShortTimeout() { useTimeout(m_shortTimeoutMs); }
    // For the call that meets `fault`: a faulty reply that comes whole is
    // waited for as long as any answer.
    void useTimeoutFor(const ExpectedFault &fault) { useTimeoutFor(fault.endsAtTimeout()); }
    // Likewise for a call whose fault sends no whole reply when
    // `endsAtTimeout`.
    void useTimeoutFor(bool endsAtTimeout)
    {
        if (endsAtTimeout)
            useShortTimeout();
        else
            waitForEveryAnswer();
    }

private:
    Interface &m_channel;
    DriverSetting m_setting;
    int m_shortTimeoutMs;
};

#endif // LINKSTATION_H
