/*
 * Fixes the byte layout of records that LampStateRecords copies to and from the stream as raw
 * memory. Field order, sizes and gaps are therefore the stored format, and the static_asserts stop
 * the build when a change moves them.
 */
#ifndef LAMPRECORDS_H
#define LAMPRECORDS_H

#include "armbool.h"
#include "armrecords.h"
#include "kcontrolmultistatebaseobject.h"

#include <cstddef>

// The compiled records of the lamp and the multi-state button: a head, then
// one record per state in state order.

struct armKLampHead
{
    int tag = -1;
    int mappingType = 0;  // KMultiStateControlEnums::StateMappingType
    int statesUsed = 0;
    armKColorThemeMultiStateObjectBase_P theme;
    armKControlMultiStateBaseObject base;
};
// Three ints take 12 bytes, the theme 12 and the base 48: 72 in all.
static_assert(sizeof(armKLampHead) == 72, "lamp head size");
static_assert(offsetof(armKLampHead, theme) == 12 && offsetof(armKLampHead, base) == 24, "lamp head layout");

struct armKLampState
{
    int mappingValue = 0;
    armI18nString text;
    int iconX = 0;
    int iconY = 0;
    // -1 means no icon; KLampStates loads only ids from 0 up.
    int icon = -1;  // pool icon
    armKTMData style;
};
// 4 for the mapping value, 516 for the text, 12 for the three icon ints and 60 for the style.
static_assert(sizeof(armKLampState) == 592, "lamp state size");
static_assert(offsetof(armKLampState, iconX) == 520 && offsetof(armKLampState, style) == 532, "lamp state layout");

struct armKMultiStateButtonHead
{
    int writeTag = -1;
    int mappingType = 0;
    int statesUsed = 0;
    // The unused fields hold later offsets in place and are written as 0.
    int unused = 0;
    int delayActionTime = 0;
    int confirmActionTime = 0;
    armBool useActionConfirm = false;
    // Fills the gap after the one-byte flag at offset 24, so changeStateType lands on 28 and the
    // bytes written are zeros.
    char padding[3] = {0, 0, 0};
    int changeStateType = 0;
    armKColorThemeMultiStateObjectBase_P theme;
    armKControlMultiStateBaseObject base;
};
static_assert(sizeof(armKMultiStateButtonHead) == 92, "multi-state button head size");
static_assert(offsetof(armKMultiStateButtonHead, changeStateType) == 28
                  && offsetof(armKMultiStateButtonHead, theme) == 32 && offsetof(armKMultiStateButtonHead, base) == 44,
              "multi-state button head layout");

// Carries three unused ints more than armKLampState, hence 592 + 12 = 604 bytes.
struct armKMultiStateButtonState
{
    int mappingValue = 0;
    armI18nString text;
    int unused1 = 0;
    int unused2 = 0;
    int iconX = 0;
    int iconY = 0;
    int unused3 = 0;
    int icon = -1;
    armKTMData style;
};
static_assert(sizeof(armKMultiStateButtonState) == 604, "multi-state button state size");
static_assert(offsetof(armKMultiStateButtonState, iconX) == 528 && offsetof(armKMultiStateButtonState, icon) == 540
                  && offsetof(armKMultiStateButtonState, style) == 544,
              "multi-state button state layout");

#endif // LAMPRECORDS_H
