#include "drivers7300mpi.h"
#include "driverplugin.h"

HMI_EXPORT_DRIVER(DriverS7_300_MPI)
