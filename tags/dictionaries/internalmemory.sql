-- The panel's internal memory: volatile words @0 to @128000, non-volatile
-- words $0 to $1048575 and words of the file-mapped area FM:n ("fm:" in any
-- case). A bit adds "." and its number 0 to f in hexadecimal (@5.a).
BEGIN;

CREATE TABLE internal_memory_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER,
                                     support_actions TEXT);
INSERT INTO internal_memory_general VALUES ('Internal Memory', 1000, 2000, '');

CREATE TABLE internal_memory_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                   description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                   multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                                   continue TEXT);

INSERT INTO internal_memory_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bits of words: read as the word that holds them.
    ('@(\d{1,6}\.[0-9a-f])',       0, 0, 128000,  1, '@n.b',   '@',   2, '', 'dot-hex:r', 10, 1000, 0, 'N'),
    ('\$(\d{1,7}\.[0-9a-f])',      0, 0, 1048575, 1, '$n.b',   '$',   2, '', 'dot-hex:r', 10, 1000, 1, 'N'),
    ('[Ff][Mm]:(\d{1,7}\.[0-9a-f])', 0, 0, 1048575, 1, 'FM:n.b', 'FM:', 2, '', 'dot-hex:r', 10, 1000, 2, 'N'),
    -- Words.
    ('@(\d{1,6})',                 2, 0, 128000,  1, '@n',     '@',   2, '', '', 10, 1000, 3, 'N'),
    ('\$(\d{1,7})',                2, 0, 1048575, 1, '$n',     '$',   2, '', '', 10, 1000, 4, 'N'),
    ('[Ff][Mm]:(\d{1,7})',         2, 0, 1048575, 1, 'FM:n',   'FM:', 2, '', '', 10, 1000, 5, 'N');

INSERT INTO table_index VALUES ('Internal Memory', 'internal_memory_general', 'internal_memory_types');

COMMIT;
