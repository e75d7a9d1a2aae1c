-- Modbus masters. The RTU, ASCII, TCP and RTU-over-TCP drivers accept the
-- same address texts, so their models share one dictionary.
--
-- An address is an area name and a 1-based decimal number (HR100); a bit of
-- a register adds "." and the bit number 0 to 15 (HR5.12). The drivers write
-- FN5DO coils and FN6HR registers one at a time (functions 5 and 6), and the
-- "SW" areas keep double words high word first. Double words and bytes are
-- made from the word types, so their runs and blocks step in registers.
BEGIN;

CREATE TABLE modbus_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
-- One read request carries at most 125 registers or 2008 bits.
INSERT INTO modbus_general VALUES ('Modbus', 125, 2008, '');

CREATE TABLE modbus_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                          description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                          multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO modbus_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bits of registers: read as the register that holds them.
    ('HR(\d+\.(?:1[0-5]|\d))',    0, 1, 65536, 1, 'HRn.b',    'HR',    2, '', 'dot-dec:r',  10, 125,  0, 'N'),
    ('FN6HR(\d+\.(?:1[0-5]|\d))', 0, 1, 65536, 1, 'FN6HRn.b', 'FN6HR', 2, '', 'dot-dec:r',  10, 125,  1, 'N'),
    ('IR(\d+\.(?:1[0-5]|\d))',    0, 1, 65536, 1, 'IRn.b',    'IR',    2, '', 'dot-dec:r',  10, 125,  2, 'N'),
    -- Coils and discrete inputs: bit-addressed, read as bits.
    ('DO(\d+)',                   0, 1, 65536, 1, 'DOn',      'DO',    1, '', 'union-dec:', 10, 2000, 3, 'N'),
    ('FN5DO(\d+)',                0, 1, 65536, 1, 'FN5DOn',   'FN5DO', 1, '', 'union-dec:', 10, 2000, 4, 'N'),
    ('DI(\d+)',                   0, 1, 65536, 1, 'DIn',      'DI',    1, '', 'union-dec:', 10, 2000, 5, 'N'),
    -- Registers.
    ('HR(\d+)',                   2, 1, 65536, 1, 'HRn',      'HR',      2, '', '', 10, 125, 6, 'N'),
    ('FN6HR(\d+)',                2, 1, 65536, 1, 'FN6HRn',   'FN6HR',   2, '', '', 10, 125, 7, 'N'),
    ('IR(\d+)',                   2, 1, 65536, 1, 'IRn',      'IR',      2, '', '', 10, 125, 8, 'N'),
    ('HRSW(\d+)',                 2, 1, 65536, 1, 'HRSWn',    'HRSW',    2, '', '', 10, 125, 9, 'N'),
    ('FN6HRSW(\d+)',              2, 1, 65536, 1, 'FN6HRSWn', 'FN6HRSW', 2, '', '', 10, 125, 10, 'N'),
    ('IRSW(\d+)',                 2, 1, 65536, 1, 'IRSWn',    'IRSW',    2, '', '', 10, 125, 11, 'N');

INSERT INTO table_index VALUES
    ('Modbus RTU',          'modbus_general', 'modbus_types'),
    ('Modbus ASCII',        'modbus_general', 'modbus_types'),
    ('Modbus TCP',          'modbus_general', 'modbus_types'),
    ('Modbus RTU over TCP', 'modbus_general', 'modbus_types');

COMMIT;
