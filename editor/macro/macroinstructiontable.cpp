#include "macrocompiletools.h"

const QHash<QString, MacroCompileTools::ExpandFunction> &MacroCompileTools::expandFunctionTable()
{
    // Every instruction of the catalogue.
    static const QHash<QString, ExpandFunction> table{
        {QStringLiteral("IWR"), &IdwriteExpand},          {QStringLiteral("IRD"), &IdreadExpand},
        {QStringLiteral("R2P"), &notCompiledYet},          {QStringLiteral("P2R"), &notCompiledYet},
        {QStringLiteral("SYNC"), &SyncExpand},         {QStringLiteral("MOVB"), &MovbExpand},
        {QStringLiteral("BMOVB"), &BmovbExpand},        {QStringLiteral("BMOV"), &BmovExpand},
        {QStringLiteral("FILL"), &FillExpand},         {QStringLiteral("SWAP"), &SwapExpand},
        {QStringLiteral("MAX"), &MaxExpand},          {QStringLiteral("MIN"), &MinExpand},
        {QStringLiteral("MMOV"), &MmovExpand},             {QStringLiteral("SUM"), &SumExpand},
        {QStringLiteral("MEAN"), &MeanExpand},         {QStringLiteral("DELAY"), &DelayExpand},
        {QStringLiteral("RIDX"), &notCompiledYet},         {QStringLiteral("RNID"), &notCompiledYet},
        {QStringLiteral("RN2P"), &notCompiledYet},         {QStringLiteral("P2RN"), &notCompiledYet},
        {QStringLiteral("R2PS"), &notCompiledYet},         {QStringLiteral("SCMP"), &StrCmpExpand},
        {QStringLiteral("RSTR"), &notCompiledYet},         {QStringLiteral("DELR"), &notCompiledYet},
        {QStringLiteral("INSR"), &notCompiledYet},         {QStringLiteral("RCNT"), &notCompiledYet},
        {QStringLiteral("R2R"), &notCompiledYet},          {QStringLiteral("RT2RT"), &notCompiledYet},
        {QStringLiteral("R2T"), &notCompiledYet},          {QStringLiteral("T2R"), &notCompiledYet},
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
    return table;
}

// The expansion of an instruction this compiler cannot translate yet: the
// compile fails and says so, rather than emitting a call the run time would
// not understand.
QString MacroCompileTools::notCompiledYet(const QStringList &)
{
    g_last_error_msg = tr("This instruction cannot be compiled yet");
    return QString();
}
