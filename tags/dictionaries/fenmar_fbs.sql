-- Fenmar FBs and FBe PLCs on a serial line and over TCP.
--
-- The addresses are those of the FB series (fenmar.sql, loaded before this
-- file): the same devices in the same address fields. A read reply holds at
-- most 64 16-bit or 32 32-bit registers, so blocks of 32-bit registers are
-- kept to 32; a request names at most 255 discretes.
BEGIN;

CREATE TABLE fenmar_fbs_types AS SELECT * FROM fenmar_fb_types;
UPDATE fenmar_fbs_types SET blocksize = 32 WHERE type = 3;

CREATE TABLE fenmar_fbs_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO fenmar_fbs_general VALUES ('FBs/FBe', 64, 255, '');
CREATE TABLE fenmar_fbs_tcp_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER,
                                    support_actions TEXT);
INSERT INTO fenmar_fbs_tcp_general VALUES ('FBs/FBe TCP', 64, 255, '');

INSERT INTO table_index VALUES ('FBs/FBe', 'fenmar_fbs_general', 'fenmar_fbs_types');
INSERT INTO table_index VALUES ('FBs/FBe TCP', 'fenmar_fbs_tcp_general', 'fenmar_fbs_types');

COMMIT;
