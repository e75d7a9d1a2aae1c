/*
 * Compares the whole model name, case included, with a fixed list and allocates the matching
 * creator. An unknown name falls through to the creator that recognises nothing, so the result is
 * never null and readLabel can hand it on unchecked.
 */
#include "dynamiclabelcreatorfactory.h"

#include "defaultcreator.h"
#include "df1creator.h"
#include "fx5ubuiltinethcreator.h"
#include "isoontcpcerator.h"
#include "lustbuscreator.h"
#include "s5datablockcreator.h"

DynamicLabelCreatorInterface *DynamicLabelCreatorFactory::getDynamicCreator(const QString &model)
{
    if (model == QLatin1String("ISO on TCP") || model == QLatin1String("S7-300 MPI Drv"))
        return new IsoOnTcpCerator;
    if (model == QLatin1String("S5 AS511"))
        return new S5DataBlockCreator;
    if (model == QLatin1String("MicroLogix DF1 RS232") || model == QLatin1String("MicroLogix Ethernet")
        || model == QLatin1String("PLC5 DF1 CRC"))
        return new DF1Creator;
    if (model == QLatin1String("LustBus ServoC/CDE Series"))
        return new LustBusCreator;
    if (model == QLatin1String("FX5U Ethernet"))
        return new Fx5uBuiltinEthCreator;
    return new DefaultCreator;
}
