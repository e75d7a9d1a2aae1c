// The EtherNet/IP device serves three independent CIP clients, each against
// a device of its own, the values checked in the device's memory through
// its control port:
//   st-ethernet-ip: Forward_Open, DINT, REAL and BOOL read and written on the
//                   connection, Forward_Close;
//   ethernet-ip:    the identity object, DINT/REAL reads and writes and a
//                   tag group (Multiple_Service_Packet), all inside
//                   Unconnected_Send;
//   nodepccc:       N7 and F8 elements read and written by Execute PCCC.
//
// Usage: node cipclients.js <eipdevice.py> <npm prefix folder>
'use strict';

const assert = require('assert');
const path = require('path');
const { startDevice, controlChannel, within } = require('../../devicenode');

const [device, npmFolder] = process.argv.slice(2);
const modules = path.resolve(npmFolder, 'node_modules');

function realBits(value) {
    const buffer = Buffer.alloc(4);
    buffer.writeFloatLE(value);
    return buffer.readUInt32LE();
}

async function withDevice(check) {
    const child = await startDevice(device);
    const control = controlChannel(child.ports.control);
    try {
        await check(child.ports.tcp, async order => {
            const answer = await within(control.order(order), JSON.stringify(order));
            assert.ok(answer.ok, JSON.stringify(answer));
            return answer;
        });
    } finally {
        control.close();
        child.kill();
    }
}

async function stEthernetIp(port, order) {
    require(path.join(modules, 'st-ethernet-ip', 'dist', 'config')).EIP_PORT = port;
    const { Controller, Tag } = require(path.join(modules, 'st-ethernet-ip'));
    await order({ op: 'set', area: 'DintTag', start: 0, values: [123456] });
    await order({ op: 'set', area: 'RealTag', start: 0, values: [realBits(2.5)] });

    const plc = new Controller(true);
    await within(plc.connect('127.0.0.1', 0, false), 'st-ethernet-ip connect');
    const dint = new Tag('DintTag');
    const real = new Tag('RealTag');
    const bool = new Tag('BoolTag');
    await within(plc.readTag(dint), 'read DintTag');
    await within(plc.readTag(real), 'read RealTag');
    await within(plc.readTag(bool), 'read BoolTag');
    assert.strictEqual(dint.value, 123456);
    assert.strictEqual(real.value, 2.5);
    assert.strictEqual(bool.value, false);
    dint.value = -42;
    real.value = -0.75;
    bool.value = true;
    await within(plc.writeTag(dint), 'write DintTag');
    await within(plc.writeTag(real), 'write RealTag');
    await within(plc.writeTag(bool), 'write BoolTag');
    assert.deepStrictEqual((await order({ op: 'get', area: 'DintTag', start: 0, count: 1 })).values, [2 ** 32 - 42]);
    assert.deepStrictEqual((await order({ op: 'get', area: 'RealTag', start: 0, count: 1 })).values, [realBits(-0.75)]);
    assert.deepStrictEqual((await order({ op: 'get', area: 'BoolTag', start: 0, count: 1 })).values, [1]);
    await within(plc.disconnect(), 'st-ethernet-ip disconnect');

    const log = (await order({ op: 'log' })).requests;
    const services = log.filter(r => r.startsWith('6f00')).map(r => r.slice(80, 82));
    assert.deepStrictEqual(services, ['54', '4e'], 'Forward_Open and Forward_Close went unconnected');
    const connected = log.filter(r => r.startsWith('7000'));
    assert.strictEqual(connected.length, 6, 'three reads and three writes on the connection');
    connected.forEach((request, i) => assert.strictEqual(request.slice(88, 92), (i + 1).toString(16).padStart(2, '0') + '00',
                                                         'sequence count ' + (i + 1)));
}

