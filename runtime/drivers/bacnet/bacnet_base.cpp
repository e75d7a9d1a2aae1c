#include "bacnet_base.h"

#include "bacnet_value.h"

#include <iterator>

namespace BACnet {

namespace {

struct ObjectTypeName
{
    unsigned short type;
    const char *name;
};

// In the order texts are matched: the types, then the markers.
const ObjectTypeName objectTypeNames[] = {
    {0, "OBJECT_ANALOG_INPUT"},
    {1, "OBJECT_ANALOG_OUTPUT"},
    {2, "OBJECT_ANALOG_VALUE"},
    {3, "OBJECT_BINARY_INPUT"},
    {4, "OBJECT_BINARY_OUTPUT"},
    {5, "OBJECT_BINARY_VALUE"},
    {6, "OBJECT_CALENDAR"},
    {7, "OBJECT_COMMAND"},
    {8, "OBJECT_DEVICE"},
    {9, "OBJECT_EVENT_ENROLLMENT"},
    {10, "OBJECT_FILE"},
    {11, "OBJECT_GROUP"},
    {12, "OBJECT_LOOP"},
    {13, "OBJECT_MULTI_STATE_INPUT"},
    {14, "OBJECT_MULTI_STATE_OUTPUT"},
    {15, "OBJECT_NOTIFICATION_CLASS"},
    {16, "OBJECT_PROGRAM"},
    {17, "OBJECT_SCHEDULE"},
    {18, "OBJECT_AVERAGING"},
    {19, "OBJECT_MULTI_STATE_VALUE"},
    {20, "OBJECT_TRENDLOG"},
    {21, "OBJECT_LIFE_SAFETY_POINT"},
    {22, "OBJECT_LIFE_SAFETY_ZONE"},
    {23, "OBJECT_ACCUMULATOR"},
    {24, "OBJECT_PULSE_CONVERTER"},
    {25, "OBJECT_EVENT_LOG"},
    {26, "OBJECT_GLOBAL_GROUP"},
    {27, "OBJECT_TREND_LOG_MULTIPLE"},
    {28, "OBJECT_LOAD_CONTROL"},
    {29, "OBJECT_STRUCTURED_VIEW"},
    {30, "OBJECT_ACCESS_DOOR"},
    {32, "OBJECT_ACCESS_CREDENTIAL"},
    {33, "OBJECT_ACCESS_POINT"},
    {34, "OBJECT_ACCESS_RIGHTS"},
    {35, "OBJECT_ACCESS_USER"},
    {36, "OBJECT_ACCESS_ZONE"},
    {37, "OBJECT_CREDENTIAL_DATA_INPUT"},
    {38, "OBJECT_NETWORK_SECURITY"},
    {39, "OBJECT_BITSTRING_VALUE"},
    {40, "OBJECT_CHARACTERSTRING_VALUE"},
    {41, "OBJECT_DATE_PATTERN_VALUE"},
    {42, "OBJECT_DATE_VALUE"},
    {43, "OBJECT_DATETIME_PATTERN_VALUE"},
    {44, "OBJECT_DATETIME_VALUE"},
    {45, "OBJECT_INTEGER_VALUE"},
    {46, "OBJECT_LARGE_ANALOG_VALUE"},
    {47, "OBJECT_OCTETSTRING_VALUE"},
    {48, "OBJECT_POSITIVE_INTEGER_VALUE"},
    {49, "OBJECT_TIME_PATTERN_VALUE"},
    {50, "OBJECT_TIME_VALUE"},
    {51, "OBJECT_NOTIFICATION_FORWARDER"},
    {52, "OBJECT_ALERT_ENROLLMENT"},
    {53, "OBJECT_CHANNEL"},
    {54, "OBJECT_LIGHTING_OUTPUT"},
    {128, "OBJECT_PROPRIETARY_MIN"},
    {1023, "OBJECT_PROPRIETARY_MAX"},
    {1024, "MAX_BACNET_OBJECT_TYPE"},
    {55, "MAX_ASHRAE_OBJECT_TYPE"},
};

// Indexed by property identifier; the identifiers without a name are null.
const char *const propertyNames[] = {
    "PROP_ACKED_TRANSITIONS",
    "PROP_ACK_REQUIRED",
    "PROP_ACTION",
    "PROP_ACTION_TEXT",
    "PROP_ACTIVE_TEXT",
    "PROP_ACTIVE_VT_SESSIONS",
    "PROP_ALARM_VALUE",
    "PROP_ALARM_VALUES",
    "PROP_ALL",
    "PROP_ALL_WRITES_SUCCESSFUL",
    "PROP_APDU_SEGMENT_TIMEOUT",
    "PROP_APDU_TIMEOUT",
    "PROP_APPLICATION_SOFTWARE_VERSION",
    "PROP_ARCHIVE",
    "PROP_BIAS",
    "PROP_CHANGE_OF_STATE_COUNT",
    "PROP_CHANGE_OF_STATE_TIME",
    "PROP_NOTIFICATION_CLASS",
    "PROP_BLANK_1",
    "PROP_CONTROLLED_VARIABLE_REFERENCE",
    "PROP_CONTROLLED_VARIABLE_UNITS",
    "PROP_CONTROLLED_VARIABLE_VALUE",
    "PROP_COV_INCREMENT",
    "PROP_DATE_LIST",
    "PROP_DAYLIGHT_SAVINGS_STATUS",
    "PROP_DEADBAND",
    "PROP_DERIVATIVE_CONSTANT",
    "PROP_DERIVATIVE_CONSTANT_UNITS",
    "PROP_DESCRIPTION",
    "PROP_DESCRIPTION_OF_HALT",
    "PROP_DEVICE_ADDRESS_BINDING",
    "PROP_DEVICE_TYPE",
    "PROP_EFFECTIVE_PERIOD",
    "PROP_ELAPSED_ACTIVE_TIME",
    "PROP_ERROR_LIMIT",
    "PROP_EVENT_ENABLE",
    "PROP_EVENT_STATE",
    "PROP_EVENT_TYPE",
    "PROP_EXCEPTION_SCHEDULE",
    "PROP_FAULT_VALUES",
    "PROP_FEEDBACK_VALUE",
    "PROP_FILE_ACCESS_METHOD",
    "PROP_FILE_SIZE",
    "PROP_FILE_TYPE",
    "PROP_FIRMWARE_REVISION",
    "PROP_HIGH_LIMIT",
    "PROP_INACTIVE_TEXT",
    "PROP_IN_PROCESS",
    "PROP_INSTANCE_OF",
    "PROP_INTEGRAL_CONSTANT",
    "PROP_INTEGRAL_CONSTANT_UNITS",
    "PROP_ISSUE_CONFIRMED_NOTIFICATIONS",
    "PROP_LIMIT_ENABLE",
    "PROP_LIST_OF_GROUP_MEMBERS",
    "PROP_LIST_OF_OBJECT_PROPERTY_REFERENCES",
    "PROP_LIST_OF_SESSION_KEYS",
    "PROP_LOCAL_DATE",
    "PROP_LOCAL_TIME",
    "PROP_LOCATION",
    "PROP_LOW_LIMIT",
    "PROP_MANIPULATED_VARIABLE_REFERENCE",
    "PROP_MAXIMUM_OUTPUT",
    "PROP_MAX_APDU_LENGTH_ACCEPTED",
    "PROP_MAX_INFO_FRAMES",
    "PROP_MAX_MASTER",
    "PROP_MAX_PRES_VALUE",
    "PROP_MINIMUM_OFF_TIME",
    "PROP_MINIMUM_ON_TIME",
    "PROP_MINIMUM_OUTPUT",
    "PROP_MIN_PRES_VALUE",
    "PROP_MODEL_NAME",
    "PROP_MODIFICATION_DATE",
    "PROP_NOTIFY_TYPE",
    "PROP_NUMBER_OF_APDU_RETRIES",
    "PROP_NUMBER_OF_STATES",
    "PROP_OBJECT_IDENTIFIER",
    "PROP_OBJECT_LIST",
    "PROP_OBJECT_NAME",
    "PROP_OBJECT_PROPERTY_REFERENCE",
    "PROP_OBJECT_TYPE",
    "PROP_OPTIONAL",
    "PROP_OUT_OF_SERVICE",
    "PROP_OUTPUT_UNITS",
    "PROP_EVENT_PARAMETERS",
    "PROP_POLARITY",
    "PROP_PRESENT_VALUE",
    "PROP_PRIORITY",
    "PROP_PRIORITY_ARRAY",
    "PROP_PRIORITY_FOR_WRITING",
    "PROP_PROCESS_IDENTIFIER",
    "PROP_PROGRAM_CHANGE",
    "PROP_PROGRAM_LOCATION",
    "PROP_PROGRAM_STATE",
    "PROP_PROPORTIONAL_CONSTANT",
    "PROP_PROPORTIONAL_CONSTANT_UNITS",
    "PROP_PROTOCOL_CONFORMANCE_CLASS",
    "PROP_PROTOCOL_OBJECT_TYPES_SUPPORTED",
    "PROP_PROTOCOL_SERVICES_SUPPORTED",
    "PROP_PROTOCOL_VERSION",
    "PROP_READ_ONLY",
    "PROP_REASON_FOR_HALT",
    "PROP_RECIPIENT",
    "PROP_RECIPIENT_LIST",
    "PROP_RELIABILITY",
    "PROP_RELINQUISH_DEFAULT",
    "PROP_REQUIRED",
    "PROP_RESOLUTION",
    "PROP_SEGMENTATION_SUPPORTED",
    "PROP_SETPOINT",
    "PROP_SETPOINT_REFERENCE",
    "PROP_STATE_TEXT",
    "PROP_STATUS_FLAGS",
    "PROP_SYSTEM_STATUS",
    "PROP_TIME_DELAY",
    "PROP_TIME_OF_ACTIVE_TIME_RESET",
    "PROP_TIME_OF_STATE_COUNT_RESET",
    "PROP_TIME_SYNCHRONIZATION_RECIPIENTS",
    "PROP_UNITS",
    "PROP_UPDATE_INTERVAL",
    "PROP_UTC_OFFSET",
    "PROP_VENDOR_IDENTIFIER",
    "PROP_VENDOR_NAME",
    "PROP_VT_CLASSES_SUPPORTED",
    "PROP_WEEKLY_SCHEDULE",
    "PROP_ATTEMPTED_SAMPLES",
    "PROP_AVERAGE_VALUE",
    "PROP_BUFFER_SIZE",
    "PROP_CLIENT_COV_INCREMENT",
    "PROP_COV_RESUBSCRIPTION_INTERVAL",
    "PROP_CURRENT_NOTIFY_TIME",
    "PROP_EVENT_TIME_STAMPS",
    "PROP_LOG_BUFFER",
    "PROP_LOG_DEVICE_OBJECT_PROPERTY",
    "PROP_ENABLE",
    "PROP_LOG_INTERVAL",
    "PROP_MAXIMUM_VALUE",
    "PROP_MINIMUM_VALUE",
    "PROP_NOTIFICATION_THRESHOLD",
    "PROP_PREVIOUS_NOTIFY_TIME",
    "PROP_PROTOCOL_REVISION",
    "PROP_RECORDS_SINCE_NOTIFICATION",
    "PROP_RECORD_COUNT",
    "PROP_START_TIME",
    "PROP_STOP_TIME",
    "PROP_STOP_WHEN_FULL",
    "PROP_TOTAL_RECORD_COUNT",
    "PROP_VALID_SAMPLES",
    "PROP_WINDOW_INTERVAL",
    "PROP_WINDOW_SAMPLES",
    "PROP_MAXIMUM_VALUE_TIMESTAMP",
    "PROP_MINIMUM_VALUE_TIMESTAMP",
    "PROP_VARIANCE_VALUE",
    "PROP_ACTIVE_COV_SUBSCRIPTIONS",
    "PROP_BACKUP_FAILURE_TIMEOUT",
    "PROP_CONFIGURATION_FILES",
    "PROP_DATABASE_REVISION",
    "PROP_DIRECT_READING",
    "PROP_LAST_RESTORE_TIME",
    "PROP_MAINTENANCE_REQUIRED",
    "PROP_MEMBER_OF",
    "PROP_MODE",
    "PROP_OPERATION_EXPECTED",
    "PROP_SETTING",
    "PROP_SILENCED",
    "PROP_TRACKING_VALUE",
    "PROP_ZONE_MEMBERS",
    "PROP_LIFE_SAFETY_ALARM_VALUES",
    "PROP_MAX_SEGMENTS_ACCEPTED",
    "PROP_PROFILE_NAME",
    "PROP_AUTO_SLAVE_DISCOVERY",
    "PROP_MANUAL_SLAVE_ADDRESS_BINDING",
    "PROP_SLAVE_ADDRESS_BINDING",
    "PROP_SLAVE_PROXY_ENABLE",
    "PROP_LAST_NOTIFY_RECORD",
    "PROP_SCHEDULE_DEFAULT",
    "PROP_ACCEPTED_MODES",
    "PROP_ADJUST_VALUE",
    "PROP_COUNT",
    "PROP_COUNT_BEFORE_CHANGE",
    "PROP_COUNT_CHANGE_TIME",
    "PROP_COV_PERIOD",
    "PROP_INPUT_REFERENCE",
    "PROP_LIMIT_MONITORING_INTERVAL",
    "PROP_LOGGING_OBJECT",
    "PROP_LOGGING_RECORD",
    "PROP_PRESCALE",
    "PROP_PULSE_RATE",
    "PROP_SCALE",
    "PROP_SCALE_FACTOR",
    "PROP_UPDATE_TIME",
    "PROP_VALUE_BEFORE_CHANGE",
    "PROP_VALUE_SET",
    "PROP_VALUE_CHANGE_TIME",
    "PROP_ALIGN_INTERVALS",
    nullptr,
    "PROP_INTERVAL_OFFSET",
    "PROP_LAST_RESTART_REASON",
    "PROP_LOGGING_TYPE",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "PROP_RESTART_NOTIFICATION_RECIPIENTS",
    "PROP_TIME_OF_DEVICE_RESTART",
    "PROP_TIME_SYNCHRONIZATION_INTERVAL",
    "PROP_TRIGGER",
    "PROP_UTC_TIME_SYNCHRONIZATION_RECIPIENTS",
    "PROP_NODE_SUBTYPE",
    "PROP_NODE_TYPE",
    "PROP_STRUCTURED_OBJECT_LIST",
    "PROP_SUBORDINATE_ANNOTATIONS",
    "PROP_SUBORDINATE_LIST",
    "PROP_ACTUAL_SHED_LEVEL",
    "PROP_DUTY_WINDOW",
    "PROP_EXPECTED_SHED_LEVEL",
    "PROP_FULL_DUTY_BASELINE",
    nullptr,
    nullptr,
    "PROP_REQUESTED_SHED_LEVEL",
    "PROP_SHED_DURATION",
    "PROP_SHED_LEVEL_DESCRIPTIONS",
    "PROP_SHED_LEVELS",
    "PROP_STATE_DESCRIPTION",
    nullptr,
    nullptr,
    nullptr,
    "PROP_DOOR_ALARM_STATE",
    "PROP_DOOR_EXTENDED_PULSE_TIME",
    "PROP_DOOR_MEMBERS",
    "PROP_DOOR_OPEN_TOO_LONG_TIME",
    "PROP_DOOR_PULSE_TIME",
    "PROP_DOOR_STATUS",
    "PROP_DOOR_UNLOCK_DELAY_TIME",
    "PROP_LOCK_STATUS",
    "PROP_MASKED_ALARM_VALUES",
    "PROP_SECURED_STATUS",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "PROP_ABSENTEE_LIMIT",
    "PROP_ACCESS_ALARM_EVENTS",
    "PROP_ACCESS_DOORS",
    "PROP_ACCESS_EVENT",
    "PROP_ACCESS_EVENT_AUTHENTICATION_FACTOR",
    "PROP_ACCESS_EVENT_CREDENTIAL",
    "PROP_ACCESS_EVENT_TIME",
    "PROP_ACCESS_TRANSACTION_EVENTS",
    "PROP_ACCOMPANIMENT",
    "PROP_ACCOMPANIMENT_TIME",
    "PROP_ACTIVATION_TIME",
    "PROP_ACTIVE_AUTHENTICATION_POLICY",
    "PROP_ASSIGNED_ACCESS_RIGHTS",
    "PROP_AUTHENTICATION_FACTORS",
    "PROP_AUTHENTICATION_POLICY_LIST",
    "PROP_AUTHENTICATION_POLICY_NAMES",
    "PROP_AUTHORIZATION_STATUS",
    "PROP_AUTHORIZATION_MODE",
    "PROP_BELONGS_TO",
    "PROP_CREDENTIAL_DISABLE",
    "PROP_CREDENTIAL_STATUS",
    "PROP_CREDENTIALS",
    "PROP_CREDENTIALS_IN_ZONE",
    "PROP_DAYS_REMAINING",
    "PROP_ENTRY_POINTS",
    "PROP_EXIT_POINTS",
    "PROP_EXPIRY_TIME",
    "PROP_EXTENDED_TIME_ENABLE",
    "PROP_FAILED_ATTEMPT_EVENTS",
    "PROP_FAILED_ATTEMPTS",
    "PROP_FAILED_ATTEMPTS_TIME",
    "PROP_LAST_ACCESS_EVENT",
    "PROP_LAST_ACCESS_POINT",
    "PROP_LAST_CREDENTIAL_ADDED",
    "PROP_LAST_CREDENTIAL_ADDED_TIME",
    "PROP_LAST_CREDENTIAL_REMOVED",
    "PROP_LAST_CREDENTIAL_REMOVED_TIME",
    "PROP_LAST_USE_TIME",
    "PROP_LOCKOUT",
    "PROP_LOCKOUT_RELINQUISH_TIME",
    "PROP_MASTER_EXEMPTION",
    "PROP_MAX_FAILED_ATTEMPTS",
    "PROP_MEMBERS",
    "PROP_MUSTER_POINT",
    "PROP_NEGATIVE_ACCESS_RULES",
    "PROP_NUMBER_OF_AUTHENTICATION_POLICIES",
    "PROP_OCCUPANCY_COUNT",
    "PROP_OCCUPANCY_COUNT_ADJUST",
    "PROP_OCCUPANCY_COUNT_ENABLE",
    "PROP_OCCUPANCY_EXEMPTION",
    "PROP_OCCUPANCY_LOWER_LIMIT",
    "PROP_OCCUPANCY_LOWER_LIMIT_ENFORCED",
    "PROP_OCCUPANCY_STATE",
    "PROP_OCCUPANCY_UPPER_LIMIT",
    "PROP_OCCUPANCY_UPPER_LIMIT_ENFORCED",
    "PROP_PASSBACK_EXEMPTION",
    "PROP_PASSBACK_MODE",
    "PROP_PASSBACK_TIMEOUT",
    "PROP_POSITIVE_ACCESS_RULES",
    "PROP_REASON_FOR_DISABLE",
    "PROP_SUPPORTED_FORMATS",
    "PROP_SUPPORTED_FORMAT_CLASSES",
    "PROP_THREAT_AUTHORITY",
    "PROP_THREAT_LEVEL",
    "PROP_TRACE_FLAG",
    "PROP_TRANSACTION_NOTIFICATION_CLASS",
    "PROP_USER_EXTERNAL_IDENTIFIER",
    "PROP_USER_INFORMATION_REFERENCE",
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    "PROP_USER_NAME",
    "PROP_USER_TYPE",
    "PROP_USES_REMAINING",
    "PROP_ZONE_FROM",
    "PROP_ZONE_TO",
    "PROP_ACCESS_EVENT_TAG",
    "PROP_GLOBAL_IDENTIFIER",
    nullptr,
    nullptr,
    "PROP_VERIFICATION_TIME",
    "PROP_BASE_DEVICE_SECURITY_POLICY",
    "PROP_DISTRIBUTION_KEY_REVISION",
    "PROP_DO_NOT_HIDE",
    "PROP_KEY_SETS",
    "PROP_LAST_KEY_SERVER",
    "PROP_NETWORK_ACCESS_SECURITY_POLICIES",
    "PROP_PACKET_REORDER_TIME",
    "PROP_SECURITY_PDU_TIMEOUT",
    "PROP_SECURITY_TIME_WINDOW",
    "PROP_SUPPORTED_SECURITY_ALGORITHM",
    "PROP_UPDATE_KEY_SET_TIMEOUT",
    "PROP_BACKUP_AND_RESTORE_STATE",
    "PROP_BACKUP_PREPARATION_TIME",
    "PROP_RESTORE_COMPLETION_TIME",
    "PROP_RESTORE_PREPARATION_TIME",
    "PROP_BIT_MASK",
    "PROP_BIT_TEXT",
    "PROP_IS_UTC",
    "PROP_GROUP_MEMBERS",
    "PROP_GROUP_MEMBER_NAMES",
    "PROP_MEMBER_STATUS_FLAGS",
    "PROP_REQUESTED_UPDATE_INTERVAL",
    "PROP_COVU_PERIOD",
    "PROP_COVU_RECIPIENTS",
    "PROP_EVENT_MESSAGE_TEXTS",
    "PROP_EVENT_MESSAGE_TEXTS_CONFIG",
    "PROP_EVENT_DETECTION_ENABLE",
    "PROP_EVENT_ALGORITHM_INHIBIT",
    "PROP_EVENT_ALGORITHM_INHIBIT_REF",
    "PROP_TIME_DELAY_NORMAL",
    "PROP_RELIABILITY_EVALUATION_INHIBIT",
    "PROP_FAULT_PARAMETERS",
    "PROP_FAULT_TYPE",
    "PROP_LOCAL_FORWARDING_ONLY",
    "PROP_PROCESS_IDENTIFIER_FILTER",
    "PROP_SUBSCRIBED_RECIPIENTS",
    "PROP_PORT_FILTER",
    "PROP_AUTHORIZATION_EXEMPTIONS",
    "PROP_ALLOW_GROUP_DELAY_INHIBIT",
    "PROP_CHANNEL_NUMBER",
    "PROP_CONTROL_GROUPS",
    "PROP_EXECUTION_DELAY",
    "PROP_LAST_PRIORITY",
    "PROP_WRITE_STATUS",
    "PROP_PROPERTY_LIST",
    "PROP_SERIAL_NUMBER",
    "PROP_BLINK_WARN_ENABLE",
    "PROP_DEFAULT_FADE_TIME",
    "PROP_DEFAULT_RAMP_RATE",
    "PROP_DEFAULT_STEP_INCREMENT",
    "PROP_EGRESS_TIME",
    "PROP_IN_PROGRESS",
    "PROP_INSTANTANEOUS_POWER",
    "PROP_LIGHTING_COMMAND",
    "PROP_LIGHTING_COMMAND_DEFAULT_PRIORITY",
    "PROP_MAX_ACTUAL_VALUE",
    "PROP_MIN_ACTUAL_VALUE",
    "PROP_POWER",
    "PROP_TRANSITION",
    "PROP_EGRESS_ACTIVE",
};

} // namespace

QString BacnetObjectTypesToString(unsigned short type)
{
    for (const ObjectTypeName &entry : objectTypeNames) {
        if (entry.type == type)
            return QLatin1String(entry.name);
    }
    return QString::number(type);
}

unsigned short BacnetObjectTypesParse(const QString &text)
{
    for (const ObjectTypeName &entry : objectTypeNames) {
        if (text == QLatin1String(entry.name))
            return entry.type;
    }
    return OBJECT_TYPE_UNKNOWN;
}

QString BacnetPropertyIdsToString(unsigned int propertyId)
{
    if (propertyId < std::size(propertyNames) && propertyNames[propertyId])
        return QLatin1String(propertyNames[propertyId]);
    if (propertyId == MAX_BACNET_PROPERTY_ID)
        return QStringLiteral("MAX_BACNET_PROPERTY_ID");
    return QString::number(propertyId);
}

BacnetObjectId::BacnetObjectId(unsigned short type, unsigned int instance) : type(type), instance(instance) {}

BacnetObjectId BacnetObjectId::Parse(const QString &text)
{
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return {};
    const unsigned short parsedType = BacnetObjectTypesParse(text.left(colon));
    const unsigned int parsedInstance = text.mid(colon + 1).toUInt();
    return {parsedType == OBJECT_TYPE_UNKNOWN ? static_cast<unsigned short>(0) : parsedType, parsedInstance};
}

QString BacnetObjectId::ToString() const
{
    return BacnetObjectTypesToString(type) + QLatin1Char(':') + QString::number(instance);
}

bool BacnetObjectId::Equals(const BACnetObject *other) const
{
    if (other == this)
        return true;
    const auto *id = dynamic_cast<const BacnetObjectId *>(other);
    return id && id->type == type && id->instance == instance;
}

BacnetPropertyReference::BacnetPropertyReference(unsigned int propertyId, unsigned int arrayIndex)
    : propertyId(propertyId), arrayIndex(arrayIndex)
{
}

QString BacnetPropertyReference::ToString() const
{
    return BacnetPropertyIdsToString(propertyId);
}

bool BacnetPropertyReference::Equals(const BACnetObject *other) const
{
    if (other == this)
        return true;
    const auto *reference = dynamic_cast<const BacnetPropertyReference *>(other);
    return reference && reference->propertyId == propertyId && reference->arrayIndex == arrayIndex;
}

BacnetPropertyValue::BacnetPropertyValue(unsigned int propertyId, unsigned int arrayIndex)
    : property(propertyId, arrayIndex)
{
}

QString BacnetPropertyValue::ToString() const
{
    return property.ToString();
}

BacnetReadAccessSpecification::BacnetReadAccessSpecification(QSharedPointer<BacnetObjectId> objectId,
                                                             QList<BacnetPropertyReference> properties)
    : objectId(std::move(objectId)), properties(std::move(properties))
{
}

QString BacnetReadAccessSpecification::ToString() const
{
    QString text = objectId ? objectId->ToString() : QString();
    for (const BacnetPropertyReference &reference : properties)
        text += QLatin1Char(':') + reference.ToString();
    return text;
}

BacnetReadAccessResult::BacnetReadAccessResult() : objectId(QSharedPointer<BacnetObjectId>::create()) {}

BacnetReadAccessResult::BacnetReadAccessResult(QSharedPointer<BacnetObjectId> objectId,
                                               QList<BacnetPropertyValue> values)
    : objectId(std::move(objectId)), values(std::move(values))
{
}

void BacnetBitString::SetBit(unsigned char bit, bool on)
{
    if (bit >= MaxBits)
        return;
    const unsigned char mask = static_cast<unsigned char>(1u << (bit % 8));
    if (on)
        value[bit / 8] |= mask;
    else
        value[bit / 8] &= static_cast<unsigned char>(~mask);
    if (bitsUsed < bit + 1)
        bitsUsed = static_cast<unsigned char>(bit + 1);
}

unsigned int BacnetBitString::ConvertToInt() const
{
    return static_cast<unsigned int>(value[0]) | static_cast<unsigned int>(value[1]) << 8
        | static_cast<unsigned int>(value[2]) << 16 | static_cast<unsigned int>(value[3]) << 24;
}

BacnetAddress::BacnetAddress(unsigned char type, unsigned short network) : type(type), net(network) {}

BacnetAddress::BacnetAddress(unsigned char type, unsigned short network, const std::vector<unsigned char> &octets)
    : type(type), net(network), adr(octets)
{
}

QString BacnetAddress::ToString() const
{
    switch (type) {
    case MSTP:
        return adr.empty() ? QStringLiteral("-1") : QString::number(adr[0]);
    case IP:
        if (adr.size() < 6)
            return QStringLiteral("0.0.0.0");
        return QStringLiteral("%1.%2.%3.%4:%5")
            .arg(adr[0])
            .arg(adr[1])
            .arg(adr[2])
            .arg(adr[3])
            .arg(adr[4] * 256 + adr[5]);
    case Other:
        return QStringLiteral("x");
    default:
        return QStringLiteral("WTF");
    }
}

bool BacnetAddress::Equals(const BACnetObject *other) const
{
    const auto *address = dynamic_cast<const BacnetAddress *>(other);
    return address && address->adr == adr;
}

} // namespace BACnet
