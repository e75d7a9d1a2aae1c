-- PBA MaxTune servo drives on an RS-232 line, the station the node's (0 to
-- 99). An address names a drive variable and is its own request, never
-- merged into blocks:
--   NAME0       a value: bytes, words, 32-bit numbers (MENCRES unsigned,
--               ENCOUTRES signed) or reals as eight-byte doubles; the digit
--               behind the name is not read (FILTHZ10 is FILTHZ1);
--   VRn, VHn, VDn  the words of the drive's word vectors (VR 0-9, VH 0-11,
--               VD 0-7); a write sends the whole vector with the new words;
--   SINPARAMn   the words of the drive's hexadecimal list (read only; a word
--               past what the drive lists fails);
--   HALLS0.b, HALLSINV0.b  the three hall bits (HALLS read only);
--               HALLSINV0 writes all three from the byte's bits 0-2;
--   ZERO0.b, ENCOUTMODE0.b  bits of the lists; a write sends the value;
--   EN, CLEARFAULTS, INDEXFIND, PHASEFIND  command words: a write sends the
--               bare word, a read gives 0.
-- PFB, PCMD, PE, SININITST, HALLS and SINPARAM are read only.
BEGIN;

CREATE TABLE pba_varcom_general(driver_name TEXT, block_size NUMBER, bit_block_size NUMBER, support_actions TEXT);
INSERT INTO pba_varcom_general VALUES ('MaxTune VarCom with checksum', 1, 1, '');

CREATE TABLE pba_varcom_types(pattern TEXT, type NUMBER, start NUMBER, end NUMBER, address_group_index NUMBER,
                              description TEXT, prefix_symbol TEXT, data_size NUMBER, catch_table TEXT,
                              multiple_rule TEXT, base NUMBER, blocksize NUMBER, label_index NUMBER, continue TEXT);

INSERT INTO pba_varcom_types
    (pattern, type, start, end, address_group_index, description, prefix_symbol, data_size, catch_table,
     multiple_rule, base, blocksize, label_index, continue)
