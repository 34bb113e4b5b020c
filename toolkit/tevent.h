#pragma once
// Binds a component's event to the handler of a form. The handler runs in
// our own glue between Qt's signal and the handler: a failure it throws is
// caught there and shown in the application's error box, and never unwinds
// through Qt's dispatch (which leaves that undefined).

#include <QObject>

#include <functional>

namespace TEvent {

// Runs one handler; what it throws ends here, in the error box.
void Run(const std::function<void()> &handler);

template <typename Sender, typename Owner, typename... EventArgs, typename Form, typename... HandlerArgs>
QMetaObject::Connection Bind(Sender *sender, void (Owner::*event)(EventArgs...), Form *form,
                             void (Form::*handler)(HandlerArgs...))
{
    return QObject::connect(sender, event, form, [form, handler](EventArgs... args) {
        Run([&] { (form->*handler)(args...); });
    });
}

} // namespace TEvent
