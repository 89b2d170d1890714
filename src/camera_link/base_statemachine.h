#pragma once
// A small table-driven state machine: each state is a method that runs once per step and names the
// state that runs next (0: stay). Subclasses register their states in initialiseStates.
#include <QString>

#include <atomic>
#include <functional>
#include <map>

class TBaseStatemachine {
public:
    using TStateMethod = std::function<int()>;

    // Starts with no states and the current state 0. A subclass calls initialiseStates from its own
    // constructor: a base constructor cannot reach the subclass's states.
    TBaseStatemachine() = default;
    virtual ~TBaseStatemachine() = default;
    TBaseStatemachine(const TBaseStatemachine&) = delete;
    TBaseStatemachine& operator=(const TBaseStatemachine&) = delete;

    int currentState() const { return fCurrentState.load(); }
    void setCurrentState(int state) { fCurrentState.store(state); }

    // Registers a state. A second registration of the same id raises EVantorError
    // "<class>.addState - Add failed, duplicate state <id>".
    void addState(int id, TStateMethod method);
    // Runs the current state once; a result other than 0 becomes the current state. An unregistered
    // current state raises EVantorError "<class>.process failed - Unknown state <id>".
    void process();

protected:
    virtual void initialiseStates() = 0;
    // The class name the error texts carry.
    virtual QString ClassName() const { return QStringLiteral("TBaseStatemachine"); }

private:
    std::atomic<int> fCurrentState { 0 };
    std::map<int, TStateMethod> fStateList;
};
