-- Keyence KV-5000 and KV-8000 (also KV-7500 and KV-7300) over Ethernet, and
-- KV controllers on a serial line behind a KV-L20V unit or a KV-1000 port.
--
-- Bit devices R, MR, LR and CR number their bits channel × 100 + bit (R00115
-- is channel 1, bit 15), B and VB channel × 16 + bit in hexadecimal; in word
-- access the same prefixes name the channel (R2 is the 16 bits R00200 to
-- R00215). Timer and counter contacts T, C (and CTC on the KV-5000) are bits;
-- DM, EM, FM, ZF, W (hexadecimal), TM, Z, CM and VM are 16-bit words; TC, TS
-- (timer current and set values), CC, CS, AT and, on the KV-5000, the
-- high-speed counters CTH, CTC (current value) and PCTC (set value of a CTC)
-- are 32-bit values. Block sizes keep a command and its reply within the
-- driver's 4096 bytes and what one RDS reads (1000 items): 800 words, 1000
-- bits, 370 values, 170 timer and counter entries. The driver sends every
-- command as one request, so no type joins addresses into blocks.
BEGIN;

CREATE TABLE kv5000_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO kv5000_general VALUES ('KEYENCE KV-5000', 800, 1000, '');

CREATE TABLE kv5000_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                          description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                          multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO kv5000_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bits: the last two digits of R, MR, LR and CR are the bit 00 to 15.
    ('R(\d*(?:0\d|1[0-5])|\d)',  0, 0, 99915, 1, 'Rchannel.bit',  'R',  1, '', 'union-dec:', 10, 1000, 0,  'N'),
    ('MR(\d*(?:0\d|1[0-5])|\d)', 0, 0, 99915, 1, 'MRchannel.bit', 'MR', 1, '', 'union-dec:', 10, 1000, 1,  'N'),
    ('LR(\d*(?:0\d|1[0-5])|\d)', 0, 0, 99915, 1, 'LRchannel.bit', 'LR', 1, '', 'union-dec:', 10, 1000, 2,  'N'),
    ('CR(\d*(?:0\d|1[0-5])|\d)', 0, 0, 3915,  1, 'CRchannel.bit', 'CR', 1, '', 'union-dec:', 10, 1000, 3,  'N'),
    ('B([0-9A-F]+)',             0, 0, '3FFF', 1, 'Bn',           'B',  1, '', 'union-hex:', 16, 1000, 4,  'N'),
    ('VB([0-9A-F]+)',            0, 0, '3FFF', 1, 'VBn',          'VB', 1, '', 'union-hex:', 16, 1000, 5,  'N'),
    -- Timer and counter contacts.
    ('T(\d+)',                   0, 0, 3999,  1, 'Tn',            'T',  1, '', 'union-dec:', 10, 170,  6,  'N'),
    ('C(\d+)',                   0, 0, 3999,  1, 'Cn',            'C',  1, '', 'union-dec:', 10, 170,  7,  'N'),
    -- Words; the bit devices by channel.
    ('DM(\d+)',  2, 0, 65534,  1, 'DMn',       'DM', 2, '', 'n', 10, 800, 8,  'N'),
    ('EM(\d+)',  2, 0, 65534,  1, 'EMn',       'EM', 2, '', 'n', 10, 800, 9,  'N'),
    ('FM(\d+)',  2, 0, 32767,  1, 'FMn',       'FM', 2, '', 'n', 10, 800, 10, 'N'),
    ('ZF(\d+)',  2, 0, 131071, 1, 'ZFn',       'ZF', 2, '', 'n', 10, 800, 11, 'N'),
    ('W([0-9A-F]+)', 2, 0, '3FFF', 1, 'Wn',   'W',  2, '', 'n', 16, 800, 12, 'N'),
    ('TM(\d+)',  2, 0, 511,    1, 'TMn',       'TM', 2, '', 'n', 10, 512, 13, 'N'),
    ('Z(\d+)',   2, 1, 12,     1, 'Zn',        'Z',  2, '', 'n', 10, 12,  14, 'N'),
    ('CM(\d+)',  2, 0, 5999,   1, 'CMn',       'CM', 2, '', 'n', 10, 800, 15, 'N'),
    ('VM(\d+)',  2, 0, 9499,   1, 'VMn',       'VM', 2, '', 'n', 10, 800, 16, 'N'),
    ('R(\d+)',   2, 0, 999,    1, 'Rchannel',  'R',  2, '', 'n', 10, 800, 17, 'N'),
    ('MR(\d+)',  2, 0, 999,    1, 'MRchannel', 'MR', 2, '', 'n', 10, 800, 18, 'N'),
    ('LR(\d+)',  2, 0, 999,    1, 'LRchannel', 'LR', 2, '', 'n', 10, 800, 19, 'N'),
    ('CR(\d+)',  2, 0, 39,     1, 'CRchannel', 'CR', 2, '', 'n', 10, 40,  20, 'N'),
    ('B([0-9A-F]+)',  2, 0, '3FF', 1, 'Bchannel',  'B',  2, '', 'n', 16, 800, 21, 'N'),
    ('VB([0-9A-F]+)', 2, 0, '3FF', 1, 'VBchannel', 'VB', 2, '', 'n', 16, 800, 22, 'N'),
    -- 32-bit values: timer and counter current and set values, cycle timers.
    ('TC(\d+)',  3, 0, 3999, 1, 'TCn', 'TC', 4, '', 'n', 10, 370, 23, 'N'),
    ('TS(\d+)',  3, 0, 3999, 1, 'TSn', 'TS', 4, '', 'n', 10, 370, 24, 'N'),
    ('CC(\d+)',  3, 0, 3999, 1, 'CCn', 'CC', 4, '', 'n', 10, 370, 25, 'N'),
    ('CS(\d+)',  3, 0, 3999, 1, 'CSn', 'CS', 4, '', 'n', 10, 370, 26, 'N'),
    ('AT(\d+)',  3, 0, 7,    1, 'ATn', 'AT', 4, '', 'n', 10, 8,   27, 'N'),
    -- The high-speed counters, last: the later models lack them.
    ('CTC(\d+)',  0, 0, 3, 1, 'CTCn',  'CTC',  1, '', 'union-dec:', 10, 4, 28, 'N'),
    ('CTH(\d+)',  3, 0, 1, 1, 'CTHn',  'CTH',  4, '', 'n', 10, 2, 29, 'N'),
    ('CTC(\d+)',  3, 0, 3, 1, 'CTCn',  'CTC',  4, '', 'n', 10, 4, 30, 'N'),
    ('PCTC(\d+)', 3, 0, 3, 1, 'PCTCn', 'PCTC', 4, '', 'n', 10, 4, 31, 'N');

