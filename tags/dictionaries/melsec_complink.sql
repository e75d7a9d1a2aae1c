-- Mitsubishi PLCs on the computer link (dedicated protocol) of a serial
-- line: A-series CPUs through an AJ71C24 with 5-character head devices,
-- AnA/AnU CPUs with 7-character ones (in format 1 and in format 4), and FX
-- CPUs through a 232BD/485BD board. Numbers of X, Y, B and W are
-- hexadecimal on the A series, those of X and Y octal on the FX; all others
-- are decimal. The A-series ranges are what the head device carries, the
-- PLC judging its own. The bits of the word registers are written with a
-- dot and one hexadecimal digit (D100.A). Blocks stay within one request of
-- every plug-in: 39 words or 157 bits on the A series (writes), 64 words,
-- 32 counters or 255 bits on the FX.
BEGIN;

CREATE TABLE aj71_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO aj71_general VALUES ('Mitsubishi AJ71', 39, 157, '');
CREATE TABLE aj71_ana_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO aj71_ana_general VALUES ('Mitsubishi AJ71 for AnA/AnU', 39, 157, '');
CREATE TABLE aj71_format4_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO aj71_format4_general VALUES ('Mitsubishi AJ71 Format4', 39, 157, '');

-- 5-character head devices: T and C are the coils (T5), TV and CV the values.
CREATE TABLE aj71_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                        description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                        multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO aj71_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bits of the word registers.
    ('D(\d+\.[0-9A-Fa-f])', 0, 0, 9999, 1, 'Dn.b', 'D', 2, '', 'dot-hex:r', 10, 39, 0, 'N'),
    ('R(\d+\.[0-9A-Fa-f])', 0, 0, 9999, 1, 'Rn.b', 'R', 2, '', 'dot-hex:r', 10, 39, 1, 'N'),
    ('TV(\d+\.[0-9A-Fa-f])', 0, 0, 999, 1, 'TVn.b', 'TV', 2, '', 'dot-hex:r', 10, 39, 2, 'N'),
    ('CV(\d+\.[0-9A-Fa-f])', 0, 0, 999, 1, 'CVn.b', 'CV', 2, '', 'dot-hex:r', 10, 39, 3, 'N'),
    -- Bit devices.
    ('X([0-9A-Fa-f]+)', 0, 0, 'FFFF', 1, 'Xn', 'X', 1, '', 'union-hex:', 16, 157, 4, 'N'),
    ('Y([0-9A-Fa-f]+)', 0, 0, 'FFFF', 1, 'Yn', 'Y', 1, '', 'union-hex:', 16, 157, 5, 'N'),
    ('B([0-9A-Fa-f]+)', 0, 0, 'FFFF', 1, 'Bn', 'B', 1, '', 'union-hex:', 16, 157, 6, 'N'),
    ('M(\d+)', 0, 0, 9999, 1, 'Mn', 'M', 1, '', 'union-dec:', 10, 157, 7, 'N'),
    ('F(\d+)', 0, 0, 9999, 1, 'Fn', 'F', 1, '', 'union-dec:', 10, 157, 8, 'N'),
    ('T(\d+)', 0, 0, 999, 1, 'Tn', 'T', 1, '', 'union-dec:', 10, 157, 9, 'N'),
    ('C(\d+)', 0, 0, 999, 1, 'Cn', 'C', 1, '', 'union-dec:', 10, 157, 10, 'N'),
    -- Word devices.
    ('D(\d+)', 2, 0, 9999, 1, 'Dn', 'D', 2, '', '', 10, 39, 11, 'N'),
    ('R(\d+)', 2, 0, 9999, 1, 'Rn', 'R', 2, '', '', 10, 39, 12, 'N'),
    ('W([0-9A-Fa-f]+)', 2, 0, 'FFFF', 1, 'Wn', 'W', 2, '', '', 16, 39, 13, 'N'),
    ('TV(\d+)', 2, 0, 999, 1, 'TVn', 'TV', 2, '', '', 10, 39, 14, 'N'),
    ('CV(\d+)', 2, 0, 999, 1, 'CVn', 'CV', 2, '', '', 10, 39, 15, 'N');

