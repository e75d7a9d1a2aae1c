// hmi_s7_test_server: the snap7 S7 server (built from the sources in npm
// node-snap7) serving ISO on TCP on 127.0.0.1, a test peer only.
//
//   hmi_s7_test_server --port N --memory DIR [--db N]... [--size BYTES] [--pdu N]
//
// Each area lives in a file of DIR ("PE", "PA", "MK", "TM", "CT", "DB<n>"),
// mapped shared, so a test reads and sets the server's memory through the
// files while the server runs, and a restarted server finds it as it was.
// --pdu makes the server grant that PDU length whatever is asked.
// Prints "ready PORT" once it serves; ends on SIGTERM or SIGINT.
#include "snap7_libmain.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace {

volatile sig_atomic_t g_stop = 0;

void onSignal(int)
{
    g_stop = 1;
}

// The area's file, created at `size` bytes when new, mapped shared.
void *mapArea(const std::string &path, int size)
{
    const int fd = open(path.c_str(), O_RDWR | O_CREAT, 0600);
    if (fd < 0 || ftruncate(fd, size) != 0)
        return nullptr;
    void *memory = mmap(nullptr, size_t(size), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    close(fd);
    return memory == MAP_FAILED ? nullptr : memory;
}

int usage()
{
    fprintf(stderr, "usage: hmi_s7_test_server --port N --memory DIR [--db N]... [--size BYTES] [--pdu N]\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    int port = 0;
    int size = 1024;
    int pdu = 0;
    std::string folder;
    std::vector<int> blocks;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string option = argv[i];
        const char *value = argv[i + 1];
        if (option == "--port")
            port = atoi(value);
        else if (option == "--memory")
            folder = value;
        else if (option == "--db")
            blocks.push_back(atoi(value));
        else if (option == "--size")
            size = atoi(value);
        else if (option == "--pdu")
            pdu = atoi(value);
        else
            return usage();
    }
    if (port <= 0 || port > 65535 || folder.empty() || size <= 0 || size > 65536)
        return usage();

    S7Object server = Srv_Create();
    uint16_t localPort = uint16_t(port);
    Srv_SetParam(server, p_u16_LocalPort, &localPort);
    if (pdu != 0 && Srv_SetParam(server, p_i32_PDURequest, &pdu) != 0)
        return usage();

    struct Area
    {
        int code;
        const char *file;
    };
    const Area areas[] = {{srvAreaPE, "PE"}, {srvAreaPA, "PA"}, {srvAreaMK, "MK"}, {srvAreaTM, "TM"}, {srvAreaCT, "CT"}};
    for (const Area &area : areas) {
        void *memory = mapArea(folder + "/" + area.file, size);
        if (!memory || Srv_RegisterArea(server, area.code, 0, memory, size) != 0) {
            fprintf(stderr, "cannot register area %s\n", area.file);
            return 1;
        }
    }
    for (int block : blocks) {
        void *memory = mapArea(folder + "/DB" + std::to_string(block), size);
        if (!memory || Srv_RegisterArea(server, srvAreaDB, uint16_t(block), memory, size) != 0) {
            fprintf(stderr, "cannot register DB%d\n", block);
            return 1;
        }
    }

    signal(SIGTERM, onSignal);
    signal(SIGINT, onSignal);
    const int started = Srv_StartTo(server, "127.0.0.1");
    if (started != 0) {
        char text[256];
        Srv_ErrorText(started, text, sizeof text);
        fprintf(stderr, "cannot serve on port %d: %s\n", port, text);
        return 1;
    }
    printf("ready %d\n", port);
    fflush(stdout);
    while (!g_stop)
        usleep(20000);
    Srv_Stop(server);
    Srv_Destroy(server);
    return 0;
}