-- The KV-8000's devices: the KV-5000's without the high-speed counters, and
-- larger areas.
CREATE TABLE kv8000_general AS SELECT * FROM kv5000_general;
UPDATE kv8000_general SET driver_name = 'KEYENCE KV-8000/7500/7300';

CREATE TABLE kv8000_types AS SELECT * FROM kv5000_types WHERE prefix_symbol NOT IN ('CTH', 'CTC', 'PCTC');
UPDATE kv8000_types SET end = 199915 WHERE prefix_symbol = 'R' AND type = 0;
UPDATE kv8000_types SET end = 399915 WHERE prefix_symbol = 'MR' AND type = 0;
UPDATE kv8000_types SET end = 7915 WHERE prefix_symbol = 'CR' AND type = 0;
UPDATE kv8000_types SET end = '7FFF' WHERE prefix_symbol = 'B' AND type = 0;
UPDATE kv8000_types SET end = 'F9FF' WHERE prefix_symbol = 'VB' AND type = 0;
UPDATE kv8000_types SET end = 524287 WHERE prefix_symbol = 'ZF';
UPDATE kv8000_types SET end = '7FFF' WHERE prefix_symbol = 'W';
UPDATE kv8000_types SET end = 7599 WHERE prefix_symbol = 'CM';
UPDATE kv8000_types SET end = 589823 WHERE prefix_symbol = 'VM';
UPDATE kv8000_types SET end = 1999 WHERE prefix_symbol = 'R' AND type = 2;
UPDATE kv8000_types SET end = 3999 WHERE prefix_symbol = 'MR' AND type = 2;
UPDATE kv8000_types SET end = 79, blocksize = 80 WHERE prefix_symbol = 'CR' AND type = 2;
UPDATE kv8000_types SET end = '7FF' WHERE prefix_symbol = 'B' AND type = 2;
UPDATE kv8000_types SET end = 'F9F' WHERE prefix_symbol = 'VB' AND type = 2;

