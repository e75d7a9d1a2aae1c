/*
 * Describes each controller line once as a static constant, so that drivers can hold a reference
 * to it for the whole run.
 */
#include "fxlines.h"

#include "fx2nframes.h"

namespace {

// Needs static lifetime, since FxLine keeps only a reference to its command set.
const FxCommandSet fxCommands = {"0", "1", "7", "8", 4};

} // namespace

const FxLine &fx2nLine()
{
    static const FxLine line = {
        FX2NCommands, fx2nDevices(), "1.0.0", 86998, true, "invalid response", "failed to initialize FX2N",
    };
    return line;
}

const FxLine &fxLine()
{
    static const FxLine line = {fxCommands, fxDevices(), "1.0.1", 3117, false, "invalid response", nullptr};
    return line;
}

const FxLine &fx3uLine()
{
    static const FxLine line = {
        FX2NCommands, fx3uDevices(), "1.0.0", 86998, true, "invalid response length", "failed to initialize FX3U",
    };
    return line;
}
