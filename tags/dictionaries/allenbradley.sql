-- Allen-Bradley MicroLogix and PLC-5 over DF1 full duplex.
--
-- Addresses name data-table files by letter and number: outputs O0, inputs
-- I1, status S2, bits B3, timers T4, counters C5, control R6, integers N7
-- (one word an element, /b a bit of it) and floats F8; a timer, counter or
-- control element is three words: the control word with its mnemonic bits
-- (T4:0/DN, C5:1/CU, R6:0/ER), PRE or LEN and ACC or POS (T4:0.PRE). A
-- plain T4:n means the control word to the MicroLogix driver and ACC to
-- the PLC-5 driver. Other files 9 to 255 of the kinds B, C, F, N and T are
-- made from the templates at the end as addresses name them. One request
-- carries 236 data bytes: 118 words, 59 floats or 39 timer, counter or
-- control elements; the drivers send every command as one request, so no
-- type joins addresses into blocks.
BEGIN;

CREATE TABLE df1_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO df1_general VALUES ('DF1', 39, 39, '');

CREATE TABLE df1_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                       description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                       multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO df1_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('(O0:)(\d+)', 2, 0, 255, 2, 'O0:n', 'O0:', 2, '', 'n', 10, 118, 0, 'N'),
    ('(O0:)(\d+/(?:1[0-5]|0?\d))', 0, 0, 255, 2, 'O0:n/b', 'O0:', 1, '', 'slash-15:n', 10, 1888, 1, 'N'),
    ('(I1:)(\d+)', 2, 0, 255, 2, 'I1:n', 'I1:', 2, '', 'n', 10, 118, 2, 'N'),
    ('(I1:)(\d+/(?:1[0-5]|0?\d))', 0, 0, 255, 2, 'I1:n/b', 'I1:', 1, '', 'slash-15:n', 10, 1888, 3, 'N'),
    ('(S2:)(\d+)', 2, 0, 255, 2, 'S2:n', 'S2:', 2, '', 'n', 10, 118, 4, 'N'),
    ('(S2:)(\d+/(?:1[0-5]|0?\d))', 0, 0, 255, 2, 'S2:n/b', 'S2:', 1, '', 'slash-15:n', 10, 1888, 5, 'N'),
    ('(B3:)(\d+)', 2, 0, 255, 2, 'B3:n', 'B3:', 2, '', 'n', 10, 118, 6, 'N'),
    ('(B3:)(\d+/(?:1[0-5]|0?\d))', 0, 0, 255, 2, 'B3:n/b', 'B3:', 1, '', 'slash-15:n', 10, 1888, 7, 'N'),
    ('(N7:)(\d+)', 2, 0, 999, 2, 'N7:n', 'N7:', 2, '', 'n', 10, 118, 8, 'N'),
    ('(N7:)(\d+/(?:1[0-5]|0?\d))', 0, 0, 999, 2, 'N7:n/b', 'N7:', 1, '', 'slash-15:n', 10, 1888, 9, 'N'),
    ('(F8:)(\d+)', 3, 0, 255, 2, 'F8:n', 'F8:', 4, '', 'n', 10, 59, 10, 'N'),
    ('(T4:)(\d+)', 2, 0, 255, 2, 'T4:n', 'T4:', 2, '', 'n', 10, 39, 11, 'N'),
    ('(T4:)(\d+)\.PRE', 2, 0, 255, 2, 'T4:n.PRE', 'T4:', 2, '', 'n', 10, 39, 12, 'N'),
    ('(T4:)(\d+)\.ACC', 2, 0, 255, 2, 'T4:n.ACC', 'T4:', 2, '', 'n', 10, 39, 13, 'N'),
    ('(T4:)(\d+/(?:1[0-5]|0?\d))', 0, 0, 255, 2, 'T4:n/b', 'T4:', 1, '', 'slash-15:n', 10, 39, 14, 'N'),
    ('(T4:)(\d+/EN)', 0, 0, 255, 2, 'T4:n/EN', 'T4:', 1, '', 'n', 10, 39, 15, 'N'),
    ('(T4:)(\d+/TT)', 0, 0, 255, 2, 'T4:n/TT', 'T4:', 1, '', 'n', 10, 39, 16, 'N'),
    ('(T4:)(\d+/DN)', 0, 0, 255, 2, 'T4:n/DN', 'T4:', 1, '', 'n', 10, 39, 17, 'N'),
    ('(C5:)(\d+)', 2, 0, 255, 2, 'C5:n', 'C5:', 2, '', 'n', 10, 39, 18, 'N'),
    ('(C5:)(\d+)\.PRE', 2, 0, 255, 2, 'C5:n.PRE', 'C5:', 2, '', 'n', 10, 39, 19, 'N'),
    ('(C5:)(\d+)\.ACC', 2, 0, 255, 2, 'C5:n.ACC', 'C5:', 2, '', 'n', 10, 39, 20, 'N'),
    ('(C5:)(\d+/(?:1[0-5]|0?\d))', 0, 0, 255, 2, 'C5:n/b', 'C5:', 1, '', 'slash-15:n', 10, 39, 21, 'N'),
    ('(C5:)(\d+/CU)', 0, 0, 255, 2, 'C5:n/CU', 'C5:', 1, '', 'n', 10, 39, 22, 'N'),
    ('(C5:)(\d+/CD)', 0, 0, 255, 2, 'C5:n/CD', 'C5:', 1, '', 'n', 10, 39, 23, 'N'),
    ('(C5:)(\d+/DN)', 0, 0, 255, 2, 'C5:n/DN', 'C5:', 1, '', 'n', 10, 39, 24, 'N'),
    ('(C5:)(\d+/OV)', 0, 0, 255, 2, 'C5:n/OV', 'C5:', 1, '', 'n', 10, 39, 25, 'N'),
    ('(C5:)(\d+/UN)', 0, 0, 255, 2, 'C5:n/UN', 'C5:', 1, '', 'n', 10, 39, 26, 'N'),
    ('(C5:)(\d+/UA)', 0, 0, 255, 2, 'C5:n/UA', 'C5:', 1, '', 'n', 10, 39, 27, 'N'),
    ('(R6:)(\d+)', 2, 0, 255, 2, 'R6:n', 'R6:', 2, '', 'n', 10, 39, 28, 'N'),
    ('(R6:)(\d+)\.LEN', 2, 0, 255, 2, 'R6:n.LEN', 'R6:', 2, '', 'n', 10, 39, 29, 'N'),
    ('(R6:)(\d+)\.POS', 2, 0, 255, 2, 'R6:n.POS', 'R6:', 2, '', 'n', 10, 39, 30, 'N'),
    ('(R6:)(\d+/(?:1[0-5]|0?\d))', 0, 0, 255, 2, 'R6:n/b', 'R6:', 1, '', 'slash-15:n', 10, 39, 31, 'N'),
    ('(R6:)(\d+/EN)', 0, 0, 255, 2, 'R6:n/EN', 'R6:', 1, '', 'n', 10, 39, 32, 'N'),
    ('(R6:)(\d+/EU)', 0, 0, 255, 2, 'R6:n/EU', 'R6:', 1, '', 'n', 10, 39, 33, 'N'),
    ('(R6:)(\d+/DN)', 0, 0, 255, 2, 'R6:n/DN', 'R6:', 1, '', 'n', 10, 39, 34, 'N'),
    ('(R6:)(\d+/EM)', 0, 0, 255, 2, 'R6:n/EM', 'R6:', 1, '', 'n', 10, 39, 35, 'N'),
    ('(R6:)(\d+/ER)', 0, 0, 255, 2, 'R6:n/ER', 'R6:', 1, '', 'n', 10, 39, 36, 'N'),
    ('(R6:)(\d+/UL)', 0, 0, 255, 2, 'R6:n/UL', 'R6:', 1, '', 'n', 10, 39, 37, 'N'),
    ('(R6:)(\d+/IN)', 0, 0, 255, 2, 'R6:n/IN', 'R6:', 1, '', 'n', 10, 39, 38, 'N'),
    ('(R6:)(\d+/FD)', 0, 0, 255, 2, 'R6:n/FD', 'R6:', 1, '', 'n', 10, 39, 39, 'N'),
    ('NUMBER', 2, 0, 65535, 2, 'NUMBER', 'NUMBER', 2, '', 'n', 10, 118, 40, 'N'),
    ('BINARY', 2, 0, 65535, 2, 'BINARY', 'BINARY', 2, '', 'n', 10, 118, 41, 'N'),
    ('FLOAT', 3, 0, 65535, 2, 'FLOAT', 'FLOAT', 4, '', 'n', 10, 59, 42, 'N'),
    ('TIMER', 2, 0, 65535, 2, 'TIMER', 'TIMER', 2, '', 'n', 10, 39, 43, 'N'),
    ('COUNTER', 2, 0, 65535, 2, 'COUNTER', 'COUNTER', 2, '', 'n', 10, 39, 44, 'N'),
    ('NUMBER_BIT', 0, 0, 65535, 2, 'NUMBER_BIT', 'NUMBER_BIT', 1, '', 'slash-15:n', 10, 1888, 45, 'N'),
    ('BINARY_BIT', 0, 0, 65535, 2, 'BINARY_BIT', 'BINARY_BIT', 1, '', 'slash-15:n', 10, 1888, 46, 'N'),
    ('TIMER_BIT', 0, 0, 65535, 2, 'TIMER_BIT', 'TIMER_BIT', 1, '', 'slash-15:n', 10, 39, 47, 'N'),
    ('COUNTER_BIT', 0, 0, 65535, 2, 'COUNTER_BIT', 'COUNTER_BIT', 1, '', 'slash-15:n', 10, 39, 48, 'N'),
    ('TIMER_ACC', 2, 0, 65535, 2, 'TIMER_ACC', 'TIMER_ACC', 2, '', 'n', 10, 39, 49, 'N'),
    ('TIMER_PRE', 2, 0, 65535, 2, 'TIMER_PRE', 'TIMER_PRE', 2, '', 'n', 10, 39, 50, 'N'),
    ('COUNTER_ACC', 2, 0, 65535, 2, 'COUNTER_ACC', 'COUNTER_ACC', 2, '', 'n', 10, 39, 51, 'N'),
    ('COUNTER_PRE', 2, 0, 65535, 2, 'COUNTER_PRE', 'COUNTER_PRE', 2, '', 'n', 10, 39, 52, 'N'),
    ('TIMER_EN', 0, 0, 65535, 2, 'TIMER_EN', 'TIMER_EN', 1, '', 'n', 10, 39, 53, 'N'),
    ('TIMER_TT', 0, 0, 65535, 2, 'TIMER_TT', 'TIMER_TT', 1, '', 'n', 10, 39, 54, 'N'),
    ('TIMER_DN', 0, 0, 65535, 2, 'TIMER_DN', 'TIMER_DN', 1, '', 'n', 10, 39, 55, 'N'),
    ('COUNTER_CU', 0, 0, 65535, 2, 'COUNTER_CU', 'COUNTER_CU', 1, '', 'n', 10, 39, 56, 'N'),
    ('COUNTER_CD', 0, 0, 65535, 2, 'COUNTER_CD', 'COUNTER_CD', 1, '', 'n', 10, 39, 57, 'N'),
    ('COUNTER_DN', 0, 0, 65535, 2, 'COUNTER_DN', 'COUNTER_DN', 1, '', 'n', 10, 39, 58, 'N'),
    ('COUNTER_OV', 0, 0, 65535, 2, 'COUNTER_OV', 'COUNTER_OV', 1, '', 'n', 10, 39, 59, 'N'),
    ('COUNTER_UN', 0, 0, 65535, 2, 'COUNTER_UN', 'COUNTER_UN', 1, '', 'n', 10, 39, 60, 'N'),
    ('COUNTER_UA', 0, 0, 65535, 2, 'COUNTER_UA', 'COUNTER_UA', 1, '', 'n', 10, 39, 61, 'N');

INSERT INTO table_index VALUES
    ('MicroLogix DF1 RS232', 'df1_general', 'df1_types'),
    ('PLC5 DF1 CRC',         'df1_general', 'df1_types');

COMMIT;
