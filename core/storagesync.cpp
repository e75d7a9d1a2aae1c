#include "storagesync.h"

#include <QFile>

#include <unistd.h>

bool syncToStorage(QFile &file)
{
    return file.flush() && ::fdatasync(file.handle()) == 0;
}
