-- Yokogawa FA-M3 CPUs with personal-computer-link commands over TCP.
--
-- Bits: X inputs and Y outputs by slot × 100 + terminal, terminals 01 to 64
-- (X00201 is terminal 1 of slot 2); I internal relays, E shared relays, L
-- link relays, M special relays, T and C timer and counter contacts in five
-- digits. X and Y words are 16 terminals of one slot (X00201, X00217...).
-- Words: D data registers, W link registers, R shared registers, Z special
-- registers and V index registers in five digits; B file registers and F
-- cache registers in six; TP, TS, CP and CS timer and counter values in
-- four. A request carries at most 73 words read or 70 written (longer
-- blocks go in several), or 256 bits; slot terminals are not runs.
BEGIN;

CREATE TABLE fam3_pclink_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO fam3_pclink_general VALUES ('FA-M3 Series TCP', 64, 256, '');

CREATE TABLE fam3_pclink_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                               description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                               multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO fam3_pclink_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bits.
    ('X(\d{3}(?:0[1-9]|[1-5]\d|6[0-4]))', 0, 101, 99964, 1, 'Xsstt', 'X', 1, '', 'union-dec:', 10, 1, 0, 'N'),
    ('Y(\d{3}(?:0[1-9]|[1-5]\d|6[0-4]))', 0, 101, 99964, 1, 'Ysstt', 'Y', 1, '', 'union-dec:', 10, 1, 1, 'N'),
    ('I(\d{5})', 0, 1, 99999, 1, 'Innnnn', 'I', 1, '', 'union-dec:', 10, 256, 2, 'N'),
    ('E(\d{5})', 0, 1, 99999, 1, 'Ennnnn', 'E', 1, '', 'union-dec:', 10, 256, 3, 'N'),
    ('L(\d{5})', 0, 1, 99999, 1, 'Lnnnnn', 'L', 1, '', 'union-dec:', 10, 256, 4, 'N'),
    ('M(\d{5})', 0, 1, 99999, 1, 'Mnnnnn', 'M', 1, '', 'union-dec:', 10, 256, 5, 'N'),
    ('T(\d{5})', 0, 1, 99999, 1, 'Tnnnnn', 'T', 1, '', 'union-dec:', 10, 256, 17, 'N'),
    ('C(\d{5})', 0, 1, 99999, 1, 'Cnnnnn', 'C', 1, '', 'union-dec:', 10, 256, 18, 'N'),
    -- Words: 16 terminals of a slot, and the registers.
    ('X(\d{3}(?:01|17|33|49))', 2, 101, 99949, 1, 'Xsstt', 'X', 2, '', '', 10, 1, 6, 'N'),
    ('Y(\d{3}(?:01|17|33|49))', 2, 101, 99949, 1, 'Ysstt', 'Y', 2, '', '', 10, 1, 7, 'N'),
    ('D(\d{5})',  2, 1, 99999,  1, 'Dnnnnn',  'D',  2, '', '', 10, 64, 8,  'N'),
    ('B(\d{6})',  2, 1, 999999, 1, 'Bnnnnnn', 'B',  2, '', '', 10, 64, 9,  'N'),
    ('W(\d{5})',  2, 1, 99999,  1, 'Wnnnnn',  'W',  2, '', '', 10, 64, 10, 'N'),
    ('R(\d{5})',  2, 1, 99999,  1, 'Rnnnnn',  'R',  2, '', '', 10, 64, 11, 'N'),
    ('Z(\d{5})',  2, 1, 99999,  1, 'Znnnnn',  'Z',  2, '', '', 10, 64, 12, 'N'),
    ('V(\d{5})',  2, 1, 99999,  1, 'Vnnnnn',  'V',  2, '', '', 10, 64, 19, 'N'),
    ('F(\d{6})',  2, 1, 999999, 1, 'Fnnnnnn', 'F',  2, '', '', 10, 64, 20, 'N'),
    ('TP(\d{4})', 2, 1, 9999,   1, 'TPnnnn',  'TP', 2, '', '', 10, 64, 13, 'N'),
    ('TS(\d{4})', 2, 1, 9999,   1, 'TSnnnn',  'TS', 2, '', '', 10, 64, 14, 'N'),
    ('CP(\d{4})', 2, 1, 9999,   1, 'CPnnnn',  'CP', 2, '', '', 10, 64, 15, 'N'),
    ('CS(\d{4})', 2, 1, 9999,   1, 'CSnnnn',  'CS', 2, '', '', 10, 64, 16, 'N');

INSERT INTO table_index VALUES ('FA-M3 Series TCP', 'fam3_pclink_general', 'fam3_pclink_types');
COMMIT;
