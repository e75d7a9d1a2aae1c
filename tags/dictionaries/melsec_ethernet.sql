-- Mitsubishi FX controllers on Ethernet: an FX3U through its FX3U-ENET-ADP
-- adapter (1E frames) and an FX5U through its built-in port (SLMP).
--
-- FX3U-ENET-ADP: inputs X and outputs Y count in octal; M, S and the timer
-- and counter contacts (T, C in bit units) are bits; timer values TN, the
-- 16-bit counters C0-C199, D and R are words, the 32-bit counters C200-C255
-- double words. One read carries 64 words, 32 counters or 255 bits.
--
-- FX5U: X and Y count in octal, B, W, SB and SW in hexadecimal, the rest in
-- decimal. The long counters LCN and the long index registers LZ are
-- double words, read and written one request for up to 253 of them. Blocks
-- stay within what one request carries both ways: 960 words (the CPU's own
-- batch limit) and 4054 bits. The driver refuses SS, SC and SN, which its
-- address forms cannot name.
BEGIN;

CREATE TABLE fx3u_enet_adp_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER,
                                   support_actions TEXT);
INSERT INTO fx3u_enet_adp_general VALUES ('FX3U-ENET-ADP', 64, 255, '');

CREATE TABLE fx3u_enet_adp_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                 description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                 multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                                 continue TEXT);

INSERT INTO fx3u_enet_adp_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bit devices; X and Y count in octal.
    ('X([0-7]+)', 0, 0,    377,   1, 'Xn',  'X',  1, '', 'union-oct:', 8,  255, 0,  'N'),
    ('Y([0-7]+)', 0, 0,    377,   1, 'Yn',  'Y',  1, '', 'union-oct:', 8,  255, 1,  'N'),
    ('M(\d+)',    0, 0,    7679,  1, 'Mn',  'M',  1, '', 'union-dec:', 10, 255, 2,  'N'),
    ('M(\d+)',    0, 8000, 8511,  1, 'Mn',  'M',  1, '', 'union-dec:', 10, 255, 3,  'N'),
    ('S(\d+)',    0, 0,    4095,  1, 'Sn',  'S',  1, '', 'union-dec:', 10, 255, 4,  'N'),
    ('T(\d+)',    0, 0,    511,   1, 'Tn',  'T',  1, '', 'union-dec:', 10, 255, 5,  'N'),
    ('C(\d+)',    0, 0,    255,   1, 'Cn',  'C',  1, '', 'union-dec:', 10, 255, 6,  'N'),
    -- Word devices.
    ('D(\d+)',    2, 0,    7999,  1, 'Dn',  'D',  2, '', '',           10, 64,  7,  'N'),
    ('D(\d+)',    2, 8000, 8511,  1, 'Dn',  'D',  2, '', '',           10, 64,  8,  'N'),
    ('R(\d+)',    2, 0,    32767, 1, 'Rn',  'R',  2, '', '',           10, 64,  9,  'N'),
    ('TN(\d+)',   2, 0,    511,   1, 'TNn', 'TN', 2, '', '',           10, 64,  10, 'N'),
    ('C(\d+)',    2, 0,    199,   1, 'Cn',  'C',  2, '', '',           10, 64,  11, 'N'),
    -- The 32-bit counters.
    ('C(\d+)',    3, 200,  255,   1, 'Cn',  'C',  4, '', '',           10, 32,  12, 'N');

CREATE TABLE fx5u_ethernet_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER,
                                   support_actions TEXT);
INSERT INTO fx5u_ethernet_general VALUES ('FX5U Ethernet', 960, 4054, '');

CREATE TABLE fx5u_ethernet_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                 description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                 multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                                 continue TEXT);

