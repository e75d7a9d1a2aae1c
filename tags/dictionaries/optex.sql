-- OPTEX displacement sensors on a serial line, one sensor per line and no
-- station. Every setting is its own request, never merged into blocks.
--
-- CD33: the readings MEASURE and GLASS_T (eight-byte doubles, read only);
-- the choices MODE, SAMPLE_RATE, AVG, MF and SENSE (bytes); EXT_TEACH (a
-- byte, written to the sensor and kept by the panel); the switches LOGIC,
-- ZSUPPRESS and ALARM (bits), Q2 (output 2, read only), MF_ACTIVE (kept by
-- the panel) and RESET (reads 0).
--
-- CD5: the setting letters A, C, D, I, L, R, S, T and V (bytes, 0 to 15);
-- M the distance (an eight-byte double) and M_RAW the raw reading (32
-- bits), both read only; SPAN (0 to 3.9999) and SHIFT (-699050 to 699050)
-- as eight-byte doubles, written to the sensor and kept by the panel.
BEGIN;

CREATE TABLE optex_cd33_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO optex_cd33_general VALUES ('OPTEX CD33 Series Sensor', 1, 1, '');

CREATE TABLE optex_cd33_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                              description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                              multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO optex_cd33_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('MEASURE',     4, 0, 0, 1, 'MEASURE',     'MEASURE',     8, '', 'n', 10, 1, 0,  'N'),
    ('GLASS_T',     4, 0, 0, 1, 'GLASS_T',     'GLASS_T',     8, '', 'n', 10, 1, 1,  'N'),
    ('MODE',        1, 0, 0, 1, 'MODE',        'MODE',        1, '', 'n', 10, 1, 2,  'N'),
    ('SAMPLE_RATE', 1, 0, 0, 1, 'SAMPLE_RATE', 'SAMPLE_RATE', 1, '', 'n', 10, 1, 3,  'N'),
    ('AVG',         1, 0, 0, 1, 'AVG',         'AVG',         1, '', 'n', 10, 1, 4,  'N'),
    ('MF',          1, 0, 0, 1, 'MF',          'MF',          1, '', 'n', 10, 1, 5,  'N'),
    ('SENSE',       1, 0, 0, 1, 'SENSE',       'SENSE',       1, '', 'n', 10, 1, 6,  'N'),
    ('EXT_TEACH',   1, 0, 0, 1, 'EXT_TEACH',   'EXT_TEACH',   1, '', 'n', 10, 1, 7,  'N'),
    ('LOGIC',       0, 0, 0, 1, 'LOGIC',       'LOGIC',       1, '', 'n', 10, 1, 8,  'N'),
    ('ZSUPPRESS',   0, 0, 0, 1, 'ZSUPPRESS',   'ZSUPPRESS',   1, '', 'n', 10, 1, 9,  'N'),
    ('ALARM',       0, 0, 0, 1, 'ALARM',       'ALARM',       1, '', 'n', 10, 1, 10, 'N'),
    ('Q2',          0, 0, 0, 1, 'Q2',          'Q2',          1, '', 'n', 10, 1, 11, 'N'),
    ('MF_ACTIVE',   0, 0, 0, 1, 'MF_ACTIVE',   'MF_ACTIVE',   1, '', 'n', 10, 1, 12, 'N'),
    ('RESET',       0, 0, 0, 1, 'RESET',       'RESET',       1, '', 'n', 10, 1, 13, 'N');

INSERT INTO table_index VALUES ('OPTEX CD33 Series Sensor', 'optex_cd33_general', 'optex_cd33_types');

CREATE TABLE optex_cd5_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO optex_cd5_general VALUES ('OPTEX CD5 Series Sensor', 1, 1, '');

CREATE TABLE optex_cd5_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                             description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                             multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO optex_cd5_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('M',     4, 0, 0, 1, 'M',     'M',     8, '', 'n', 10, 1, 0,  'N'),
    ('M_RAW', 3, 0, 0, 1, 'M_RAW', 'M_RAW', 4, '', 'n', 10, 1, 1,  'N'),
    ('SPAN',  4, 0, 0, 1, 'SPAN',  'SPAN',  8, '', 'n', 10, 1, 2,  'N'),
    ('SHIFT', 4, 0, 0, 1, 'SHIFT', 'SHIFT', 8, '', 'n', 10, 1, 3,  'N'),
    ('A',     1, 0, 0, 1, 'A',     'A',     1, '', 'n', 10, 1, 4,  'N'),
    ('C',     1, 0, 0, 1, 'C',     'C',     1, '', 'n', 10, 1, 5,  'N'),
    ('D',     1, 0, 0, 1, 'D',     'D',     1, '', 'n', 10, 1, 6,  'N'),
    ('I',     1, 0, 0, 1, 'I',     'I',     1, '', 'n', 10, 1, 7,  'N'),
    ('L',     1, 0, 0, 1, 'L',     'L',     1, '', 'n', 10, 1, 8,  'N'),
    ('R',     1, 0, 0, 1, 'R',     'R',     1, '', 'n', 10, 1, 9,  'N'),
    ('S',     1, 0, 0, 1, 'S',     'S',     1, '', 'n', 10, 1, 10, 'N'),
    ('T',     1, 0, 0, 1, 'T',     'T',     1, '', 'n', 10, 1, 11, 'N'),
    ('V',     1, 0, 0, 1, 'V',     'V',     1, '', 'n', 10, 1, 12, 'N');

INSERT INTO table_index VALUES ('OPTEX CD5 Series Sensor', 'optex_cd5_general', 'optex_cd5_types');
COMMIT;
