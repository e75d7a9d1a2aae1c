-- Hitachi PLCs, on a serial line ('Hitachi PLC') and over TCP ('Hitachi
-- PLC ETH'): both take the same addresses.
--
-- Bits of X (inputs), Y (outputs), R (internal outputs), L (link relays)
-- and M (data area), numbered in hexadecimal, and T (timer/counter
-- contacts), numbered in decimal; the driver hands a bit over as a byte of
-- its own, so each bit is read on its own. Words of WX, WY, WR, WL and WM,
-- numbered in hexadecimal, and TC (timer/counter values), numbered in
-- decimal. An address number is at most six digits (X and the other
-- hexadecimal bit areas five, since a read of their words adds a digit).
-- Bytes and double words are made of the words (a double word's low word
-- first). Word blocks are kept to 64 words.
BEGIN;

CREATE TABLE hitachi_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO hitachi_general VALUES ('Hitachi PLC', 64, 1, '');
INSERT INTO hitachi_general VALUES ('Hitachi PLC ETH', 64, 1, '');

CREATE TABLE hitachi_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                           description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                           multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO hitachi_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Words first: their two-letter names hold the bit areas' letters.
    ('WX([0-9A-Fa-f]{1,6})', 2, 0, 'FFFFFF', 1, 'WXn', 'WX', 2, '', '', 16, 64, 0, 'N'),
    ('WY([0-9A-Fa-f]{1,6})', 2, 0, 'FFFFFF', 1, 'WYn', 'WY', 2, '', '', 16, 64, 1, 'N'),
    ('WR([0-9A-Fa-f]{1,6})', 2, 0, 'FFFFFF', 1, 'WRn', 'WR', 2, '', '', 16, 64, 2, 'N'),
    ('WL([0-9A-Fa-f]{1,6})', 2, 0, 'FFFFFF', 1, 'WLn', 'WL', 2, '', '', 16, 64, 3, 'N'),
    ('WM([0-9A-Fa-f]{1,6})', 2, 0, 'FFFFFF', 1, 'WMn', 'WM', 2, '', '', 16, 64, 4, 'N'),
    ('TC(\d{1,6})',          2, 0, 999999,   1, 'TCn', 'TC', 2, '', '', 10, 64, 5, 'N'),
    -- Bits, each on its own.
    ('X([0-9A-Fa-f]{1,5})', 0, 0, 'FFFFF', 1, 'Xn', 'X', 1, '', 'union-hex:', 16, 1, 6,  'N'),
    ('Y([0-9A-Fa-f]{1,5})', 0, 0, 'FFFFF', 1, 'Yn', 'Y', 1, '', 'union-hex:', 16, 1, 7,  'N'),
    ('R([0-9A-Fa-f]{1,5})', 0, 0, 'FFFFF', 1, 'Rn', 'R', 1, '', 'union-hex:', 16, 1, 8,  'N'),
    ('L([0-9A-Fa-f]{1,5})', 0, 0, 'FFFFF', 1, 'Ln', 'L', 1, '', 'union-hex:', 16, 1, 9,  'N'),
    ('M([0-9A-Fa-f]{1,5})', 0, 0, 'FFFFF', 1, 'Mn', 'M', 1, '', 'union-hex:', 16, 1, 10, 'N'),
    ('T(\d{1,5})',          0, 0, 99999,   1, 'Tn', 'T', 1, '', 'union-dec:', 10, 1, 11, 'N');

INSERT INTO table_index VALUES ('Hitachi PLC', 'hitachi_general', 'hitachi_types');
INSERT INTO table_index VALUES ('Hitachi PLC ETH', 'hitachi_general', 'hitachi_types');

COMMIT;
