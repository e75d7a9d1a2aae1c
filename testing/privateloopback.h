#ifndef PRIVATELOOPBACK_H
#define PRIVATELOOPBACK_H

// A loopback of this test process's own: a network namespace whose
// loopback is up, inherited by the programs its tests start, so that the
// ports of 127.0.0.0/8 belong to this run alone.
//
// For code that binds a number it is given and shares it with nobody,
// which no held port can keep for it: the Toshiba link binds its
// controller's UDP port number on its own address, so a number the
// controller got from port 0 on 127.0.0.2 must stay free on 127.0.0.1
// until the link binds it, and on the machine's loopback any program may
// take it meanwhile. Here only the run itself can.
//
// Declared once at namespace scope of a test source
// (`const PrivateLoopback ownLoopback;`), it acts before main() and before
// any thread starts; the whole test executable then runs on it. When the
// system refuses a namespace the run stays on the machine's loopback and
// says so on stderr.
class PrivateLoopback
{
public:
    PrivateLoopback();

    // Whether the process runs on a loopback of its own.
    bool isOwn() const;
};

#endif // PRIVATELOOPBACK_H
