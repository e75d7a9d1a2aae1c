// The MC station served to an independent client: npm mcprotocol reads and
// writes D100.. over the station's frame (the first argument: 3e-binary,
// 3e-ascii, slmp, which the client speaks as its 3E binary frame, or 1e),
// and the values are checked in the station's memory through its control
// port.
// Exits 0 when every check holds; bounded in time.
'use strict';

const childProcess = require('child_process');
const net = require('net');
const path = require('path');

const frame = process.argv[2];
const devicesDir = path.join(__dirname, '..', '..');
const MC = require(path.join(devicesDir, 'npm', 'node_modules', 'mcprotocol'));

let station;

function fail(message) {
    console.error('FAIL: ' + message);
    if (station) station.kill();
    process.exit(1);
}

setTimeout(() => fail('not done within 20 s'), 20000).unref();

// Starts the station and resolves with its ports once it is ready.
function startStation() {
    return new Promise((resolve) => {
        station = childProcess.spawn('/usr/bin/python3',
            [path.join(devicesDir, 'melsec_q', 'mcdevice.py'), '--frame', frame, '--tcp', '0'],
            {stdio: ['ignore', 'pipe', 'inherit']});
        station.on('exit', (code) => fail('the station ended with ' + code));
        let out = '';
        station.stdout.on('data', (chunk) => {
            out += chunk;
            const ready = /READY tcp=(\d+) control=(\d+)/.exec(out);
            if (ready) resolve({tcp: Number(ready[1]), control: Number(ready[2])});
        });
    });
}

// One JSON order a line on the control port, answered by one line.
function controlChannel(port) {
    const socket = net.connect(port, '127.0.0.1');
    let buffered = '';
    const waiting = [];
    socket.on('data', (chunk) => {
        buffered += chunk;
        let end;
        while ((end = buffered.indexOf('\n')) >= 0) {
            const answer = JSON.parse(buffered.slice(0, end));
            buffered = buffered.slice(end + 1);
            waiting.shift()(answer);
        }
    });
    return (order) => new Promise((resolve) => {
        waiting.push((answer) => answer.ok ? resolve(answer) : fail(JSON.stringify(order) + ': ' + answer.error));
        socket.write(JSON.stringify(order) + '\n');
    });
}

function same(actual, expected, what) {
    if (JSON.stringify(actual) !== JSON.stringify(expected))
        fail(what + ': ' + JSON.stringify(actual) + ', expected ' + JSON.stringify(expected));
    console.log('ok: ' + what);
}

function connect(client, port) {
    return new Promise((resolve) => client.initiateConnection(
        {port: port, host: '127.0.0.1', ascii: frame === '3e-ascii', frame: frame === '1e' ? '1E' : '3E'},
        (error) => error === undefined ? resolve() : fail('connect: ' + error)));
}

function readAll(client) {
    return new Promise((resolve) => client.readAllItems((bad, values) => bad ? fail('read: bad quality') : resolve(values)));
}

// The client judges a 3E write reply by the 1E frame's head (0x82/0x83), so
// it calls every 3E write bad; on 1E it looks for the end code at the 3E
// frame's offset 9 and throws on the two-byte reply. The write is judged by
// the station's memory and its reply instead, and a 1E client that threw
// is replaced by a new one for the read-back.
function write(client, item, values) {
    return new Promise((resolve) => {
        if (frame === '1e') {
            process.once('uncaughtException', (error) => {
                if (!/processMBWriteItem/.test(error.stack)) fail('write: ' + error.stack);
                resolve(false);
            });
        }
        client.writeItems(item, values, () => resolve(true));
    });
}

async function main() {
    const ports = await startStation();
    const control = controlChannel(ports.control);
    await control({op: 'set', area: 'D', start: 100, values: [4660, 12345, 7]});

    const client = new MC();
    client.setTranslationCB((tag) => tag);
    await connect(client, ports.tcp);
    client.addItems('D100,3');
    same((await readAll(client))['D100,3'], [4660, 12345, 7], 'D100..D102 read');

    let reader = client;
    if (!await write(client, 'D100,2', [2222, 3333])) {
        client.dropConnection();
        reader = new MC();
        reader.setTranslationCB((tag) => tag);
        await connect(reader, ports.tcp);
        reader.addItems('D100,3');
    }
    same((await control({op: 'get', area: 'D', start: 99, count: 4})).values, [0, 2222, 3333, 7],
         'D100, D101 written, their neighbours kept');
    same((await readAll(reader))['D100,3'], [2222, 3333, 7], 'the written values read back');

    const log = await control({op: 'log'});
    if (frame === '3e-ascii') {
        // The client writes its hexadecimal fields in lower case.
        const texts = log.requests.map((hex) => Buffer.from(hex, 'hex').toString('latin1'));
        same(texts.some((text) => /[a-f]/.test(text.slice(0, 18))), true, 'lower-case requests served');
    }
    same(log.replies.length, log.requests.length, 'every request answered');
    const binaryWriteReply = Buffer.from([0xD0, 0, 0, 0xFF, 0xFF, 0x03, 0, 0x02, 0, 0, 0]);
    const writeReply = {'3e-binary': binaryWriteReply, 'slmp': binaryWriteReply,
                        '3e-ascii': Buffer.from('D00000FF03FF0000040000'), '1e': Buffer.from([0x83, 0])};
    same(log.replies[1], writeReply[frame].toString('hex'), 'the write answered with end code 0');

    reader.dropConnection();
    station.removeAllListeners('exit');
    station.kill();
    process.exit(0);
}

main();
