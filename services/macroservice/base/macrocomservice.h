#ifndef MACROCOMSERVICE_H
#define MACROCOMSERVICE_H

// Error numbers of the COM port operations, besides those of
// MacroServiceInterface (1 no internal memory or buffer command, 3 the
// pattern tag gave nothing, 6 a port number or size out of range, 9 a wait
// ended by a stop request).
namespace MacroError {
enum : int {
    PortOpenFailed = 2,
    PortLent = 5,      // another macro call has the port at this moment
    Incomplete = 10,   // nothing received, fewer bytes written than asked, or no pattern found
    PortSetupFailed = 11,
};
}

// What a macro back end offers the COM port functions: ports 1 to 255, each
// lent to one call at a time; buffers and patterns are tags of the internal
// memory named by id, and no count or size may reach past the buffer tag.
// Results 0, false or -1 leave the reason in the back end's error number.
class MacroComService
{
public:
    virtual ~MacroComService() = default;

    virtual bool comOpen(int port) = 0;
    virtual bool comClose(int port) = 0;
    virtual bool comErr(int port, int &error) = 0;
    virtual bool comConfig(int port, unsigned char serialType, unsigned long baud, unsigned char parity,
                           unsigned char byteSize, unsigned char stopBits) = 0;
    virtual bool comSetTimeout(int port, unsigned long ms) = 0;
    virtual bool comClear(int port) = 0;
    virtual int comNumBytesInQue(int port) = 0;
    virtual int comWrite(int port, int bufferTag, int count) = 0;
    virtual int comWrite2(int port, int bufferTag, int offset, int count) = 0;
    virtual int comRead(int port, int bufferTag, int count) = 0;
    virtual int comRead2(int port, int bufferTag, int offset, int count) = 0;
    virtual int comRead3(int port, int bufferTag, int bufferSize, int patternTag, int patternLength) = 0;
};

#endif // MACROCOMSERVICE_H
