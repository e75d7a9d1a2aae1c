-- A weighing-scale board on a serial line. The driver keeps the board's
-- blocks itself; every item is its own request, never merged into blocks:
--   boardInfon        bytes 0-149: the board's five information lines, 30
--                     bytes each (fetched on the first read, then every 12th);
--   boardControln     controls 0-8: a write of 1 or 2 sends the command
--                     (0 rate, 1 output, 2 zero, 3 capture period, 4 capture,
--                     5 limits, 6 capacity, 7 set point, 8 save rates);
--   currentWeightn    bytes 0-18: the board's weight line (asked every read);
--   caprateTime0      the capture period in ms;
--   limitUpDownValuen words 0-3: upper and lower limit (grams), the status
--                     bytes of the last upper and lower limit command;
--   capacityValuen    words 0-3: the capacity in grams (words 0-1), the
--                     status byte of the last capacity command;
--   setValuen         bytes 0-19: the set-point text (0-9, written at 2n)
--                     and the board's answer to it (10-19);
--   readbufn          words 0-1004: the samples of the last capture, their
--                     count (1000), the sum (1001-1002).
BEGIN;

CREATE TABLE scale_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO scale_general VALUES ('Scale', 1, 1, '');

CREATE TABLE scale_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                         description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                         multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO scale_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('boardInfo(\d{1,3})',       1, 0, 149,  1, 'boardInfon',        'boardInfo',        1, '', '', 10, 1, 0, 'N'),
    ('boardControl(\d)',         1, 0, 8,    1, 'boardControln',     'boardControl',     1, '', '', 10, 1, 1, 'N'),
    ('currentWeight(\d{1,2})',   1, 0, 18,   1, 'currentWeightn',    'currentWeight',    1, '', '', 10, 1, 2, 'N'),
    ('caprateTime(0)',           2, 0, 0,    1, 'caprateTime0',      'caprateTime',      2, '', '', 10, 1, 3, 'N'),
    ('limitUpDownValue(\d)',     2, 0, 3,    1, 'limitUpDownValuen', 'limitUpDownValue', 2, '', '', 10, 1, 4, 'N'),
    ('capacityValue(\d)',        2, 0, 3,    1, 'capacityValuen',    'capacityValue',    2, '', '', 10, 1, 5, 'N'),
    ('setValue(\d{1,2})',        1, 0, 19,   1, 'setValuen',         'setValue',         1, '', '', 10, 1, 6, 'N'),
    ('readbuf(\d{1,4})',         2, 0, 1004, 1, 'readbufn',          'readbuf',          2, '', '', 10, 1, 7, 'N');

INSERT INTO table_index VALUES ('Scale', 'scale_general', 'scale_types');
COMMIT;
