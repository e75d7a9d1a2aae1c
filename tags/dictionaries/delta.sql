-- Delta DVP PLCs on Modbus ASCII, addressed by their own device names:
-- inputs X and outputs Y numbered in octal, relays M, steps S, timer and
-- counter contacts T and C (bits), timer and counter present values TP and
-- CP, the 32-bit high-speed counters HCP (double words) and data registers
-- D. The driver maps each name onto a Modbus address within 16 bits; where
-- a device maps in pieces, each piece is a type of its own.
BEGIN;

CREATE TABLE delta_dvp_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO delta_dvp_general VALUES ('DVP Modbus ASCII', 125, 2008, '');

CREATE TABLE delta_dvp_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                             description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                             multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO delta_dvp_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bit devices; X and Y count in octal.
    ('X([0-7]+)', 0, 0,    175777, 1, 'Xn',   'X',   1, '', 'union-oct:', 8,  2000, 0,  'N'),
    ('Y([0-7]+)', 0, 0,    175377, 1, 'Yn',   'Y',   1, '', 'union-oct:', 8,  2000, 1,  'N'),
    ('M(\d+)',    0, 0,    22015,  1, 'Mn',   'M',   1, '', 'union-dec:', 10, 2000, 2,  'N'),
    ('S(\d+)',    0, 0,    65535,  1, 'Sn',   'S',   1, '', 'union-dec:', 10, 2000, 3,  'N'),
    ('T(\d+)',    0, 0,    63999,  1, 'Tn',   'T',   1, '', 'union-dec:', 10, 2000, 4,  'N'),
    ('C(\d+)',    0, 0,    61951,  1, 'Cn',   'C',   1, '', 'union-dec:', 10, 2000, 5,  'N'),
    -- Word devices.
    ('TP(\d+)',   2, 0,    63999,  1, 'TPn',  'TP',  2, '', '',           10, 125,  6,  'N'),
    ('CP(\d+)',   2, 0,    61951,  1, 'CPn',  'CP',  2, '', '',           10, 125,  7,  'N'),
    ('HCP(\d+)',  3, 0,    61951,  1, 'HCPn', 'HCP', 4, '', '',           10, 62,   8,  'N'),
    ('D(\d+)',    2, 0,    32767,  1, 'Dn',   'D',   2, '', '',           10, 125,  9,  'N');

INSERT INTO table_index VALUES ('DVP Modbus ASCII', 'delta_dvp_general', 'delta_dvp_types');

COMMIT;
