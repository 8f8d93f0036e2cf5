#pragma once

#include "Platform/AppleEvents/FourCharCode.h"

// The codes of the event model that the bridge itself speaks: the standard events, descriptor
// types, the keys inside object specifiers and the enumerations of their key data. Codes of one
// application's terminology live with the code that talks to that application.
namespace Platform::AE {

// Events.
inline constexpr FourCharCode coreSuite{"core"};
inline constexpr FourCharCode getData{"getd"};
inline constexpr FourCharCode setData{"setd"};
inline constexpr FourCharCode deleteEvent{"delo"};
inline constexpr FourCharCode anyEvent{"****"}; // class or ID: every event, for the permission check
// The opt-in get-paths event that tracked applications answer themselves.
inline constexpr FourCharCode trackingSuite{"Vnty"};
inline constexpr FourCharCode getPaths{"Gpat"};

// Parameter keys.
inline constexpr FourCharCode keyDirectObject{"----"};

// Descriptor types.
inline constexpr FourCharCode typeNull{"null"};
inline constexpr FourCharCode typeText{"utxt"};
inline constexpr FourCharCode typeInteger{"long"};
inline constexpr FourCharCode typeInteger64{"comp"};
inline constexpr FourCharCode typeReal{"doub"};
inline constexpr FourCharCode typeBoolean{"bool"};
inline constexpr FourCharCode typeList{"list"};
inline constexpr FourCharCode typeRecord{"reco"};
inline constexpr FourCharCode typeEnumerated{"enum"};
inline constexpr FourCharCode typeType{"type"};
inline constexpr FourCharCode typeObjectSpecifier{"obj "};
inline constexpr FourCharCode typeFileURL{"furl"};
inline constexpr FourCharCode typeAlias{"alis"};
inline constexpr FourCharCode typeData{"tdta"};
inline constexpr FourCharCode typeInsertionLocation{"insl"};
inline constexpr FourCharCode typeComparison{"cmpd"};
inline constexpr FourCharCode typeLogical{"logi"};
inline constexpr FourCharCode typeRange{"rang"};
inline constexpr FourCharCode typeAbsoluteOrdinal{"abso"};
inline constexpr FourCharCode typeCurrentContainer{"ccnt"};
inline constexpr FourCharCode typeObjectBeingExamined{"exmn"};
inline constexpr FourCharCode typeBundleIdentifier{"bund"};
inline constexpr FourCharCode typeProcessIdentifier{"kpid"};

// Classes.
inline constexpr FourCharCode classProperty{"prop"};
inline constexpr FourCharCode classAnyObject{"cobj"};
inline constexpr FourCharCode missingValue{"msng"};

// Keys of an object specifier, an insertion location, a comparison, a logical test and a range.
inline constexpr FourCharCode keyDesiredClass{"want"};
inline constexpr FourCharCode keyKeyForm{"form"};
inline constexpr FourCharCode keyKeyData{"seld"};
inline constexpr FourCharCode keyContainer{"from"};
inline constexpr FourCharCode keyObject{"kobj"};
inline constexpr FourCharCode keyPosition{"kpos"};
inline constexpr FourCharCode keyComparisonOperator{"relo"};
inline constexpr FourCharCode keyObject1{"obj1"};
inline constexpr FourCharCode keyObject2{"obj2"};
inline constexpr FourCharCode keyLogicalOperator{"logc"};
inline constexpr FourCharCode keyLogicalTerms{"term"};
inline constexpr FourCharCode keyRangeStart{"star"};
inline constexpr FourCharCode keyRangeStop{"stop"};

// Key forms.
inline constexpr FourCharCode formProperty{"prop"};
inline constexpr FourCharCode formIndex{"indx"};
inline constexpr FourCharCode formName{"name"};
inline constexpr FourCharCode formUniqueID{"ID  "};
inline constexpr FourCharCode formTest{"test"};
inline constexpr FourCharCode formRange{"rang"};
inline constexpr FourCharCode formRelativePosition{"rele"};

// Absolute ordinals (key data of the index form) and relative positions.
inline constexpr FourCharCode ordinalFirst{"firs"};
inline constexpr FourCharCode ordinalMiddle{"midd"};
inline constexpr FourCharCode ordinalLast{"last"};
inline constexpr FourCharCode ordinalAny{"any "};
inline constexpr FourCharCode ordinalAll{"all "};
inline constexpr FourCharCode positionPrevious{"prev"};
inline constexpr FourCharCode positionNext{"next"};

// Insertion positions.
inline constexpr FourCharCode insertBeginning{"bgng"};
inline constexpr FourCharCode insertEnd{"end "};
inline constexpr FourCharCode insertBefore{"befo"};
inline constexpr FourCharCode insertAfter{"aftr"};

// Comparison and logical operators of test clauses.
inline constexpr FourCharCode compareGreaterThan{">   "};
inline constexpr FourCharCode compareGreaterOrEquals{">=  "};
inline constexpr FourCharCode compareEquals{"=   "};
inline constexpr FourCharCode compareLessThan{"<   "};
inline constexpr FourCharCode compareLessOrEquals{"<=  "};
inline constexpr FourCharCode compareBeginsWith{"bgwt"};
inline constexpr FourCharCode compareEndsWith{"ends"};
inline constexpr FourCharCode compareContains{"cont"};
inline constexpr FourCharCode logicalAnd{"AND "};
inline constexpr FourCharCode logicalOr{"OR  "};
inline constexpr FourCharCode logicalNot{"NOT "};

} // namespace Platform::AE