VALUES
    ('FEEDBACKTYPE(\d)',    1, 0,  0, 1, 'FEEDBACKTYPE0',   'FEEDBACKTYPE',  1, '', 'n', 10, 1,  0, 'N'),
    ('MENCTYPE(\d)',        1, 0,  0, 1, 'MENCTYPE0',       'MENCTYPE',      1, '', 'n', 10, 1,  1, 'N'),
    ('MENCRES(\d)',         3, 0,  0, 1, 'MENCRES0',        'MENCRES',       4, '', 'n', 10, 1,  2, 'N'),
    ('HALLSTYPE(\d)',       1, 0,  0, 1, 'HALLSTYPE0',      'HALLSTYPE',     1, '', 'n', 10, 1,  3, 'N'),
    ('HALLSINV(0\.[0-2])',  0, 0,  0, 1, 'HALLSINV0.b',     'HALLSINV',      1, '', 'n', 10, 1,  4, 'N'),
    ('HALLSINV(\d)',        1, 0,  0, 1, 'HALLSINV0',       'HALLSINV',      1, '', 'n', 10, 1,  5, 'N'),
    ('HALLS(0\.[0-2])',     0, 0,  0, 1, 'HALLS0.b',        'HALLS',         1, '', 'n', 10, 1,  6, 'N'),
    ('PHASEFINDMODE(\d)',   1, 0,  0, 1, 'PHASEFINDMODE0',  'PHASEFINDMODE', 1, '', 'n', 10, 1,  7, 'N'),
    ('PHASEFINDTIME(\d)',   2, 0,  0, 1, 'PHASEFINDTIME0',  'PHASEFINDTIME', 2, '', 'n', 10, 1,  8, 'N'),
    ('PHASEFINDI(\d)',      4, 0,  0, 1, 'PHASEFINDI0',     'PHASEFINDI',    8, '', 'n', 10, 1,  9, 'N'),
    ('PHASEFINDGAIN(\d)',   4, 0,  0, 1, 'PHASEFINDGAIN0',  'PHASEFINDGAIN', 8, '', 'n', 10, 1, 10, 'N'),
    ('MENCZPOS(\d)',        2, 0,  0, 1, 'MENCZPOS0',       'MENCZPOS',      2, '', 'n', 10, 1, 11, 'N'),
    ('INDEXFINDST(\d)',     1, 0,  0, 1, 'INDEXFINDST0',    'INDEXFINDST',   1, '', 'n', 10, 1, 12, 'N'),
    ('IZERO(\d)',           4, 0,  0, 1, 'IZERO0',          'IZERO',         8, '', 'n', 10, 1, 13, 'N'),
    ('ZERO(0\.\d)',         0, 0,  0, 1, 'ZERO0.b',         'ZERO',          1, '', 'n', 10, 1, 14, 'N'),
    ('MECHANGLE(\d)',       2, 0,  0, 1, 'MECHANGLE0',      'MECHANGLE',     2, '', 'n', 10, 1, 15, 'N'),
    ('PFB(\d)',             4, 0,  0, 1, 'PFB0',            'PFB',           8, '', 'n', 10, 1, 16, 'N'),
    ('PFBOFFSET(\d)',       4, 0,  0, 1, 'PFBOFFSET0',      'PFBOFFSET',     8, '', 'n', 10, 1, 17, 'N'),
    ('ENCOUTMODE(0\.\d)',   0, 0,  0, 1, 'ENCOUTMODE0.b',   'ENCOUTMODE',    1, '', 'n', 10, 1, 18, 'N'),
    ('ENCOUTRES(\d)',       3, 0,  0, 1, 'ENCOUTRES0',      'ENCOUTRES',     4, '', 'n', 10, 1, 19, 'N'),
    ('RESBW(\d)',           2, 0,  0, 1, 'RESBW0',          'RESBW',         2, '', 'n', 10, 1, 20, 'N'),
    ('MRESPOLES(\d)',       1, 0,  0, 1, 'MRESPOLES0',      'MRESPOLES',     1, '', 'n', 10, 1, 21, 'N'),
    ('RESAMPLRANGE(\d)',    1, 0,  0, 1, 'RESAMPLRANGE0',   'RESAMPLRANGE',  1, '', 'n', 10, 1, 22, 'N'),
    ('SINPARAM(\d{1,2})',   2, 0, 31, 1, 'SINPARAMn',       'SINPARAM',      2, '', 'n', 10, 1, 23, 'N'),
    ('SININITST(\d)',       1, 0,  0, 1, 'SININITST0',      'SININITST',     1, '', 'n', 10, 1, 24, 'N'),
    ('KCBEMF(\d)',          4, 0,  0, 1, 'KCBEMF0',         'KCBEMF',        8, '', 'n', 10, 1, 25, 'N'),
    ('KCFF(\d)',            4, 0,  0, 1, 'KCFF0',           'KCFF',          8, '', 'n', 10, 1, 26, 'N'),
    ('KCI(\d)',             4, 0,  0, 1, 'KCI0',            'KCI',           8, '', 'n', 10, 1, 27, 'N'),
    ('KCP(\d)',             4, 0,  0, 1, 'KCP0',            'KCP',           8, '', 'n', 10, 1, 28, 'N'),
    ('VELCONTROLMODE(\d)',  1, 0,  0, 1, 'VELCONTROLMODE0', 'VELCONTROLMODE', 1, '', 'n', 10, 1, 29, 'N'),
    ('ACC(\d)',             4, 0,  0, 1, 'ACC0',            'ACC',           8, '', 'n', 10, 1, 30, 'N'),
    ('DEC(\d)',             4, 0,  0, 1, 'DEC0',            'DEC',           8, '', 'n', 10, 1, 31, 'N'),
    ('KVI(\d)',             4, 0,  0, 1, 'KVI0',            'KVI',           8, '', 'n', 10, 1, 32, 'N'),
    ('KVP(\d)',             4, 0,  0, 1, 'KVP0',            'KVP',           8, '', 'n', 10, 1, 33, 'N'),
    ('FILTMODE(\d)',        1, 0,  0, 1, 'FILTMODE0',       'FILTMODE',      1, '', 'n', 10, 1, 34, 'N'),
    ('FILTHZ1(\d)',         2, 0,  0, 1, 'FILTHZ10',        'FILTHZ1',       2, '', 'n', 10, 1, 35, 'N'),
    ('FILTHZ2(\d)',         2, 0,  0, 1, 'FILTHZ20',        'FILTHZ2',       2, '', 'n', 10, 1, 36, 'N'),
    ('VELFILTMODE(\d)',     1, 0,  0, 1, 'VELFILTMODE0',    'VELFILTMODE',   1, '', 'n', 10, 1, 37, 'N'),
    ('KVFR(\d)',            4, 0,  0, 1, 'KVFR0',           'KVFR',          8, '', 'n', 10, 1, 38, 'N'),
    ('TF(\d)',              1, 0,  0, 1, 'TF0',             'TF',            1, '', 'n', 10, 1, 39, 'N'),
    ('BW(\d)',              2, 0,  0, 1, 'BW0',             'BW',            2, '', 'n', 10, 1, 40, 'N'),
    ('LMJR(\d)',            2, 0,  0, 1, 'LMJR0',           'LMJR',          2, '', 'n', 10, 1, 41, 'N'),
    ('VR(\d)',              2, 0,  9, 1, 'VRn',             'VR',            2, '', 'n', 10, 1, 42, 'N'),
    ('VH(\d{1,2})',         2, 0, 11, 1, 'VHn',             'VH',            2, '', 'n', 10, 1, 43, 'N'),
    ('VD(\d)',              2, 0,  7, 1, 'VDn',             'VD',            2, '', 'n', 10, 1, 44, 'N'),
    ('PCMD(\d)',            4, 0,  0, 1, 'PCMD0',           'PCMD',          8, '', 'n', 10, 1, 45, 'N'),
    ('PE(\d)',              4, 0,  0, 1, 'PE0',             'PE',            8, '', 'n', 10, 1, 46, 'N'),
    ('KPISATIN(\d)',        4, 0,  0, 1, 'KPISATIN0',       'KPISATIN',      8, '', 'n', 10, 1, 47, 'N'),
    ('KPAFRC(\d)',          4, 0,  0, 1, 'KPAFRC0',         'KPAFRC',        8, '', 'n', 10, 1, 48, 'N'),
    ('KPAFRV(\d)',          4, 0,  0, 1, 'KPAFRV0',         'KPAFRV',        8, '', 'n', 10, 1, 49, 'N'),
    ('KPVFR(\d)',           4, 0,  0, 1, 'KPVFR0',          'KPVFR',         8, '', 'n', 10, 1, 50, 'N'),
    ('KPP(\d)',             4, 0,  0, 1, 'KPP0',            'KPP',           8, '', 'n', 10, 1, 51, 'N'),
    ('KPD(\d)',             4, 0,  0, 1, 'KPD0',            'KPD',           8, '', 'n', 10, 1, 52, 'N'),
    ('KPE(\d)',             4, 0,  0, 1, 'KPE0',            'KPE',           8, '', 'n', 10, 1, 53, 'N'),
    ('KPI(\d)',             4, 0,  0, 1, 'KPI0',            'KPI',           8, '', 'n', 10, 1, 54, 'N'),
    ('KPISATOUT(\d)',       4, 0,  0, 1, 'KPISATOUT0',      'KPISATOUT',     8, '', 'n', 10, 1, 55, 'N'),
    ('KNLUSERGAIN(\d)',     4, 0,  0, 1, 'KNLUSERGAIN0',    'KNLUSERGAIN',   8, '', 'n', 10, 1, 56, 'N'),
    ('NLPEAFF(\d)',         4, 0,  0, 1, 'NLPEAFF0',        'NLPEAFF',       8, '', 'n', 10, 1, 57, 'N'),
    ('NLAFFLPFHZ(\d)',      2, 0,  0, 1, 'NLAFFLPFHZ0',     'NLAFFLPFHZ',    2, '', 'n', 10, 1, 58, 'N'),
    ('KNLI(\d)',            4, 0,  0, 1, 'KNLI0',           'KNLI',          8, '', 'n', 10, 1, 59, 'N'),
    ('KNLIV(\d)',           4, 0,  0, 1, 'KNLIV0',          'KNLIV',         8, '', 'n', 10, 1, 60, 'N'),
    ('KNLP(\d)',            4, 0,  0, 1, 'KNLP0',           'KNLP',          8, '', 'n', 10, 1, 61, 'N'),
    ('KNLD(\d)',            4, 0,  0, 1, 'KNLD0',           'KNLD',          8, '', 'n', 10, 1, 62, 'N'),
    ('NLFILTT1(\d)',        4, 0,  0, 1, 'NLFILTT10',       'NLFILTT1',      8, '', 'n', 10, 1, 63, 'N'),
    ('NLFILTDAMPING(\d)',   1, 0,  0, 1, 'NLFILTDAMPING0',  'NLFILTDAMPING', 1, '', 'n', 10, 1, 64, 'N'),
    ('NLNOTCHCENTER(\d)',   2, 0,  0, 1, 'NLNOTCHCENTER0',  'NLNOTCHCENTER', 2, '', 'n', 10, 1, 65, 'N'),
    ('NLNOTCHBW(\d)',       2, 0,  0, 1, 'NLNOTCHBW0',      'NLNOTCHBW',     2, '', 'n', 10, 1, 66, 'N'),
    ('EN',                  0, 0,  0, 1, 'EN',              'EN',            1, '', 'n', 10, 1, 67, 'N'),
    ('CLEARFAULTS',         0, 0,  0, 1, 'CLEARFAULTS',     'CLEARFAULTS',   1, '', 'n', 10, 1, 68, 'N'),
    ('INDEXFIND',           0, 0,  0, 1, 'INDEXFIND',       'INDEXFIND',     1, '', 'n', 10, 1, 69, 'N'),
    ('PHASEFIND'           , 0, 0, 0, 1, 'PHASEFIND'       , 'PHASEFIND'     , 1, '', 'n', 10, 1, 70, 'N');

INSERT INTO table_index VALUES ('MaxTune VarCom with checksum', 'pba_varcom_general', 'pba_varcom_types');
COMMIT;
