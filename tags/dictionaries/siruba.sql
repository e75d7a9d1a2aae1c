-- Siruba sewing machines on an RS-232 line; both drivers keep byte buffers
-- themselves and every item is its own access, never merged into blocks.
--
-- Siruba Mes Link: RegRepn the registration report bytes 0-49, RunStateDatan
-- the run state record bytes 0-85, EquipControlRepn the equipment control
-- report bytes 0-5 (the three the panel sends), EquipControln the equipment
-- control record bytes 0-49 (the host's, read only) and SET_RUN_STATE (a
-- write of 1 sends the run state record; reads the flag).
--
-- Siruba Sewing: writeBufLen and readBufLen the block lengths (1-255),
-- writeBuffern and readBuffern the block bytes (and n.b their bits 0-7),
-- sendWriteBuf (a write of 1 sends the write buffer; reads the send state)
-- and ControlMode (always 0).
BEGIN;

CREATE TABLE siruba_mes_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO siruba_mes_general VALUES ('Siruba Mes Link', 1, 1, '');

CREATE TABLE siruba_mes_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                              description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                              multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO siruba_mes_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('RegRep(\d{1,2})',        1, 0, 49, 1, 'RegRepn',          'RegRep',          1, '', 'n', 10, 1, 0, 'N'),
    ('RunStateData(\d{1,2})',  1, 0, 85, 1, 'RunStateDatan',    'RunStateData',    1, '', 'n', 10, 1, 1, 'N'),
    ('EquipControlRep(\d)',    1, 0, 5,  1, 'EquipControlRepn', 'EquipControlRep', 1, '', 'n', 10, 1, 2, 'N'),
    ('EquipControl(\d{1,2})',  1, 0, 49, 1, 'EquipControln',    'EquipControl',    1, '', 'n', 10, 1, 3, 'N'),
    ('SET_RUN_STATE',          1, 0, 0,  1, 'SET_RUN_STATE',    'SET_RUN_STATE',   1, '', 'n', 10, 1, 4, 'N');

INSERT INTO table_index VALUES ('Siruba Mes Link', 'siruba_mes_general', 'siruba_mes_types');

CREATE TABLE siruba_sewing_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO siruba_sewing_general VALUES ('Siruba Sewing', 1, 1, '');

CREATE TABLE siruba_sewing_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                 description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                 multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO siruba_sewing_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('writeBufLen',                 1, 0, 0,   1, 'writeBufLen',    'writeBufLen',  1, '', 'n',        10, 1, 0, 'N'),
    ('readBufLen',                  1, 0, 0,   1, 'readBufLen',     'readBufLen',   1, '', 'n',        10, 1, 1, 'N'),
    ('sendWriteBuf',                1, 0, 0,   1, 'sendWriteBuf',   'sendWriteBuf', 1, '', 'n',        10, 1, 2, 'N'),
    ('ControlMode',                 1, 0, 0,   1, 'ControlMode',    'ControlMode',  1, '', 'n',        10, 1, 3, 'N'),
    ('writeBuffer(\d{1,3})',        1, 0, 254, 1, 'writeBuffern',   'writeBuffer',  1, '', 'n',        10, 1, 4, 'N'),
    ('readBuffer(\d{1,3})',         1, 0, 254, 1, 'readBuffern',    'readBuffer',   1, '', 'n',        10, 1, 5, 'N'),
    ('writeBuffer(\d{1,3}\.[0-7])', 0, 0, 254, 1, 'writeBuffern.b', 'writeBuffer',  1, '', 'dot-dec:', 10, 1, 6, 'N'),
    ('readBuffer(\d{1,3}\.[0-7])',  0, 0, 254, 1, 'readBuffern.b',  'readBuffer',   1, '', 'dot-dec:', 10, 1, 7, 'N');

INSERT INTO table_index VALUES ('Siruba Sewing', 'siruba_sewing_general', 'siruba_sewing_types');
COMMIT;
