-- The CPC torque-tool controller on a serial line. The driver keeps the
-- controller's records in named byte buffers; an address is a buffer's name
-- and a decimal byte offset, read and written in any width. Every item is
-- its own access, never merged into blocks:
--   TTE_Model_IDn         bytes 0-10: the tool's identity (written by the panel, heads the commands);
--   TH_TL_2_Varn          bytes 0-49: the second threshold training's reply;
--   TH_TL_Varn            bytes 0-301: threshold training: bytes 0-19 go out, the replies fill the rest;
--   ImpactParametern      bytes 0-49: the impact parameters, saved and replied;
--   WorkVarn              bytes 0-79: work settings (0-35) and the work reply: result 51, counters 58 and 62;
--   Work2Varn             bytes 0-49: the work start's curve settings;
--   statusBarVarn         bytes 0-13: status bytes 0-1 and their levels 2-3;
--   TWParametern          bytes 0-34: the TW parameters (ratios in 4-7 and 8-11);
--   TW_WorkVarn           bytes 0-78: TW work settings and reply;
--   RF_Pair_Varn          bytes 0-87: radio pairing; byte 44 the done mark;
--   TT_WorkVarn           bytes 0-78: TT work settings and reply;
--   TTParametern          bytes 0-30: the TT parameters;
--   SYSCMDn               bytes 0-35: the system command;
--   BoardSYSCMDn          bytes 0-36: the board system command and its reply;
--   T_A_Settingn          bytes 0-49: the torque/angle setting and its reply;
--   AirFlowSettingn       bytes 0-4: the air-flow setting and its reply;
--   PowerOnResultn        bytes 0-29: the power-on test's record: 27 done, 28 bad step, 29 timed out;
--   LockSequenceSettingn  bytes 0-49: the lock sequence and its reply (31 received);
--   EngineerReqCMDn       bytes 0-19: the engineer request;
--   EngineerReplyn        bytes 0-29: the engineer reply;
-- the commands (a write of 1 sends, the flag reads back):
--   WorkStart, EnableCurve, SYSCMDStart, SendPowerOnTest, SendLockSequenceSetting, SendEngineerReqCMD,
--   AirFlowSettingStart, T_A_SettingStart, BoardSYSCMDStart, ImpactParameterSave, TWParameterSave, TTParameterSave,
--   THTL_2_Training, THTL_Training, TW_WorkStart, TT_WorkStart, RF_PairStart;
--   EnableCurve switches curve gathering on and sends nothing;
-- the states HMI_VER (3), ethState (the Ethernet port's link) and Sec (the
-- panel's second).
BEGIN;

CREATE TABLE cpc_torque_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO cpc_torque_general VALUES ('cpcTorqueController', 1, 1, '');

CREATE TABLE cpc_torque_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                              description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                              multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO cpc_torque_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('TTE_Model_ID(\d{1,2})', 1, 0, 10, 1, 'TTE_Model_IDn', 'TTE_Model_ID', 1, '', 'n', 10, 1, 0, 'N'),
    ('TH_TL_2_Var(\d{1,2})', 1, 0, 49, 1, 'TH_TL_2_Varn', 'TH_TL_2_Var', 1, '', 'n', 10, 1, 1, 'N'),
    ('TH_TL_Var(\d{1,3})', 1, 0, 301, 1, 'TH_TL_Varn', 'TH_TL_Var', 1, '', 'n', 10, 1, 2, 'N'),
    ('ImpactParameter(\d{1,2})', 1, 0, 49, 1, 'ImpactParametern', 'ImpactParameter', 1, '', 'n', 10, 1, 3, 'N'),
    ('WorkVar(\d{1,2})', 1, 0, 79, 1, 'WorkVarn', 'WorkVar', 1, '', 'n', 10, 1, 4, 'N'),
    ('Work2Var(\d{1,2})', 1, 0, 49, 1, 'Work2Varn', 'Work2Var', 1, '', 'n', 10, 1, 5, 'N'),
    ('statusBarVar(\d{1,2})', 1, 0, 13, 1, 'statusBarVarn', 'statusBarVar', 1, '', 'n', 10, 1, 6, 'N'),
    ('TWParameter(\d{1,2})', 1, 0, 34, 1, 'TWParametern', 'TWParameter', 1, '', 'n', 10, 1, 7, 'N'),
    ('TW_WorkVar(\d{1,2})', 1, 0, 78, 1, 'TW_WorkVarn', 'TW_WorkVar', 1, '', 'n', 10, 1, 8, 'N'),
    ('RF_Pair_Var(\d{1,2})', 1, 0, 87, 1, 'RF_Pair_Varn', 'RF_Pair_Var', 1, '', 'n', 10, 1, 9, 'N'),
    ('TT_WorkVar(\d{1,2})', 1, 0, 78, 1, 'TT_WorkVarn', 'TT_WorkVar', 1, '', 'n', 10, 1, 10, 'N'),
    ('TTParameter(\d{1,2})', 1, 0, 30, 1, 'TTParametern', 'TTParameter', 1, '', 'n', 10, 1, 11, 'N'),
    ('SYSCMD(\d{1,2})', 1, 0, 35, 1, 'SYSCMDn', 'SYSCMD', 1, '', 'n', 10, 1, 12, 'N'),
    ('BoardSYSCMD(\d{1,2})', 1, 0, 36, 1, 'BoardSYSCMDn', 'BoardSYSCMD', 1, '', 'n', 10, 1, 13, 'N'),
    ('T_A_Setting(\d{1,2})', 1, 0, 49, 1, 'T_A_Settingn', 'T_A_Setting', 1, '', 'n', 10, 1, 14, 'N'),
    ('AirFlowSetting(\d{1,1})', 1, 0, 4, 1, 'AirFlowSettingn', 'AirFlowSetting', 1, '', 'n', 10, 1, 15, 'N'),
    ('PowerOnResult(\d{1,2})', 1, 0, 29, 1, 'PowerOnResultn', 'PowerOnResult', 1, '', 'n', 10, 1, 16, 'N'),
    ('LockSequenceSetting(\d{1,2})', 1, 0, 49, 1, 'LockSequenceSettingn', 'LockSequenceSetting', 1, '', 'n', 10, 1, 17, 'N'),
    ('EngineerReqCMD(\d{1,2})', 1, 0, 19, 1, 'EngineerReqCMDn', 'EngineerReqCMD', 1, '', 'n', 10, 1, 18, 'N'),
    ('EngineerReply(\d{1,2})', 1, 0, 29, 1, 'EngineerReplyn', 'EngineerReply', 1, '', 'n', 10, 1, 19, 'N'),
    ('WorkStart', 1, 0, 0, 1, 'WorkStart', 'WorkStart', 1, '', 'n', 10, 1, 20, 'N'),
    ('EnableCurve', 1, 0, 0, 1, 'EnableCurve', 'EnableCurve', 1, '', 'n', 10, 1, 21, 'N'),
    ('SYSCMDStart', 1, 0, 0, 1, 'SYSCMDStart', 'SYSCMDStart', 1, '', 'n', 10, 1, 22, 'N'),
    ('SendPowerOnTest', 1, 0, 0, 1, 'SendPowerOnTest', 'SendPowerOnTest', 1, '', 'n', 10, 1, 23, 'N'),
    ('SendLockSequenceSetting', 1, 0, 0, 1, 'SendLockSequenceSetting', 'SendLockSequenceSetting', 1, '', 'n', 10, 1, 24, 'N'),
    ('SendEngineerReqCMD', 1, 0, 0, 1, 'SendEngineerReqCMD', 'SendEngineerReqCMD', 1, '', 'n', 10, 1, 25, 'N'),
    ('AirFlowSettingStart', 1, 0, 0, 1, 'AirFlowSettingStart', 'AirFlowSettingStart', 1, '', 'n', 10, 1, 26, 'N'),
    ('T_A_SettingStart', 1, 0, 0, 1, 'T_A_SettingStart', 'T_A_SettingStart', 1, '', 'n', 10, 1, 27, 'N'),
    ('BoardSYSCMDStart', 1, 0, 0, 1, 'BoardSYSCMDStart', 'BoardSYSCMDStart', 1, '', 'n', 10, 1, 28, 'N'),
    ('ImpactParameterSave', 1, 0, 0, 1, 'ImpactParameterSave', 'ImpactParameterSave', 1, '', 'n', 10, 1, 29, 'N'),
    ('TWParameterSave', 1, 0, 0, 1, 'TWParameterSave', 'TWParameterSave', 1, '', 'n', 10, 1, 30, 'N'),
    ('TTParameterSave', 1, 0, 0, 1, 'TTParameterSave', 'TTParameterSave', 1, '', 'n', 10, 1, 31, 'N'),
    ('THTL_2_Training', 1, 0, 0, 1, 'THTL_2_Training', 'THTL_2_Training', 1, '', 'n', 10, 1, 32, 'N'),
    ('THTL_Training', 1, 0, 0, 1, 'THTL_Training', 'THTL_Training', 1, '', 'n', 10, 1, 33, 'N'),
    ('TW_WorkStart', 1, 0, 0, 1, 'TW_WorkStart', 'TW_WorkStart', 1, '', 'n', 10, 1, 34, 'N'),
    ('TT_WorkStart', 1, 0, 0, 1, 'TT_WorkStart', 'TT_WorkStart', 1, '', 'n', 10, 1, 35, 'N'),
    ('RF_PairStart', 1, 0, 0, 1, 'RF_PairStart', 'RF_PairStart', 1, '', 'n', 10, 1, 36, 'N'),
    ('HMI_VER', 1, 0, 0, 1, 'HMI_VER', 'HMI_VER', 1, '', 'n', 10, 1, 37, 'N'),
    ('ethState', 1, 0, 0, 1, 'ethState', 'ethState', 1, '', 'n', 10, 1, 38, 'N'),
    ('Sec', 1, 0, 0, 1, 'Sec', 'Sec', 1, '', 'n', 10, 1, 39, 'N');

INSERT INTO table_index VALUES ('cpcTorqueController', 'cpc_torque_general', 'cpc_torque_types');
COMMIT;
