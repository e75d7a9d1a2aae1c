-- HUST CNC controllers on a serial line. The controller's memory is 32-bit
-- double words; the driver streams every double word of a screen in one
-- request and serves the tags from what came, so no tag is merged into
-- blocks here:
--   DWn         double words 0-99999;
--   Bn          the same double words, and Bn.b their bits 0-31;
--   In On Cn Sn An
--               the bits 0-255 of the input, output, C, S and A areas (8
--               double words each from 10800, 10808, 10816, 10824, 10832),
--               also read as words; read only;
--   WriteBitDirectDisable0
--               1: a bit write no longer shows in the values until the
--               controller sends it (kept by the driver);
-- and the G-code program transfer's names, served by the driver:
--   ReadCurrentCode0, ReadAllCode0
--               a write of 1 uploads the current or all programs;
--   ReadCode    the uploaded (or last sent) program text, read out once;
--   Code2CtrlCmd a text written is sent to the controller as a program;
--   BurningCodeBit0
--               1: a sent program is also stored by the controller;
--   PROTOCOL_STATUS0
--               the transfer's progress bits (a word or double word).
BEGIN;

CREATE TABLE hust_cnc_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO hust_cnc_general VALUES ('Hust CNC Controller', 1, 1, '');

CREATE TABLE hust_cnc_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                            description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                            multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO hust_cnc_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('DW(\d{1,5})',                       3, 0, 99999, 1, 'DWn',   'DW', 4, '', 'n',        10, 1, 0,  'N'),
    ('B(\d{1,5}\.(?:3[01]|[12]\d|\d))',   0, 0, 99999, 1, 'Bn.b',  'B',  4, '', 'dot-dec:', 10, 1, 1,  'N'),
    ('B(\d{1,5})',                        3, 0, 99999, 1, 'Bn',    'B',  4, '', 'n',        10, 1, 2,  'N'),
    ('I(\d{1,3})',                        0, 0, 255,   1, 'In',    'I',  1, '', 'union-dec:',       10, 1, 3,  'N'),
    ('O(\d{1,3})',                        0, 0, 255,   1, 'On',    'O',  1, '', 'union-dec:',       10, 1, 4,  'N'),
    ('C(\d{1,3})',                        0, 0, 255,   1, 'Cn',    'C',  1, '', 'union-dec:',       10, 1, 5,  'N'),
    ('S(\d{1,3})',                        0, 0, 255,   1, 'Sn',    'S',  1, '', 'union-dec:',       10, 1, 6,  'N'),
    ('A(\d{1,3})',                        0, 0, 255,   1, 'An',    'A',  1, '', 'union-dec:',       10, 1, 7,  'N'),
    ('I(\d{1,3})',                        2, 0, 255,   1, 'In',    'I',  2, '', 'n',        10, 1, 8,  'N'),
    ('O(\d{1,3})',                        2, 0, 255,   1, 'On',    'O',  2, '', 'n',        10, 1, 9,  'N'),
    ('C(\d{1,3})',                        2, 0, 255,   1, 'Cn',    'C',  2, '', 'n',        10, 1, 10, 'N'),
    ('S(\d{1,3})',                        2, 0, 255,   1, 'Sn',    'S',  2, '', 'n',        10, 1, 11, 'N'),
    ('A(\d{1,3})',                        2, 0, 255,   1, 'An',    'A',  2, '', 'n',        10, 1, 12, 'N'),
    ('WriteBitDirectDisable(0)',          0, 0, 0,     1, 'WriteBitDirectDisable0', 'WriteBitDirectDisable', 1, '', 'union-dec:', 10, 1, 13, 'N'),
    ('ReadCurrentCode(0)',                0, 0, 0,     1, 'ReadCurrentCode0', 'ReadCurrentCode', 1, '', 'union-dec:', 10, 1, 14, 'N'),
    ('ReadAllCode(0)',                    0, 0, 0,     1, 'ReadAllCode0',     'ReadAllCode',     1, '', 'union-dec:', 10, 1, 15, 'N'),
    ('BurningCodeBit(0)',                 0, 0, 0,     1, 'BurningCodeBit0',  'BurningCodeBit',  1, '', 'union-dec:', 10, 1, 16, 'N'),
    ('PROTOCOL_STATUS(0)',                3, 0, 0,     1, 'PROTOCOL_STATUS0', 'PROTOCOL_STATUS', 4, '', 'n',          10, 1, 17, 'N'),
    ('PROTOCOL_STATUS(0)',                2, 0, 0,     1, 'PROTOCOL_STATUS0', 'PROTOCOL_STATUS', 2, '', 'n',          10, 1, 18, 'N'),
    ('(Code2CtrlCmd)',                    5, 0, 0,     1, 'Code2CtrlCmd',     'Code2CtrlCmd',    1, '', '',           10, 1, 19, 'N'),
    ('(ReadCode)',                        5, 0, 0,     1, 'ReadCode',         'ReadCode',        1, '', '',           10, 1, 20, 'N');

INSERT INTO table_index VALUES ('Hust CNC Controller', 'hust_cnc_general', 'hust_cnc_types');
COMMIT;
