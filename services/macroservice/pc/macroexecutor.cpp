/*
 * Gives the abstract executor its one out-of-line definition, the virtual destructor.
 */
#include "macroexecutor.h"

MacroExecutor::~MacroExecutor() = default;
