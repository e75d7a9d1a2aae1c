/*
 * Connects the name of each instruction listed with the function that writes its run-time call.
 * FunctionExpandLine first matches a call against the catalogue and checks its argument count,
 * then looks pseudo functions up here and runs the function found on the argument texts. The
 * result replaces the whole call, name and brackets included, and an empty one refuses the line. A
 * new pseudo instruction therefore needs both a catalogue entry and a row in this table.
 */
#include "macrocompiletools.h"

// Keys are matched exactly, case included, so they must be spelled as in the catalogue: "ADD64Bit"
// is found, "ADD64BIT" is not. A name without a row yields an empty ExpandFunction, which the
// caller reports as an instruction without expansion.
const QHash<QString, MacroCompileTools::ExpandFunction> &MacroCompileTools::expandFunctionTable()
{
    // Every instruction of the catalogue.
    static const QHash<QString, ExpandFunction> table{
        {QStringLiteral("IWR"), &IdwriteExpand},          {QStringLiteral("IRD"), &IdreadExpand},
        {QStringLiteral("R2P"), &Rcp2plcExpand},          {QStringLiteral("P2R"), &Plc2rcpExpand},
        {QStringLiteral("SYNC"), &SyncExpand},         {QStringLiteral("MOVB"), &MovbExpand},
        {QStringLiteral("BMOVB"), &BmovbExpand},        {QStringLiteral("BMOV"), &BmovExpand},
        {QStringLiteral("FILL"), &FillExpand},         {QStringLiteral("SWAP"), &SwapExpand},
        {QStringLiteral("MAX"), &MaxExpand},          {QStringLiteral("MIN"), &MinExpand},
        {QStringLiteral("MMOV"), &MmovExpand},             {QStringLiteral("SUM"), &SumExpand},
        {QStringLiteral("MEAN"), &MeanExpand},         {QStringLiteral("DELAY"), &DelayExpand},
        {QStringLiteral("RIDX"), &RcpidxExpand},         {QStringLiteral("RNID"), &RcpNameidxExpand},
        {QStringLiteral("RN2P"), &RcpName2plcExpand},         {QStringLiteral("P2RN"), &Plc2RcpNameExpand},
        {QStringLiteral("R2PS"), &Rcp2plcsExpand},         {QStringLiteral("SCMP"), &StrCmpExpand},
        {QStringLiteral("RSTR"), &restRCPExpand},         {QStringLiteral("DELR"), &delRCPExpand},
        {QStringLiteral("INSR"), &insRCPExpand},         {QStringLiteral("RCNT"), &RCPCountExpand},
        {QStringLiteral("R2R"), &R2RExpand},          {QStringLiteral("RT2RT"), &RT2RTExpand},
        {QStringLiteral("R2T"), &R2TExpand},          {QStringLiteral("T2R"), &T2RExpand},
        {QStringLiteral("FG"), &FGExpand},                 {QStringLiteral("ADD64Bit"), &ADD64bitExpand},
        {QStringLiteral("SUB64Bit"), &SUBD64bitExpand},     {QStringLiteral("MUL64Bit"), &MUL64bitExpand},
        {QStringLiteral("DIV64Bit"), &DIV64bitExpand},     {QStringLiteral("MOD64Bit"), &MOD64bitExpand},
        {QStringLiteral("COMPARE64Bit"), &Compare64bitExpand}, {QStringLiteral("ERRNO"), &ErrNoExpand},
        {QStringLiteral("REPORTERR"), &ReportErrExpand},   {QStringLiteral("COMOPEN"), &ComOpenExpand},
        {QStringLiteral("COMCLOSE"), &ComCloseExpand},     {QStringLiteral("COMWR"), &ComWrExpand},
        {QStringLiteral("COMWR2"), &ComWr2Expand},         {QStringLiteral("COMRD"), &ComRdExpand},
        {QStringLiteral("COMRD2"), &ComRd2Expand},         {QStringLiteral("COMRD3"), &ComRd3Expand},
        {QStringLiteral("COMCFG"), &ComCfgExpand},         {QStringLiteral("COMTO"), &ComToExpand},
        {QStringLiteral("COMCLR"), &ComClrExpand},         {QStringLiteral("COMCINQUE"), &ComCInQue},
        {QStringLiteral("COMERR"), &ComErrExpand},
    };
    // The table is built at the first call and not changed afterwards, so callers can share it by
    // reference.
    return table;
}
