-- The vehicle-diagnostics block: the decoded values of the on-board
-- diagnostics PIDs by byte offset, CurrentData0 to CurrentData2044, each a
-- 32-bit float or integer. Every tag is read on its own, since a read
-- decodes only the values it covers.
BEGIN;

CREATE TABLE vehiclediag_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO vehiclediag_general VALUES ('VehicleDiag', 1, 1, '');

CREATE TABLE vehiclediag_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                               description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                               multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO vehiclediag_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('CurrentData(\d{1,4})', 3, 0, 2044, 1, 'CurrentDatan', 'CurrentData', 4, '', 'n', 10, 1, 0, 'N');

INSERT INTO table_index VALUES ('VehicleDiag', 'vehiclediag_general', 'vehiclediag_types');
COMMIT;