-- A KV controller behind a KV-L20V serial unit: the KV-5000's devices, in
-- blocks that keep a command and its reply within the driver's 1553 and
-- 1538 bytes: 300 words, 760 bits, 130 values, 64 timer and counter entries.
CREATE TABLE kvl20v_general AS SELECT * FROM kv5000_general;
UPDATE kvl20v_general SET driver_name = 'KEYENCE KV-L20V Host Link', block_size = 300, bit_block_size = 760;

CREATE TABLE kvl20v_types AS SELECT * FROM kv5000_types;
UPDATE kvl20v_types SET blocksize = MIN(blocksize, 300) WHERE type = 2;
UPDATE kvl20v_types SET blocksize = MIN(blocksize, 760) WHERE type = 0;
UPDATE kvl20v_types SET blocksize = MIN(blocksize, 64) WHERE type = 0 AND prefix_symbol IN ('T', 'C', 'CTC');
UPDATE kvl20v_types SET blocksize = MIN(blocksize, 130) WHERE type = 3;
UPDATE kvl20v_types SET blocksize = MIN(blocksize, 64) WHERE type = 3 AND prefix_symbol IN ('CTH', 'CTC', 'PCTC');

-- The KV-1000 on its serial port: relays R, MR, LR and CR as bits (no word
-- access of their channels, no B, VB, W or ZF), timer and counter contacts,
-- the words DM, EM, FM, TM, Z, CM and VM (five decimal digits), timer and
-- counter values, AT, and the high-speed counter comparators CTC with their
-- set values PCTC. Blocks keep a command and its reply within 1553 and 1538
-- bytes: 250 words, 760 bits, 130 values, 64 timer and counter entries.
CREATE TABLE kv1000_general AS SELECT * FROM kv5000_general;
UPDATE kv1000_general SET driver_name = 'KEYENCE KV-1000', block_size = 250, bit_block_size = 760;

CREATE TABLE kv1000_types AS SELECT * FROM kv5000_types
    WHERE (type = 0 AND prefix_symbol IN ('R', 'MR', 'LR', 'CR', 'T', 'C', 'CTC'))
       OR (type = 2 AND prefix_symbol IN ('DM', 'EM', 'FM', 'TM', 'Z', 'CM', 'VM'))
       OR (type = 3 AND prefix_symbol IN ('TC', 'TS', 'CC', 'CS', 'AT', 'CTC', 'PCTC'));
UPDATE kv1000_types SET blocksize = MIN(blocksize, 250) WHERE type = 2;
UPDATE kv1000_types SET blocksize = MIN(blocksize, 760) WHERE type = 0;
UPDATE kv1000_types SET blocksize = MIN(blocksize, 64) WHERE prefix_symbol IN ('T', 'C', 'CTC', 'PCTC', 'TC', 'TS', 'CC', 'CS');
UPDATE kv1000_types SET blocksize = MIN(blocksize, 130) WHERE prefix_symbol = 'AT';

INSERT INTO table_index VALUES
    ('KEYENCE KV-5000',           'kv5000_general', 'kv5000_types'),
    ('KEYENCE KV-8000/7500/7300', 'kv8000_general', 'kv8000_types'),
    ('KEYENCE KV-L20V Host Link', 'kvl20v_general', 'kvl20v_types'),
    ('KEYENCE KV-1000',           'kv1000_general', 'kv1000_types');

COMMIT;