-- 7-character head devices: timers and counters carry their kind (TS, TC,
-- TN, CS, CC, CN).
CREATE TABLE aj71_ana_types AS SELECT * FROM aj71_types WHERE 0;
INSERT INTO aj71_ana_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('D(\d+\.[0-9A-Fa-f])', 0, 0, 999999, 1, 'Dn.b', 'D', 2, '', 'dot-hex:r', 10, 39, 0, 'N'),
    ('R(\d+\.[0-9A-Fa-f])', 0, 0, 999999, 1, 'Rn.b', 'R', 2, '', 'dot-hex:r', 10, 39, 1, 'N'),
    ('TN(\d+\.[0-9A-Fa-f])', 0, 0, 99999, 1, 'TNn.b', 'TN', 2, '', 'dot-hex:r', 10, 39, 2, 'N'),
    ('CN(\d+\.[0-9A-Fa-f])', 0, 0, 99999, 1, 'CNn.b', 'CN', 2, '', 'dot-hex:r', 10, 39, 3, 'N'),
    ('X([0-9A-Fa-f]+)', 0, 0, 'FFFFFF', 1, 'Xn', 'X', 1, '', 'union-hex:', 16, 157, 4, 'N'),
    ('Y([0-9A-Fa-f]+)', 0, 0, 'FFFFFF', 1, 'Yn', 'Y', 1, '', 'union-hex:', 16, 157, 5, 'N'),
    ('B([0-9A-Fa-f]+)', 0, 0, 'FFFFFF', 1, 'Bn', 'B', 1, '', 'union-hex:', 16, 157, 6, 'N'),
    ('M(\d+)', 0, 0, 999999, 1, 'Mn', 'M', 1, '', 'union-dec:', 10, 157, 7, 'N'),
    ('L(\d+)', 0, 0, 999999, 1, 'Ln', 'L', 1, '', 'union-dec:', 10, 157, 8, 'N'),
    ('F(\d+)', 0, 0, 999999, 1, 'Fn', 'F', 1, '', 'union-dec:', 10, 157, 9, 'N'),
    ('S(\d+)', 0, 0, 999999, 1, 'Sn', 'S', 1, '', 'union-dec:', 10, 157, 10, 'N'),
    ('TS(\d+)', 0, 0, 99999, 1, 'TSn', 'TS', 1, '', 'union-dec:', 10, 157, 11, 'N'),
    ('TC(\d+)', 0, 0, 99999, 1, 'TCn', 'TC', 1, '', 'union-dec:', 10, 157, 12, 'N'),
    ('CS(\d+)', 0, 0, 99999, 1, 'CSn', 'CS', 1, '', 'union-dec:', 10, 157, 13, 'N'),
    ('CC(\d+)', 0, 0, 99999, 1, 'CCn', 'CC', 1, '', 'union-dec:', 10, 157, 14, 'N'),
    ('D(\d+)', 2, 0, 999999, 1, 'Dn', 'D', 2, '', '', 10, 39, 15, 'N'),
    ('R(\d+)', 2, 0, 999999, 1, 'Rn', 'R', 2, '', '', 10, 39, 16, 'N'),
    ('W([0-9A-Fa-f]+)', 2, 0, 'FFFFFF', 1, 'Wn', 'W', 2, '', '', 16, 39, 17, 'N'),
    ('TN(\d+)', 2, 0, 99999, 1, 'TNn', 'TN', 2, '', '', 10, 39, 18, 'N'),
    ('CN(\d+)', 2, 0, 99999, 1, 'CNn', 'CN', 2, '', '', 10, 39, 19, 'N');

-- The FX boards: X and Y in octal, the contacts TS and CS, the values T
-- and C, C200 up the 32-bit counters. The FX and FX2N (WR, WW with
-- 5-character head devices) and the FX3U (QR, QW with 7) differ in ranges.
CREATE TABLE fx_complink_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO fx_complink_general VALUES ('Mitsubishi FX/FX2N Series 232/485BD', 64, 255, '');
CREATE TABLE fx3u_complink_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO fx3u_complink_general VALUES ('Mitsubishi FX3U Series 232/485BD', 64, 255, '');

CREATE TABLE fx_complink_types AS SELECT * FROM aj71_types WHERE 0;
INSERT INTO fx_complink_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('X([0-7]+)',  0, 0,    377,  1, 'Xn',  'X',  1, '', 'union-oct:', 8,  255, 0,  'N'),
    ('Y([0-7]+)',  0, 0,    377,  1, 'Yn',  'Y',  1, '', 'union-oct:', 8,  255, 1,  'N'),
    ('M(\d+)',     0, 0,    3071, 1, 'Mn',  'M',  1, '', 'union-dec:', 10, 255, 2,  'N'),
    ('M(\d+)',     0, 8000, 8255, 1, 'Mn',  'M',  1, '', 'union-dec:', 10, 255, 3,  'N'),
    ('S(\d+)',     0, 0,    999,  1, 'Sn',  'S',  1, '', 'union-dec:', 10, 255, 4,  'N'),
    ('TS(\d+)',    0, 0,    255,  1, 'TSn', 'TS', 1, '', 'union-dec:', 10, 255, 5,  'N'),
    ('CS(\d+)',    0, 0,    255,  1, 'CSn', 'CS', 1, '', 'union-dec:', 10, 255, 6,  'N'),
    ('T(\d+)',     2, 0,    255,  1, 'Tn',  'T',  2, '', '',           10, 64,  7,  'N'),
    ('C(\d+)',     2, 0,    199,  1, 'Cn',  'C',  2, '', '',           10, 64,  8,  'N'),
    ('D(\d+)',     2, 0,    7999, 1, 'Dn',  'D',  2, '', '',           10, 64,  9,  'N'),
    ('D(\d+)',     2, 8000, 8255, 1, 'Dn',  'D',  2, '', '',           10, 64,  10, 'N'),
    ('C(\d+)',     3, 200,  255,  1, 'Cn',  'C',  4, '', '',           10, 32,  11, 'N');

CREATE TABLE fx3u_complink_types AS SELECT * FROM fx_complink_types;
UPDATE fx3u_complink_types SET end = 7679 WHERE prefix_symbol = 'M' AND start = 0;
UPDATE fx3u_complink_types SET end = 8511 WHERE prefix_symbol IN ('M', 'D') AND start = 8000;
UPDATE fx3u_complink_types SET end = 4095 WHERE prefix_symbol = 'S';
UPDATE fx3u_complink_types SET end = 511 WHERE prefix_symbol IN ('TS', 'T');
INSERT INTO fx3u_complink_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('R(\d+)',     2, 0,    32767, 1, 'Rn', 'R',  2, '', '',           10, 64,  12, 'N');

INSERT INTO table_index VALUES
    ('Mitsubishi AJ71',                     'aj71_general',          'aj71_types'),
    ('Mitsubishi AJ71 for AnA/AnU',         'aj71_ana_general',      'aj71_ana_types'),
    ('Mitsubishi AJ71 Format4',             'aj71_format4_general',  'aj71_ana_types'),
    ('Mitsubishi FX/FX2N Series 232/485BD', 'fx_complink_general',   'fx_complink_types'),
    ('Mitsubishi FX3U Series 232/485BD',    'fx3u_complink_general', 'fx3u_complink_types');

COMMIT;
