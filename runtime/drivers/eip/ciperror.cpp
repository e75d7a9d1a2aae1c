// The per-thread last error, its short messages and long texts, and the
// trace. The texts are what controllers and users have always been shown,
// spelling included.
#include "ciperror.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

thread_local int _cip_err_type = 0;
thread_local int _cip_errno = 0;
thread_local int _cip_ext_errno = 0;
thread_local char _cip_err_msg[CIP_ERR_MSG_SIZE] = {};
thread_local int _cip_debuglevel = 0;

namespace {

struct CodeText
{
    int code;
    const char *text;
};

template<int N>
const char *lookUp(const CodeText (&table)[N], int code, const char *otherwise)
{
    for (const CodeText &entry : table) {
        if (entry.code == code)
            return entry.text;
    }
    return otherwise;
}

const CodeText internalTexts[] = {
    {E_Success, "Internal: success"},
    {E_Error, "Internal: error"},
    {E_SystemError, "Internal: system error"},
    {E_PendingBufferFull, "Internal: pending buffer full"},
    {E_NoMoreData, "Internal: no more data"},
    {E_TimeOut, "Internal: timeout"},
    {E_ConnectionFailed, "Internal: connection failed"},
    {E_UnsolicitedMsg, "Internal: unsolicited message"},
    {E_NothingToSend, "Internal: nothing to send"},
    {E_NoReply, "Internal: no reply"},
    {E_ItemUnknow, "Internal: item type unknow"},
    {E_InvalidReply, "Internal: invalid reply"},
    {E_RangeError, "Internal: out of range"},
    {E_UnsupportedService, "Internal: unsupported service"},
    {E_UnsupportedDataType, "Internal: unsupported data type"},
    {E_InternalMemory, "Internal: internal memory"},
    {E_BufferTooSmall, "Internal: buffer too small"},
    {E_SendTimeOut, "Internal: send timeout"},
    {E_RcvTimeOut, "Internal: receive timeout"},
    {E_SendError, "Internal: sending error"},
    {E_RcvError, "Internal: receive error"},
};

const CodeText eipTexts[] = {
    {0x0000, "Success"},
    {0x0001, "The sender issued an invalid or unsupported encapsulation command"},
    {0x0002, "Insufficient memory"},
    {0x0003, "Poorly formed or incorrect data in the data portion"},
    {0x0064, "an originator used an invalid session handle when sending an encapsulation message to the target"},
    {0x0065, "The target received a message of invalide length"},
    {0x0069, "unsupported encapsulation protocol revision "},
};

const CodeText mrTexts[] = {
    {0x00, "Success"},
    {0x02, "Resource unavailable"},
    {0x03, "Invalid parameters value"},
    {0x04, "Path segment error"},
    {0x05, "Path destination unknow"},
    {0x06, "Partial transfert"},
    {0x07, "Connection lost"},
    {0x08, "Service not supported"},
    {0x09, "Invalid attribute value"},
    {0x0A, "Attribute list error"},
    {0x0B, "Already in requested mode/state"},
    {0x0C, "Object state conflict"},
    {0x0D, "Object already exist"},
    {0x0E, "Attribute not settable"},
    {0x0F, "Privilege violation"},
    {0x10, "Device state conflict"},
    {0x11, "Reply data too large"},
    {0x12, "Fragmentation of a primitive value"},
    {0x13, "Not enough data"},
    {0x14, "Attribute not supported"},
    {0x15, "Too much data"},
    {0x16, "Object does not exist"},
    {0x17, "Service fragmentation sequence not in progress"},
    {0x18, "No stored attibute data"},
    {0x19, "Store operation failure"},
    {0x1A, "Routing failure,request packet too large"},
    {0x1B, "Routing failure,response packet too large"},
    {0x1C, "Missing attribute list entry data"},
    {0x1D, "Invalid attribute value list"},
    {0x1E, "Embendded service error"},
    {0x1F, "Vendor specific"},
    {0x20, "Invalid parameter"},
    {0x21, "Write once value or medium already written"},
    {0x22, "Invalid reply received"},
    {0x23, "unknow error code"},
    {0x24, "unknow error code"},
    {0x25, "Key failure in path"},
    {0x26, "Path size invalid"},
    {0x27, "Unexpected attribute in list"},
    {0x28, "Invalid member ID"},
    {0x29, "Member not settable"},
    {0x2A, "Group 2 only server general failure"},
};

// Extended status of general status 0x01, a connection failure.
const CodeText connectionTexts[] = {
    {0x0100, "Connection in use or Duplicate Forward Open"},
    {0x0103, "Transport Class and Trigger combination not supported"},
    {0x0106, "Ownership conflict"},
    {0x0107, "Connection not found at target application"},
    {0x0108, "Invalid session type"},
    {0x0109, "Invalid session size"},
    {0x0110, "Device not configured"},
    {0x0111, "RPI not supported"},
    {0x0113, "Connection managercannot support any more connections"},
    {0x0114, "Vendor Id or product code in the key segment did not match the device"},
    {0x0115, "Product type in the key segment did not match the device"},
    {0x0116, "Major or minor revision information in the key segment did not match the device"},
    {0x0117, "Invalid session point"},
    {0x0118, "Invalid configuration format"},
    {0x0119, "Connection request fails since there is no controlling session currently open"},
};

const CodeText abTexts[] = {
    {0x000, "Success"},
    {0x004, "The IOI could not be deciphered"},
    {0x005, "The particular item referenced could not be found"},
    {0x006, "The amount of data requested would not fit into the response buffer.Partial data transfer has occured"},
    {0x00A, "An error has occured trying to process one of the attributes"},
    {0x013, "Not enougth command / data were spplied in the command to execute the service requested"},
    {0x01C, "An insufficient number of attributes were provided compared to the attributes count"},
    {0x026, "The IOI WORD length did not match the amount of IOI witch was processed"},
};

// Extended status of the Logix status word 0x1FF.
const CodeText abExtendedTexts[] = {
    {0x2104, "The beginning offset was beyond the end of the template"},
    {0x2105, "You have tried to access beyond the end of the data object"},
    {0x2107, "The abbreviated type does not match the data type of the data object"},
};

const CodeText pcccTexts[] = {
    {0x00, "Success"},
    {0x01, "DST node is out of buffer space"},
    {0x02, "Cannot guarantee delivery:link layer"},
    {0x03, "Duplicate token holder detected"},
    {0x04, "Local port is disconnected"},
    {0x05, "Application layer timed out waiting for a response"},
    {0x06, "Duplicate node detected"},
    {0x07, "Station is offline"},
    {0x08, "Hardware fault"},
    {0x10, "Illegal command or format"},
    {0x20, "Host has a problem and will not communicate"},
    {0x30, "Remote node host is missing,disconnected,or shut down"},
    {0x40, "Host could not complete function due to hardware fault"},
    {0x50, "Adressing problem or memory protect rungs"},
    {0x60, "Function not allowed due to command protection selection"},
    {0x70, "Processor is in program mode"},
    {0x80, "Compatibility mode file missing or communicate zone problem"},
    {0x90, "Remote node cannot buffer command"},
    {0xA0, "Wait ACK"},
    {0xB0, "Remote node problem due to download"},
    {0xC0, "Wait ACK"},
    {0xD0, "not used"},
    {0xE0, "not used"},
};

// EXT STS under STS 0xF0.
const CodeText pcccExtendedTexts[] = {
    {0x00, "not used"},
    {0x01, "A field has an illegal value"},
    {0x02, "Less levels specified in adress than minimum for any adress"},
    {0x03, "More levels specified in adress than system supports"},
    {0x04, "Symbol not found"},
    {0x05, "Symbol is of improper format"},
    {0x06, "Adress doesn't point to something usable"},
    {0x07, "File is wrong size"},
    {0x08, "Cannot complete request,situation has changed.."},
    {0x09, "Data or file is too large"},
    {0x0A, "Transaction size plus word adress is too large"},
    {0x0B, "Access denied,improper privilege"},
    {0x0C, "Condition cannot be generated-resource is not available"},
    {0x0D, "Condition already exists-resource is already available"},
    {0x0E, "Command cannot be executed"},
    {0x0F, "Histogram overflow"},
    {0x10, "No access"},
    {0x11, "Illegal data type"},
    {0x12, "Invalid parameter or invalid data"},
    {0x13, "Adress reference exist to deleted area"},
    {0x14, "Command execution failure for unknow reason"},
    {0x15, "Data conversion error"},
    {0x16, "Scanner not able to communicate with 1771 rack adapter"},
    {0x17, "Type mismatch"},
    {0x18, "1771 module response was not valid"},
    {0x19, "Duplicate label"},
    {0x1A, "File is open;another node owns it"},
    {0x1B, "Another node is the program owner"},
    {0x1C, "Reserved"},
    {0x1D, "Reserved"},
    {0x1E, "Data table element protection violation"},
    {0x1F, "Temporary internal problem"},
    {0x22, "Remote rack fault (passthru from a DH+ link)"},
    {0x23, "Timeout (passthru from a DH+ link)"},
    {0x24, "Unknow error (passthru from a DH+ link)"},
};

constexpr int abMask = 0x1FF;
constexpr int abExtendedWord = 0x1FF;
constexpr int pcccExtendedSts = 0xF0;

void copyMessage(const char *text)
{
    snprintf(_cip_err_msg, sizeof _cip_err_msg, "%s", text);
}

} // namespace

