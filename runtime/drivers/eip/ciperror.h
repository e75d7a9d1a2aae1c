#ifndef CIPERROR_H
#define CIPERROR_H

// The last error of the EtherNet/IP library and its texts, and the
// library's trace. Every operation reports its outcome here: an error type,
// a number within the type, an extended number and a short message that
// users see. The state is per thread, so two workers never see each other's
// errors; a thread reads the error of the calls it made itself.

// Error types.
enum {
    CIP_ERR_INTERNAL = 0, // the library's own codes, below
    CIP_ERR_SYSTEM = 1,   // errno
    CIP_ERR_EIP = 2,      // encapsulation status of a reply
    CIP_ERR_MR = 3,       // general status of a message-router reply
    CIP_ERR_AB = 5,       // status word of a Logix tag service
    CIP_ERR_PCCC = 6,     // PCCC STS byte
};

// Internal error codes (type 0).
enum {
    E_Success = 0,
    E_Error = -1,
    E_SystemError = -2,
    E_PendingBufferFull = -3,
    E_NoMoreData = -4,
    E_TimeOut = -5,
    E_ConnectionFailed = -6,
    E_UnsolicitedMsg = -7,
    E_NothingToSend = -8,
    E_NoReply = -9,
    E_ItemUnknow = -10,
    E_InvalidReply = -20,
    E_RangeError = -21,
    E_UnsupportedService = -22,
    E_UnsupportedDataType = -24,
    E_InternalMemory = -30,
    E_BufferTooSmall = -31,
    E_SendTimeOut = -40,
    E_RcvTimeOut = -41,
    E_SendError = -42,
    E_RcvError = -43,
    E_MRRequestSize = -100,
    E_ReplyTooShort = -101,
    E_LgxReplyEmpty = -102,
};

// The short message holds at most this many characters and its zero.
enum { CIP_ERR_MSG_SIZE = 256 };

extern thread_local int _cip_err_type;
extern thread_local int _cip_errno;
extern thread_local int _cip_ext_errno;
extern thread_local char _cip_err_msg[CIP_ERR_MSG_SIZE];
// Trace level of this thread: 0 prints nothing, 2 the entry and exit of the
// request functions, 3 also every built request.
extern thread_local int _cip_debuglevel;

// Stores the three numbers and writes the short message for the type.
void CIPERROR(int type, int err, int ext);

int cip_err_type();
int cip_errno();
int cip_ext_errno();
const char *cip_err_msg();

// Long texts by type and code.
const char *CIPGetErrMsg(int type, int err, int ext);
const char *CIPGetInternalErrMsg(int code);
const char *CIPGetEipErrMsg(int status);
const char *CIPGetMRErrMsg(int status, int extended);
const char *CIPGetABErrMsg(int word, int extended);
const char *CIPGetPCCCErrMsg(int sts, int extSts);

// Short messages of types 3, 5 and 6 into `buffer` (at most size - 1
// characters and a zero).
void CIPGetMRErrMsg2(char *buffer, int size, int status, int extended);
void CIPGetABErrMsg2(char *buffer, int size, int word, int extended);
void CIPGetPCCCErrMsg2(char *buffer, int size, int sts, int extSts);

// Trace to standard output when this thread's level is at least `level`.
void LogCip(int level, const char *format, ...) __attribute__((format(printf, 2, 3)));
// Hex dump, 10 bytes a row, each row led by its address and offset.
void FlushCipBuffer(int level, const void *data, int size);

#endif // CIPERROR_H
