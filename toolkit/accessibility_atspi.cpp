#include "accessibility_bridge.h"

#include <QAccessible>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

// An AT-SPI object reference: the bus name of its application and its path.
struct ObjectRef
{
    QString service;
    QDBusObjectPath path;
};

QDBusArgument &operator<<(QDBusArgument &arg, const ObjectRef &ref)
{
    arg.beginStructure();
    arg << ref.service << ref.path;
    arg.endStructure();
    return arg;
}

const QDBusArgument &operator>>(const QDBusArgument &arg, ObjectRef &ref)
{
    arg.beginStructure();
    arg >> ref.service >> ref.path;
    arg.endStructure();
    return arg;
}

} // namespace

Q_DECLARE_METATYPE(ObjectRef)

void Accessibility::AnnounceVisible(QObject *object, bool visible)
{
    if (!QAccessible::isActive())
        return;
    // Qt's bridge talks to the accessibility bus on a connection named
    // "a11y", and names objects by their interface's id under this path.
    // The event must come from that connection: a reader finds the object
    // by the sender's name.
    const QDBusConnection bus(QStringLiteral("a11y"));
    if (!bus.isConnected())
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(object);
    if (!iface)
        return;
    static const QMetaType registered = qDBusRegisterMetaType<ObjectRef>();
    Q_UNUSED(registered);

    const QString prefix = QStringLiteral("/org/a11y/atspi/accessible/");
    const QString path = prefix + QString::number(QAccessible::uniqueId(iface));
    const ObjectRef self{bus.baseService(), QDBusObjectPath(path)};
    const ObjectRef root{bus.baseService(), QDBusObjectPath(prefix + QLatin1String("root"))};
    QDBusMessage signal = QDBusMessage::createSignal(path, QStringLiteral("org.a11y.atspi.Event.Object"),
                                                     QStringLiteral("StateChanged"));
    signal << QStringLiteral("visible") << int(visible) << 0
           << QVariant::fromValue(QDBusVariant(QVariant::fromValue(self))) << QVariant::fromValue(root);
    bus.send(signal);
}
