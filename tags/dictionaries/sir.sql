-- An iBase SIR unit on an RS-232 line. The driver keeps the unit's bytes
-- itself; every item is its own request, never merged into blocks:
--   SIR_PARAMn  the parameter bytes 0-9 (a read asks the unit for all ten,
--               a write changes the driver's copy only);
--   SET_PARAM, START_SIR, STOP_SIR  a write of 1 sends the command (the
--               parameters, start, stop); a read gives the flag last written;
--   COUNTDOWNn  the countdown bytes 0-1 (asked at most once per 950 ms).
BEGIN;

CREATE TABLE sir_ctl_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO sir_ctl_general VALUES ('SIR Ctl', 1, 1, '');

CREATE TABLE sir_ctl_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                           description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                           multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO sir_ctl_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('SIR_PARAM(\d)', 1, 0, 9, 1, 'SIR_PARAMn', 'SIR_PARAM', 1, '', '', 10, 1, 0, 'N'),
    ('SET_PARAM',     1, 0, 0, 1, 'SET_PARAM',  'SET_PARAM', 1, '', '', 10, 1, 1, 'N'),
    ('START_SIR',     1, 0, 0, 1, 'START_SIR',  'START_SIR', 1, '', '', 10, 1, 2, 'N'),
    ('STOP_SIR',      1, 0, 0, 1, 'STOP_SIR',   'STOP_SIR',  1, '', '', 10, 1, 3, 'N'),
    ('COUNTDOWN(\d)', 1, 0, 1, 1, 'COUNTDOWNn', 'COUNTDOWN', 1, '', '', 10, 1, 4, 'N');

INSERT INTO table_index VALUES ('SIR Ctl', 'sir_ctl_general', 'sir_ctl_types');
COMMIT;
