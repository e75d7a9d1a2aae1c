-- ESTIC Handy2000 Type4 nutrunner controllers on a serial line. The
-- controller pushes its results; the panel reads the latest one from the
-- driver, every item its own request, never merged into blocks:
--   JUDGE_ASCII  the judgement letter (O, N, C or A) and a 0 byte;
--   REGDW0       the eight-digit field (32 bits);
--   REGBn        bytes 0-7: the two two-digit fields, the judgement code
--                (0 O, 1 N, 2 C, 3 A), month, day, hour, minute, second;
--   REGW0        the year;
--   REGFn        the four numbers 0-3 (32-bit floats);
--   DATE         the twelve date-time digits as sent;
--   DIRTY        (bit) 1 while a new result waits; writing 1 takes it;
--   CLEARALL     (bit) writing 1 zeroes the result;
--   CLEARCOMMERR (bit) writing 1 clears the line error.
BEGIN;

CREATE TABLE estic_handy_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO estic_handy_general VALUES ('Handy2000 Type4', 1, 1, '');

CREATE TABLE estic_handy_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                               description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                               multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO estic_handy_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('JUDGE_ASCII',  1, 0, 0, 1, 'JUDGE_ASCII',  'JUDGE_ASCII',  2,  '', 'n', 10, 1, 0, 'N'),
    ('REGDW(0)',     3, 0, 0, 1, 'REGDW0',       'REGDW',        4,  '', '',  10, 1, 1, 'N'),
    ('REGB(\d)',     1, 0, 7, 1, 'REGBn',        'REGB',         1,  '', '',  10, 1, 2, 'N'),
    ('REGW(0)',      2, 0, 0, 1, 'REGW0',        'REGW',         2,  '', '',  10, 1, 3, 'N'),
    ('REGF(\d)',     3, 0, 3, 1, 'REGFn',        'REGF',         4,  '', '',  10, 1, 4, 'N'),
    ('DATE',         1, 0, 0, 1, 'DATE',         'DATE',         12, '', 'n', 10, 1, 5, 'N'),
    ('DIRTY',        0, 0, 0, 1, 'DIRTY',        'DIRTY',        1,  '', 'n', 10, 1, 6, 'N'),
    ('CLEARALL',     0, 0, 0, 1, 'CLEARALL',     'CLEARALL',     1,  '', 'n', 10, 1, 7, 'N'),
    ('CLEARCOMMERR', 0, 0, 0, 1, 'CLEARCOMMERR', 'CLEARCOMMERR', 1,  '', 'n', 10, 1, 8, 'N');

INSERT INTO table_index VALUES ('Handy2000 Type4', 'estic_handy_general', 'estic_handy_types');
COMMIT;
