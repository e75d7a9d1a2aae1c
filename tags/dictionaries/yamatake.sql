-- Yamatake controllers in CPL frames, one station per node.
--
-- SDC ('YamatakeSdc'): data words of the RAM and ROM areas by a decimal
-- word number (RAM100), or of RAMH and ROMH by a hexadecimal one
-- (RAMH0064 is RAM100); a bit adds a point and the bit as one hexadecimal
-- digit (RAMH0010.A, RAM100.F) and is read and written inside its word.
-- Every tag is its own request, never merged into blocks: while a screen
-- shows, the driver reads the single words of all its tags together (28 a
-- frame, once a second), so a merged block would be read on its own.
--
-- NX-D15/25: data words by a decimal word number (W100); a bit is R, the
-- decimal word number, a point and the bit in hexadecimal (R100.A). One
-- read carries at most 28 words, so word blocks are kept to 28.
BEGIN;

CREATE TABLE yamatake_sdc_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO yamatake_sdc_general VALUES ('YamatakeSdc', 1, 1, '');

CREATE TABLE yamatake_sdc_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                                continue TEXT);

INSERT INTO yamatake_sdc_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('RAMH([0-9A-Fa-f]{1,4}\.[0-9A-Fa-f])', 0, 0, 'FFFF', 1, 'RAMHw.b', 'RAMH', 1, '', 'dot-hex:', 16, 1, 0, 'N'),
    ('ROMH([0-9A-Fa-f]{1,4}\.[0-9A-Fa-f])', 0, 0, 'FFFF', 1, 'ROMHw.b', 'ROMH', 1, '', 'dot-hex:', 16, 1, 1, 'N'),
    ('RAM(\d{1,5}\.[0-9A-Fa-f])',           0, 0, 65535,  1, 'RAMn.b',  'RAM',  1, '', 'dot-hex:', 10, 1, 2, 'N'),
    ('ROM(\d{1,5}\.[0-9A-Fa-f])',           0, 0, 65535,  1, 'ROMn.b',  'ROM',  1, '', 'dot-hex:', 10, 1, 3, 'N'),
    ('RAMH([0-9A-Fa-f]{1,4})',              2, 0, 'FFFF', 1, 'RAMHw',   'RAMH', 2, '', '',         16, 1, 4, 'N'),
    ('ROMH([0-9A-Fa-f]{1,4})',              2, 0, 'FFFF', 1, 'ROMHw',   'ROMH', 2, '', '',         16, 1, 5, 'N'),
    ('RAM(\d{1,5})',                        2, 0, 65535,  1, 'RAMn',    'RAM',  2, '', '',         10, 1, 6, 'N'),
    ('ROM(\d{1,5})',                        2, 0, 65535,  1, 'ROMn',    'ROM',  2, '', '',         10, 1, 7, 'N');

INSERT INTO table_index VALUES ('YamatakeSdc', 'yamatake_sdc_general', 'yamatake_sdc_types');

CREATE TABLE yamatake_nx_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO yamatake_nx_general VALUES ('NX-D15/25', 28, 1, '');

CREATE TABLE yamatake_nx_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                               description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                               multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                               continue TEXT);

INSERT INTO yamatake_nx_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('R(\d{1,5}\.[0-9A-Fa-f])', 0, 0, 65535, 1, 'Rn.b', 'R', 1, '', 'dot-hex:', 10, 1,  0, 'N'),
    ('W(\d{1,5})',              2, 0, 65535, 1, 'Wn',   'W', 2, '', '',         10, 28, 1, 'N');

INSERT INTO table_index VALUES ('NX-D15/25', 'yamatake_nx_general', 'yamatake_nx_types');
COMMIT;
