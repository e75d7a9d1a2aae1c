-- Omron controllers over FINS/TCP.
--
-- Words of CIO, W (work), H (holding), A (auxiliary), D (DM), DR (data
-- registers), T and C (timer and counter present values), EM (the current
-- EM bank) and the EM banks E0_ to E18_ (bank in hexadecimal, E2_100 is
-- word 100 of bank 2); bits of the word areas as word x 100 + bit (D10015,
-- CIO1200), read through their words; timer and counter completion flags
-- TS and CS and task flags TK by their own number; index registers IR of 32
-- bits. Double words and bytes are made from the word types. A read carries
-- at most 999 words, 499 index registers or 1998 flags.
BEGIN;

CREATE TABLE omron_fins_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO omron_fins_general VALUES ('Omron FINS TCP', 999, 1998, '');

CREATE TABLE omron_fins_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                              description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                              multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO omron_fins_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bits of words: word x 100 + bit, 00 to 15 (D10015 is bit 15 of D100, D015
    -- bit 15 of D0), read as the words.
    ('CIO(\d+(?:0\d|1[0-5]))', 0, 0, 6143, 1, 'CIOn.b', 'CIO', 2, '', 'last2-dec:r', 10, 999, 0, 'N'),
    ('W(\d+(?:0\d|1[0-5]))', 0, 0, 511, 1, 'Wn.b', 'W', 2, '', 'last2-dec:r', 10, 999, 1, 'N'),
    ('H(\d+(?:0\d|1[0-5]))', 0, 0, 1535, 1, 'Hn.b', 'H', 2, '', 'last2-dec:r', 10, 999, 2, 'N'),
    ('A(\d+(?:0\d|1[0-5]))', 0, 0, 959, 1, 'An.b', 'A', 2, '', 'last2-dec:r', 10, 999, 3, 'N'),
    ('D(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'Dn.b', 'D', 2, '', 'last2-dec:r', 10, 999, 4, 'N'),
    ('EM(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'EMn.b', 'EM', 2, '', 'last2-dec:r', 10, 999, 5, 'N'),
    ('E0_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E0_n.b', 'E0_', 2, '', 'last2-dec:r', 10, 999, 6, 'N'),
    ('E1_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E1_n.b', 'E1_', 2, '', 'last2-dec:r', 10, 999, 7, 'N'),
    ('E2_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E2_n.b', 'E2_', 2, '', 'last2-dec:r', 10, 999, 8, 'N'),
    ('E3_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E3_n.b', 'E3_', 2, '', 'last2-dec:r', 10, 999, 9, 'N'),
    ('E4_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E4_n.b', 'E4_', 2, '', 'last2-dec:r', 10, 999, 10, 'N'),
    ('E5_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E5_n.b', 'E5_', 2, '', 'last2-dec:r', 10, 999, 11, 'N'),
    ('E6_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E6_n.b', 'E6_', 2, '', 'last2-dec:r', 10, 999, 12, 'N'),
    ('E7_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E7_n.b', 'E7_', 2, '', 'last2-dec:r', 10, 999, 13, 'N'),
    ('E8_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E8_n.b', 'E8_', 2, '', 'last2-dec:r', 10, 999, 14, 'N'),
    ('E9_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E9_n.b', 'E9_', 2, '', 'last2-dec:r', 10, 999, 15, 'N'),
    ('EA_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'EA_n.b', 'EA_', 2, '', 'last2-dec:r', 10, 999, 16, 'N'),
    ('EB_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'EB_n.b', 'EB_', 2, '', 'last2-dec:r', 10, 999, 17, 'N'),
    ('EC_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'EC_n.b', 'EC_', 2, '', 'last2-dec:r', 10, 999, 18, 'N'),
    ('ED_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'ED_n.b', 'ED_', 2, '', 'last2-dec:r', 10, 999, 19, 'N'),
    ('EE_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'EE_n.b', 'EE_', 2, '', 'last2-dec:r', 10, 999, 20, 'N'),
    ('EF_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'EF_n.b', 'EF_', 2, '', 'last2-dec:r', 10, 999, 21, 'N'),
    ('E10_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E10_n.b', 'E10_', 2, '', 'last2-dec:r', 10, 999, 22, 'N'),
    ('E11_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E11_n.b', 'E11_', 2, '', 'last2-dec:r', 10, 999, 23, 'N'),
    ('E12_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E12_n.b', 'E12_', 2, '', 'last2-dec:r', 10, 999, 24, 'N'),
    ('E13_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E13_n.b', 'E13_', 2, '', 'last2-dec:r', 10, 999, 25, 'N'),
    ('E14_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E14_n.b', 'E14_', 2, '', 'last2-dec:r', 10, 999, 26, 'N'),
    ('E15_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E15_n.b', 'E15_', 2, '', 'last2-dec:r', 10, 999, 27, 'N'),
    ('E16_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E16_n.b', 'E16_', 2, '', 'last2-dec:r', 10, 999, 28, 'N'),
    ('E17_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E17_n.b', 'E17_', 2, '', 'last2-dec:r', 10, 999, 29, 'N'),
    ('E18_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E18_n.b', 'E18_', 2, '', 'last2-dec:r', 10, 999, 30, 'N'),
    -- Completion and task flags by their own number, one byte each in a reply.
    ('TS(\d+)', 0, 0, 4095, 1, 'TSn', 'TS', 1, '', 'union-dec:', 10, 1998, 31, 'N'),
    ('CS(\d+)', 0, 0, 4095, 1, 'CSn', 'CS', 1, '', 'union-dec:', 10, 1998, 32, 'N'),
    ('TK(\d+)', 0, 0, 127, 1, 'TKn', 'TK', 1, '', 'union-dec:', 10, 1998, 33, 'N'),
    -- Words; T and C are the present values.
    ('CIO(\d+)', 2, 0, 6143, 1, 'CIOn', 'CIO', 2, '', '', 10, 999, 34, 'N'),
    ('W(\d+)', 2, 0, 511, 1, 'Wn', 'W', 2, '', '', 10, 999, 35, 'N'),
    ('H(\d+)', 2, 0, 1535, 1, 'Hn', 'H', 2, '', '', 10, 999, 36, 'N'),
    ('A(\d+)', 2, 0, 959, 1, 'An', 'A', 2, '', '', 10, 999, 37, 'N'),
    ('D(\d+)', 2, 0, 32767, 1, 'Dn', 'D', 2, '', '', 10, 999, 38, 'N'),
    ('DR(\d+)', 2, 0, 15, 1, 'DRn', 'DR', 2, '', '', 10, 999, 39, 'N'),
    ('T(\d+)', 2, 0, 4095, 1, 'Tn', 'T', 2, '', '', 10, 999, 40, 'N'),
    ('C(\d+)', 2, 0, 4095, 1, 'Cn', 'C', 2, '', '', 10, 999, 41, 'N'),
    ('EM(\d+)', 2, 0, 32767, 1, 'EMn', 'EM', 2, '', '', 10, 999, 42, 'N'),
    ('E0_(\d+)', 2, 0, 32767, 1, 'E0_n', 'E0_', 2, '', '', 10, 999, 43, 'N'),
    ('E1_(\d+)', 2, 0, 32767, 1, 'E1_n', 'E1_', 2, '', '', 10, 999, 44, 'N'),
    ('E2_(\d+)', 2, 0, 32767, 1, 'E2_n', 'E2_', 2, '', '', 10, 999, 45, 'N'),
    ('E3_(\d+)', 2, 0, 32767, 1, 'E3_n', 'E3_', 2, '', '', 10, 999, 46, 'N'),
    ('E4_(\d+)', 2, 0, 32767, 1, 'E4_n', 'E4_', 2, '', '', 10, 999, 47, 'N'),
    ('E5_(\d+)', 2, 0, 32767, 1, 'E5_n', 'E5_', 2, '', '', 10, 999, 48, 'N'),
    ('E6_(\d+)', 2, 0, 32767, 1, 'E6_n', 'E6_', 2, '', '', 10, 999, 49, 'N'),
    ('E7_(\d+)', 2, 0, 32767, 1, 'E7_n', 'E7_', 2, '', '', 10, 999, 50, 'N'),
    ('E8_(\d+)', 2, 0, 32767, 1, 'E8_n', 'E8_', 2, '', '', 10, 999, 51, 'N'),
    ('E9_(\d+)', 2, 0, 32767, 1, 'E9_n', 'E9_', 2, '', '', 10, 999, 52, 'N'),
    ('EA_(\d+)', 2, 0, 32767, 1, 'EA_n', 'EA_', 2, '', '', 10, 999, 53, 'N'),
    ('EB_(\d+)', 2, 0, 32767, 1, 'EB_n', 'EB_', 2, '', '', 10, 999, 54, 'N'),
    ('EC_(\d+)', 2, 0, 32767, 1, 'EC_n', 'EC_', 2, '', '', 10, 999, 55, 'N'),
    ('ED_(\d+)', 2, 0, 32767, 1, 'ED_n', 'ED_', 2, '', '', 10, 999, 56, 'N'),
    ('EE_(\d+)', 2, 0, 32767, 1, 'EE_n', 'EE_', 2, '', '', 10, 999, 57, 'N'),
    ('EF_(\d+)', 2, 0, 32767, 1, 'EF_n', 'EF_', 2, '', '', 10, 999, 58, 'N'),
    ('E10_(\d+)', 2, 0, 32767, 1, 'E10_n', 'E10_', 2, '', '', 10, 999, 59, 'N'),
    ('E11_(\d+)', 2, 0, 32767, 1, 'E11_n', 'E11_', 2, '', '', 10, 999, 60, 'N'),
    ('E12_(\d+)', 2, 0, 32767, 1, 'E12_n', 'E12_', 2, '', '', 10, 999, 61, 'N'),
    ('E13_(\d+)', 2, 0, 32767, 1, 'E13_n', 'E13_', 2, '', '', 10, 999, 62, 'N'),
    ('E14_(\d+)', 2, 0, 32767, 1, 'E14_n', 'E14_', 2, '', '', 10, 999, 63, 'N'),
    ('E15_(\d+)', 2, 0, 32767, 1, 'E15_n', 'E15_', 2, '', '', 10, 999, 64, 'N'),
    ('E16_(\d+)', 2, 0, 32767, 1, 'E16_n', 'E16_', 2, '', '', 10, 999, 65, 'N'),
    ('E17_(\d+)', 2, 0, 32767, 1, 'E17_n', 'E17_', 2, '', '', 10, 999, 66, 'N'),
    ('E18_(\d+)', 2, 0, 32767, 1, 'E18_n', 'E18_', 2, '', '', 10, 999, 67, 'N'),
    -- Index registers, 32 bits each.
    ('IR(\d+)', 3, 0, 15, 1, 'IRn', 'IR', 4, '', '', 10, 499, 68, 'N');

INSERT INTO table_index VALUES ('Omron FINS TCP', 'omron_fins_general', 'omron_fins_types');

COMMIT;
