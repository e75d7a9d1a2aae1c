-- Siemens S7-300/400 over ISO on TCP, and S7-300 over MPI.
--
-- Addresses count in bytes: inputs I, outputs Q and flags M as bits
-- (M10.3), bytes (MB10), words (MW10) and double words (MD10); V and DBX,
-- DBB, DBW, DBD name data block 10 (VW100 is DBW100); DBn.DBXbyte.bit,
-- DBn.DBBbyte, DBn.DBWbyte and DBn.DBDbyte any data block (its types are
-- made from the DB_ templates as addresses name them); S7 timers T10ms,
-- T100ms, T1s and T10s (the time base a write gives) and counters C, each
-- three BCD digits. The driver sends every command as one request, so no
-- type joins addresses into blocks.
BEGIN;

CREATE TABLE iso_on_tcp_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO iso_on_tcp_general VALUES ('ISO on TCP', 1024, 1024, '');

CREATE TABLE iso_on_tcp_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                              description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                              multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO iso_on_tcp_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    -- Bits: byte.bit.
    ('I(\d+\.[0-7])',        0, 0, 65535, 1, 'Ibyte.bit',   'I',   1, '', 'dot-oct:n', 10, 1024, 0,  'N'),
    ('Q(\d+\.[0-7])',        0, 0, 65535, 1, 'Qbyte.bit',   'Q',   1, '', 'dot-oct:n', 10, 1024, 1,  'N'),
    ('M(\d+\.[0-7])',        0, 0, 65535, 1, 'Mbyte.bit',   'M',   1, '', 'dot-oct:n', 10, 1024, 2,  'N'),
    ('V(\d+\.[0-7])',        0, 0, 65535, 1, 'Vbyte.bit',   'V',   1, '', 'dot-oct:n', 10, 1024, 3,  'N'),
    ('DBX(\d+\.[0-7])',      0, 0, 65535, 1, 'DBXbyte.bit', 'DBX', 1, '', 'dot-oct:n', 10, 1024, 4,  'N'),
    -- Bytes, words and double words.
    ('IB(\d+)',  1, 0, 65535, 1, 'IBn',  'IB',  1, '', 'n', 10, 1024, 5,  'N'),
    ('IW(\d+)',  2, 0, 65534, 1, 'IWn',  'IW',  2, '', 'n', 10, 512,  6,  'N'),
    ('ID(\d+)',  3, 0, 65532, 1, 'IDn',  'ID',  4, '', 'n', 10, 256,  7,  'N'),
    ('QB(\d+)',  1, 0, 65535, 1, 'QBn',  'QB',  1, '', 'n', 10, 1024, 8,  'N'),
    ('QW(\d+)',  2, 0, 65534, 1, 'QWn',  'QW',  2, '', 'n', 10, 512,  9,  'N'),
    ('QD(\d+)',  3, 0, 65532, 1, 'QDn',  'QD',  4, '', 'n', 10, 256,  10, 'N'),
    ('MB(\d+)',  1, 0, 65535, 1, 'MBn',  'MB',  1, '', 'n', 10, 1024, 11, 'N'),
    ('MW(\d+)',  2, 0, 65534, 1, 'MWn',  'MW',  2, '', 'n', 10, 512,  12, 'N'),
    ('MD(\d+)',  3, 0, 65532, 1, 'MDn',  'MD',  4, '', 'n', 10, 256,  13, 'N'),
    ('VB(\d+)',  1, 0, 65535, 1, 'VBn',  'VB',  1, '', 'n', 10, 1024, 14, 'N'),
    ('VW(\d+)',  2, 0, 65534, 1, 'VWn',  'VW',  2, '', 'n', 10, 512,  15, 'N'),
    ('VD(\d+)',  3, 0, 65532, 1, 'VDn',  'VD',  4, '', 'n', 10, 256,  16, 'N'),
    ('DBB(\d+)', 1, 0, 65535, 1, 'DBBn', 'DBB', 1, '', 'n', 10, 1024, 17, 'N'),
    ('DBW(\d+)', 2, 0, 65534, 1, 'DBWn', 'DBW', 2, '', 'n', 10, 512,  18, 'N'),
    ('DBD(\d+)', 3, 0, 65532, 1, 'DBDn', 'DBD', 4, '', 'n', 10, 256,  19, 'N'),
    -- Timers by time base, and counters: one word each.
    ('T10ms(\d+)',  2, 0, 2047, 1, 'T10msn',  'T10ms',  2, '', 'n', 10, 512, 20, 'N'),
    ('T100ms(\d+)', 2, 0, 2047, 1, 'T100msn', 'T100ms', 2, '', 'n', 10, 512, 21, 'N'),
    ('T1s(\d+)',    2, 0, 2047, 1, 'T1sn',    'T1s',    2, '', 'n', 10, 512, 22, 'N'),
    ('T10s(\d+)',   2, 0, 2047, 1, 'T10sn',   'T10s',   2, '', 'n', 10, 512, 23, 'N'),
    ('C(\d+)',      2, 0, 2047, 1, 'Cn',      'C',      2, '', 'n', 10, 512, 24, 'N'),
    -- Templates of the numbered data blocks (never an address themselves).
    ('DB_DBX',      0, 0, 65535, 1, 'DBn.DBXbyte.bit', 'DBn.DBX', 1, '', 'dot-oct:n', 10, 1024, 25, 'N'),
    ('DB_DBX_BYTE', 1, 0, 65535, 1, 'DBn.DBXbyte',     'DBn.DBX', 1, '', 'n', 10, 1024, 26, 'N'),
    ('DB_DBB',      1, 0, 65535, 1, 'DBn.DBBbyte',     'DBn.DBB', 1, '', 'n', 10, 1024, 27, 'N'),
    ('DB_DBW',      2, 0, 65534, 1, 'DBn.DBWbyte',     'DBn.DBW', 2, '', 'n', 10, 512,  28, 'N'),
    ('DB_DBD',      3, 0, 65532, 1, 'DBn.DBDbyte',     'DBn.DBD', 4, '', 'n', 10, 256,  29, 'N');

INSERT INTO table_index VALUES ('ISO on TCP', 'iso_on_tcp_general', 'iso_on_tcp_types');

-- S7-300 PLCs on the MPI bus take the same addresses. The driver hands the
-- link's commands to the MPI adapter as its read blocks when a session
-- starts, so here too no type joins addresses into blocks.
CREATE TABLE s7_300_mpi_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO s7_300_mpi_general VALUES ('S7-300 MPI Drv', 1024, 1024, '');
INSERT INTO table_index VALUES ('S7-300 MPI Drv', 's7_300_mpi_general', 'iso_on_tcp_types');

COMMIT;
