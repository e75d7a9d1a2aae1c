-- Servo drives on serial lines, every tag its own request, never merged
-- into blocks.
--
-- Lust ServoC/CDE on LustBus ('LustBus ServoC/CDE Series'): a parameter
-- by its type and number, TYPE:param (INT8, USIGN8, INT16, USIGN16, INT32,
-- USIGN32, FLOAT32, FIXPT16 and INT32Q16, the two fixed-point types as
-- hundredths in 32 bits), an array element TYPE:param:index, the text
-- STRING:param:0, and bits of the unsigned types, USIGN16:param.bit or
-- USIGN16:param:index.bit. The indexed forms are made on demand from the
-- *_NO_IDX templates, which no address matches itself.
--
-- TECO TSDA ('AC Servo TSDA Series'): the parameters in hexadecimal, Wnn a
-- 16-bit one, DWnn a 32-bit one, and their bits Wnn.b (0-15), DWnn.b (0-31).
--
-- Animatics SmartMotor ('SmartMotor D-style RS232'): the variables by name
-- and one more digit (PA0, PT0, VT0 and AT0, DT0 unsigned: 32 bits; T0: 16
-- bits; MODE0: 8 bits), the arrays al0-al50 (32 bits), aw0-aw101 (16 bits)
-- and ab0-ab203 (8 bits), the status words W0-W16 and their bits W2.3, the
-- read-only flags Bm0 and Bp0, the motion commands as bits (G0, X0, ...: a
-- set bit sends the command, a read gives 0) and cmd0, a raw command line
-- written as text.
BEGIN;

CREATE TABLE lust_servo_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO lust_servo_general VALUES ('LustBus ServoC/CDE Series', 1, 1, '');

