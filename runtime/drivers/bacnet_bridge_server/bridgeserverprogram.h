#ifndef BRIDGESERVERPROGRAM_H
#define BRIDGESERVERPROGRAM_H

#include <QSharedMemory>

class QCoreApplication;
class QThread;

namespace BACnet {
class BacnetClient;
}

// The bridge server program: one BACnet device on one serial port, found
// and read at start-up into the image, then polled and written for the
// bridge driver until "shutdown:". Messages go to standard output as
// lines. The exit code is 0 for the usage text and after "shutdown:", 1
// for every failure.
int runBridgeServer(int argc, char **argv);

// The nice value becomes -20, through the process priority seam.
bool VeryNice();
// The real-time class at its highest priority, through the same seam.
bool SetRealTimeProcess();
// The message becomes the image's error text and a line on standard output.
void SaveAndOutputErrMsg(QSharedMemory &shm, const char *msg);
// Waits for the rounds of Who-Is to end, then stops the line.
void StopPolling(BACnet::BacnetClient &client, QThread &deviceSearch);
// Lets the application handle what was posted, then ends its loop.
int ExitApp(QCoreApplication &app);

#endif // BRIDGESERVERPROGRAM_H
