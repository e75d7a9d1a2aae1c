#ifndef SYSTEMTAGIDS_H
#define SYSTEMTAGIDS_H

// Ids of the panel's own tags. Projects and compiled screens store these
// numbers, so they never change.

constexpr int CURRENT_SCREEN_NAME = 20010;
constexpr int CHANGE_SCREEN = 20011;
constexpr int CURRENT_SCREEN = 20012;
constexpr int FULL_TIME = 20020;
constexpr int FULL_DATE = 20021;
constexpr int SET_YEAR = 20022;
constexpr int SET_MONTH = 20023;
constexpr int SET_DAY = 20024;
constexpr int SET_HOUR = 20025;
constexpr int SET_MINUTE = 20026;
constexpr int SET_SECOND = 20027;
constexpr int WEEKDAY = 20028;
constexpr int CURRENT_USER = 20030;
constexpr int CURRENT_USER_SECURITY_GROUP_LIST = 20031;
constexpr int CURRENT_ALARM_COUNT = 20050;
constexpr int USER_COMMAND = 20060;
constexpr int TIMESTAMP = 20070;
constexpr int SET_DATETIME = 20071;
constexpr int TIMESTAMP_UNIX = 20072;
constexpr int SD_CARD_SIZE = 20090;
constexpr int USB_MEMORYSTICK_SIZE = 20091;
constexpr int IP_ADDRESS = 20092;
constexpr int SET_CURRENT_LANGUAGE_ID = 20093;
constexpr int SET_BACKLIGHT = 20095;
constexpr int CF_CARD_ACCESSING_BIT = 20096;
constexpr int USB_ACCESSING_BIT = 20097;
constexpr int HMI_FLASH_SIZE = 20098;
constexpr int BUZZER_ENABLE_BIT = 20099;
constexpr int CURRENT_LANGUAGE_ID = 20100;
constexpr int IDLE_TIMER = 20101;
constexpr int MAC_ADDRESS = 20102;
constexpr int YEAR = 20201;
constexpr int MONTH = 20202;
constexpr int DAY = 20203;
constexpr int HOUR = 20204;
constexpr int MINUTE = 20205;
constexpr int SECOND = 20206;
constexpr int WEEK = 20207;
constexpr int CHANGE_SCREEN_TIME = 20900;
constexpr int CPU_USAGE = 20901;
constexpr int RAM_LEFT = 20902;
constexpr int BARCODE_INDEX = 20930;
// The null tag: its name "S>NULL" is also the address of a command that names no tag.
constexpr int SYSTEMTAG_NULL_ID = 20999;

#endif // SYSTEMTAGIDS_H
