-- Siemens S7-200 over PPI ('S7-200 PPI').
--
-- Addresses count in bytes: V (variable memory), I (inputs), Q (outputs),
-- M (flags), SM (special memory) and S (sequence relays) as bits
-- (V10.3), bytes (VB10), words (VW10) and double words (VD10); analog
-- inputs AIW and outputs AQW as words at even addresses (AIW is read only);
-- timers T and counters C as 16-bit values, high-speed counters HC as 32
-- bits (read only). A block is at most 32 bytes, so that every reply fits
-- one PPI frame.
BEGIN;

CREATE TABLE s7_200_ppi_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO s7_200_ppi_general VALUES ('S7-200 PPI', 32, 32, '');

CREATE TABLE s7_200_ppi_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                              description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                              multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO s7_200_ppi_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bytes, words and double words first: their prefixes begin with the
    -- bit areas' letters.
    ('VB(\d+)',  1, 0, 10239, 1, 'VBn',  'VB',  1, '', 'n', 10, 32, 0,  'N'),
    ('VW(\d+)',  2, 0, 10238, 1, 'VWn',  'VW',  2, '', 'n', 10, 16, 1,  'N'),
    ('VD(\d+)',  3, 0, 10236, 1, 'VDn',  'VD',  4, '', 'n', 10, 8,  2,  'N'),
    ('IB(\d+)',  1, 0, 15,    1, 'IBn',  'IB',  1, '', 'n', 10, 16, 3,  'N'),
    ('IW(\d+)',  2, 0, 14,    1, 'IWn',  'IW',  2, '', 'n', 10, 8,  4,  'N'),
    ('ID(\d+)',  3, 0, 12,    1, 'IDn',  'ID',  4, '', 'n', 10, 4,  5,  'N'),
    ('QB(\d+)',  1, 0, 15,    1, 'QBn',  'QB',  1, '', 'n', 10, 16, 6,  'N'),
    ('QW(\d+)',  2, 0, 14,    1, 'QWn',  'QW',  2, '', 'n', 10, 8,  7,  'N'),
    ('QD(\d+)',  3, 0, 12,    1, 'QDn',  'QD',  4, '', 'n', 10, 4,  8,  'N'),
    ('MB(\d+)',  1, 0, 31,    1, 'MBn',  'MB',  1, '', 'n', 10, 32, 9,  'N'),
    ('MW(\d+)',  2, 0, 30,    1, 'MWn',  'MW',  2, '', 'n', 10, 16, 10, 'N'),
    ('MD(\d+)',  3, 0, 28,    1, 'MDn',  'MD',  4, '', 'n', 10, 8,  11, 'N'),
    ('SMB(\d+)', 1, 0, 549,   1, 'SMBn', 'SMB', 1, '', 'n', 10, 32, 12, 'N'),
    ('SMW(\d+)', 2, 0, 548,   1, 'SMWn', 'SMW', 2, '', 'n', 10, 16, 13, 'N'),
    ('SMD(\d+)', 3, 0, 546,   1, 'SMDn', 'SMD', 4, '', 'n', 10, 8,  14, 'N'),
    ('SB(\d+)',  1, 0, 31,    1, 'SBn',  'SB',  1, '', 'n', 10, 32, 15, 'N'),
    ('SW(\d+)',  2, 0, 30,    1, 'SWn',  'SW',  2, '', 'n', 10, 16, 16, 'N'),
    ('SD(\d+)',  3, 0, 28,    1, 'SDn',  'SD',  4, '', 'n', 10, 8,  17, 'N'),
    ('AIW(\d*[02468])', 2, 0, 62, 1, 'AIWn', 'AIW', 2, '', 'n', 10, 16, 18, 'N'),
    ('AQW(\d*[02468])', 2, 0, 62, 1, 'AQWn', 'AQW', 2, '', 'n', 10, 16, 19, 'N'),
    -- Bits: byte.bit.
    ('V(\d+\.[0-7])',  0, 0, 10239, 1, 'Vbyte.bit',  'V',  1, '', 'dot-oct:n', 10, 32, 20, 'N'),
    ('I(\d+\.[0-7])',  0, 0, 15,    1, 'Ibyte.bit',  'I',  1, '', 'dot-oct:n', 10, 32, 21, 'N'),
    ('Q(\d+\.[0-7])',  0, 0, 15,    1, 'Qbyte.bit',  'Q',  1, '', 'dot-oct:n', 10, 32, 22, 'N'),
    ('M(\d+\.[0-7])',  0, 0, 31,    1, 'Mbyte.bit',  'M',  1, '', 'dot-oct:n', 10, 32, 23, 'N'),
    ('SM(\d+\.[0-7])', 0, 0, 549,   1, 'SMbyte.bit', 'SM', 1, '', 'dot-oct:n', 10, 32, 24, 'N'),
    ('S(\d+\.[0-7])',  0, 0, 31,    1, 'Sbyte.bit',  'S',  1, '', 'dot-oct:n', 10, 32, 25, 'N'),
    -- Timers and counters: one word each; high-speed counters: a double word.
    ('T(\d+)',  2, 0, 255, 1, 'Tn',  'T',  2, '', 'n', 10, 16, 26, 'N'),
    ('C(\d+)',  2, 0, 255, 1, 'Cn',  'C',  2, '', 'n', 10, 16, 27, 'N'),
    ('HC(\d+)', 3, 0, 5,   1, 'HCn', 'HC', 4, '', 'n', 10, 6,  28, 'N');

INSERT INTO table_index VALUES ('S7-200 PPI', 's7_200_ppi_general', 's7_200_ppi_types');

COMMIT;
