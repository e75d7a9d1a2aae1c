-- The Kovrin controller on an RS-232 line, which is only sent to: the bits
-- WRPn, one per recipe group 0-300. A write of 1 sends the group's recipes,
-- a write of 0 clears the bit; a read gives whether the group was sent.
BEGIN;

CREATE TABLE kovrin_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO kovrin_general VALUES ('Kovrin Controller', 1, 1, '');

CREATE TABLE kovrin_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                          description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                          multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO kovrin_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('WRP(\d{1,3})', 0, 0, 300, 1, 'WRPn', 'WRP', 1, '', 'union-dec:', 10, 1, 0, 'N');

INSERT INTO table_index VALUES ('Kovrin Controller', 'kovrin_general', 'kovrin_types');
COMMIT;
