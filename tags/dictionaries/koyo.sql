-- Koyo DirectLOGIC PLCs over DirectNET.
--
-- V memory (data words) is numbered in octal and read and written in words
-- (two for a double word); the bit memories X (inputs), Y (outputs), GX
-- (remote inputs), SP (special relays), C (control relays), S (stages), T
-- (timer status) and CT (counter status) are octal bit numbers, moved in
-- the bytes that hold them. The ranges are the DirectLOGIC memory map; V
-- runs as far as the header's address field reaches. Register blocks are
-- kept to 127 words, what one transaction carries; longer accesses are
-- split by the driver all the same.
BEGIN;

CREATE TABLE koyo_directnet_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO koyo_directnet_general VALUES ('Koyo DirectNet Series', 127, 1024, '');

CREATE TABLE koyo_directnet_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                  description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                  multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                                  continue TEXT);

INSERT INTO koyo_directnet_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bit memories, octal bit numbers.
    ('X([0-7]+)',  0, 0, 1777, 1, 'Xn',  'X',  1, '', 'union-oct:', 8, 1024, 0, 'N'),
    ('Y([0-7]+)',  0, 0, 1777, 1, 'Yn',  'Y',  1, '', 'union-oct:', 8, 1024, 1, 'N'),
    ('GX([0-7]+)', 0, 0, 3777, 1, 'GXn', 'GX', 1, '', 'union-oct:', 8, 1024, 2, 'N'),
    ('SP([0-7]+)', 0, 0, 777,  1, 'SPn', 'SP', 1, '', 'union-oct:', 8, 1024, 3, 'N'),
    ('C([0-7]+)',  0, 0, 3777, 1, 'Cn',  'C',  1, '', 'union-oct:', 8, 1024, 4, 'N'),
    ('S([0-7]+)',  0, 0, 1777, 1, 'Sn',  'S',  1, '', 'union-oct:', 8, 1024, 5, 'N'),
    ('T([0-7]+)',  0, 0, 377,  1, 'Tn',  'T',  1, '', 'union-oct:', 8, 1024, 6, 'N'),
    ('CT([0-7]+)', 0, 0, 377,  1, 'CTn', 'CT', 1, '', 'union-oct:', 8, 1024, 7, 'N'),
    -- V memory, octal word addresses.
    ('V([0-7]+)',  2, 0, 177776, 1, 'Vn', 'V', 2, '', '', 8, 127, 8, 'N');

INSERT INTO table_index VALUES ('Koyo DirectNet Series', 'koyo_directnet_general', 'koyo_directnet_types');
COMMIT;
