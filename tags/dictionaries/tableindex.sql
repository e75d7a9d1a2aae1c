-- The index of the delivered address dictionaries: one row per PLC model,
-- named exactly as a project's link table stores the link's model, with the
-- model's general table (block limits) and types table (one row per address
-- type; the first type whose pattern accepts an address wins).
CREATE TABLE table_index(name TEXT, general_table TEXT, device_table TEXT);
