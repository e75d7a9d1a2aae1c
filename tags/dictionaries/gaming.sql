-- The panel on a gaming machine (EGM): values the driver and its
-- back-office server link hold, no device registers. Every value is its
-- own request, never merged into blocks.
--
-- The server's address octets Server_IP0 to Server_IP3 (bytes, Server_IP0
-- first: it clears the others; Server_IP0 read as a double word answers the
-- whole address), its port HMI2Server_Port0 (a double word) and the link
-- state ConnectNetServer0; ErrorCode and FWVersion (double words); the
-- switches EGMEnable, ConnectEGM, Reserve, GPIOIn, GPIOOut and Carousel
-- (bytes); Service_Call, Server_Result and PageIndex at 0 (two bytes) and
-- 1; the member buffers by byte offset: CardInfo 0-181, CreditCondition
-- 0-239, PromotionalInfo 0-1328 and the credit request
-- CreditWithdrawDepositAction 0-8 (byte 0 the action, written last); the
-- QR code text QRCode.
BEGIN;

CREATE TABLE gaming_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO gaming_general VALUES ('EGM', 1, 1, '');

CREATE TABLE gaming_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                          description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                          multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO gaming_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('Server_IP(\d)',                      1, 0, 3,    1, 'Server_IPn',         'Server_IP',         1, '', 'n', 10, 1, 0,  'N'),
    ('HMI2Server_Port(0)',                 3, 0, 0,    1, 'HMI2Server_Port0',   'HMI2Server_Port',   4, '', 'n', 10, 1, 1,  'N'),
    ('ConnectNetServer(0)',                1, 0, 0,    1, 'ConnectNetServer0',  'ConnectNetServer',  1, '', 'n', 10, 1, 2,  'N'),
    ('ErrorCode',                          3, 0, 0,    1, 'ErrorCode',          'ErrorCode',         4, '', 'n', 10, 1, 3,  'N'),
    ('FWVersion',                          3, 0, 0,    1, 'FWVersion',          'FWVersion',         4, '', 'n', 10, 1, 4,  'N'),
    ('EGMEnable',                          1, 0, 0,    1, 'EGMEnable',          'EGMEnable',         1, '', 'n', 10, 1, 5,  'N'),
    ('ConnectEGM',                         1, 0, 0,    1, 'ConnectEGM',         'ConnectEGM',        1, '', 'n', 10, 1, 6,  'N'),
    ('Reserve',                            1, 0, 0,    1, 'Reserve',            'Reserve',           1, '', 'n', 10, 1, 7,  'N'),
    ('GPIOIn',                             1, 0, 0,    1, 'GPIOIn',             'GPIOIn',            1, '', 'n', 10, 1, 8,  'N'),
    ('GPIOOut',                            1, 0, 0,    1, 'GPIOOut',            'GPIOOut',           1, '', 'n', 10, 1, 9,  'N'),
    ('Carousel',                           1, 0, 0,    1, 'Carousel',           'Carousel',          1, '', 'n', 10, 1, 10, 'N'),
    ('Service_Call(\d)',                   1, 0, 1,    1, 'Service_Calln',      'Service_Call',      1, '', 'n', 10, 1, 11, 'N'),
    ('Server_Result(\d)',                  1, 0, 1,    1, 'Server_Resultn',     'Server_Result',     1, '', 'n', 10, 1, 12, 'N'),
    ('PageIndex(\d)',                      1, 0, 1,    1, 'PageIndexn',         'PageIndex',         1, '', 'n', 10, 1, 13, 'N'),
    ('CardInfo(\d{1,3})',                  1, 0, 181,  1, 'CardInfon',          'CardInfo',          1, '', 'n', 10, 1, 14, 'N'),
    ('CreditCondition(\d{1,3})',           1, 0, 239,  1, 'CreditConditionn',   'CreditCondition',   1, '', 'n', 10, 1, 15, 'N'),
    ('PromotionalInfo(\d{1,4})',           1, 0, 1328, 1, 'PromotionalInfon',   'PromotionalInfo',   1, '', 'n', 10, 1, 16, 'N'),
    ('CreditWithdrawDepositAction(\d)',    1, 0, 8,    1, 'CreditWithdrawDepositActionn', 'CreditWithdrawDepositAction', 1, '', 'n', 10, 1, 17, 'N'),
    ('QRCode',                             1, 0, 0,    1, 'QRCode',             'QRCode',            1, '', 'n', 10, 1, 18, 'N');

INSERT INTO table_index VALUES ('EGM', 'gaming_general', 'gaming_types');
COMMIT;
