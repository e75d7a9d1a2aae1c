-- Mitsubishi MELSEC Q series on the CPU's serial port (DLE-framed binary
-- frames). An address is a device name and its number, upper-case: the
-- numbers of X, Y, B, W, SB, SW, DX, DY and ZR are hexadecimal, all others
-- decimal, with at most the digits the driver's device rows take and never
-- above 65535 (the request's 16-bit field). The driver carries one element
-- per request.
BEGIN;

CREATE TABLE melsec_q_serial_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER,
                                     support_actions TEXT);
INSERT INTO melsec_q_serial_general VALUES ('Mitsubishi Q Series', 1, 1, '');

CREATE TABLE melsec_q_serial_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER,
                                   address_group_index NUMBER, description TEXT, prefix_symbol TEXT,
                                   data_size NUMBER, catch_table TEXT, multiple_rule TEXT, base NUMBER,
                                   blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO melsec_q_serial_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bit devices; X, Y, B, SB, DX and DY count in hexadecimal.
    ('SM(\d{1,4})', 0, 0, 9999, 1, 'SMn', 'SM', 1, '', 'union-dec:', 10, 1, 0, 'N'),
    ('SB([0-9A-Fa-f]{1,3})', 0, 0, 'FFF', 1, 'SBn', 'SB', 1, '', 'union-hex:', 16, 1, 1, 'N'),
    ('SS(\d{1,4})', 0, 0, 9999, 1, 'SSn', 'SS', 1, '', 'union-dec:', 10, 1, 2, 'N'),
    ('SC(\d{1,4})', 0, 0, 9999, 1, 'SCn', 'SC', 1, '', 'union-dec:', 10, 1, 3, 'N'),
    ('S(\d{1,4})', 0, 0, 9999, 1, 'Sn', 'S', 1, '', 'union-dec:', 10, 1, 4, 'N'),
    ('X([0-9A-Fa-f]{1,4})', 0, 0, 'FFFF', 1, 'Xn', 'X', 1, '', 'union-hex:', 16, 1, 5, 'N'),
    ('Y([0-9A-Fa-f]{1,4})', 0, 0, 'FFFF', 1, 'Yn', 'Y', 1, '', 'union-hex:', 16, 1, 6, 'N'),
    ('DX([0-9A-Fa-f]{1,4})', 0, 0, 'FFFF', 1, 'DXn', 'DX', 1, '', 'union-hex:', 16, 1, 7, 'N'),
    ('DY([0-9A-Fa-f]{1,4})', 0, 0, 'FFFF', 1, 'DYn', 'DY', 1, '', 'union-hex:', 16, 1, 8, 'N'),
    ('B([0-9A-Fa-f]{1,4})', 0, 0, 'FFFF', 1, 'Bn', 'B', 1, '', 'union-hex:', 16, 1, 9, 'N'),
    ('M(\d{1,4})', 0, 0, 9999, 1, 'Mn', 'M', 1, '', 'union-dec:', 10, 1, 10, 'N'),
    ('L(\d{1,4})', 0, 0, 9999, 1, 'Ln', 'L', 1, '', 'union-dec:', 10, 1, 11, 'N'),
    ('F(\d{1,4})', 0, 0, 9999, 1, 'Fn', 'F', 1, '', 'union-dec:', 10, 1, 12, 'N'),
    ('V(\d{1,4})', 0, 0, 9999, 1, 'Vn', 'V', 1, '', 'union-dec:', 10, 1, 13, 'N'),
    ('TS(\d{1,4})', 0, 0, 9999, 1, 'TSn', 'TS', 1, '', 'union-dec:', 10, 1, 14, 'N'),
    ('TC(\d{1,4})', 0, 0, 9999, 1, 'TCn', 'TC', 1, '', 'union-dec:', 10, 1, 15, 'N'),
    ('CS(\d{1,4})', 0, 0, 9999, 1, 'CSn', 'CS', 1, '', 'union-dec:', 10, 1, 16, 'N'),
    ('CC(\d{1,4})', 0, 0, 9999, 1, 'CCn', 'CC', 1, '', 'union-dec:', 10, 1, 17, 'N'),
    -- Word devices; W, SW and ZR count in hexadecimal.
    ('SD(\d{1,4})', 2, 0, 9999, 1, 'SDn', 'SD', 2, '', '', 10, 1, 18, 'N'),
    ('SW([0-9A-Fa-f]{1,3})', 2, 0, 'FFF', 1, 'SWn', 'SW', 2, '', '', 16, 1, 19, 'N'),
    ('SN(\d{1,4})', 2, 0, 9999, 1, 'SNn', 'SN', 2, '', '', 10, 1, 20, 'N'),
    ('W([0-9A-Fa-f]{1,4})', 2, 0, 'FFFF', 1, 'Wn', 'W', 2, '', '', 16, 1, 21, 'N'),
    ('ZR([0-9A-Fa-f]{1,5})', 2, 0, 'FFFF', 1, 'ZRn', 'ZR', 2, '', '', 16, 1, 22, 'N'),
    ('D(\d{1,5})', 2, 0, 65535, 1, 'Dn', 'D', 2, '', '', 10, 1, 23, 'N'),
    ('R(\d{1,5})', 2, 0, 65535, 1, 'Rn', 'R', 2, '', '', 10, 1, 24, 'N'),
    ('Z(\d{1,2})', 2, 0, 99, 1, 'Zn', 'Z', 2, '', '', 10, 1, 25, 'N'),
    ('TN(\d{1,4})', 2, 0, 9999, 1, 'TNn', 'TN', 2, '', '', 10, 1, 26, 'N'),
    ('CN(\d{1,4})', 2, 0, 9999, 1, 'CNn', 'CN', 2, '', '', 10, 1, 27, 'N');

INSERT INTO table_index VALUES ('Mitsubishi Q Series', 'melsec_q_serial_general', 'melsec_q_serial_types');

COMMIT;
