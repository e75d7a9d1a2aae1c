-- Allen-Bradley Logix controllers over EtherNet/IP, by tag name.
--
-- An address is a type prefix with its 0, a colon and the tag: DINT0:Speed,
-- REAL0:Program:Main.Level, DINT0:Counts[5] or REAL0:Grid[1,2] (an element;
-- a project row DINT0:Counts=[10] or, for Micro800, DINT0:Counts[0..9]
-- makes the worker keep the array whole). CompactLogix also takes a bit of
-- a value or element (DINT0:Flags.3, DINT0:Counts[2].7) and a string of a
-- given length (STRING0:Msg.DATA/20); Micro800 adds USINT0, UINT0, UDINT0
-- and LREAL0. Names are upper-cased for the controller. The drivers send
-- every command as its own request, so no type joins addresses into blocks.
BEGIN;

CREATE TABLE compactlogix_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO compactlogix_general VALUES ('CompactLogix Ethernet', 1024, 1024, '');

CREATE TABLE compactlogix_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO compactlogix_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('((?:BOOL|SINT|INT|DINT)0:)([\w:.,\[\]]+\.\d+)', 0, 0, 65535, 2, 'type0:tag.bit', 'DINT0:', 1, '', '', 10, 1, 0, 'N'),
    ('(STRING0:)([\w:.,\[\]]+/\d+)', 5, 0, 65535, 2, 'STRING0:tag/length', 'STRING0:', 1, '', '', 10, 1, 1, 'N'),
    ('(BOOL0:)([\w:.,\[\]]+)', 1, 0, 65535, 2, 'BOOL0:tag', 'BOOL0:', 1, '', '', 10, 1, 2, 'N'),
    ('(SINT0:)([\w:.,\[\]]+)', 1, 0, 65535, 2, 'SINT0:tag', 'SINT0:', 1, '', '', 10, 1, 3, 'N'),
    ('(INT0:)([\w:.,\[\]]+)', 2, 0, 65535, 2, 'INT0:tag', 'INT0:', 2, '', '', 10, 1, 4, 'N'),
    ('(DINT0:)([\w:.,\[\]]+)', 3, 0, 65535, 2, 'DINT0:tag', 'DINT0:', 4, '', '', 10, 1, 5, 'N'),
    ('(REAL0:)([\w:.,\[\]]+)', 3, 0, 65535, 2, 'REAL0:tag', 'REAL0:', 4, '', '', 10, 1, 6, 'N');

CREATE TABLE micro800_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO micro800_general VALUES ('Micro800 Ethernet', 1024, 1024, '');

CREATE TABLE micro800_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                            description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                            multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO micro800_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('(BOOL0:)(\w+(?:\[\d+(?:,\d+){0,2}\])?)', 1, 0, 65535, 2, 'BOOL0:tag', 'BOOL0:', 1, '', '', 10, 1, 0, 'N'),
    ('(SINT0:)(\w+(?:\[\d+(?:,\d+){0,2}\])?)', 1, 0, 65535, 2, 'SINT0:tag', 'SINT0:', 1, '', '', 10, 1, 1, 'N'),
    ('(USINT0:)(\w+(?:\[\d+(?:,\d+){0,2}\])?)', 1, 0, 65535, 2, 'USINT0:tag', 'USINT0:', 1, '', '', 10, 1, 2, 'N'),
    ('(INT0:)(\w+(?:\[\d+(?:,\d+){0,2}\])?)', 2, 0, 65535, 2, 'INT0:tag', 'INT0:', 2, '', '', 10, 1, 3, 'N'),
    ('(UINT0:)(\w+(?:\[\d+(?:,\d+){0,2}\])?)', 2, 0, 65535, 2, 'UINT0:tag', 'UINT0:', 2, '', '', 10, 1, 4, 'N'),
    ('(DINT0:)(\w+(?:\[\d+(?:,\d+){0,2}\])?)', 3, 0, 65535, 2, 'DINT0:tag', 'DINT0:', 4, '', '', 10, 1, 5, 'N'),
    ('(UDINT0:)(\w+(?:\[\d+(?:,\d+){0,2}\])?)', 3, 0, 65535, 2, 'UDINT0:tag', 'UDINT0:', 4, '', '', 10, 1, 6, 'N'),
    ('(REAL0:)(\w+(?:\[\d+(?:,\d+){0,2}\])?)', 3, 0, 65535, 2, 'REAL0:tag', 'REAL0:', 4, '', '', 10, 1, 7, 'N'),
    ('(LREAL0:)(\w+(?:\[\d+(?:,\d+){0,2}\])?)', 4, 0, 65535, 2, 'LREAL0:tag', 'LREAL0:', 8, '', '', 10, 1, 8, 'N');

INSERT INTO table_index VALUES
    ('CompactLogix Ethernet', 'compactlogix_general', 'compactlogix_types'),
    ('Micro800 Ethernet',     'micro800_general',     'micro800_types');

COMMIT;
