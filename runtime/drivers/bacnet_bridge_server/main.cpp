/*
 * Passes the command line on and returns the server's exit code.
 */
#include "bridgeserverprogram.h"

int main(int argc, char **argv)
{
    return runBridgeServer(argc, argv);
}
