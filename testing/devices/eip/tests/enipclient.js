// The EtherNet/IP device serves an independent client: the bare
// encapsulation class of npm ethernet-ip (EthernetIP.ENIP) registers a
// session and unregisters it, and the device's log and connection count
// show both.
//
// Usage: node enipclient.js <eipdevice.py> <npm prefix folder>
'use strict';

const assert = require('assert');
const path = require('path');
const { startDevice, controlChannel, within, until } = require('../../devicenode');

const [device, npmFolder] = process.argv.slice(2);
const modules = path.resolve(npmFolder, 'node_modules');

async function main() {
    const child = await startDevice(device);
    try {
        // The client always dials its configured port: point it at the device.
        require(path.join(modules, 'ethernet-ip', 'src', 'config')).EIP_PORT = child.ports.tcp;
        const { ENIP } = require(path.join(modules, 'ethernet-ip')).EthernetIP;
        const control = controlChannel(child.ports.control);

        const enip = new ENIP();
        const handle = await enip.connect('127.0.0.1');
        assert.strictEqual(handle, 0x00010001, 'the session handle the device gave');
        assert.ok(enip.established, 'the session is registered');

        const closed = new Promise(resolve => enip.once('close', resolve));
        enip.destroy();
        await closed;

        const log = await within(control.order({ op: 'log' }), 'the log');
        assert.deepStrictEqual(log.requests.map(r => r.slice(0, 4)), ['6500', '6600'],
                               'RegisterSession and UnRegisterSession reached the device');
        assert.strictEqual(log.requests[1].slice(8, 16), '01000100', 'UnRegisterSession names the session');
        assert.strictEqual(log.replies.length, 1, 'only RegisterSession is answered');
        assert.strictEqual(log.replies[0], '650004000100010000000000' + log.requests[0].slice(24, 40) + '0000000001000000');
        const connections = await until(() => control.order({ op: 'connections' }), c => c.open === 0,
                                        'the device to end the connection');
        assert.strictEqual(connections.accepted, 1, 'one connection');
        control.close();
        console.log('1 passed, 0 failed');
    } finally {
        child.kill();
    }
}

// The client leaves its own time-out timers running: end when the check ends.
main().then(() => process.exit(0), error => {
    console.error('FAIL:', error && error.stack || error);
    console.log('0 passed, 1 failed');
    process.exit(1);
});
