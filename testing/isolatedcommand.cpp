// hmi_isolated COMMAND [ARGUMENT...]: runs COMMAND as the test main runs a
// test (IsolatedRun: a temp folder, a root folder and an IPC namespace of
// its own) and exits as it did, so that a program with a main of its own
// (a bench's smoke run) meets no other run's names either.
#include "isolatedrun.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: hmi_isolated COMMAND [ARGUMENT...]\n");
        return 2;
    }
    const IsolatedRun isolated;
    const pid_t child = ::fork();
    if (child < 0) {
        std::fprintf(stderr, "hmi_isolated: cannot fork: %s\n", std::strerror(errno));
        return 2;
    }
    if (child == 0) {
        ::execvp(argv[1], argv + 1);
        std::fprintf(stderr, "hmi_isolated: cannot run %s: %s\n", argv[1], std::strerror(errno));
        ::_exit(127);
    }
    int status = 0;
    while (::waitpid(child, &status, 0) < 0) {
        if (errno != EINTR)
            return 2;
    }
    // A command ended by a signal exits as a shell tells it.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
