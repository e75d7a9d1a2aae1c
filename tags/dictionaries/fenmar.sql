-- Fenmar FB series PLCs on a serial line.
--
-- Discretes X (inputs), Y (outputs), M (relays), S (steps), T and C (timer
-- and counter contacts) are bits, numbered in decimal in four digits. The
-- 16-bit registers are R, D and F (five digits) and RT and RC (timer and
-- counter values, four digits); their bits add "." and one hexadecimal
-- digit (R100.A) and are read through their register. WX, WY, WM and WS
-- are 16 discretes from the number on as one word. The 32-bit registers
-- are DR, DD, DF (five digits), DRT and DRC, and DWX, DWY, DWM and DWS (32
-- discretes as one double word). Ranges are what the address field holds.
-- One request names at most 255 discretes; register blocks are kept to 64
-- registers (16- or 32-bit), what the PLCs' register commands take.
BEGIN;

CREATE TABLE fenmar_fb_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO fenmar_fb_general VALUES ('Fenmar FB', 128, 255, '');

CREATE TABLE fenmar_fb_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                             description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                             multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO fenmar_fb_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Discretes.
    ('X(\d{1,4})',  0, 0, 9999, 1, 'Xn', 'X', 1, '', 'union-dec:', 10, 255, 0,  'N'),
    ('Y(\d{1,4})',  0, 0, 9999, 1, 'Yn', 'Y', 1, '', 'union-dec:', 10, 255, 1,  'N'),
    ('M(\d{1,4})',  0, 0, 9999, 1, 'Mn', 'M', 1, '', 'union-dec:', 10, 255, 2,  'N'),
    ('S(\d{1,4})',  0, 0, 9999, 1, 'Sn', 'S', 1, '', 'union-dec:', 10, 255, 3,  'N'),
    ('T(\d{1,4})',  0, 0, 9999, 1, 'Tn', 'T', 1, '', 'union-dec:', 10, 255, 4,  'N'),
    ('C(\d{1,4})',  0, 0, 9999, 1, 'Cn', 'C', 1, '', 'union-dec:', 10, 255, 5,  'N'),
    -- Bits of the 16-bit registers, read as the register that holds them.
    ('R(\d{1,5}\.[0-9A-Fa-f])',  0, 0, 99999, 1, 'Rn.b',  'R',  2, '', 'dot-hex:r', 10, 64, 6,  'N'),
    ('D(\d{1,5}\.[0-9A-Fa-f])',  0, 0, 99999, 1, 'Dn.b',  'D',  2, '', 'dot-hex:r', 10, 64, 7,  'N'),
    ('F(\d{1,5}\.[0-9A-Fa-f])',  0, 0, 99999, 1, 'Fn.b',  'F',  2, '', 'dot-hex:r', 10, 64, 8,  'N'),
    ('RT(\d{1,4}\.[0-9A-Fa-f])', 0, 0, 9999,  1, 'RTn.b', 'RT', 2, '', 'dot-hex:r', 10, 64, 9,  'N'),
    ('RC(\d{1,4}\.[0-9A-Fa-f])', 0, 0, 9999,  1, 'RCn.b', 'RC', 2, '', 'dot-hex:r', 10, 64, 10, 'N'),
    -- 16-bit registers, and 16 discretes as a word.
    ('R(\d{1,5})',  2, 0, 99999, 1, 'Rn',  'R',  2, '', '', 10, 64, 11, 'N'),
    ('D(\d{1,5})',  2, 0, 99999, 1, 'Dn',  'D',  2, '', '', 10, 64, 12, 'N'),
    ('F(\d{1,5})',  2, 0, 99999, 1, 'Fn',  'F',  2, '', '', 10, 64, 13, 'N'),
    ('RT(\d{1,4})', 2, 0, 9999,  1, 'RTn', 'RT', 2, '', '', 10, 64, 14, 'N'),
    ('RC(\d{1,4})', 2, 0, 9999,  1, 'RCn', 'RC', 2, '', '', 10, 64, 15, 'N'),
    ('WX(\d{1,4})', 2, 0, 9999,  1, 'WXn', 'WX', 2, '', '', 10, 64, 16, 'N'),
    ('WY(\d{1,4})', 2, 0, 9999,  1, 'WYn', 'WY', 2, '', '', 10, 64, 17, 'N'),
    ('WM(\d{1,4})', 2, 0, 9999,  1, 'WMn', 'WM', 2, '', '', 10, 64, 18, 'N'),
    ('WS(\d{1,4})', 2, 0, 9999,  1, 'WSn', 'WS', 2, '', '', 10, 64, 19, 'N'),
    -- 32-bit registers, and 32 discretes as a double word.
    ('DR(\d{1,5})',  3, 0, 99999, 1, 'DRn',  'DR',  4, '', '', 10, 64, 20, 'N'),
    ('DD(\d{1,5})',  3, 0, 99999, 1, 'DDn',  'DD',  4, '', '', 10, 64, 21, 'N'),
    ('DF(\d{1,5})',  3, 0, 99999, 1, 'DFn',  'DF',  4, '', '', 10, 64, 22, 'N'),
    ('DRT(\d{1,4})', 3, 0, 9999,  1, 'DRTn', 'DRT', 4, '', '', 10, 64, 23, 'N'),
    ('DRC(\d{1,4})', 3, 0, 9999,  1, 'DRCn', 'DRC', 4, '', '', 10, 64, 24, 'N'),
    ('DWX(\d{1,4})', 3, 0, 9999,  1, 'DWXn', 'DWX', 4, '', '', 10, 64, 25, 'N'),
    ('DWY(\d{1,4})', 3, 0, 9999,  1, 'DWYn', 'DWY', 4, '', '', 10, 64, 26, 'N'),
    ('DWM(\d{1,4})', 3, 0, 9999,  1, 'DWMn', 'DWM', 4, '', '', 10, 64, 27, 'N'),
    ('DWS(\d{1,4})', 3, 0, 9999,  1, 'DWSn', 'DWS', 4, '', '', 10, 64, 28, 'N');

INSERT INTO table_index VALUES ('Fenmar FB', 'fenmar_fb_general', 'fenmar_fb_types');

COMMIT;
