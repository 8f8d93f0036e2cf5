#pragma once

#include "Frameworks/VantryDatabase/Entities/StoredPredicate.h"

#include <optional>

// Where a predicate editor reads and writes the one predicate it edits.
class PredicateHolder {
public:
    virtual ~PredicateHolder() = default;

    // Nothing when there is no predicate.
    virtual std::optional<VantryDatabase::StoredPredicate> predicate() const = 0;
    virtual void setPredicate(const std::optional<VantryDatabase::StoredPredicate> &predicate) = 0;
};
