-- Omron PLCs on Host Link serial lines.
--
-- C-series PLCs in C mode (the Omron C and the WINMO DPA, which speaks the
-- same protocol): words of IR, HR, AR, LR, DM and the timer/counter present
-- values TC; bits of IR, HR, AR and LR as word x 100 + bit (IR00105 is bit 5
-- of IR1, HR1015 bit 15 of HR10), read through their words; timer/counter
-- completion flags TC by their own number, read one by one since the driver
-- hands them over a byte each. Double words and bytes are made from the word
-- types. A bit write forces the bit and then releases the forcing with KC,
-- which releases every forced bit of the PLC, also those forced by hand at
-- the PLC or by a programming tool.
--
-- CS/CJ PLCs with FINS in Host Link frames (Omron CS/CJ): words of CIO, W
-- (work), H (holding), A (auxiliary), D (DM), DR (data registers), T and C
-- (timer and counter present values), EM (the current EM bank) and the EM
-- banks E0_ to E12_ (bank in decimal, E2_100 is word 100 of bank 2); bits of
-- the word areas as word x 100 + bit; completion flags TS and CS (written by
-- forced set/reset, which switches a PLC that refuses it to monitor mode)
-- and task flags TK (read only) by their own number; BCD_D, BCD_T and BCD_C
-- words (and BCD_D double words) held in BCD, read one at a time; index
-- registers IR of 32 bits. One frame carries at most 272 words, 136 index
-- registers or 544 flags.
BEGIN;

CREATE TABLE omron_c_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO omron_c_general VALUES ('Omron C', 128, 128, '');
CREATE TABLE winmo_dpa_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO winmo_dpa_general VALUES ('WINMO DPA', 128, 128, '');

CREATE TABLE omron_c_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                          description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                          multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO omron_c_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('IR(\d+(?:0\d|1[0-5]))', 0, 0, 511, 1, 'IRn.b', 'IR', 2, '', 'last2-dec:r', 10, 128, 0, 'N'),
    ('HR(\d+(?:0\d|1[0-5]))', 0, 0, 99, 1, 'HRn.b', 'HR', 2, '', 'last2-dec:r', 10, 128, 1, 'N'),
    ('AR(\d+(?:0\d|1[0-5]))', 0, 0, 27, 1, 'ARn.b', 'AR', 2, '', 'last2-dec:r', 10, 128, 2, 'N'),
    ('LR(\d+(?:0\d|1[0-5]))', 0, 0, 63, 1, 'LRn.b', 'LR', 2, '', 'last2-dec:r', 10, 128, 3, 'N'),
    ('TC(\d+)', 0, 0, 511, 1, 'TCn', 'TC', 1, '', 'union-dec:', 10, 1, 4, 'N'),
    ('IR(\d+)', 2, 0, 511, 1, 'IRn', 'IR', 2, '', '', 10, 128, 5, 'N'),
    ('HR(\d+)', 2, 0, 99, 1, 'HRn', 'HR', 2, '', '', 10, 128, 6, 'N'),
    ('AR(\d+)', 2, 0, 27, 1, 'ARn', 'AR', 2, '', '', 10, 128, 7, 'N'),
    ('LR(\d+)', 2, 0, 63, 1, 'LRn', 'LR', 2, '', '', 10, 128, 8, 'N'),
    ('TC(\d+)', 2, 0, 511, 1, 'TCn', 'TC', 2, '', '', 10, 128, 9, 'N'),
    ('DM(\d+)', 2, 0, 9999, 1, 'DMn', 'DM', 2, '', '', 10, 128, 10, 'N');

CREATE TABLE omron_cscj_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO omron_cscj_general VALUES ('Omron CS/CJ', 272, 544, '');

