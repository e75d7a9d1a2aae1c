// A BACnet/IP device played by npm @bacnet-js/client (a test peer only):
// device 260 with analog input 1 (present value 21.5) and a writable
// analog output 2; with "values" after the port also a writable analog
// value 3 (20) and binary value 4 (inactive). It answers Who-Is with I-Am, ReadProperty (the object
// list also element by element), ReadPropertyMultiple (PROP_ALL too) and
// WriteProperty, and an unknown property with an Error PDU (property,
// unknown-property).
//
// Options after the port, any of:
//   values      the analog value 3 and binary value 4 above
//   changing    analog input 1 counts up by 1 every 2 s from 21.5
//   many=N      N analog values from instance 100 on, each with a name and
//               a description and its instance number as its present value
//   multistate  a writable multi-state value 7 at state 3
//   text        analog input 1 has the writable description "Grüß"
//   double      a writable analog value 8 whose present value is the Double 7
//
// Usage: node bacnetdevice.js <npm prefix folder> <UDP port> [option...]
// Binds to 127.0.0.1 only; prints "ready <port>" once it listens and one
// line "write <type>:<instance> <property> <value> priority <p>" per write.
'use strict';

const path = require('path');

const [npmFolder, port, ...options] = process.argv.slice(2);
const bacnet = require(path.resolve(npmFolder, 'node_modules', '@bacnet-js/client'));
const Client = bacnet.default;
const { ApplicationTag, ConfirmedServiceChoice, ErrorClass, ErrorCode, ObjectType, PropertyIdentifier } = bacnet;

const DEVICE = 260;
const VENDOR = 260;
const NO_SEGMENTATION = 3;
const ARRAY_ALL = 0xFFFFFFFF;

const key = (type, instance) => `${type}:${instance}`;
const deviceId = { type: ObjectType.DEVICE, instance: DEVICE };
const inputId = { type: ObjectType.ANALOG_INPUT, instance: 1 };
const outputId = { type: ObjectType.ANALOG_OUTPUT, instance: 2 };
const valueId = { type: ObjectType.ANALOG_VALUE, instance: 3 };
const binaryId = { type: ObjectType.BINARY_VALUE, instance: 4 };
const withValues = options.includes('values');
const manyOption = options.find((option) => option.startsWith('many='));
const manyCount = manyOption ? Number(manyOption.slice('many='.length)) : 0;
const multistateId = { type: ObjectType.MULTI_STATE_VALUE, instance: 7 };
const doubleId = { type: ObjectType.ANALOG_VALUE, instance: 8 };
const manyIds = Array.from({ length: manyCount }, (_, i) => ({ type: ObjectType.ANALOG_VALUE, instance: 100 + i }));
const objectList = [deviceId, inputId, outputId]
    .concat(withValues ? [valueId, binaryId] : [])
    .concat(options.includes('multistate') ? [multistateId] : [])
    .concat(options.includes('double') ? [doubleId] : [])
    .concat(manyIds);

// Each object's properties as lists of application values.
const objects = new Map([
    [key(ObjectType.DEVICE, DEVICE), {
        [PropertyIdentifier.OBJECT_IDENTIFIER]: [{ type: ApplicationTag.OBJECTIDENTIFIER, value: deviceId }],
        [PropertyIdentifier.OBJECT_NAME]: [{ type: ApplicationTag.CHARACTER_STRING, value: 'Test device' }],
        [PropertyIdentifier.OBJECT_LIST]:
            objectList.map((id) => ({ type: ApplicationTag.OBJECTIDENTIFIER, value: id })),
        [PropertyIdentifier.VENDOR_IDENTIFIER]: [{ type: ApplicationTag.UNSIGNED_INTEGER, value: VENDOR }],
    }],
    [key(ObjectType.ANALOG_INPUT, 1), {
        [PropertyIdentifier.OBJECT_NAME]: [{ type: ApplicationTag.CHARACTER_STRING, value: 'Supply air' }],
        [PropertyIdentifier.PRESENT_VALUE]: [{ type: ApplicationTag.REAL, value: 21.5 }],
    }],
    [key(ObjectType.ANALOG_OUTPUT, 2), {
        [PropertyIdentifier.OBJECT_NAME]: [{ type: ApplicationTag.CHARACTER_STRING, value: 'Damper' }],
        [PropertyIdentifier.PRESENT_VALUE]: [{ type: ApplicationTag.REAL, value: 0 }],
    }],
]);
if (withValues) {
    objects.set(key(ObjectType.ANALOG_VALUE, 3), {
        [PropertyIdentifier.OBJECT_NAME]: [{ type: ApplicationTag.CHARACTER_STRING, value: 'Setpoint' }],
        [PropertyIdentifier.PRESENT_VALUE]: [{ type: ApplicationTag.REAL, value: 20 }],
    });
    objects.set(key(ObjectType.BINARY_VALUE, 4), {
        [PropertyIdentifier.OBJECT_NAME]: [{ type: ApplicationTag.CHARACTER_STRING, value: 'Fan' }],
        [PropertyIdentifier.PRESENT_VALUE]: [{ type: ApplicationTag.ENUMERATED, value: 0 }],
    });
}

