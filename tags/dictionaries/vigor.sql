-- Vigor PLCs: the VS series in its binary protocol on a serial line
-- ('VS Series'), over UDP ('VS UDP') and TCP ('VS TCP'), and the VB, VH
-- and M series in their ASCII protocol ('VB/VH/M Series').
--
-- VS: inputs X and outputs Y count in octal; M, S, SM and the timer and
-- counter contacts and coils TS, TC, CS and CC are bits; a bit of a D or R
-- register is its number, a full stop and the bit in hexadecimal (D100.A).
-- D, R, SD, T and C are words, the high-speed counters HC double words.
-- One frame carries at most 128 data bytes (64 words, 32 double words,
-- 1024 bits); blocks are kept to that.
--
-- VB/VH/M: X and Y octal; M, S, TS, TC, CS and CC bits; D, T and C words;
-- HC double words. A read reply carries at most 129 bytes, a write 128:
-- blocks of 64 words and 1024 bits.
BEGIN;

CREATE TABLE vigor_vs_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO vigor_vs_general VALUES ('VS Series', 64, 1024, '');
CREATE TABLE vigor_vs_udp_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO vigor_vs_udp_general VALUES ('VS UDP', 64, 1024, '');
CREATE TABLE vigor_vs_tcp_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO vigor_vs_tcp_general VALUES ('VS TCP', 64, 1024, '');

CREATE TABLE vigor_vs_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                            description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                            multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO vigor_vs_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('X([0-7]{1,4})', 0, 0, 7777, 1, 'Xn',  'X',  1, '', 'union-oct:', 8,  1024, 0,  'N'),
    ('Y([0-7]{1,4})', 0, 0, 7777, 1, 'Yn',  'Y',  1, '', 'union-oct:', 8,  1024, 1,  'N'),
    ('M(\d{1,4})',    0, 0, 9999, 1, 'Mn',  'M',  1, '', 'union-dec:', 10, 1024, 2,  'N'),
    ('S(\d{1,4})',    0, 0, 9999, 1, 'Sn',  'S',  1, '', 'union-dec:', 10, 1024, 3,  'N'),
    ('SM(\d{1,4})',   0, 0, 9999, 1, 'SMn', 'SM', 1, '', 'union-dec:', 10, 1024, 4,  'N'),
    ('TS(\d{1,4})',   0, 0, 9999, 1, 'TSn', 'TS', 1, '', 'union-dec:', 10, 1024, 5,  'N'),
    ('TC(\d{1,4})',   0, 0, 9999, 1, 'TCn', 'TC', 1, '', 'union-dec:', 10, 1024, 6,  'N'),
    ('CS(\d{1,4})',   0, 0, 9999, 1, 'CSn', 'CS', 1, '', 'union-dec:', 10, 1024, 7,  'N'),
    ('CC(\d{1,4})',   0, 0, 9999, 1, 'CCn', 'CC', 1, '', 'union-dec:', 10, 1024, 8,  'N'),
    ('D(\d{1,5}\.[0-9A-Fa-f])', 0, 0, 99999, 1, 'Dn.b', 'D', 2, '', 'dot-hex:r', 10, 64, 9,  'N'),
    ('R(\d{1,5}\.[0-9A-Fa-f])', 0, 0, 99999, 1, 'Rn.b', 'R', 2, '', 'dot-hex:r', 10, 64, 10, 'N'),
    ('D(\d{1,5})',    2, 0, 99999, 1, 'Dn',  'D',  2, '', '', 10, 64, 11, 'N'),
    ('R(\d{1,5})',    2, 0, 99999, 1, 'Rn',  'R',  2, '', '', 10, 64, 12, 'N'),
    ('SD(\d{1,4})',   2, 0, 9999,  1, 'SDn', 'SD', 2, '', '', 10, 64, 13, 'N'),
    ('T(\d{1,4})',    2, 0, 9999,  1, 'Tn',  'T',  2, '', '', 10, 64, 14, 'N'),
    ('C(\d{1,4})',    2, 0, 9999,  1, 'Cn',  'C',  2, '', '', 10, 64, 15, 'N'),
    ('HC(\d{1,4})',   3, 0, 9999,  1, 'HCn', 'HC', 4, '', '', 10, 32, 16, 'N');

CREATE TABLE vigor_ascii_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO vigor_ascii_general VALUES ('VB/VH/M Series', 64, 1024, '');

CREATE TABLE vigor_ascii_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                               description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                               multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO vigor_ascii_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('X([0-7]{1,3})', 0, 0, 777,  1, 'Xn',  'X',  1, '', 'union-oct:', 8,  1024, 0,  'N'),
    ('Y([0-7]{1,3})', 0, 0, 777,  1, 'Yn',  'Y',  1, '', 'union-oct:', 8,  1024, 1,  'N'),
    ('M(\d{1,4})',    0, 0, 9255, 1, 'Mn',  'M',  1, '', 'union-dec:', 10, 1024, 2,  'N'),
    ('S(\d{1,4})',    0, 0, 1023, 1, 'Sn',  'S',  1, '', 'union-dec:', 10, 1024, 3,  'N'),
    ('TS(\d{1,3})',   0, 0, 255,  1, 'TSn', 'TS', 1, '', 'union-dec:', 10, 1024, 4,  'N'),
    ('CS(\d{1,3})',   0, 0, 255,  1, 'CSn', 'CS', 1, '', 'union-dec:', 10, 1024, 5,  'N'),
    ('TC(\d{1,3})',   0, 0, 255,  1, 'TCn', 'TC', 1, '', 'union-dec:', 10, 1024, 6,  'N'),
    ('CC(\d{1,3})',   0, 0, 255,  1, 'CCn', 'CC', 1, '', 'union-dec:', 10, 1024, 7,  'N'),
    ('D(\d{1,4})',    2, 0, 9511, 1, 'Dn',  'D',  2, '', '', 10, 64, 8,  'N'),
    ('T(\d{1,3})',    2, 0, 255,  1, 'Tn',  'T',  2, '', '', 10, 64, 9,  'N'),
    ('C(\d{1,3})',    2, 0, 255,  1, 'Cn',  'C',  2, '', '', 10, 64, 10, 'N'),
    ('HC(\d{1,2})',   3, 0, 63,   1, 'HCn', 'HC', 4, '', '', 10, 32, 11, 'N');

INSERT INTO table_index VALUES ('VS Series', 'vigor_vs_general', 'vigor_vs_types');
INSERT INTO table_index VALUES ('VS UDP', 'vigor_vs_udp_general', 'vigor_vs_types');
INSERT INTO table_index VALUES ('VS TCP', 'vigor_vs_tcp_general', 'vigor_vs_types');
INSERT INTO table_index VALUES ('VB/VH/M Series', 'vigor_ascii_general', 'vigor_ascii_types');

COMMIT;
