-- Siemens S5 through the programming port (AS511, 'S5 AS511').
--
-- The S5 memory is organised in 16-bit words. Inputs I, outputs Q and
-- flags F count in bytes, as bits (F10.3), bytes (FB10), words (FW10) and
-- double words (FD10); timers T and counters C are raw S5 words, and
-- T10ms, T100ms, T1s and T10s a timer's value with the time base a write
-- gives. DBn.DBWword, DBn.DBDword and the bits DBn.DBXword.bit (bit 0 to
-- 15) name data word `word` of data block 0 to 255 (their types are made
-- from the DB_ templates as addresses name them). Each tag is its own
-- command: data words count in words and the others in bytes, so no type
-- joins addresses into blocks.
BEGIN;

CREATE TABLE s5_as511_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO s5_as511_general VALUES ('S5 AS511', 1, 1, '');

CREATE TABLE s5_as511_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                            description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                            multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO s5_as511_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bits: byte.bit.
    ('I(\d+\.[0-7])', 0, 0, 255, 1, 'Ibyte.bit', 'I', 1, '', 'dot-oct:n', 10, 1, 0, 'N'),
    ('Q(\d+\.[0-7])', 0, 0, 255, 1, 'Qbyte.bit', 'Q', 1, '', 'dot-oct:n', 10, 1, 1, 'N'),
    ('F(\d+\.[0-7])', 0, 0, 255, 1, 'Fbyte.bit', 'F', 1, '', 'dot-oct:n', 10, 1, 2, 'N'),
    -- Bytes, words and double words.
    ('IB(\d+)', 1, 0, 255, 1, 'IBn', 'IB', 1, '', 'n', 10, 1, 3,  'N'),
    ('IW(\d+)', 2, 0, 254, 1, 'IWn', 'IW', 2, '', 'n', 10, 1, 4,  'N'),
    ('ID(\d+)', 3, 0, 252, 1, 'IDn', 'ID', 4, '', 'n', 10, 1, 5,  'N'),
    ('QB(\d+)', 1, 0, 255, 1, 'QBn', 'QB', 1, '', 'n', 10, 1, 6,  'N'),
    ('QW(\d+)', 2, 0, 254, 1, 'QWn', 'QW', 2, '', 'n', 10, 1, 7,  'N'),
    ('QD(\d+)', 3, 0, 252, 1, 'QDn', 'QD', 4, '', 'n', 10, 1, 8,  'N'),
    ('FB(\d+)', 1, 0, 255, 1, 'FBn', 'FB', 1, '', 'n', 10, 1, 9,  'N'),
    ('FW(\d+)', 2, 0, 254, 1, 'FWn', 'FW', 2, '', 'n', 10, 1, 10, 'N'),
    ('FD(\d+)', 3, 0, 252, 1, 'FDn', 'FD', 4, '', 'n', 10, 1, 11, 'N'),
    -- Timers by time base, raw timers and counters: one word each.
    ('T10ms(\d+)',  2, 0, 255, 1, 'T10msn',  'T10ms',  2, '', 'n', 10, 1, 12, 'N'),
    ('T100ms(\d+)', 2, 0, 255, 1, 'T100msn', 'T100ms', 2, '', 'n', 10, 1, 13, 'N'),
    ('T1s(\d+)',    2, 0, 255, 1, 'T1sn',    'T1s',    2, '', 'n', 10, 1, 14, 'N'),
    ('T10s(\d+)',   2, 0, 255, 1, 'T10sn',   'T10s',   2, '', 'n', 10, 1, 15, 'N'),
    ('T(\d+)',      2, 0, 255, 1, 'Tn',      'T',      2, '', 'n', 10, 1, 16, 'N'),
    ('C(\d+)',      2, 0, 255, 1, 'Cn',      'C',      2, '', 'n', 10, 1, 17, 'N'),
    -- Templates of the numbered data blocks (never an address themselves).
    ('DB_DBX', 0, 0, 2047, 1, 'DBn.DBXword.bit', 'DBn.DBX', 2, '', 'dot-dec:', 10, 1, 18, 'N'),
    ('DB_DBW', 2, 0, 2047, 1, 'DBn.DBWword',     'DBn.DBW', 2, '', 'n',        10, 1, 19, 'N'),
    ('DB_DBD', 3, 0, 2046, 1, 'DBn.DBDword',     'DBn.DBD', 4, '', 'n',        10, 1, 20, 'N');

INSERT INTO table_index VALUES ('S5 AS511', 's5_as511_general', 's5_as511_types');

COMMIT;
