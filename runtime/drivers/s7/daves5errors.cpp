// The error texts of the library build for the S5 programming port.
#include "daves5.h"

const char *daveStrerror(int code)
{
    switch (code) {
    case daveResOK: return "ok";
    case daveResNoPeripheralAtAddress: return "no data from I/O module";
    case daveResItemNotAvailable200: return "the desired item is not available in the PLC (200 family)";
    case daveAddressOutOfRange: return "the desired address is beyond limit for this PLC";
    case daveResMultipleBitsNotSupported: return "PLC doesn't support reading a bit block of length != 1";
    case daveWriteDataSizeMismatch: return "write data size error";
    case daveResItemNotAvailable: return "the desired item is not available in the PLC";
    case 0x8000: return "(8000H)function already occupied.";
    case 0x8001: return "(8001H)not allowed in current operating status.";
    case 0x8101: return "(8101H)hardware fault.";
    case 0x8103: return "(8103H)object access not allowed.";
    case 0x8104: return "(8104H)context is not supported.";
    case 0x8105: return "(8105H)invalid address.";
    case 0x8106: return "(8106H)data type not supported.";
    case 0x8107: return "(8107H)data type not consistent.";
    case 0x810A: return "(810AH)object does not exist.";
    case 0x8301: return "(8301H)insufficient PLC memory ?";
    case 0x8402: return "(8402H)PLC already in RUN or already in STOP ?";
    case 0x8404: return "(8404H)severe error ?";
    case 0x8500: return "(8500H)incorrect PDU size.";
    case 0x8702: return "(8702H)address invalid.";
    case 0xD002: return "(D002H)Step7:variant of command is illegal.";
    case 0xD004: return "(D004H)Step7:status for this command is illegal.";
    case 0xD0A1: return "(D0A1H)Step7:function is not allowed in the current protection level.";
    case 0xD201: return "(D201H)block name syntax error.";
    case 0xD202: return "(D202H)syntax error function parameter.";
    case 0xD203: return "(D203H)syntax error block type.";
    case 0xD204: return "(D204H)no linked block in storage medium.";
    case 0xD205: return "(D205H)object already exists.";
    case 0xD206: return "(D206H)object already exists.";
    case 0xD207: return "(D207H)block exists in EPROM.";
    case 0xD209: return "(D209H)block does not exist/could not be found.";
    case 0xD20E: return "(D20EH)no block present.";
    case 0xD210: return "(D210H)block number too big.";
    case 0xD240: return "(D240H)Coordination rules were violated.";
    case 0xD241: return "(D241H)Operation not permitted in current protection level.";
    case 0xD242: return "(D242H)protection violation while processing F-blocks.";
    case 0xD401: return "(D401H)invalid SZL ID.";
    case 0xD402: return "(D402H)invalid SZL index.";
    case 0xD406: return "(D406H)diagnosis: info not available.";
    case 0xD409: return "(D409H)diagnosis: DP error.";
    case 0xDC01: return "(DC01H)invalid BCD code or Invalid time format?";
    case daveResCannotEvaluatePDU: return "can not evaluate the received PDU";
    case daveResCPUNoData: return "the PLC returned a packet with no result data";
    case daveUnknownError: return "the PLC returned an error code not understood by this library";
    case daveEmptyResultError: return "this result contains no data";
    case daveEmptyResultSetError: return "can not work with an undefined result set";
    case daveResUnexpectedFunc: return "unexpected function code in answer";
    case daveResUnknownDataUnitSize: return "PLC replies with an unknown data type";
    case daveResNoBuffer: return "no buffer provided";
    case daveResNotSupportedForS5: return "function not supported for S5";
    case daveResShortPacket: return "short packet from PLC";
    case daveResTimeout: return "timeout when waiting for PLC response";
    default: return "no message defined!";
    }
}