async function ethernetIp(port, order) {
    require(path.join(modules, 'ethernet-ip', 'src', 'config')).EIP_PORT = port;
    const { Controller, Tag, TagGroup } = require(path.join(modules, 'ethernet-ip'));
    await order({ op: 'set', area: 'DintArray', start: 3, values: [777] });
    await order({ op: 'set', area: 'IntTag', start: 0, values: [65535] });

    const plc = new Controller();
    await within(plc.connect('127.0.0.1', 0), 'ethernet-ip connect');
    assert.strictEqual(plc.properties.name, '1756-L61/B LOGIX5561');
    assert.strictEqual(plc.properties.serial_number, 0x00C0FFEE);
    assert.strictEqual(plc.properties.version, '20.11');
    const element = new Tag('DintArray[3]');
    const real = new Tag('RealArray[1]');
    await within(plc.readTag(element), 'read DintArray[3]');
    await within(plc.readTag(real), 'read RealArray[1]');
    assert.strictEqual(element.value, 777);
    assert.strictEqual(real.value, 0);
    await within(plc.writeTag(element, 31337), 'write DintArray[3]');
    await within(plc.writeTag(real, 1.25), 'write RealArray[1]');
    assert.deepStrictEqual((await order({ op: 'get', area: 'DintArray', start: 2, count: 3 })).values, [0, 31337, 0]);
    assert.deepStrictEqual((await order({ op: 'get', area: 'RealArray', start: 1, count: 1 })).values, [realBits(1.25)]);
    const group = new TagGroup();
    const groupInt = new Tag('IntTag');
    const groupReal = new Tag('RealArray[1]');
    group.add(groupInt);
    group.add(groupReal);
    await within(plc.readTagGroup(group), 'read a tag group');
    assert.strictEqual(groupInt.value, -1);
    assert.strictEqual(groupReal.value, 1.25);
    plc.destroy();

    const log = (await order({ op: 'log' })).requests;
    const wrapped = log.filter(r => r.startsWith('6f00'));
    assert.strictEqual(wrapped.length, 6, 'the identity, two reads, two writes and a Multiple_Service_Packet');
    assert.strictEqual(wrapped[5].slice(100, 112), '0a0220022401', 'the group went to the message router');
    wrapped.forEach(r => assert.strictEqual(r.slice(80, 92), '520220062401', 'inside Unconnected_Send'));
}

async function nodePccc(port, order) {
    const NodePCCC = require(path.join(modules, 'nodepccc'));
    await order({ op: 'set', area: 'N7', start: 10, values: [1234, 65535 - 4] });
    await order({ op: 'set', area: 'F8', start: 2, values: [realBits(3.5)] });

    const conn = new NodePCCC({ silent: true });
    await within(new Promise((resolve, reject) =>
        conn.initiateConnection({ port, host: '127.0.0.1', routing: [0x01, 0x00, 0x01, 0x00] },
                                err => err ? reject(err) : resolve())), 'nodepccc connect');
    conn.addItems(['N7:10', 'N7:11', 'F8:2']);
    const values = await within(new Promise((resolve, reject) =>
        conn.readAllItems((bad, read) => bad ? reject(new Error('bad quality: ' + JSON.stringify(read))) : resolve(read))),
                                'nodepccc read');
    assert.deepStrictEqual(values, { 'N7:10': 1234, 'N7:11': -5, 'F8:2': 3.5 });
    await within(new Promise((resolve, reject) =>
        conn.writeItems(['N7:12', 'F8:3'], [-300, 0.5], bad => bad ? reject(new Error('write failed')) : resolve())),
                 'nodepccc write');
    assert.deepStrictEqual((await order({ op: 'get', area: 'N7', start: 12, count: 1 })).values, [65536 - 300]);
    assert.deepStrictEqual((await order({ op: 'get', area: 'F8', start: 3, count: 1 })).values, [realBits(0.5)]);
    await new Promise(resolve => conn.dropConnection(resolve));
}

async function main() {
    const checks = { 'st-ethernet-ip': stEthernetIp, 'ethernet-ip': ethernetIp, nodepccc: nodePccc };
    let failed = 0;
    for (const [name, check] of Object.entries(checks)) {
        try {
            await withDevice(check);
            console.log('PASS', name);
        } catch (error) {
            failed += 1;
            console.error('FAIL', name + ':', error && error.stack || error);
        }
    }
    console.log(`${Object.keys(checks).length - failed} passed, ${failed} failed`);
    process.exit(failed ? 1 : 0);
}

main();