const char *CIPGetInternalErrMsg(int code)
{
    return lookUp(internalTexts, code, "Internal: unknown error");
}

const char *CIPGetEipErrMsg(int status)
{
    if ((status >= 0x0004 && status <= 0x0063) || (status >= 0x0066 && status <= 0x0068))
        return "Reserved for legacy RA";
    return lookUp(eipTexts, status, "Reserved for future expansion");
}

const char *CIPGetMRErrMsg(int status, int extended)
{
    if (status == 0x01)
        return lookUp(connectionTexts, extended, "Connection failure");
    if (status >= 0xD0)
        return "Reserved Object/Class/services errors";
    if (status >= 0x2B)
        return "Reserved for future extension";
    return lookUp(mrTexts, status, "Reserved for future extension");
}

const char *CIPGetABErrMsg(int word, int extended)
{
    const int masked = word & abMask;
    if (masked == abExtendedWord)
        return lookUp(abExtendedTexts, extended, "Unknow Extended AB Error type");
    return lookUp(abTexts, masked, "Unknow AB Error type");
}

const char *CIPGetPCCCErrMsg(int sts, int extSts)
{
    const int masked = sts & 0xFF;
    if (masked == pcccExtendedSts)
        return lookUp(pcccExtendedTexts, extSts, "Unknow PCCC Error type");
    return lookUp(pcccTexts, masked, "Unknow PCCC Error type");
}

