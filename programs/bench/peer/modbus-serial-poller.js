// The same work as the bench's links, done the way a Node web HMI does it
// with the modbus-serial package: one process serves every link, each
// reading its blocks of holding registers in round robin with a pause after
// each read, every register compared with the value read before, and one
// callback per changed value.
//
// node modbus-serial-poller.js PORT[,PORT...] REGISTERS PAUSE_MS WINDOW_MS
//
// Prints "ready" once every link has read each of its blocks once, then,
// after the window, "reads R updates U cpu_us C seconds S" for the window
// alone, over all links.
'use strict';

const ModbusRTU = require('modbus-serial');

const [portList, registersText, pauseText, windowText] = process.argv.slice(2);
const ports = portList.split(',').map(Number);
const [registers, pauseMs, windowMs] = [registersText, pauseText, windowText].map(Number);
const blockRegisters = 125;
const blocks = [];
for (let first = 0; first < registers; first += blockRegisters)
    blocks.push({ first, count: Math.min(blockRegisters, registers - first) });

let reads = 0;
let updates = 0;
const onChange = (link, register, value) => { ++updates; };

// The window opens when the last link has finished its first round.
let linksReady = 0;
let windowStart = null;
let cpuStart = null;
let readsStart = 0;
let updatesStart = 0;
const windowOver = () => windowStart !== null && Number(process.hrtime.bigint() - windowStart) / 1e6 >= windowMs;

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function pollLink(link, port) {
    const client = new ModbusRTU();
    await client.connectTCP('127.0.0.1', { port });
    client.setID(1);
    client.setTimeout(1000);
    const values = new Array(registers).fill(undefined);
    let roundDone = false;
    for (let next = 0; !windowOver(); next = (next + 1) % blocks.length) {
        const block = blocks[next];
        const answer = await client.readHoldingRegisters(block.first, block.count);
        ++reads;
        const data = answer.data;
        for (let i = 0; i < data.length; ++i) {
            const register = block.first + i;
            if (values[register] !== data[i]) {
                values[register] = data[i];
                onChange(link, register, data[i]);
            }
        }
        if (!roundDone && next === blocks.length - 1) {
            roundDone = true;
            ++linksReady;
        }
        if (windowStart === null && linksReady === ports.length) {
            console.log('ready');
            windowStart = process.hrtime.bigint();
            cpuStart = process.cpuUsage();
            readsStart = reads;
            updatesStart = updates;
        }
        await sleep(pauseMs);
    }
    await new Promise((resolve) => client.close(resolve));
}

async function main() {
    await Promise.all(ports.map((port, link) => pollLink(link, port)));
    const seconds = Number(process.hrtime.bigint() - windowStart) / 1e9;
    const cpu = process.cpuUsage(cpuStart);
    console.log(`reads ${reads - readsStart} updates ${updates - updatesStart} cpu_us ${cpu.user + cpu.system} seconds ${seconds}`);
    process.exit(0);
}

main().catch((error) => {
    console.error(`read failed: ${error.message || error}`);
    process.exit(1);
});
