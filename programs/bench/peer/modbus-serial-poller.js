// The same work as one bench link, done the way a Node web HMI does it with
// the modbus-serial package: blocks of holding registers read in round
// robin with a pause after each read, every register compared with the
// value read before, and one callback per changed value.
//
// node modbus-serial-poller.js PORT REGISTERS PAUSE_MS WINDOW_MS
//
// Prints "ready" once every block has been read once, then, after the
// window, "reads R updates U cpu_us C seconds S" for the window alone.
'use strict';

const ModbusRTU = require('modbus-serial');

const [port, registers, pauseMs, windowMs] = process.argv.slice(2).map(Number);
const blockRegisters = 125;
const blocks = [];
for (let first = 0; first < registers; first += blockRegisters)
    blocks.push({ first, count: Math.min(blockRegisters, registers - first) });

const values = new Array(registers).fill(undefined);
let reads = 0;
let updates = 0;
const onChange = (register, value) => { ++updates; };

const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

async function main() {
    const client = new ModbusRTU();
    await client.connectTCP('127.0.0.1', { port });
    client.setID(1);
    client.setTimeout(1000);

    let windowStart = null;
    let cpuStart = null;
    let readsStart = 0;
    let updatesStart = 0;
    for (let next = 0; ; next = (next + 1) % blocks.length) {
        const block = blocks[next];
        try {
            const answer = await client.readHoldingRegisters(block.first, block.count);
            ++reads;
            const data = answer.data;
            for (let i = 0; i < data.length; ++i) {
                const register = block.first + i;
                if (values[register] !== data[i]) {
                    values[register] = data[i];
                    onChange(register, data[i]);
                }
            }
        } catch (error) {
            console.error(`read failed: ${error.message || error}`);
            process.exit(1);
        }
        if (windowStart === null && next === blocks.length - 1) {
            console.log('ready');
            windowStart = process.hrtime.bigint();
            cpuStart = process.cpuUsage();
            readsStart = reads;
            updatesStart = updates;
        }
        if (windowStart !== null && Number(process.hrtime.bigint() - windowStart) / 1e6 >= windowMs)
            break;
        await sleep(pauseMs);
    }
    const seconds = Number(process.hrtime.bigint() - windowStart) / 1e9;
    const cpu = process.cpuUsage(cpuStart);
    console.log(`reads ${reads - readsStart} updates ${updates - updatesStart} cpu_us ${cpu.user + cpu.system} seconds ${seconds}`);
    client.close(() => process.exit(0));
}

main().catch((error) => {
    console.error(error.message || String(error));
    process.exit(1);
});