const char *CIPGetErrMsg(int type, int err, int ext)
{
    switch (type) {
    case CIP_ERR_INTERNAL: return CIPGetInternalErrMsg(err);
    case CIP_ERR_SYSTEM: return strerror(err);
    case CIP_ERR_EIP: return CIPGetEipErrMsg(err);
    case CIP_ERR_MR: return CIPGetMRErrMsg(err, ext);
    case CIP_ERR_AB: return CIPGetABErrMsg(err, ext);
    case CIP_ERR_PCCC: return CIPGetPCCCErrMsg(err, ext);
    default: return "Unknow Error type";
    }
}

void CIPGetMRErrMsg2(char *buffer, int size, int status, int extended)
{
    if (status == 0x01)
        snprintf(buffer, size_t(size), "MR error: %04XH, %04XH", unsigned(status), unsigned(extended));
    else
        snprintf(buffer, size_t(size), "MR error: %04XH", unsigned(status));
}

void CIPGetABErrMsg2(char *buffer, int size, int word, int extended)
{
    const int masked = word & abMask;
    if (masked == abExtendedWord)
        snprintf(buffer, size_t(size), "AB error: %04XH, %04XH", unsigned(masked), unsigned(extended));
    else
        snprintf(buffer, size_t(size), "AB error: %04XH", unsigned(masked));
}

void CIPGetPCCCErrMsg2(char *buffer, int size, int sts, int extSts)
{
    const unsigned stsByte = unsigned(sts) & 0xFF;
    if (stsByte == pcccExtendedSts)
        snprintf(buffer, size_t(size), "PCCC error: %02XH, %02XH", stsByte, unsigned(extSts) & 0xFF);
    else
        snprintf(buffer, size_t(size), "PCCC error: %02XH", stsByte);
}

void CIPERROR(int type, int err, int ext)
{
    _cip_err_type = type;
    _cip_errno = err;
    _cip_ext_errno = ext;
    switch (type) {
    case CIP_ERR_INTERNAL:
        copyMessage(CIPGetInternalErrMsg(err));
        break;
    case CIP_ERR_SYSTEM:
        copyMessage(strerror(err));
        break;
    case CIP_ERR_EIP:
        snprintf(_cip_err_msg, sizeof _cip_err_msg, "EIP error: %04XH", unsigned(err));
        break;
    case CIP_ERR_MR:
        CIPGetMRErrMsg2(_cip_err_msg, sizeof _cip_err_msg, err, ext);
        break;
    case CIP_ERR_AB:
        CIPGetABErrMsg2(_cip_err_msg, sizeof _cip_err_msg, err, ext);
        break;
    case CIP_ERR_PCCC:
        CIPGetPCCCErrMsg2(_cip_err_msg, sizeof _cip_err_msg, err, ext);
        break;
    default:
        copyMessage("unknown error type");
        break;
    }
}

int cip_err_type()
{
    return _cip_err_type;
}

int cip_errno()
{
    return _cip_errno;
}

int cip_ext_errno()
{
    return _cip_ext_errno;
}

const char *cip_err_msg()
{
    return _cip_err_msg;
}

void LogCip(int level, const char *format, ...)
{
    if (_cip_debuglevel < level)
        return;
    va_list arguments;
    va_start(arguments, format);
    vprintf(format, arguments);
    va_end(arguments);
}

void FlushCipBuffer(int level, const void *data, int size)
{
    if (_cip_debuglevel < level || !data)
        return;
    const auto *bytes = static_cast<const unsigned char *>(data);
    constexpr int rowLength = 10;
    for (int offset = 0; offset < size; ++offset) {
        if (offset % rowLength == 0) {
            if (offset > 0)
                printf("\n");
            printf("%p (%04d) :\t", static_cast<const void *>(bytes + offset), offset);
        }
        printf("%02X ", unsigned(bytes[offset]));
    }
    printf("\n");
    fflush(stdout);
}
