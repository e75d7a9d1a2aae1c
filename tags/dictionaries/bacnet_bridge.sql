-- BACnet objects on an MS/TP line through the bridge server: TYPE.I.P, the
-- property P of instance I of an object of the type OD (device), AI, BI
-- (analog and binary inputs), AV or BV (analog and binary values), both in
-- decimal; AI.1.85 is the present value of analog input 1. A bit takes bit
-- 0 of the value, a word the first two bytes of a REAL. Every tag is read
-- on its own from the server's image, never merged into blocks.
BEGIN;

CREATE TABLE belimo_t24_v42bac_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO belimo_t24_v42bac_general VALUES ('BELIMO T24-V42BAC', 1024, 1024, '');

CREATE TABLE belimo_t24_v42bac_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                                     description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                                     multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER,
                                     continue TEXT);

INSERT INTO belimo_t24_v42bac_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Values of 32 bits (REAL, integers, enumerations).
    ('OD\.(\d{1,7}\.\d{1,10})', 3, 0, 4194303, 1, 'OD.instance.property', 'OD.', 4, '', 'n', 10, 1, 0, 'N'),
    ('AI\.(\d{1,7}\.\d{1,10})', 3, 0, 4194303, 1, 'AI.instance.property', 'AI.', 4, '', 'n', 10, 1, 1, 'N'),
    ('BI\.(\d{1,7}\.\d{1,10})', 3, 0, 4194303, 1, 'BI.instance.property', 'BI.', 4, '', 'n', 10, 1, 2, 'N'),
    ('AV\.(\d{1,7}\.\d{1,10})', 3, 0, 4194303, 1, 'AV.instance.property', 'AV.', 4, '', 'n', 10, 1, 3, 'N'),
    ('BV\.(\d{1,7}\.\d{1,10})', 3, 0, 4194303, 1, 'BV.instance.property', 'BV.', 4, '', 'n', 10, 1, 4, 'N');

INSERT INTO table_index VALUES ('BELIMO T24-V42BAC', 'belimo_t24_v42bac_general', 'belimo_t24_v42bac_types');
COMMIT;
