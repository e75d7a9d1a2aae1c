-- The ZR420 controller on an RS-485 line. Every item is its own request,
-- never merged into blocks:
--   A1Bufn      the measurement bytes 0-22 (every read asks the controller):
--               4-5 and 7-8 the raw values, 15 and 19 the two values as
--               floats (read as double words);
--   SIR_PARAMn  the parameter bytes 0-9, kept by the driver;
--   SET_PARAM, START_SIR, STOP_SIR  a write of 1 sends the command.
BEGIN;

CREATE TABLE zr420_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO zr420_general VALUES ('ZR420', 1, 1, '');

CREATE TABLE zr420_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                         description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                         multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO zr420_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('A1Buf(\d{1,2})', 1, 0, 22, 1, 'A1Bufn',     'A1Buf',     1, '', 'n', 10, 1, 0, 'N'),
    ('SIR_PARAM(\d)',  1, 0, 9,  1, 'SIR_PARAMn', 'SIR_PARAM', 1, '', 'n', 10, 1, 1, 'N'),
    ('SET_PARAM',      1, 0, 0,  1, 'SET_PARAM',  'SET_PARAM', 1, '', 'n', 10, 1, 2, 'N'),
    ('START_SIR',      1, 0, 0,  1, 'START_SIR',  'START_SIR', 1, '', 'n', 10, 1, 3, 'N'),
    ('STOP_SIR',       1, 0, 0,  1, 'STOP_SIR',   'STOP_SIR',  1, '', 'n', 10, 1, 4, 'N');

INSERT INTO table_index VALUES ('ZR420', 'zr420_general', 'zr420_types');
COMMIT;
