// The FINS/TCP device serves an independent client: npm omron-fins in TCP
// mode exchanges node addresses, reads and writes DM words and DM bits, and
// the values are checked in the device's memory through its control port.
//
// Usage: node omronfinsclient.js <finsdevice.py> <npm prefix folder>
'use strict';

const assert = require('assert');
const path = require('path');
const { startDevice, controlChannel } = require('../../devicenode');

const [device, npmFolder] = process.argv.slice(2);
const fins = require(path.resolve(npmFolder, 'node_modules', 'omron-fins'));

const deadline = setTimeout(() => fail(new Error('the session took longer than 20 s')), 20000);
let child;

function fail(error) {
    console.error('FAIL:', error && error.stack || error);
    if (child)
        child.kill();
    process.exit(1);
}

function call(client, method, ...args) {
    return new Promise((resolve, reject) => {
        client[method](...args, (error, message) => {
            if (error)
                return reject(error);
            if (message.error || message.timeout)
                return reject(new Error(method + ' ' + args[0] + ': ' + JSON.stringify(message)));
            resolve(message.response);
        });
    });
}

async function main() {
    child = await startDevice(device, ['--server-node', '7', '--client-node', '33']);
    const ports = child.ports;
    const control = controlChannel(ports.control);
    assert.ok((await control.order({ op: 'set', area: 'D', start: 100, values: [0x1234, 0x7FFF, 7] })).ok);

    const client = new fins.FinsClient(ports.tcp, '127.0.0.1', { protocol: 'tcp', timeout: 3000 });
    client.on('error', fail);
    await new Promise((resolve, reject) => {
        client.once('open', resolve);
        client.once('error', reject);
    });
    assert.strictEqual(client.client_node_no, 33, 'the client node the device assigned');
    assert.strictEqual(client.server_node_no, 7, 'the server node the device gave');

    const read = await call(client, 'read', 'D100', 3);
    assert.strictEqual(read.endCode, '0000');
    assert.deepStrictEqual(read.values, [0x1234, 0x7FFF, 7]);

    await call(client, 'write', 'D200', [1, 2, 40000]);
    assert.deepStrictEqual((await control.order({ op: 'get', area: 'D', start: 200, count: 3 })).values, [1, 2, 40000]);

    await call(client, 'write', 'D300.14', [1, 1, 0, 1]);
    assert.deepStrictEqual((await control.order({ op: 'get', area: 'D', start: 300, count: 2 })).values,
                           [0xC000, 0x0002]);
    const bits = await call(client, 'read', 'D300.14', 4);
    assert.deepStrictEqual(bits.values.map(Number), [1, 1, 0, 1]);

    const log = (await control.order({ op: 'log' })).requests;
    assert.strictEqual(log[0], '46494e530000000c000000000000000000000000', 'the node address request comes first');
    assert.strictEqual(log.length, 5);

    client.disconnect();
    control.close();
    clearTimeout(deadline);
    child.removeAllListeners('exit');
    child.kill();
    console.log('1 passed, 0 failed');
    process.exit(0);
}

main().catch(fail);
