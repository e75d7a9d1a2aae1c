// Records of compiled project files copied from USB sticks: the file head,
// the screen records and the settings record, each read as its file is,
// from a stream version on. Input: the record kind, then the file's bytes.
#include "fuzzinput.h"
#include "kcompiledrecords.h"
#include "kdatastream.h"
#include "kfilehead.h"
#include "streamrecord.h"
#include "systemvariablesettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzInput input(data, size);
    const uint8_t kind = input.takeByte();
    const QByteArray file = input.rest();
    switch (kind % 6) {
    case 0: {
        KDataStream stream(file);
        KFileHead head;
        stream >> head;
        KFileHead::validationFile(head);
        break;
    }
    case 1: readStreamRecord<KCompiledScreenData>(file); break;
    case 2: readStreamRecord<KControlExtraSettings>(file); break;
    case 3: readStreamRecord<KCompiledControlHead>(file); break;
    case 4: readStreamRecord<KScreenInfoData>(file); break;
    default: readStreamRecord<SystemVariableSettings>(file); break;
    }
    return 0;
}
