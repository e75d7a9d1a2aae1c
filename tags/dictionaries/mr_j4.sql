-- MR-J4-A servo amplifiers on a serial line, the station the node's (0 to
-- 31). Every item is its own request, never merged into blocks:
--   ALMn   alarm items: 0 the current alarm (16 bits), 11-25, 43-46, 51 and
--          52 the values at the time of the alarm (a double when the value
--          has a decimal point, else 32 bits), 200-215 the alarm history
--          numbers (16 bits) and 220-235 their times (32 bits);
--   DIn, DOn  input signal words 0-2 and output signal words 0-1 (32 bits);
--   STn    status display items 0-255 (32 bits; 5, 6, 13, 19 and 20 doubles);
--   PAn to PFn  setting parameters in their formats (8, 16 or 32 bits, or a
--          float or double for the decimal ones); 1000 added to the number
--          writes with the mode digit 1 and reads the same parameter;
--   OMn, TMBn  the operation mode (0, 1, 2, 4) and test operation commands
--          (1-6) as bits: any write pushes the command, a read gives 0.
BEGIN;

CREATE TABLE mr_j4_a_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO mr_j4_a_general VALUES ('Servo Amplifier MR-J4-A', 1024, 1024, '');

CREATE TABLE mr_j4_a_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                           description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                           multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO mr_j4_a_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Command buttons.
    ('OM(\d)',        0, 0, 4,    1, 'OMn',  'OM',  1, '', 'union-dec:', 10, 1, 0,  'N'),
    ('TMB(\d)',       0, 1, 6,    1, 'TMBn', 'TMB', 1, '', 'union-dec:', 10, 1, 1,  'N'),
    -- Monitor items.
    ('ALM(\d{1,3})',  2, 0, 235,  1, 'ALMn', 'ALM', 2, '', 'n', 10, 1, 2,  'N'),
    ('DI(\d)',        3, 0, 2,    1, 'DIn',  'DI',  4, '', 'n', 10, 1, 3,  'N'),
    ('DO(\d)',        3, 0, 1,    1, 'DOn',  'DO',  4, '', 'n', 10, 1, 4,  'N'),
    ('ST(\d{1,3})',   3, 0, 255,  1, 'STn',  'ST',  4, '', 'n', 10, 1, 5,  'N'),
    -- Setting parameters.
    ('PA(\d{1,4})',   2, 0, 1255, 1, 'PAn',  'PA',  2, '', 'n', 10, 1, 6,  'N'),
    ('PB(\d{1,4})',   2, 0, 1255, 1, 'PBn',  'PB',  2, '', 'n', 10, 1, 7,  'N'),
    ('PC(\d{1,4})',   2, 0, 1255, 1, 'PCn',  'PC',  2, '', 'n', 10, 1, 8,  'N'),
    ('PD(\d{1,4})',   2, 0, 1255, 1, 'PDn',  'PD',  2, '', 'n', 10, 1, 9,  'N'),
    ('PE(\d{1,4})',   2, 0, 1255, 1, 'PEn',  'PE',  2, '', 'n', 10, 1, 10, 'N'),
    ('PF(\d{1,4})',   2, 0, 1255, 1, 'PFn',  'PF',  2, '', 'n', 10, 1, 11, 'N');

INSERT INTO table_index VALUES ('Servo Amplifier MR-J4-A', 'mr_j4_a_general', 'mr_j4_a_types');
COMMIT;
