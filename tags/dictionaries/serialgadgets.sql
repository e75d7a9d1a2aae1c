-- Serial devices without a PLC address space, whose drivers keep the
-- values themselves; every item is its own request, never merged into
-- blocks.
--
-- LabelPrinter: Vn the numbers 0-127 (signed words; a double word is Vn
-- and Vn+1), Sn the strings 0-15 (texts), and the status bits setFile (1
-- loads a command file), noFile (read only), print (1 prints) and
-- printFinished (1 clears it).
--
-- RGB LAMP: the levels R, G and B (0-255) and the controller's address add
-- (0-255), words.
--
-- Barcode Reader: read by the serial input service, not by tags: S>NULL
-- (the latest code ended by a carriage return) and S>?n (also the last n
-- bytes of input without one).
BEGIN;

CREATE TABLE label_printer_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO label_printer_general VALUES ('LabelPrinter', 1, 1, '');

CREATE TABLE label_printer_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                 description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                 multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO label_printer_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('V(\d{1,3})',    2, 0, 127, 1, 'Vn',            'V',             2, '', 'n', 10, 1, 0, 'N'),
    ('S(\d{1,2})',    5, 0, 15,  1, 'Sn',            'S',             1, '', 'n', 10, 1, 1, 'N'),
    ('setFile',       0, 0, 0,   1, 'setFile',       'setFile',       1, '', 'n', 10, 1, 2, 'N'),
    ('noFile',        0, 0, 0,   1, 'noFile',        'noFile',        1, '', 'n', 10, 1, 3, 'N'),
    ('print',         0, 0, 0,   1, 'print',         'print',         1, '', 'n', 10, 1, 4, 'N'),
    ('printFinished', 0, 0, 0,   1, 'printFinished', 'printFinished', 1, '', 'n', 10, 1, 5, 'N');

INSERT INTO table_index VALUES ('LabelPrinter', 'label_printer_general', 'label_printer_types');

CREATE TABLE rgb_lamp_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO rgb_lamp_general VALUES ('RGB LAMP', 1, 1, '');

CREATE TABLE rgb_lamp_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                            description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                            multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO rgb_lamp_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('R',   2, 0, 0, 1, 'R',   'R',   2, '', 'n', 10, 1, 0, 'N'),
    ('G',   2, 0, 0, 1, 'G',   'G',   2, '', 'n', 10, 1, 1, 'N'),
    ('B',   2, 0, 0, 1, 'B',   'B',   2, '', 'n', 10, 1, 2, 'N'),
    ('add', 2, 0, 0, 1, 'add', 'add', 2, '', 'n', 10, 1, 3, 'N');

INSERT INTO table_index VALUES ('RGB LAMP', 'rgb_lamp_general', 'rgb_lamp_types');

CREATE TABLE barcode_reader_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO barcode_reader_general VALUES ('Barcode Reader', 1, 1, '');

CREATE TABLE barcode_reader_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                  description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                  multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO barcode_reader_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('S>NULL',        3, 0, 0,   1, 'S>NULL', 'S>NULL', 4, '', 'n', 10, 1, 0, 'N'),
    ('S>\w(\d{1,3})', 5, 0, 150, 1, 'S>?n',   'S>',     1, '', 'n', 10, 1, 1, 'N');

INSERT INTO table_index VALUES ('Barcode Reader', 'barcode_reader_general', 'barcode_reader_types');
COMMIT;
