-- Panasonic FP series PLCs in MEWTOCOL-COM ('Panasonic PLC Series').
--
-- Words of DT (data registers), FL (file registers) and LD (link
-- registers), five decimal digits; EV and SV (timer/counter elapsed and set
-- values), four; WX, WY, WR and WL (contact words), four. Contacts of X,
-- Y, R and L are their word in decimal and the bit as one hexadecimal
-- digit (R101A); T and C (timer and counter contacts) their number in
-- decimal. The driver hands a bit over as a byte of its own, so each bit
-- is read on its own. WX, X, T and C are not written; a bit is written to
-- Y, R and L only. One read answer holds at most 27 words; word blocks are
-- kept to 27 words.
BEGIN;

CREATE TABLE panasonic_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO panasonic_general VALUES ('Panasonic PLC Series', 27, 1, '');

CREATE TABLE panasonic_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                             description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                             multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO panasonic_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('DT(\d{1,5})', 2, 0, 99999, 1, 'DTn', 'DT', 2, '', '', 10, 27, 0, 'N'),
    ('FL(\d{1,5})', 2, 0, 99999, 1, 'FLn', 'FL', 2, '', '', 10, 27, 1, 'N'),
    ('LD(\d{1,5})', 2, 0, 99999, 1, 'LDn', 'LD', 2, '', '', 10, 27, 2, 'N'),
    ('EV(\d{1,4})', 2, 0, 9999,  1, 'EVn', 'EV', 2, '', '', 10, 27, 3, 'N'),
    ('SV(\d{1,4})', 2, 0, 9999,  1, 'SVn', 'SV', 2, '', '', 10, 27, 4, 'N'),
    ('WX(\d{1,4})', 2, 0, 9999,  1, 'WXn', 'WX', 2, '', '', 10, 27, 5, 'N'),
    ('WY(\d{1,4})', 2, 0, 9999,  1, 'WYn', 'WY', 2, '', '', 10, 27, 6, 'N'),
    ('WR(\d{1,4})', 2, 0, 9999,  1, 'WRn', 'WR', 2, '', '', 10, 27, 7, 'N'),
    ('WL(\d{1,4})', 2, 0, 9999,  1, 'WLn', 'WL', 2, '', '', 10, 27, 8, 'N'),
    -- Contacts, each on its own.
    ('X(\d{0,3}[0-9A-Fa-f])', 0, 0, 999, 1, 'Xwb', 'X', 1, '', 'last1-hex:', 10, 1, 9,  'N'),
    ('Y(\d{0,3}[0-9A-Fa-f])', 0, 0, 999, 1, 'Ywb', 'Y', 1, '', 'last1-hex:', 10, 1, 10, 'N'),
    ('R(\d{0,3}[0-9A-Fa-f])', 0, 0, 999, 1, 'Rwb', 'R', 1, '', 'last1-hex:', 10, 1, 11, 'N'),
    ('L(\d{0,3}[0-9A-Fa-f])', 0, 0, 999, 1, 'Lwb', 'L', 1, '', 'last1-hex:', 10, 1, 12, 'N'),
    ('T(\d{1,4})', 0, 0, 9999, 1, 'Tn', 'T', 1, '', 'union-dec:', 10, 1, 13, 'N'),
    ('C(\d{1,4})', 0, 0, 9999, 1, 'Cn', 'C', 1, '', 'union-dec:', 10, 1, 14, 'N');

INSERT INTO table_index VALUES ('Panasonic PLC Series', 'panasonic_general', 'panasonic_types');

COMMIT;
