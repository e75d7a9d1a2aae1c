// npm modbus-serial as a Modbus TCP master of the server's tests.
// Usage: node modbusserialmaster.js NPM_FOLDER PORT
// Reads holding registers 10 and 11 and coil 0, writes register 0 and
// coil 0, and prints one JSON object with what it read and wrote.
const path = require("path");
const ModbusRTU = require(path.join(process.argv[2], "node_modules", "modbus-serial"));

async function main() {
    const client = new ModbusRTU();
    await client.connectTCP("127.0.0.1", { port: Number(process.argv[3]) });
    client.setID(1);
    client.setTimeout(5000);
    const result = {};
    result.holding = (await client.readHoldingRegisters(10, 2)).data;
    await client.writeRegister(0, 555);
    await client.writeCoil(0, true);
    result.coil = (await client.readCoils(0, 1)).data.slice(0, 1);
    try {
        await client.readHoldingRegisters(100, 1);
    } catch (error) {
        result.unmapped = error.modbusCode;
    }
    client.close(() => {});
    console.log(JSON.stringify(result));
}

main().catch((error) => {
    console.log(JSON.stringify({ error: String(error) }));
    process.exit(1);
});
