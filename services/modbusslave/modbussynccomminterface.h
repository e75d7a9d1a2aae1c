#ifndef MODBUSSYNCCOMMINTERFACE_H
#define MODBUSSYNCCOMMINTERFACE_H

#include "communicatorcommand.h"

class CommunicatorInterface;

// What the Modbus slave needs of the driver that serves it: the four
// address maps, the tag database and the links, and the slave's settings.
class ModbusSyncCommInterface
{
public:
    virtual ~ModbusSyncCommInterface() = default;

    // Negative when the tag database does not know the tag.
    virtual int linkId(int tagId) = 0;
    // `ok` false and the default command when the tag is unknown.
    virtual CommunicatorCommand commCmd(int tagId, bool &ok) = 0;
    // Tag ids mapped to Modbus addresses; -1 when unmapped.
    virtual int hrTagId(unsigned short address) = 0;
    virtual int coilTagId(unsigned short address) = 0;
    virtual int irTagId(unsigned short address) = 0;
    virtual int discreteId(unsigned short address) = 0;
    // Null when there is no such link.
    virtual CommunicatorInterface *comsValue(int linkId) = 0;
    virtual bool forceUsingReadCache() = 0;
    // Milliseconds a request may wait for the poll threads' answers.
    virtual unsigned long tagsRwTimeout() = 0;
    // Write values through the link at once instead of waiting for the
    // poll thread's answer.
    virtual bool preventTimeout() = 0;
};

#endif // MODBUSSYNCCOMMINTERFACE_H