CREATE TABLE lust_servo_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                              description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                              multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO lust_servo_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('(USIGN8:)(\d{1,5}\.[0-7])',                  0, 0, 65535, 2, 'USIGN8:n.b',   'USIGN8:',   1, '', 'dot-dec:r', 10, 1, 0,  'N'),
    ('(USIGN16:)(\d{1,5}\.(?:1[0-5]|0?\d))',       0, 0, 65535, 2, 'USIGN16:n.b',  'USIGN16:',  2, '', 'dot-dec:r', 10, 1, 1,  'N'),
    ('(USIGN32:)(\d{1,5}\.(?:3[01]|[0-2]?\d))',    0, 0, 65535, 2, 'USIGN32:n.b',  'USIGN32:',  4, '', 'dot-dec:r', 10, 1, 2,  'N'),
    ('(INT8:)(\d{1,5})',                           1, 0, 65535, 2, 'INT8:n',       'INT8:',     1, '', 'n', 10, 1, 3,  'N'),
    ('(USIGN8:)(\d{1,5})',                         1, 0, 65535, 2, 'USIGN8:n',     'USIGN8:',   1, '', 'n', 10, 1, 4,  'N'),
    ('(INT16:)(\d{1,5})',                          2, 0, 65535, 2, 'INT16:n',      'INT16:',    2, '', 'n', 10, 1, 5,  'N'),
    ('(USIGN16:)(\d{1,5})',                        2, 0, 65535, 2, 'USIGN16:n',    'USIGN16:',  2, '', 'n', 10, 1, 6,  'N'),
    ('(INT32:)(\d{1,5})',                          3, 0, 65535, 2, 'INT32:n',      'INT32:',    4, '', 'n', 10, 1, 7,  'N'),
    ('(USIGN32:)(\d{1,5})',                        3, 0, 65535, 2, 'USIGN32:n',    'USIGN32:',  4, '', 'n', 10, 1, 8,  'N'),
    ('(FLOAT32:)(\d{1,5})',                        3, 0, 65535, 2, 'FLOAT32:n',    'FLOAT32:',  4, '', 'n', 10, 1, 9,  'N'),
    ('(FIXPT16:)(\d{1,5})',                        3, 0, 65535, 2, 'FIXPT16:n',    'FIXPT16:',  4, '', 'n', 10, 1, 10, 'N'),
    ('(INT32Q16:)(\d{1,5})',                       3, 0, 65535, 2, 'INT32Q16:n',   'INT32Q16:', 4, '', 'n', 10, 1, 11, 'N'),
    -- Templates of the indexed forms.
    ('USIGN8_NO_IDX_BIT',  0, 0, 65535, 2, 'USIGN8:n:i.b',  'USIGN8:',   1, '', 'dot-dec:r', 10, 1, 12, 'N'),
    ('USIGN16_NO_IDX_BIT', 0, 0, 65535, 2, 'USIGN16:n:i.b', 'USIGN16:',  2, '', 'dot-dec:r', 10, 1, 13, 'N'),
    ('USIGN32_NO_IDX_BIT', 0, 0, 65535, 2, 'USIGN32:n:i.b', 'USIGN32:',  4, '', 'dot-dec:r', 10, 1, 14, 'N'),
    ('INT8_NO_IDX',        1, 0, 65535, 2, 'INT8:n:i',      'INT8:',     1, '', 'n', 10, 1, 15, 'N'),
    ('USIGN8_NO_IDX',      1, 0, 65535, 2, 'USIGN8:n:i',    'USIGN8:',   1, '', 'n', 10, 1, 16, 'N'),
    ('INT16_NO_IDX',       2, 0, 65535, 2, 'INT16:n:i',     'INT16:',    2, '', 'n', 10, 1, 17, 'N'),
    ('USIGN16_NO_IDX',     2, 0, 65535, 2, 'USIGN16:n:i',   'USIGN16:',  2, '', 'n', 10, 1, 18, 'N'),
    ('INT32_NO_IDX',       3, 0, 65535, 2, 'INT32:n:i',     'INT32:',    4, '', 'n', 10, 1, 19, 'N'),
    ('USIGN32_NO_IDX',     3, 0, 65535, 2, 'USIGN32:n:i',   'USIGN32:',  4, '', 'n', 10, 1, 20, 'N'),
    ('FLOAT32_NO_IDX',     3, 0, 65535, 2, 'FLOAT32:n:i',   'FLOAT32:',  4, '', 'n', 10, 1, 21, 'N'),
    ('FIXPT16_NO_IDX',     3, 0, 65535, 2, 'FIXPT16:n:i',   'FIXPT16:',  4, '', 'n', 10, 1, 22, 'N'),
    ('INT32Q16_NO_IDX',    3, 0, 65535, 2, 'INT32Q16:n:i',  'INT32Q16:', 4, '', 'n', 10, 1, 23, 'N'),
    ('STRING_NO',          1, 0, 0,     2, 'STRING:n:0',    'STRING:',   1, '', 'n', 10, 1, 24, 'N');

INSERT INTO table_index VALUES ('LustBus ServoC/CDE Series', 'lust_servo_general', 'lust_servo_types');

CREATE TABLE teco_tsda_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO teco_tsda_general VALUES ('AC Servo TSDA Series', 1, 1, '');

CREATE TABLE teco_tsda_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                             description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                             multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO teco_tsda_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('DW([0-9A-F]{1,2}\.(?:3[01]|[12]?\d))', 0, 0, 'FF', 1, 'DWhh.b', 'DW', 4, '', 'dot-dec:r', 16, 1, 0, 'N'),
    ('W([0-9A-F]{1,2}\.(?:1[0-5]|\d))',      0, 0, 'FF', 1, 'Whh.b',  'W',  2, '', 'dot-dec:r', 16, 1, 1, 'N'),
    ('DW([0-9A-F]{1,2})',                    3, 0, 'FF', 1, 'DWhh',   'DW', 4, '', 'n', 16, 1, 2, 'N'),
    ('W([0-9A-F]{1,2})',                     2, 0, 'FF', 1, 'Whh',    'W',  2, '', 'n', 16, 1, 3, 'N');

INSERT INTO table_index VALUES ('AC Servo TSDA Series', 'teco_tsda_general', 'teco_tsda_types');

CREATE TABLE smartmotor_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO smartmotor_general VALUES ('SmartMotor D-style RS232', 1, 1, '');

