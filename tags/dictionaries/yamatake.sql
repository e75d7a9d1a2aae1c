-- Yamatake controllers in CPL frames, one station per node.
--
-- SDC ('YamatakeSdc'): data words of the RAM and ROM areas by a decimal
-- word number (RAM100), or of RAMH and ROMH by a hexadecimal one
-- (RAMH0064 is RAM100); a bit adds a point and the bit as one hexadecimal
-- digit (RAMH0010.A, RAM100.F) and is read and written inside its word.
-- Every tag is its own request, never merged into blocks: while a screen
-- shows, the driver reads the single words of all its tags together (28 a
-- frame, once a second), so a merged block would be read on its own.
--
-- NX-D15/25: data words by a decimal word number (W100); a bit is R, the
-- decimal word number, a point and the bit in hexadecimal (R100.A). One
-- read carries at most 28 words, so word blocks are kept to 28.
--
-- DCP ('YamatakeDcp'): the SDC's words and bits, which the SDC driver
-- serves, and the driver's own bytes that move one controller program
-- between the controller and a file on the USB stick or SD card:
-- ProgramID0 (1 to 19), SegCnt0 (1 to 30), StorageType0 (0 USB stick, 1
-- SD card), RF0 and WF0 (written non-zero: start reading or writing the
-- program; 1 while the job runs), ReadProgress0 and WriteProgress0 (0 to
-- 100), RE0 and WE0 (1 once a job logged errors; written 0: cleared).
BEGIN;

CREATE TABLE yamatake_sdc_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO yamatake_sdc_general VALUES ('YamatakeSdc', 1, 1, '');

CREATE TABLE yamatake_sdc_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                                continue TEXT);

INSERT INTO yamatake_sdc_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('RAMH([0-9A-Fa-f]{1,4}\.[0-9A-Fa-f])', 0, 0, 'FFFF', 1, 'RAMHw.b', 'RAMH', 1, '', 'dot-hex:', 16, 1, 0, 'N'),
    ('ROMH([0-9A-Fa-f]{1,4}\.[0-9A-Fa-f])', 0, 0, 'FFFF', 1, 'ROMHw.b', 'ROMH', 1, '', 'dot-hex:', 16, 1, 1, 'N'),
    ('RAM(\d{1,5}\.[0-9A-Fa-f])',           0, 0, 65535,  1, 'RAMn.b',  'RAM',  1, '', 'dot-hex:', 10, 1, 2, 'N'),
    ('ROM(\d{1,5}\.[0-9A-Fa-f])',           0, 0, 65535,  1, 'ROMn.b',  'ROM',  1, '', 'dot-hex:', 10, 1, 3, 'N'),
    ('RAMH([0-9A-Fa-f]{1,4})',              2, 0, 'FFFF', 1, 'RAMHw',   'RAMH', 2, '', '',         16, 1, 4, 'N'),
    ('ROMH([0-9A-Fa-f]{1,4})',              2, 0, 'FFFF', 1, 'ROMHw',   'ROMH', 2, '', '',         16, 1, 5, 'N'),
    ('RAM(\d{1,5})',                        2, 0, 65535,  1, 'RAMn',    'RAM',  2, '', '',         10, 1, 6, 'N'),
    ('ROM(\d{1,5})',                        2, 0, 65535,  1, 'ROMn',    'ROM',  2, '', '',         10, 1, 7, 'N');

INSERT INTO table_index VALUES ('YamatakeSdc', 'yamatake_sdc_general', 'yamatake_sdc_types');

CREATE TABLE yamatake_nx_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO yamatake_nx_general VALUES ('NX-D15/25', 28, 1, '');

CREATE TABLE yamatake_nx_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                               description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                               multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                               continue TEXT);

INSERT INTO yamatake_nx_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('R(\d{1,5}\.[0-9A-Fa-f])', 0, 0, 65535, 1, 'Rn.b', 'R', 1, '', 'dot-hex:', 10, 1,  0, 'N'),
    ('W(\d{1,5})',              2, 0, 65535, 1, 'Wn',   'W', 2, '', '',         10, 28, 1, 'N');

INSERT INTO table_index VALUES ('NX-D15/25', 'yamatake_nx_general', 'yamatake_nx_types');
CREATE TABLE yamatake_dcp_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO yamatake_dcp_general VALUES ('YamatakeDcp', 1, 1, '');

CREATE TABLE yamatake_dcp_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                                continue TEXT);

-- The SDC's words and bits, then the DCP's own bytes.
INSERT INTO yamatake_dcp_types SELECT * FROM yamatake_sdc_types ORDER BY rowid;

INSERT INTO yamatake_dcp_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('ProgramID0',     1, 0, 0, 1, 'ProgramID0',     'ProgramID0',     1, '', 'n', 10, 1, 8,  'N'),
    ('SegCnt0',        1, 0, 0, 1, 'SegCnt0',        'SegCnt0',        1, '', 'n', 10, 1, 9,  'N'),
    ('StorageType0',   1, 0, 0, 1, 'StorageType0',   'StorageType0',   1, '', 'n', 10, 1, 10, 'N'),
    ('RF0',            1, 0, 0, 1, 'RF0',            'RF0',            1, '', 'n', 10, 1, 11, 'N'),
    ('WF0',            1, 0, 0, 1, 'WF0',            'WF0',            1, '', 'n', 10, 1, 12, 'N'),
    ('ReadProgress0',  1, 0, 0, 1, 'ReadProgress0',  'ReadProgress0',  1, '', 'n', 10, 1, 13, 'N'),
    ('WriteProgress0', 1, 0, 0, 1, 'WriteProgress0', 'WriteProgress0', 1, '', 'n', 10, 1, 14, 'N'),
    ('RE0',            1, 0, 0, 1, 'RE0',            'RE0',            1, '', 'n', 10, 1, 15, 'N'),
    ('WE0',            1, 0, 0, 1, 'WE0',            'WE0',            1, '', 'n', 10, 1, 16, 'N');

INSERT INTO table_index VALUES ('YamatakeDcp', 'yamatake_dcp_general', 'yamatake_dcp_types');
COMMIT;
