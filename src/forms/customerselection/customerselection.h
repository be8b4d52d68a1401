#pragma once
// How a representative (user kinds 1 and 2) picks the customer account he
// acts for at login. The customer selection window plugs in here; until
// then KeepCustomerSelection leaves the record as the server sent it.

namespace ravel {

class ServiceConnection;
class TSonucBilgisi;

class CustomerSelection {
public:
    virtual ~CustomerSelection() = default;
    // Shows the selection on the main connection for the user record and
    // changes the record's account fields. False when the user closed it
    // without choosing (the login then ends the process).
    virtual bool select(ServiceConnection &connection, TSonucBilgisi &record) = 0;
};

class KeepCustomerSelection final : public CustomerSelection {
public:
    bool select(ServiceConnection &, TSonucBilgisi &) override { return true; }
};

} // namespace ravel
