-- TECO devices on Modbus RTU.
--
-- The TECO PLC (TP03 series) is addressed by its own device names: inputs X
-- and outputs Y numbered in octal, relays M, steps S, timer and counter
-- contacts T and C (bits), present and set values TP, TS, CP and CS, data
-- registers D and index registers V and Z (words). The driver maps each
-- name onto a Modbus coil or holding register, within 16-bit addresses;
-- the counters CP200 to CP255 and CS200 to CS255 are double words. Where a
-- device maps in pieces, each piece is a type of its own.
--
-- The TECO servo drives keep the Modbus RTU address texts; their broadcast
-- registers HR60000 to HR60010 lie inside the holding register area.
BEGIN;

CREATE TABLE teco_plc_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
-- One read request carries at most 125 registers or 2008 bits.
INSERT INTO teco_plc_general VALUES ('TECO PLC', 125, 2008, '');

CREATE TABLE teco_plc_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                            description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                            multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO teco_plc_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bit devices; X and Y count in octal.
    ('X([0-7]+)', 0, 0,      177777, 1, 'Xn',  'X',  1, '', 'union-oct:', 8,  2000, 0,  'N'),
    ('Y([0-7]+)', 0, 0,      177377, 1, 'Yn',  'Y',  1, '', 'union-oct:', 8,  2000, 1,  'N'),
    ('M(\d+)',    0, 0,      1535,   1, 'Mn',  'M',  1, '', 'union-dec:', 10, 2000, 2,  'N'),
    ('M(\d+)',    0, 1536,   7679,   1, 'Mn',  'M',  1, '', 'union-dec:', 10, 2000, 3,  'N'),
    ('M(\d+)',    0, 8000,   8511,   1, 'Mn',  'M',  1, '', 'union-dec:', 10, 2000, 4,  'N'),
    ('S(\d+)',    0, 0,      1023,   1, 'Sn',  'S',  1, '', 'union-dec:', 10, 2000, 5,  'N'),
    ('S(\d+)',    0, 1024,   4095,   1, 'Sn',  'S',  1, '', 'union-dec:', 10, 2000, 6,  'N'),
    ('T(\d+)',    0, 0,      62463,  1, 'Tn',  'T',  1, '', 'union-dec:', 10, 2000, 7,  'N'),
    ('C(\d+)',    0, 0,      61951,  1, 'Cn',  'C',  1, '', 'union-dec:', 10, 2000, 8,  'N'),
    -- Word devices.
    ('TP(\d+)',   2, 0,      49151,  1, 'TPn', 'TP', 2, '', '',           10, 125,  9,  'N'),
    ('TS(\d+)',   2, 0,      39783,  1, 'TSn', 'TS', 2, '', '',           10, 125,  10, 'N'),
    ('CP(\d+)',   2, 0,      199,    1, 'CPn', 'CP', 2, '', '',           10, 125,  11, 'N'),
    ('CP(\d+)',   3, 200,    255,    1, 'CPn', 'CP', 4, '', '',           10, 62,   12, 'N'),
    ('CS(\d+)',   2, 0,      199,    1, 'CSn', 'CS', 2, '', '',           10, 125,  13, 'N'),
    ('CS(\d+)',   3, 200,    255,    1, 'CSn', 'CS', 4, '', '',           10, 62,   14, 'N'),
    ('D(\d+)',    2, 0,      48327,  1, 'Dn',  'D',  2, '', '',           10, 125,  15, 'N'),
    ('V(\d+)',    2, 0,      7083,   1, 'Vn',  'V',  2, '', '',           10, 125,  16, 'N'),
    ('Z(\d+)',    2, 0,      7083,   1, 'Zn',  'Z',  2, '', '',           10, 125,  17, 'N');

INSERT INTO table_index VALUES
    ('TECO PLC',          'teco_plc_general', 'teco_plc_types'),
    ('Teco Modbus Servo', 'modbus_general',   'modbus_types');

COMMIT;
