-- Mitsubishi MELSEC Q series over the MC protocol: QJ71E71 in 3E binary
-- and in 3E ASCII on TCP, QJ71C24 in 3C format 4 on serial lines. The
-- three drivers take the same address texts, a device name and its number
-- (D100, X1F, ZR70000), so their models share one dictionary. The numbers
-- of X, Y, DX, DY, B, SB, W, SW and ZR are hexadecimal, all others
-- decimal; the ranges are what the frames' six-digit head device carries,
-- the PLC judging its own. Blocks stay within what every one of the three
-- drivers carries in one request: 63 words or 252 bits (3E ASCII reads).
BEGIN;

CREATE TABLE melsec_q_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO melsec_q_general VALUES ('Mitsubishi Q series', 63, 252, '');

CREATE TABLE melsec_q_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                            description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                            multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO melsec_q_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bit devices, read and written in bit units; X, Y, DX, DY, B and SB count in hexadecimal.
    ('X([0-9A-Fa-f]+)', 0, 0, 'FFFFFF', 1, 'Xn', 'X', 1, '', 'union-hex:', 16, 252, 0, 'N'),
    ('Y([0-9A-Fa-f]+)', 0, 0, 'FFFFFF', 1, 'Yn', 'Y', 1, '', 'union-hex:', 16, 252, 1, 'N'),
    ('DX([0-9A-Fa-f]+)', 0, 0, 'FFFFFF', 1, 'DXn', 'DX', 1, '', 'union-hex:', 16, 252, 2, 'N'),
    ('DY([0-9A-Fa-f]+)', 0, 0, 'FFFFFF', 1, 'DYn', 'DY', 1, '', 'union-hex:', 16, 252, 3, 'N'),
    ('B([0-9A-Fa-f]+)', 0, 0, 'FFFFFF', 1, 'Bn', 'B', 1, '', 'union-hex:', 16, 252, 4, 'N'),
    ('SB([0-9A-Fa-f]+)', 0, 0, 'FFFFFF', 1, 'SBn', 'SB', 1, '', 'union-hex:', 16, 252, 5, 'N'),
    ('M(\d+)', 0, 0, 999999, 1, 'Mn', 'M', 1, '', 'union-dec:', 10, 252, 6, 'N'),
    ('L(\d+)', 0, 0, 999999, 1, 'Ln', 'L', 1, '', 'union-dec:', 10, 252, 7, 'N'),
    ('F(\d+)', 0, 0, 999999, 1, 'Fn', 'F', 1, '', 'union-dec:', 10, 252, 8, 'N'),
    ('V(\d+)', 0, 0, 999999, 1, 'Vn', 'V', 1, '', 'union-dec:', 10, 252, 9, 'N'),
    ('SM(\d+)', 0, 0, 999999, 1, 'SMn', 'SM', 1, '', 'union-dec:', 10, 252, 10, 'N'),
    ('S(\d+)', 0, 0, 999999, 1, 'Sn', 'S', 1, '', 'union-dec:', 10, 252, 11, 'N'),
    ('TS(\d+)', 0, 0, 999999, 1, 'TSn', 'TS', 1, '', 'union-dec:', 10, 252, 12, 'N'),
    ('TC(\d+)', 0, 0, 999999, 1, 'TCn', 'TC', 1, '', 'union-dec:', 10, 252, 13, 'N'),
    ('SS(\d+)', 0, 0, 999999, 1, 'SSn', 'SS', 1, '', 'union-dec:', 10, 252, 14, 'N'),
    ('SC(\d+)', 0, 0, 999999, 1, 'SCn', 'SC', 1, '', 'union-dec:', 10, 252, 15, 'N'),
    ('CS(\d+)', 0, 0, 999999, 1, 'CSn', 'CS', 1, '', 'union-dec:', 10, 252, 16, 'N'),
    ('CC(\d+)', 0, 0, 999999, 1, 'CCn', 'CC', 1, '', 'union-dec:', 10, 252, 17, 'N'),
    -- Word devices; W, SW and ZR count in hexadecimal.
    ('W([0-9A-Fa-f]+)', 2, 0, 'FFFFFF', 1, 'Wn', 'W', 2, '', '', 16, 63, 18, 'N'),
    ('SW([0-9A-Fa-f]+)', 2, 0, 'FFFFFF', 1, 'SWn', 'SW', 2, '', '', 16, 63, 19, 'N'),
    ('ZR([0-9A-Fa-f]+)', 2, 0, 'FFFFFF', 1, 'ZRn', 'ZR', 2, '', '', 16, 63, 20, 'N'),
    ('D(\d+)', 2, 0, 999999, 1, 'Dn', 'D', 2, '', '', 10, 63, 21, 'N'),
    ('SD(\d+)', 2, 0, 999999, 1, 'SDn', 'SD', 2, '', '', 10, 63, 22, 'N'),
    ('R(\d+)', 2, 0, 999999, 1, 'Rn', 'R', 2, '', '', 10, 63, 23, 'N'),
    ('Z(\d+)', 2, 0, 999999, 1, 'Zn', 'Z', 2, '', '', 10, 63, 24, 'N'),
    ('TN(\d+)', 2, 0, 999999, 1, 'TNn', 'TN', 2, '', '', 10, 63, 25, 'N'),
    ('SN(\d+)', 2, 0, 999999, 1, 'SNn', 'SN', 2, '', '', 10, 63, 26, 'N'),
    ('CN(\d+)', 2, 0, 999999, 1, 'CNn', 'CN', 2, '', '', 10, 63, 27, 'N');

INSERT INTO table_index VALUES
    ('Mitsubishi QJ71E71 Series',        'melsec_q_general', 'melsec_q_types'),
    ('Mitsubishi QJ71E71 Series(ASCII)', 'melsec_q_general', 'melsec_q_types'),
    ('Mitsubishi QJ71C24 Series',        'melsec_q_general', 'melsec_q_types');

COMMIT;
