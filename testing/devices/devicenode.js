// What the node checks of the scripted TCP devices share: starting a device
// on a free port, its control port, and bounded waits.
'use strict';

const childProcess = require('child_process');
const net = require('net');
const readline = require('readline');

// Starts the device; resolves with the child process, its ports in .ports.
function startDevice(device, args = []) {
    return within(new Promise((resolve, reject) => {
        const child = childProcess.spawn('/usr/bin/python3', [device, '--tcp', '0', ...args],
                                         { stdio: ['ignore', 'pipe', 'inherit'] });
        child.on('error', reject);
        child.on('exit', code => reject(new Error('the device ended with ' + code)));
        readline.createInterface({ input: child.stdout }).once('line', line => {
            const ports = /^READY tcp=(\d+) control=(\d+)$/.exec(line);
            if (!ports)
                return reject(new Error('no READY line: ' + line));
            child.ports = { tcp: +ports[1], control: +ports[2] };
            resolve(child);
        });
    }), 'the device to start', 20000);
}

// One JSON order a line, answered in turn.
function controlChannel(port) {
    const socket = net.connect(port, '127.0.0.1');
    const waiting = [];
    readline.createInterface({ input: socket }).on('line', line => waiting.shift()(JSON.parse(line)));
    return {
        order(object) {
            return new Promise(resolve => {
                waiting.push(resolve);
                socket.write(JSON.stringify(object) + '\n');
            });
        },
        close() { socket.end(); },
    };
}

// The promise, or a failure naming `what` after `ms`.
function within(promise, what, ms = 10000) {
    let timer;
    const timeout = new Promise((_, reject) => {
        timer = setTimeout(() => reject(new Error('no answer within ' + ms + ' ms: ' + what)), ms);
    });
    return Promise.race([promise, timeout]).finally(() => clearTimeout(timer));
}

// Asks again every 20 ms until the answer passes `test`, for at most `ms`.
async function until(ask, test, what, ms = 5000) {
    const end = Date.now() + ms;
    for (;;) {
        const answer = await within(ask(), what);
        if (test(answer))
            return answer;
        if (Date.now() > end)
            throw new Error('not within ' + ms + ' ms: ' + what + ' (' + JSON.stringify(answer) + ')');
        await new Promise(resolve => setTimeout(resolve, 20));
    }
}

module.exports = { startDevice, controlChannel, within, until };
