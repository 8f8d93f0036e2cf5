#pragma once

#include <QString>

#include <functional>
#include <map>
#include <memory>

// The sides of a contract test, one per backend for the whole test program and started on first
// use, since starting a real backend takes seconds. Side::start(Built *) fills in what it made and
// answers why it could not start, empty when it did.
template <class Backend, class Side, class Built>
class ContractSides {
public:
    struct State {
        std::unique_ptr<Side> side;
        QString skipReason;
        Built built;
    };

    static State &side(Backend backend, const std::function<std::unique_ptr<Side>()> &make)
    {
        State &state = all()[backend];
        if (!state.side) {
            state.side = make();
            state.skipReason = state.side->start(&state.built);
        }
        return state;
    }
    // Stops every side; for the suite's tear-down.
    static void clear() { all().clear(); }

private:
    static std::map<Backend, State> &all()
    {
        static std::map<Backend, State> states;
        return states;
    }
};
