-- Controllers and gauges of the instrument links, every tag its own request,
-- never merged into blocks.
--
-- MKS MC700 ('MKS MC700'): a parameter by PV and its number in hexadecimal
-- (PV1A), a decimal integer read as a word, a double word or a bit (set
-- while the value's low byte is not 0).
--
-- Agilent XGS-600 ('XGS-600 Gauge Controller'), read only: D0-D63 the gauge
-- pressures as eight-byte doubles, F0-F63 as floats (NaN for a gauge that is
-- off), B0 the unit code (0 Torr, 1 mBar, 2 Pascal), T0-T646 text bytes:
-- 0-6 the unit's name, then each gauge's pressure as text in 10 bytes.
--
-- Toshiba link ('ToshibaLink'), over UDP: the bits IO1-IO512, GIO1-GIO256
-- and PIO1-PIO128, numbered from 1.
BEGIN;

CREATE TABLE mks_mc700_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO mks_mc700_general VALUES ('MKS MC700', 1, 1, '');

CREATE TABLE mks_mc700_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                             description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                             multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO mks_mc700_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('PV([0-9A-Fa-f]{1,4})', 0, 0, 'FFFF', 1, 'PVhhhh', 'PV', 1, '', 'union-hex:', 16, 1, 0, 'N'),
    ('PV([0-9A-Fa-f]{1,4})', 3, 0, 'FFFF', 1, 'PVhhhh', 'PV', 4, '', '', 16, 1, 1, 'N');

INSERT INTO table_index VALUES ('MKS MC700', 'mks_mc700_general', 'mks_mc700_types');

CREATE TABLE xgs600_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO xgs600_general VALUES ('XGS-600 Gauge Controller', 1, 1, '');

CREATE TABLE xgs600_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                          description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                          multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO xgs600_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('D(\d{1,2})', 4, 0, 63,  1, 'Dn', 'D', 8, '', '', 10, 1, 0, 'N'),
    ('F(\d{1,2})', 3, 0, 63,  1, 'Fn', 'F', 4, '', '', 10, 1, 1, 'N'),
    ('B(\d)',      1, 0, 0,   1, 'Bn', 'B', 1, '', '', 10, 1, 2, 'N'),
    ('T(\d{1,3})', 1, 0, 646, 1, 'Tn', 'T', 1, '', '', 10, 1, 3, 'N');

INSERT INTO table_index VALUES ('XGS-600 Gauge Controller', 'xgs600_general', 'xgs600_types');

CREATE TABLE toshibalink_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO toshibalink_general VALUES ('ToshibaLink', 1, 1, '');

CREATE TABLE toshibalink_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                               description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                               multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                               continue TEXT);

INSERT INTO toshibalink_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('GIO(\d{1,3})', 0, 1, 256, 1, 'GIOn', 'GIO', 1, '', 'union-dec:', 10, 1, 0, 'N'),
    ('PIO(\d{1,3})', 0, 1, 128, 1, 'PIOn', 'PIO', 1, '', 'union-dec:', 10, 1, 1, 'N'),
    ('IO(\d{1,3})',  0, 1, 512, 1, 'IOn',  'IO',  1, '', 'union-dec:', 10, 1, 2, 'N');

INSERT INTO table_index VALUES ('ToshibaLink', 'toshibalink_general', 'toshibalink_types');
COMMIT;
