-- An LED lighting controller on an RS-485 line. The driver keeps six byte
-- blocks, each addressed by its name and a byte offset; every item is its
-- own request, never merged into blocks, since reads of ControllerInfo and
-- EnergyInfo ask the controller and writes to Setting act on its bytes:
--   Settingn         bytes 0-49 written by the HMI: 0 the controller address,
--                    7 := non-zero scans, 8 := non-zero reads all LEDs,
--                    9 := 1-6 sends an LED command (mode 10, LED number 11
--                    or 12, parameters 13-20);
--   AddressInfon     bytes 0-7: the scan result, byte 7 the scan status;
--   LEDInfon         bytes 0-13: the data of the last LED asked (kind 4);
--   AllLEDInfon      bytes 0-2549: the data of all LEDs, 10 bytes each;
--   ControllerInfon  bytes 0-7: the controller's status (asked every read);
--   EnergyInfon      bytes 0-19: five 32-bit floats (asked every read).
BEGIN;

CREATE TABLE ledpanel_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO ledpanel_general VALUES ('LedPanel', 1, 1, '');

CREATE TABLE ledpanel_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                            description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                            multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO ledpanel_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('Setting(\d{1,2})',        1, 0, 49,   1, 'Settingn',        'Setting',        1, '', 'n', 10, 1, 0, 'N'),
    ('AddressInfo(\d)',         1, 0, 7,    1, 'AddressInfon',    'AddressInfo',    1, '', 'n', 10, 1, 1, 'N'),
    ('LEDInfo(\d{1,2})',        1, 0, 13,   1, 'LEDInfon',        'LEDInfo',        1, '', 'n', 10, 1, 2, 'N'),
    ('AllLEDInfo(\d{1,4})',     1, 0, 2549, 1, 'AllLEDInfon',     'AllLEDInfo',     1, '', 'n', 10, 1, 3, 'N'),
    ('ControllerInfo(\d)',      1, 0, 7,    1, 'ControllerInfon', 'ControllerInfo', 1, '', 'n', 10, 1, 4, 'N'),
    ('EnergyInfo(\d{1,2})',     3, 0, 16,   1, 'EnergyInfon',     'EnergyInfo',     4, '', 'n', 10, 1, 5, 'N');

INSERT INTO table_index VALUES ('LedPanel', 'ledpanel_general', 'ledpanel_types');
COMMIT;
