-- Yamatake DMC50 controllers ('YamatakeDmc'), one or more stations on a
-- serial line, whose data items are 32-bit registers.
--
-- A register is named in the PA form, "PA", three hexadecimal digits of the
-- upper field and one to five of the lower (PA0011000 is register
-- 0x00101000), or in the NA form, "NA" and the register number in one to
-- eight hexadecimal digits (NA1A00). A 16-bit tag is the low half of its
-- register. A bit adds a point and the bit in decimal, counted from bit 0
-- of the register and running on into the following registers (NA1A00.35
-- is bit 3 of NA1A01). The driver polls the registers of a screen 50 to a
-- frame itself, so every tag is its own command.
--
-- The driver's own names: INITDRV0 (reads 0, takes writes without
-- effect), LOWLATENCY and n-LOWLATENCY (a tag of that name marks the
-- default station, or station n, for the low-latency mode), and
-- WRITE_QUE_SIZE (the register writes still waiting for the station).
-- The program transfer's names: VVT_PROG_ID0 (the program number, -1 the
-- template), VVT_PROG_COUNT0 (its steps, at most 32), VVT_ENABLE0 and
-- VVT_ENABLE1 (written above 0: write the program file into the
-- controller, or read it from there; 1 while that runs), VVT_PROGRESS0 and
-- VVT_PROGRESS1 (percent done), VVT_ERROR0 and VVT_ERROR1 (1 once that
-- direction failed; written 0: cleared).
BEGIN;

CREATE TABLE yamatake_dmc_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO yamatake_dmc_general VALUES ('YamatakeDmc', 1, 1, '');

CREATE TABLE yamatake_dmc_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                                continue TEXT);

INSERT INTO yamatake_dmc_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('PA([0-9A-F]{4,8}\.\d{1,3})', 0, 0, '7FFFFFFF', 1, 'PAhhhl.b', 'PA', 4, '', 'dot-dec:', 16, 1, 0, 'N'),
    ('NA([0-9A-F]{1,8}\.\d{1,3})', 0, 0, '7FFFFFFF', 1, 'NAn.b',    'NA', 4, '', 'dot-dec:', 16, 1, 1, 'N'),
    ('PA([0-9A-F]{4,8})',          3, 0, '7FFFFFFF', 1, 'PAhhhl',   'PA', 4, '', '',         16, 1, 2, 'N'),
    ('NA([0-9A-F]{1,8})',          3, 0, '7FFFFFFF', 1, 'NAn',      'NA', 4, '', '',         16, 1, 3, 'N'),
    ('INITDRV0',       2, 0, 0, 1, 'INITDRV0',       'INITDRV0',       2, '', 'n', 10, 1, 4, 'N'),
    ('LOWLATENCY',     2, 0, 0, 1, 'LOWLATENCY',     'LOWLATENCY',     2, '', 'n', 10, 1, 5, 'N'),
    ('WRITE_QUE_SIZE', 2, 0, 0, 1, 'WRITE_QUE_SIZE', 'WRITE_QUE_SIZE', 2, '', 'n', 10, 1, 6, 'N'),
    ('VVT_PROG_ID0',   2, 0, 0, 1, 'VVT_PROG_ID0',   'VVT_PROG_ID0',   2, '', 'n', 10, 1, 7, 'N'),
    ('VVT_PROG_COUNT0', 2, 0, 0, 1, 'VVT_PROG_COUNT0', 'VVT_PROG_COUNT0', 2, '', 'n', 10, 1, 8, 'N'),
    ('VVT_ENABLE0',    2, 0, 0, 1, 'VVT_ENABLE0',    'VVT_ENABLE0',    2, '', 'n', 10, 1, 9, 'N'),
    ('VVT_ENABLE1',    2, 0, 0, 1, 'VVT_ENABLE1',    'VVT_ENABLE1',    2, '', 'n', 10, 1, 10, 'N'),
    ('VVT_PROGRESS0',  2, 0, 0, 1, 'VVT_PROGRESS0',  'VVT_PROGRESS0',  2, '', 'n', 10, 1, 11, 'N'),
    ('VVT_PROGRESS1',  2, 0, 0, 1, 'VVT_PROGRESS1',  'VVT_PROGRESS1',  2, '', 'n', 10, 1, 12, 'N'),
    ('VVT_ERROR0',     2, 0, 0, 1, 'VVT_ERROR0',     'VVT_ERROR0',     2, '', 'n', 10, 1, 13, 'N'),
    ('VVT_ERROR1',     2, 0, 0, 1, 'VVT_ERROR1',     'VVT_ERROR1',     2, '', 'n', 10, 1, 14, 'N');

INSERT INTO table_index VALUES ('YamatakeDmc', 'yamatake_dmc_general', 'yamatake_dmc_types');
COMMIT;
