-- CTC controllers in their binary protocol on a serial line.
--
-- NR are 32-bit numeric registers (NR100); their bits add "." and the bit
-- in decimal, 0 to 31 (NR100.3), read and written through the register.
-- NVAR and FVAR are numeric and float variables (32 bits); SVAR string
-- variables by variable × 1000 (SVAR5000 is string variable 5, up to 224
-- bytes). Flag counts from 1. Output and Input are bits, 16 to a register;
-- a word of them (Output16) is one register. Analog_Out and Analog_In are
-- 16-bit channels, Servo_Posn and Servo_Err 32-bit registers of a servo.
-- Data_Table entries are 16 bits, by table × 1000 + index (Data_Table2010
-- is index 10 of table 2, indexes 0 to 254). Every tag is one request:
-- the controller has no runs of registers.
BEGIN;

CREATE TABLE ctc_bin_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO ctc_bin_general VALUES ('CTC Binary', 1, 1, '');

CREATE TABLE ctc_bin_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                           description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                           multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO ctc_bin_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bits.
    ('NR(\d{1,5}\.(?:3[01]|[12]\d|\d))', 0, 0, 65535, 1, 'NRn.b', 'NR', 4, '', 'dot-dec:', 10, 1, 0, 'N'),
    ('Output(\d{1,5})',     0, 0, 64534, 1, 'Outputn', 'Output', 1, '', 'union-dec:', 10, 1, 1, 'N'),
    ('Input(\d{1,5})',      0, 0, 65535, 1, 'Inputn',  'Input',  1, '', 'union-dec:', 10, 1, 2, 'N'),
    ('Flag([1-9]\d?|1\d\d|2[0-4]\d|25[0-6])', 0, 1, 256,   1, 'Flagn',   'Flag',   1, '', 'union-dec:', 10, 1, 3, 'N'),
    -- 16-bit items.
    ('Output(\d{1,5})',     2, 0, 64534, 1, 'Outputn',     'Output',     2, '', '', 10, 1, 4, 'N'),
    ('Input(\d{1,5})',      2, 0, 65535, 1, 'Inputn',      'Input',      2, '', '', 10, 1, 5, 'N'),
    ('Analog_Out(\d{1,5})', 2, 0, 57535, 1, 'Analog_Outn', 'Analog_Out', 2, '', '', 10, 1, 6, 'N'),
    ('Analog_In(\d{1,5})',  2, 0, 57034, 1, 'Analog_Inn',  'Analog_In',  2, '', '', 10, 1, 7, 'N'),
    ('Data_Table(\d{1,5})', 2, 0, 65254, 1, 'Data_Tablen', 'Data_Table', 2, '', '', 10, 1, 8, 'N'),
    -- 32-bit items.
    ('NR(\d{1,5})',         3, 0, 65535, 1, 'NRn',         'NR',         4, '', '', 10, 1, 9,  'N'),
    ('NVAR(\d{1,5})',       3, 0, 65535, 1, 'NVARn',       'NVAR',       4, '', '', 10, 1, 10, 'N'),
    ('FVAR(\d{1,5})',       3, 0, 65535, 1, 'FVARn',       'FVAR',       4, '', '', 10, 1, 11, 'N'),
    ('Servo_Posn(\d{1,5})', 3, 0, 51535, 1, 'Servo_Posnn', 'Servo_Posn', 4, '', '', 10, 1, 12, 'N'),
    ('Servo_Err(\d{1,5})',  3, 0, 51435, 1, 'Servo_Errn',  'Servo_Err',  4, '', '', 10, 1, 13, 'N'),
    -- Text.
    ('SVAR(\d{1,5})',       1, 0, 65535, 1, 'SVARn',       'SVAR',       1, '', '', 10, 1, 14, 'N');

INSERT INTO table_index VALUES ('CTC Binary', 'ctc_bin_general', 'ctc_bin_types');
COMMIT;