CREATE TABLE smartmotor_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                              description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                              multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO smartmotor_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('W(\d{1,2}\.(?:1[0-5]|\d))', 0, 0, 16,  1, 'Wn.b',  'W',    2, '', 'dot-dec:r',  10, 1, 0,  'N'),
    ('Bm(0)',                     0, 0, 0,   1, 'Bm0',   'Bm',   1, '', 'union-dec:', 10, 1, 1,  'N'),
    ('Bp(0)',                     0, 0, 0,   1, 'Bp0',   'Bp',   1, '', 'union-dec:', 10, 1, 2,  'N'),
    ('G(0)',                      0, 0, 0,   1, 'G0',    'G',    1, '', 'union-dec:', 10, 1, 3,  'N'),
    ('END(0)',                    0, 0, 0,   1, 'END0',  'END',  1, '', 'union-dec:', 10, 1, 4,  'N'),
    ('MP(0)',                     0, 0, 0,   1, 'MP0',   'MP',   1, '', 'union-dec:', 10, 1, 5,  'N'),
    ('MV(0)',                     0, 0, 0,   1, 'MV0',   'MV',   1, '', 'union-dec:', 10, 1, 6,  'N'),
    ('MT(0)',                     0, 0, 0,   1, 'MT0',   'MT',   1, '', 'union-dec:', 10, 1, 7,  'N'),
    ('OFF(0)',                    0, 0, 0,   1, 'OFF0',  'OFF',  1, '', 'union-dec:', 10, 1, 8,  'N'),
    ('RUN(0)',                    0, 0, 0,   1, 'RUN0',  'RUN',  1, '', 'union-dec:', 10, 1, 9,  'N'),
    ('X(0)',                      0, 0, 0,   1, 'X0',    'X',    1, '', 'union-dec:', 10, 1, 10, 'N'),
    ('S(0)',                      0, 0, 0,   1, 'S0',    'S',    1, '', 'union-dec:', 10, 1, 11, 'N'),
    ('Z(0)',                      0, 0, 0,   1, 'Z0',    'Z',    1, '', 'union-dec:', 10, 1, 12, 'N'),
    ('O(0)',                      0, 0, 0,   1, 'O0',    'O',    1, '', 'union-dec:', 10, 1, 13, 'N'),
    ('ZS(0)',                     0, 0, 0,   1, 'ZS0',   'ZS',   1, '', 'union-dec:', 10, 1, 14, 'N'),
    ('PA(0)',                     3, 0, 0,   1, 'PA0',   'PA',   4, '', 'n', 10, 1, 15, 'N'),
    ('PT(0)',                     3, 0, 0,   1, 'PT0',   'PT',   4, '', 'n', 10, 1, 16, 'N'),
    ('VT(0)',                     3, 0, 0,   1, 'VT0',   'VT',   4, '', 'n', 10, 1, 17, 'N'),
    ('AT(0)',                     3, 0, 0,   1, 'AT0',   'AT',   4, '', 'n', 10, 1, 18, 'N'),
    ('DT(0)',                     3, 0, 0,   1, 'DT0',   'DT',   4, '', 'n', 10, 1, 19, 'N'),
    ('T(0)',                      2, 0, 0,   1, 'T0',    'T',    2, '', 'n', 10, 1, 20, 'N'),
    ('MODE(0)',                   1, 0, 0,   1, 'MODE0', 'MODE', 1, '', 'n', 10, 1, 21, 'N'),
    ('al(\d{1,2})',               3, 0, 50,  1, 'aln',   'al',   4, '', 'n', 10, 1, 22, 'N'),
    ('aw(\d{1,3})',               2, 0, 101, 1, 'awn',   'aw',   2, '', 'n', 10, 1, 23, 'N'),
    ('ab(\d{1,3})',               1, 0, 203, 1, 'abn',   'ab',   1, '', 'n', 10, 1, 24, 'N'),
    ('W(\d{1,2})',                2, 0, 16,  1, 'Wn',    'W',    2, '', 'n', 10, 1, 25, 'N'),
    ('cmd(0)',                    1, 0, 0,   1, 'cmd0',  'cmd',  1, '', 'n', 10, 1, 26, 'N');

INSERT INTO table_index VALUES ('SmartMotor D-style RS232', 'smartmotor_general', 'smartmotor_types');
COMMIT;
