// The journal a recipe dialog leaves beside the recipe database, as the
// recipe service reads it at start to take back unconfirmed edits. Input:
// the journal file's bytes.
#include "fuzzinput.h"
#include "recipeeditjournal.h"

#include <QBuffer>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    ensureFuzzApplication();
    FuzzInput input(data, size);
    QByteArray bytes = input.rest();
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    // Without a service nothing is written back.
    RecipeEditJournal journal(nullptr);
    journal.read(file);
    journal.groups();
    journal.isEmpty();
    journal.undo();
    return 0;
}
