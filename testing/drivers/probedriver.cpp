extern "C" __attribute__((visibility("default"))) int hmiProbeAnswer()
{
    return 42;
}

// Hidden by the plug-in's default visibility: must not be resolvable.
extern "C" int hmiProbeHidden()
{
    return 7;
}
