"""How a test peer (a scripted device, the line bus or relay) ends on SIGTERM:
it leaves through its cleanup, and when the signal came from another process
than the test that started it, it says on standard error which one, so that a
test whose peer vanished shows who ended it."""

import os
import signal
import sys
import threading


def command_of(pid):
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as cmdline:
            return cmdline.read().replace(b"\0", b" ").decode(errors="replace").strip()
    except OSError:
        return "?"


def exit_on_sigterm():
    """SIGTERM ends the program with exit status 0 through its `finally`
    blocks; its sender is told when it is not the parent."""
    # The sender is only known to sigwaitinfo(), so SIGTERM is taken by a
    # thread of its own, which then ends the main thread with SIGUSR1.
    signal.signal(signal.SIGUSR1, lambda *_: sys.exit(0))
    signal.pthread_sigmask(signal.SIG_BLOCK, {signal.SIGTERM})
    main = threading.main_thread().ident

    def wait():
        info = signal.sigwaitinfo({signal.SIGTERM})
        if info.si_pid != os.getppid():
            sys.stderr.write("ended by SIGTERM from pid %d (%s), not from the test (pid %d) that started it\n"
                             % (info.si_pid, command_of(info.si_pid), os.getppid()))
            sys.stderr.flush()
        signal.pthread_kill(main, signal.SIGUSR1)

    threading.Thread(target=wait, daemon=True).start()