CREATE TABLE omron_cscj_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                          description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                          multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO omron_cscj_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('CIO(\d+(?:0\d|1[0-5]))', 0, 0, 6143, 1, 'CIOn.b', 'CIO', 2, '', 'last2-dec:r', 10, 272, 0, 'N'),
    ('W(\d+(?:0\d|1[0-5]))', 0, 0, 511, 1, 'Wn.b', 'W', 2, '', 'last2-dec:r', 10, 272, 1, 'N'),
    ('H(\d+(?:0\d|1[0-5]))', 0, 0, 1535, 1, 'Hn.b', 'H', 2, '', 'last2-dec:r', 10, 272, 2, 'N'),
    ('A(\d+(?:0\d|1[0-5]))', 0, 0, 959, 1, 'An.b', 'A', 2, '', 'last2-dec:r', 10, 272, 3, 'N'),
    ('D(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'Dn.b', 'D', 2, '', 'last2-dec:r', 10, 272, 4, 'N'),
    ('EM(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'EMn.b', 'EM', 2, '', 'last2-dec:r', 10, 272, 5, 'N'),
    ('E0_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E0_n.b', 'E0_', 2, '', 'last2-dec:r', 10, 272, 6, 'N'),
    ('E1_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E1_n.b', 'E1_', 2, '', 'last2-dec:r', 10, 272, 7, 'N'),
    ('E2_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E2_n.b', 'E2_', 2, '', 'last2-dec:r', 10, 272, 8, 'N'),
    ('E3_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E3_n.b', 'E3_', 2, '', 'last2-dec:r', 10, 272, 9, 'N'),
    ('E4_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E4_n.b', 'E4_', 2, '', 'last2-dec:r', 10, 272, 10, 'N'),
    ('E5_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E5_n.b', 'E5_', 2, '', 'last2-dec:r', 10, 272, 11, 'N'),
    ('E6_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E6_n.b', 'E6_', 2, '', 'last2-dec:r', 10, 272, 12, 'N'),
    ('E7_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E7_n.b', 'E7_', 2, '', 'last2-dec:r', 10, 272, 13, 'N'),
    ('E8_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E8_n.b', 'E8_', 2, '', 'last2-dec:r', 10, 272, 14, 'N'),
    ('E9_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E9_n.b', 'E9_', 2, '', 'last2-dec:r', 10, 272, 15, 'N'),
    ('E10_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E10_n.b', 'E10_', 2, '', 'last2-dec:r', 10, 272, 16, 'N'),
    ('E11_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E11_n.b', 'E11_', 2, '', 'last2-dec:r', 10, 272, 17, 'N'),
    ('E12_(\d+(?:0\d|1[0-5]))', 0, 0, 32767, 1, 'E12_n.b', 'E12_', 2, '', 'last2-dec:r', 10, 272, 18, 'N'),
    ('TS(\d+)', 0, 0, 4095, 1, 'TSn', 'TS', 1, '', 'union-dec:', 10, 544, 19, 'N'),
    ('CS(\d+)', 0, 0, 4095, 1, 'CSn', 'CS', 1, '', 'union-dec:', 10, 544, 20, 'N'),
    ('TK(\d+)', 0, 0, 127, 1, 'TKn', 'TK', 1, '', 'union-dec:', 10, 544, 21, 'N'),
    ('CIO(\d+)', 2, 0, 6143, 1, 'CIOn', 'CIO', 2, '', '', 10, 272, 22, 'N'),
    ('W(\d+)', 2, 0, 511, 1, 'Wn', 'W', 2, '', '', 10, 272, 23, 'N'),
    ('H(\d+)', 2, 0, 1535, 1, 'Hn', 'H', 2, '', '', 10, 272, 24, 'N'),
    ('A(\d+)', 2, 0, 959, 1, 'An', 'A', 2, '', '', 10, 272, 25, 'N'),
    ('D(\d+)', 2, 0, 32767, 1, 'Dn', 'D', 2, '', '', 10, 272, 26, 'N'),
    ('DR(\d+)', 2, 0, 15, 1, 'DRn', 'DR', 2, '', '', 10, 272, 27, 'N'),
    ('T(\d+)', 2, 0, 4095, 1, 'Tn', 'T', 2, '', '', 10, 272, 28, 'N'),
    ('C(\d+)', 2, 0, 4095, 1, 'Cn', 'C', 2, '', '', 10, 272, 29, 'N'),
    ('EM(\d+)', 2, 0, 32767, 1, 'EMn', 'EM', 2, '', '', 10, 272, 30, 'N'),
    ('E0_(\d+)', 2, 0, 32767, 1, 'E0_n', 'E0_', 2, '', '', 10, 272, 31, 'N'),
    ('E1_(\d+)', 2, 0, 32767, 1, 'E1_n', 'E1_', 2, '', '', 10, 272, 32, 'N'),
    ('E2_(\d+)', 2, 0, 32767, 1, 'E2_n', 'E2_', 2, '', '', 10, 272, 33, 'N'),
    ('E3_(\d+)', 2, 0, 32767, 1, 'E3_n', 'E3_', 2, '', '', 10, 272, 34, 'N'),
    ('E4_(\d+)', 2, 0, 32767, 1, 'E4_n', 'E4_', 2, '', '', 10, 272, 35, 'N'),
    ('E5_(\d+)', 2, 0, 32767, 1, 'E5_n', 'E5_', 2, '', '', 10, 272, 36, 'N'),
    ('E6_(\d+)', 2, 0, 32767, 1, 'E6_n', 'E6_', 2, '', '', 10, 272, 37, 'N'),
    ('E7_(\d+)', 2, 0, 32767, 1, 'E7_n', 'E7_', 2, '', '', 10, 272, 38, 'N'),
    ('E8_(\d+)', 2, 0, 32767, 1, 'E8_n', 'E8_', 2, '', '', 10, 272, 39, 'N'),
    ('E9_(\d+)', 2, 0, 32767, 1, 'E9_n', 'E9_', 2, '', '', 10, 272, 40, 'N'),
    ('E10_(\d+)', 2, 0, 32767, 1, 'E10_n', 'E10_', 2, '', '', 10, 272, 41, 'N'),
    ('E11_(\d+)', 2, 0, 32767, 1, 'E11_n', 'E11_', 2, '', '', 10, 272, 42, 'N'),
    ('E12_(\d+)', 2, 0, 32767, 1, 'E12_n', 'E12_', 2, '', '', 10, 272, 43, 'N'),
    ('BCD_D(\d+)', 2, 0, 32767, 1, 'BCD_Dn', 'BCD_D', 2, '', '', 10, 1, 44, 'N'),
    ('BCD_T(\d+)', 2, 0, 4095, 1, 'BCD_Tn', 'BCD_T', 2, '', '', 10, 1, 45, 'N'),
    ('BCD_C(\d+)', 2, 0, 4095, 1, 'BCD_Cn', 'BCD_C', 2, '', '', 10, 1, 46, 'N'),
    ('BCD_D(\d+)', 3, 0, 32766, 1, 'BCD_Dn', 'BCD_D', 4, '', '', 10, 1, 47, 'N'),
    ('IR(\d+)', 3, 0, 15, 1, 'IRn', 'IR', 4, '', '', 10, 136, 48, 'N');

INSERT INTO table_index VALUES
    ('Omron C',     'omron_c_general',    'omron_c_types'),
    ('WINMO DPA',   'winmo_dpa_general',  'omron_c_types'),
    ('Omron CS/CJ', 'omron_cscj_general', 'omron_cscj_types');

COMMIT;