for (const id of manyIds) {
    objects.set(key(id.type, id.instance), {
        [PropertyIdentifier.OBJECT_NAME]: [{ type: ApplicationTag.CHARACTER_STRING, value: `Value ${id.instance}` }],
        [PropertyIdentifier.DESCRIPTION]: [{ type: ApplicationTag.CHARACTER_STRING, value: `Zone ${id.instance}` }],
        [PropertyIdentifier.PRESENT_VALUE]: [{ type: ApplicationTag.REAL, value: id.instance }],
    });
}
if (options.includes('multistate')) {
    objects.set(key(multistateId.type, multistateId.instance), {
        [PropertyIdentifier.OBJECT_NAME]: [{ type: ApplicationTag.CHARACTER_STRING, value: 'Mode' }],
        [PropertyIdentifier.PRESENT_VALUE]: [{ type: ApplicationTag.UNSIGNED_INTEGER, value: 3 }],
    });
}
if (options.includes('double')) {
    objects.set(key(doubleId.type, doubleId.instance), {
        [PropertyIdentifier.OBJECT_NAME]: [{ type: ApplicationTag.CHARACTER_STRING, value: 'Counter' }],
        [PropertyIdentifier.PRESENT_VALUE]: [{ type: ApplicationTag.DOUBLE, value: 7 }],
    });
}
if (options.includes('text')) {
    objects.get(key(inputId.type, inputId.instance))[PropertyIdentifier.DESCRIPTION] =
        [{ type: ApplicationTag.CHARACTER_STRING, value: 'Grüß' }];
}
if (options.includes('changing')) {
    const input = objects.get(key(inputId.type, inputId.instance));
    setInterval(() => {
        const [present] = input[PropertyIdentifier.PRESENT_VALUE];
        input[PropertyIdentifier.PRESENT_VALUE] = [{ type: ApplicationTag.REAL, value: present.value + 1 }];
    }, 2000);
}

// The values of one property, an element of an array property, or null.
function lookup(objectId, propertyId, index) {
    const object = objects.get(key(objectId.type, objectId.instance));
    const values = object && object[propertyId];
    if (!values)
        return null;
    if (index === undefined || index === ARRAY_ALL)
        return values;
    if (index === 0)
        return [{ type: ApplicationTag.UNSIGNED_INTEGER, value: values.length }];
    return index <= values.length ? [values[index - 1]] : null;
}

const client = new Client({ port: Number(port), interface: '127.0.0.1', broadcastAddress: '127.0.0.1' });
client.on('error', (error) => {
    console.error(`error ${error.message}`);
    process.exit(1);
});
client.on('listening', () => console.log(`ready ${port}`));

client.on('whoIs', (content) => {
    const { lowLimit, highLimit } = content.payload || {};
    if (lowLimit !== undefined && (DEVICE < lowLimit || DEVICE > highLimit))
        return;
    client.iAmResponse(content.header.sender, DEVICE, NO_SEGMENTATION, VENDOR);
});

client.on('readProperty', (content) => {
    const { objectId, property } = content.payload;
    const values = lookup(objectId, property.id, property.index);
    if (!values) {
        client.errorResponse(content.header.sender, ConfirmedServiceChoice.READ_PROPERTY, content.invokeId,
                             ErrorClass.PROPERTY, ErrorCode.UNKNOWN_PROPERTY);
        return;
    }
    client.readPropertyResponse(content.header.sender, content.invokeId, objectId, property, values);
});

// PROP_ALL asks for every property the object has.
function expandAll(objectId, properties) {
    const object = objects.get(key(objectId.type, objectId.instance));
    return properties.flatMap((property) => (property.id === PropertyIdentifier.ALL && object
        ? Object.keys(object).map((id) => ({ id: Number(id), index: ARRAY_ALL }))
        : [property]));
}

client.on('readPropertyMultiple', (content) => {
    const results = content.payload.properties.map(({ objectId, properties }) => ({
        objectId,
        values: expandAll(objectId, properties).map((property) => ({
            property,
            value: lookup(objectId, property.id, property.index)
                // The library's form of a property-access error.
                || [{ value: { type: 'BacnetError', errorClass: ErrorClass.PROPERTY,
                               errorCode: ErrorCode.UNKNOWN_PROPERTY } }],
        })),
    }));
    client.readPropertyMultipleResponse(content.header.sender, content.invokeId, results);
});

client.on('writeProperty', (content) => {
    const { objectId, value } = content.payload;
    const object = objects.get(key(objectId.type, objectId.instance));
    if (!object || !object[value.property.id]) {
        client.errorResponse(content.header.sender, ConfirmedServiceChoice.WRITE_PROPERTY, content.invokeId,
                             ErrorClass.PROPERTY, ErrorCode.UNKNOWN_PROPERTY);
        return;
    }
    object[value.property.id] = value.value.map(({ type, value: v }) => ({ type, value: v }));
    const written = value.value.map((v) => v.value).join(',');
    const target = `${objectId.type}:${objectId.instance} ${value.property.id}`;
    console.log(`write ${target} ${written} priority ${value.priority}`);
    client.simpleAckResponse(content.header.sender, ConfirmedServiceChoice.WRITE_PROPERTY, content.invokeId);
});
