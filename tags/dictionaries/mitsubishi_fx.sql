-- Mitsubishi FX controllers on their programming port: the FX2N (and the
-- WINMO DPD that answers the same protocol), the older FX series (the
-- Mitsubishi FX, WINMO DPC and DPB) and the FX3U (the Mitsubishi FX3U,
-- WINMO DPE and DPF). The lines differ in their ranges only (below).
--
-- Inputs X and outputs Y count in octal (X0-X377), relays M (M0-M3071 and
-- the special relays M8000-M8255) and states S are bits; TS and CS are the
-- timer and counter contacts (read only), TR and CR the ones that can be
-- forced. Timer values T, the 16-bit counters C0-C199 and the data
-- registers D (D0-D7999, D8000-D8255) are words, the 32-bit counters
-- C200-C255 double words. One request carries at most 62 bytes (31 words,
-- 15 double words) or 496 bits; bits are read one by one, since the driver
-- hands them over a byte each.
BEGIN;

CREATE TABLE fx2n_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO fx2n_general VALUES ('Mitsubishi FX2N Series', 31, 496, '');
CREATE TABLE winmo_dpd_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO winmo_dpd_general VALUES ('WINMO DPD', 31, 496, '');

CREATE TABLE fx2n_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                        description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                        multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO fx2n_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bit devices; X and Y count in octal.
    ('X([0-7]+)',  0, 0,    377,  1, 'Xn',   'X',  1, '', 'union-oct:', 8,  496, 0,  'N'),
    ('Y([0-7]+)',  0, 0,    377,  1, 'Yn',   'Y',  1, '', 'union-oct:', 8,  496, 1,  'N'),
    ('M(\d+)',     0, 0,    3071, 1, 'Mn',   'M',  1, '', 'union-dec:', 10, 496, 2,  'N'),
    ('M(\d+)',     0, 8000, 8255, 1, 'Mn',   'M',  1, '', 'union-dec:', 10, 496, 3,  'N'),
    ('S(\d+)',     0, 0,    999,  1, 'Sn',   'S',  1, '', 'union-dec:', 10, 496, 4,  'N'),
    ('TS(\d+)',    0, 0,    255,  1, 'TSn',  'TS', 1, '', 'union-dec:', 10, 496, 5,  'N'),
    ('TR(\d+)',    0, 0,    255,  1, 'TRn',  'TR', 1, '', 'union-dec:', 10, 496, 6,  'N'),
    ('CS(\d+)',    0, 0,    255,  1, 'CSn',  'CS', 1, '', 'union-dec:', 10, 496, 7,  'N'),
    ('CR(\d+)',    0, 0,    255,  1, 'CRn',  'CR', 1, '', 'union-dec:', 10, 496, 8,  'N'),
    -- Word devices.
    ('T(\d+)',     2, 0,    255,  1, 'Tn',   'T',  2, '', '',           10, 31,  9,  'N'),
    ('C(\d+)',     2, 0,    199,  1, 'Cn',   'C',  2, '', '',           10, 31,  10, 'N'),
    ('D(\d+)',     2, 0,    7999, 1, 'Dn',   'D',  2, '', '',           10, 31,  11, 'N'),
    ('D(\d+)',     2, 8000, 8255, 1, 'Dn',   'D',  2, '', '',           10, 31,  12, 'N'),
    -- The 32-bit counters.
    ('C(\d+)',     3, 200,  255,  1, 'Cn',   'C',  4, '', '',           10, 15,  13, 'N');

-- The older FX series: M only up to M1535.
CREATE TABLE fx_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO fx_general VALUES ('Mitsubishi FX Series', 31, 496, '');
CREATE TABLE winmo_dpc_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO winmo_dpc_general VALUES ('WINMO DPC', 31, 496, '');
CREATE TABLE winmo_dpb_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO winmo_dpb_general VALUES ('WINMO DPB', 31, 496, '');

CREATE TABLE fx_types AS SELECT * FROM fx2n_types;
UPDATE fx_types SET end = 1535 WHERE prefix_symbol = 'M' AND start = 0;

-- The FX3U: M0-M7679 and M8000-M8511, S0-S4095, timers 0-511,
-- D8000-D8511, and the R registers R0-R32767.
CREATE TABLE fx3u_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO fx3u_general VALUES ('Mitsubishi FX3U Series', 31, 496, '');
CREATE TABLE winmo_dpe_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO winmo_dpe_general VALUES ('WINMO DPE', 31, 496, '');
CREATE TABLE winmo_dpf_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO winmo_dpf_general VALUES ('WINMO DPF', 31, 496, '');

CREATE TABLE fx3u_types AS SELECT * FROM fx2n_types;
UPDATE fx3u_types SET end = 7679 WHERE prefix_symbol = 'M' AND start = 0;
UPDATE fx3u_types SET end = 8511 WHERE prefix_symbol IN ('M', 'D') AND start = 8000;
UPDATE fx3u_types SET end = 4095 WHERE prefix_symbol = 'S';
UPDATE fx3u_types SET end = 511 WHERE prefix_symbol IN ('TS', 'TR', 'T');
INSERT INTO fx3u_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('R(\d+)',     2, 0,    32767, 1, 'Rn',  'R',  2, '', '',           10, 31,  14, 'N');

INSERT INTO table_index VALUES
    ('Mitsubishi FX2N Series', 'fx2n_general',      'fx2n_types'),
    ('WINMO DPD',              'winmo_dpd_general', 'fx2n_types'),
    ('Mitsubishi FX Series',   'fx_general',        'fx_types'),
    ('WINMO DPC',              'winmo_dpc_general', 'fx_types'),
    ('WINMO DPB',              'winmo_dpb_general', 'fx_types'),
    ('Mitsubishi FX3U Series', 'fx3u_general',      'fx3u_types'),
    ('WINMO DPE',              'winmo_dpe_general', 'fx3u_types'),
    ('WINMO DPF',              'winmo_dpf_general', 'fx3u_types');

COMMIT;
