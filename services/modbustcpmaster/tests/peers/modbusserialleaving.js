// npm modbus-serial as two Modbus TCP masters, one after the other.
// Usage: node modbusserialleaving.js NPM_FOLDER PORT ADDRESS
// The first sends 400 reads of holding register ADDRESS at once, gives up
// on those not answered within a second and closes; the second then reads
// the register once. Prints one JSON object: how many of the first
// master's reads were answered, and the second's value (or exception code)
// with the milliseconds it took.
const path = require("path");
const ModbusRTU = require(path.join(process.argv[2], "node_modules", "modbus-serial"));
const port = Number(process.argv[3]);
const address = Number(process.argv[4]);

async function master(timeoutMs) {
    const client = new ModbusRTU();
    await client.connectTCP("127.0.0.1", { port });
    client.setID(1);
    client.setTimeout(timeoutMs);
    return client;
}

async function main() {
    const leaving = await master(1000);
    const reads = [];
    for (let i = 0; i < 400; ++i)
        reads.push(leaving.readHoldingRegisters(address, 1).then(() => 1, () => 0));
    const answered = (await Promise.all(reads)).reduce((sum, one) => sum + one, 0);
    await new Promise((done) => leaving.close(done));

    const next = await master(10000);
    const start = Date.now();
    const result = { answered };
    try {
        result.value = (await next.readHoldingRegisters(address, 1)).data[0];
    } catch (error) {
        result.exception = error.modbusCode === undefined ? String(error) : error.modbusCode;
    }
    result.ms = Date.now() - start;
    next.close(() => {});
    console.log(JSON.stringify(result));
}

main().catch((error) => {
    console.log(JSON.stringify({ error: String(error) }));
    process.exit(1);
});