INSERT INTO fx5u_ethernet_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bit devices; X and Y count in octal, B and SB in hexadecimal.
    ('X([0-7]+)',        0, 0, 1777,   1, 'Xn',    'X',    1, '', 'union-oct:', 8,  4054, 0,  'N'),
    ('Y([0-7]+)',        0, 0, 1777,   1, 'Yn',    'Y',    1, '', 'union-oct:', 8,  4054, 1,  'N'),
    ('M(\d+)',           0, 0, 32767,  1, 'Mn',    'M',    1, '', 'union-dec:', 10, 4054, 2,  'N'),
    ('L(\d+)',           0, 0, 8191,   1, 'Ln',    'L',    1, '', 'union-dec:', 10, 4054, 3,  'N'),
    ('F(\d+)',           0, 0, 2047,   1, 'Fn',    'F',    1, '', 'union-dec:', 10, 4054, 4,  'N'),
    ('V(\d+)',           0, 0, 2047,   1, 'Vn',    'V',    1, '', 'union-dec:', 10, 4054, 5,  'N'),
    ('B([0-9A-Fa-f]+)',  0, 0, '7FFF', 1, 'Bn',    'B',    1, '', 'union-hex:', 16, 4054, 6,  'N'),
    ('SB([0-9A-Fa-f]+)', 0, 0, '7FFF', 1, 'SBn',   'SB',   1, '', 'union-hex:', 16, 4054, 7,  'N'),
    ('S(\d+)',           0, 0, 4095,   1, 'Sn',    'S',    1, '', 'union-dec:', 10, 4054, 8,  'N'),
    ('SM(\d+)',          0, 0, 9999,   1, 'SMn',   'SM',   1, '', 'union-dec:', 10, 4054, 9,  'N'),
    ('TS(\d+)',          0, 0, 1023,   1, 'TSn',   'TS',   1, '', 'union-dec:', 10, 4054, 10, 'N'),
    ('TC(\d+)',          0, 0, 1023,   1, 'TCn',   'TC',   1, '', 'union-dec:', 10, 4054, 11, 'N'),
    ('CS(\d+)',          0, 0, 1023,   1, 'CSn',   'CS',   1, '', 'union-dec:', 10, 4054, 12, 'N'),
    ('CC(\d+)',          0, 0, 1023,   1, 'CCn',   'CC',   1, '', 'union-dec:', 10, 4054, 13, 'N'),
    ('LTS(\d+)',         0, 0, 1023,   1, 'LTSn',  'LTS',  1, '', 'union-dec:', 10, 4054, 14, 'N'),
    ('LTC(\d+)',         0, 0, 1023,   1, 'LTCn',  'LTC',  1, '', 'union-dec:', 10, 4054, 15, 'N'),
    ('LSTS(\d+)',        0, 0, 1023,   1, 'LSTSn', 'LSTS', 1, '', 'union-dec:', 10, 4054, 16, 'N'),
    ('LSTC(\d+)',        0, 0, 1023,   1, 'LSTCn', 'LSTC', 1, '', 'union-dec:', 10, 4054, 17, 'N'),
    ('LCS(\d+)',         0, 0, 1023,   1, 'LCSn',  'LCS',  1, '', 'union-dec:', 10, 4054, 18, 'N'),
    ('LCC(\d+)',         0, 0, 1023,   1, 'LCCn',  'LCC',  1, '', 'union-dec:', 10, 4054, 19, 'N'),
    -- Word devices; W and SW count in hexadecimal.
    ('D(\d+)',           2, 0, 7999,   1, 'Dn',    'D',    2, '', '',           10, 960,  20, 'N'),
    ('W([0-9A-Fa-f]+)',  2, 0, '7FFF', 1, 'Wn',    'W',    2, '', '',           16, 960,  21, 'N'),
    ('R(\d+)',           2, 0, 32767,  1, 'Rn',    'R',    2, '', '',           10, 960,  22, 'N'),
    ('SD(\d+)',          2, 0, 11999,  1, 'SDn',   'SD',   2, '', '',           10, 960,  23, 'N'),
    ('SW([0-9A-Fa-f]+)', 2, 0, '7FFF', 1, 'SWn',   'SW',   2, '', '',           16, 960,  24, 'N'),
    ('TN(\d+)',          2, 0, 1023,   1, 'TNn',   'TN',   2, '', '',           10, 960,  25, 'N'),
    ('CN(\d+)',          2, 0, 1023,   1, 'CNn',   'CN',   2, '', '',           10, 960,  26, 'N'),
    ('Z(\d+)',           2, 0, 19,     1, 'Zn',    'Z',    2, '', '',           10, 960,  27, 'N'),
    -- Double-word devices, by random read and write.
    ('LCN(\d+)',         3, 0, 1023,   1, 'LCNn',  'LCN',  4, '', '',           10, 253,  28, 'N'),
    ('LZ(\d+)',          3, 0, 19,     1, 'LZn',   'LZ',   4, '', '',           10, 253,  29, 'N');

INSERT INTO table_index VALUES
    ('FX3U-ENET-ADP', 'fx3u_enet_adp_general', 'fx3u_enet_adp_types'),
    ('FX5U Ethernet', 'fx5u_ethernet_general', 'fx5u_ethernet_types');

COMMIT;
