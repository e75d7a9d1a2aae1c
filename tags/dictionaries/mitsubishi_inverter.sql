-- Mitsubishi FR-A700 inverters on an RS-485 computer link.
--
-- Parameters are "Pr." and their number (Pr.0 to Pr.991, where the
-- inverter has the parameter); "2ND_PARAM0" is the second parameter
-- setting, "ALARM_DEF1" to "ALARM_DEF8" the alarm definitions (read only),
-- and the named items are the inverter's monitors and commands. Every item
-- is one 16-bit value, read and written on its own: the inverter has no
-- block access, so each type's block holds one item. A named item's
-- number is its trailing 0.
BEGIN;

CREATE TABLE mitsubishi_fr_a700_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER,
                                        support_actions TEXT);
INSERT INTO mitsubishi_fr_a700_general VALUES ('Mitsubishi FR-A700', 1, 1, '');

CREATE TABLE mitsubishi_fr_a700_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER,
                                      address_group_index NUMBER, description TEXT, prefix_symbol TEXT,
                                      data_size NUMBER, catch_table TEXT, multiple_rule TEXT, base NUMBER,
                                      blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO mitsubishi_fr_a700_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('Pr\.(\d{1,3})',     2, 0, 991, 1, 'Pr.n',            'Pr.',              2, '', '', 10, 1, 0,  'N'),
    ('2ND_PARAM(0)',      2, 0, 0,   1, '2ND_PARAM0',      '2ND_PARAM',        2, '', '', 10, 1, 1,  'N'),
    ('ALARM_DEF([1-8])',  2, 1, 8,   1, 'ALARM_DEFn',      'ALARM_DEF',        2, '', '', 10, 1, 2,  'N'),
    -- Monitors and settings.
    ('OP_MODE(0)',        2, 0, 0,   1, 'OP_MODE0',        'OP_MODE',          2, '', '', 10, 1, 3,  'N'),
    ('OUT_FREQ(0)',       2, 0, 0,   1, 'OUT_FREQ0',       'OUT_FREQ',         2, '', '', 10, 1, 4,  'N'),
    ('OUT_I(0)',          2, 0, 0,   1, 'OUT_I0',          'OUT_I',            2, '', '', 10, 1, 5,  'N'),
    ('OUT_V(0)',          2, 0, 0,   1, 'OUT_V0',          'OUT_V',            2, '', '', 10, 1, 6,  'N'),
    ('SPECIAL_MON(0)',    2, 0, 0,   1, 'SPECIAL_MON0',    'SPECIAL_MON',      2, '', '', 10, 1, 7,  'N'),
    ('SPECIAL_MON_SEL(0)',2, 0, 0,   1, 'SPECIAL_MON_SEL0', 'SPECIAL_MON_SEL',  2, '', '', 10, 1, 8,  'N'),
    ('ISM_EXT(0)',        2, 0, 0,   1, 'ISM_EXT0',        'ISM_EXT',          2, '', '', 10, 1, 9,  'N'),
    ('ISM(0)',            2, 0, 0,   1, 'ISM0',            'ISM',              2, '', '', 10, 1, 10, 'N'),
    ('FREQ_RAM(0)',       2, 0, 0,   1, 'FREQ_RAM0',       'FREQ_RAM',         2, '', '', 10, 1, 11, 'N'),
    ('FREQ_EEPROM(0)',    2, 0, 0,   1, 'FREQ_EEPROM0',    'FREQ_EEPROM',      2, '', '', 10, 1, 12, 'N'),
    -- Commands: written only; they read as 0. ALL_PARAM_CLR has no number.
    ('RUN_CMD_EXT(0)',    2, 0, 0,   1, 'RUN_CMD_EXT0',    'RUN_CMD_EXT',      2, '', '', 10, 1, 13, 'N'),
    ('RUN_CMD(0)',        2, 0, 0,   1, 'RUN_CMD0',        'RUN_CMD',          2, '', '', 10, 1, 14, 'N'),
    ('INVERTER_RST(0)',   2, 0, 0,   1, 'INVERTER_RST0',   'INVERTER_RST',     2, '', '', 10, 1, 15, 'N'),
    ('ALARM_DEF_CLR(0)',  2, 0, 0,   1, 'ALARM_DEF_CLR0',  'ALARM_DEF_CLR',    2, '', '', 10, 1, 16, 'N'),
    ('ALL_PARAM_CLR',     2, 0, 0,   1, 'ALL_PARAM_CLR',   'ALL_PARAM_CLR',    2, '', '', 10, 1, 17, 'N');

INSERT INTO table_index VALUES ('Mitsubishi FR-A700', 'mitsubishi_fr_a700_general', 'mitsubishi_fr_a700_types');
COMMIT;
