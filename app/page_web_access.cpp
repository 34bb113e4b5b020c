#include "page_web_access.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

#include <emscripten.h>
#include <emscripten/val.h>

#include <iterator>
#include <string>
#include <vector>

using emscripten::val;

// The page's side of the mirror, in page_web_access.js: its one listener
// for the mirrored controls and Qt's own elements kept out of a reader's
// way (false on a page without the element), and the page's stale rows
// dropped.
extern "C" {
bool quelmira_prepare_page();
void quelmira_drop_stale_rows();
}

namespace {

// What each mirrored control becomes in the page.
enum class Kind {
    Container, // a window or a panel: a plain box around its children
    Button,    // <button>: a click on it presses the control
    Spin,      // role=spinbutton with the number, its range and its text
    Length,    // a row of its panel's table: what it measures, and the length
    Text,      // plain text (the title line)
    Picture,   // role=img, named
};

Kind kindOf(QAccessibleInterface *iface)
{
    switch (iface->role()) {
    case QAccessible::Button:
        return Kind::Button;
    case QAccessible::SpinBox:
        return Kind::Spin;
    case QAccessible::StaticText:
        return iface->text(QAccessible::Value).isEmpty() ? Kind::Text : Kind::Length;
    case QAccessible::Graphic:
        return Kind::Picture;
    default:
        return Kind::Container;
    }
}

std::string utf8(const QString &s)
{
    return s.toStdString();
}

// Written only when it differs: a reader reading the page keeps its place.
void setText(val element, const std::string &text)
{
    if (element["textContent"].as<std::string>() != text)
        element.set("textContent", text);
}

// Every attribute the mirror writes goes through here, written only when it
// differs too.
void setAttribute(val element, const char *name, const std::string &value)
{
    const val key(name);
    const val now = element.call<val>("getAttribute", key);
    if (now.isNull() || now.as<std::string>() != value)
        element.call<void>("setAttribute", key, value);
}

val make(const char *tag, const char *role)
{
    val element = val::global("document").call<val>("createElement", std::string(tag));
    if (role)
        setAttribute(element, "role", role);
    return element;
}

struct Node
{
    QPointer<QObject> object;
    Kind kind = Kind::Container;
    int parent = -1; // index, or -1 for a window
    val element = val::undefined();
    // A panel's lengths: a table of the page's own (made with the page, for
    // the first frame), or one made here.
    val table = val::undefined();
    // What the element shows now: written again only when it changes.
    QString name, value;
    QRect box;
    bool hidden = false;
    bool fresh = true;
};

class Mirror : public QObject
{
public:
    explicit Mirror(QObject *parent)
        : QObject(parent)
        , m_root(val::global("document").call<val>("getElementById", std::string("acesso")))
    {
    }

    void handle(QAccessibleEvent *event);
    void press(int index);
    void step(int index, int key);
    void start();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Move || event->type() == QEvent::Resize) {
            const auto it = m_index.constFind(watched);
            if (it != m_index.constEnd()) {
                sync(*it);
                // The tables lie outside the window's element: they follow
                // their panels.
                for (int i = 0; i < int(m_nodes.size()); ++i)
                    if (!m_nodes[i].table.isUndefined())
                        sync(i);
            }
        }
        return false;
    }

private:
    void add(QAccessibleInterface *iface, int parent);
    val tableOf(int panel);
    val rowFor(QObject *label, int panel);
    void addWindow(QObject *window, QAccessibleInterface *iface);
    void sync(int index);
    void syncAll();
    void forget(QObject *window);
    int nodeAbove(QObject *object) const;

    val m_root;
    std::vector<Node> m_nodes;
    QHash<QObject *, int> m_index;
};

Mirror *mirror = nullptr;

void onAccessibilityEvent(QAccessibleEvent *event);

void Mirror::add(QAccessibleInterface *iface, int parent)
{
    QObject *object = iface->object();
    if (!object || m_index.contains(object))
        return;
    Kind kind = kindOf(iface);
    // A length is a row of its panel's table.
    if (kind == Kind::Length && parent < 0)
        kind = Kind::Text;
    const int index = int(m_nodes.size());
    val element = kind == Kind::Length ? rowFor(object, parent)
        : make(kind == Kind::Button ? "button" : "div", nullptr);
    switch (kind) {
    case Kind::Button:
        setAttribute(element, "type", "button");
        setAttribute(element, "data-no", std::to_string(index));
        break;
    case Kind::Spin:
        setAttribute(element, "role", "spinbutton");
        // A reader's user steps it with the arrow and page keys where the
        // reader has put the focus, on the element, not on the canvas.
        setAttribute(element, "tabindex", "0");
        setAttribute(element, "data-no", std::to_string(index));
        break;
    case Kind::Length:
        break;
    case Kind::Picture:
        setAttribute(element, "role", "img");
        break;
    case Kind::Container:
    case Kind::Text:
        break;
    }
    // A window goes before the tables of lengths, which stay where they are.
    if (parent < 0)
        m_root.call<void>("insertBefore", element, m_root["firstChild"]);
    else if (kind != Kind::Length)
        m_nodes[parent].element.call<void>("appendChild", element);
    element.set("quelmiraNo", index);
    Node node;
    node.object = object;
    node.kind = kind;
    node.parent = parent;
    node.element = element;
    m_nodes.push_back(node);
    m_index.insert(object, index);
    sync(index);
    // A spin editor is one control to a reader: its field and arrows are
    // the spin button itself, not a second node that could go stale.
    if (kind == Kind::Spin)
        return;
    for (int i = 0; i < iface->childCount(); ++i)
        if (QAccessibleInterface *child = iface->child(i))
            add(child, index);
}

val Mirror::tableOf(int panel)
{
    Node &node = m_nodes[panel];
    if (!node.table.isUndefined())
        return node.table;
    const std::string name = utf8(node.object->objectName());
    val table = m_root.call<val>("querySelector", "table[data-painel=\"" + name + "\"]");
    if (table.isNull()) {
        table = make("table", "table");
        setAttribute(table, "data-painel", name);
        const val header = m_root.call<val>("querySelector", std::string("tr[data-cabecalho]"));
        if (!header.isNull())
            table.call<void>("appendChild", header.call<val>("cloneNode", true));
        m_root.call<void>("appendChild", table);
    }
    table.set("quelmiraNo", panel);
    node.table = table;
    // Shown or hidden, and placed, with its panel from the start.
    node.fresh = true;
    sync(panel);
    return table;
}

// The page's row for a label where it has one, so that a reader already
// reading the first frame's lengths reads on in the same rows.
val Mirror::rowFor(QObject *label, int panel)
{
    val table = tableOf(panel);
    const std::string name = utf8(label->objectName());
    val row = table.call<val>("querySelector", "tr[data-rotulo=\"" + name + "\"]");
    if (row.isNull()) {
        row = make("tr", "row");
        setAttribute(row, "data-rotulo", name);
        row.call<void>("appendChild", make("th", "rowheader"));
        row.call<void>("appendChild", make("td", "cell"));
        table.call<void>("appendChild", row);
    }
    return row;
}

void Mirror::sync(int index)
{
    Node &node = m_nodes[index];
    if (!node.object)
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(node.object);
    if (!iface)
        return;
    // A length's name column holds what it measures, without its value.
    const auto *widget = qobject_cast<QWidget *>(node.object.data());
    const QString name = node.kind == Kind::Length && widget && !widget->accessibleName().isEmpty()
        ? widget->accessibleName()
        : iface->text(QAccessible::Name);
    const QString value = iface->text(QAccessible::Value);
    val element = node.element;

    // The hidden view and whatever has nothing to say are left out of the tree.
    bool hidden = iface->state().invisible;
    if (((node.kind == Kind::Text || node.kind == Kind::Picture) && name.isEmpty())
        || (node.kind == Kind::Length && value.isEmpty()))
        hidden = true;
    if (hidden != node.hidden || node.fresh) {
        element.set("hidden", hidden);
        if (!node.table.isUndefined())
            node.table.set("hidden", hidden);
        node.hidden = hidden;
    }

    // Over the control's place on the window, so that exploring by touch
    // finds it; the parent's box is the origin. Parents come first.
    const QRect global = iface->rect();
    QRect box = global;
    if (node.parent >= 0)
        box.translate(-m_nodes[node.parent].box.topLeft());
    if (global != node.box || node.fresh) {
        const auto place = [](val e, const QRect &r) {
            val style = e["style"];
            style.set("left", std::to_string(r.x()) + "px");
            style.set("top", std::to_string(r.y()) + "px");
            style.set("width", std::to_string(r.width()) + "px");
            style.set("height", std::to_string(r.height()) + "px");
        };
        place(element, box);
        // The table lies at the page's origin, as a window does: it covers
        // its panel, and its rows are placed within the panel as the rest.
        if (!node.table.isUndefined())
            place(node.table, global);
    }

    if (name != node.name || value != node.value || node.fresh) {
        switch (node.kind) {
        case Kind::Button:
        case Kind::Text:
            setText(element, utf8(name));
            break;
        case Kind::Picture:
            setAttribute(element, "aria-label", utf8(name));
            break;
        case Kind::Length:
            setText(element["cells"][0], utf8(name));
            setText(element["cells"][1], utf8(value));
            break;
        case Kind::Spin: {
            setAttribute(element, "aria-label", utf8(name));
            if (QAccessibleValueInterface *v = iface->valueInterface()) {
                setAttribute(element, "aria-valuenow", utf8(v->currentValue().toString()));
                setAttribute(element, "aria-valuemin", utf8(v->minimumValue().toString()));
                setAttribute(element, "aria-valuemax", utf8(v->maximumValue().toString()));
            }
            // The text as typed, which may not be a number yet.
            setAttribute(element, "aria-valuetext", utf8(value));
            break;
        }
        case Kind::Container:
            break;
        }
        node.name = name;
        node.value = value;
    }
    node.box = global;
    node.fresh = false;
}

void Mirror::addWindow(QObject *window, QAccessibleInterface *iface)
{
    if (m_index.contains(window))
        return;
    add(iface, -1);
    window->installEventFilter(this);
    connect(window, &QObject::destroyed, this, [this, window] { forget(window); });
}

void Mirror::syncAll()
{
    for (int i = 0; i < int(m_nodes.size()); ++i)
        sync(i);
}

void Mirror::forget(QObject *window)
{
    const auto found = m_index.constFind(window);
    if (found == m_index.constEnd())
        return;
    const int root = *found;
    m_nodes[root].element.call<void>("remove");
    // Every node of that window goes with it; the objects are gone already.
    for (auto it = m_index.begin(); it != m_index.end();) {
        int top = *it;
        while (m_nodes[top].parent >= 0)
            top = m_nodes[top].parent;
        if (top == root) {
            m_nodes[*it].object = nullptr;
            it = m_index.erase(it);
        } else {
            ++it;
        }
    }
}

int Mirror::nodeAbove(QObject *object) const
{
    for (QObject *o = object; o; o = o->parent()) {
        const auto it = m_index.constFind(o);
        if (it != m_index.constEnd())
            return *it;
    }
    return -1;
}

void Mirror::handle(QAccessibleEvent *event)
{
    QObject *object = event->object();
    if (!object)
        if (QAccessibleInterface *iface = event->accessibleInterface())
            object = iface->object();
    if (!object)
        return;
    switch (event->type()) {
    case QAccessible::ObjectShow:
    case QAccessible::ObjectHide:
        if (event->type() == QAccessible::ObjectShow && object->isWidgetType()
            && static_cast<QWidget *>(object)->isWindow())
            if (QAccessibleInterface *iface = event->accessibleInterface())
                addWindow(object, iface);
        // A panel shown or hidden shows or hides all that is on it.
        syncAll();
        break;
    case QAccessible::ObjectCreated:
    case QAccessible::ObjectDestroyed:
        break;
    default:
        // A change in the spin editor's field is a change of the editor.
        if (const int index = nodeAbove(object); index >= 0)
            sync(index);
        break;
    }
}

void Mirror::press(int index)
{
    if (index < 0 || index >= int(m_nodes.size()) || !m_nodes[index].object)
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(m_nodes[index].object);
    if (iface && iface->actionInterface())
        iface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
}

// A key on a mirrored spin button, given to the editor's field as if typed
// there, so that the editor's own rules step, clamp and refresh.
void Mirror::step(int index, int key)
{
    if (index < 0 || index >= int(m_nodes.size()) || !m_nodes[index].object
        || m_nodes[index].kind != Kind::Spin)
        return;
    QObject *target = m_nodes[index].object;
    if (auto *field = target->findChild<QLineEdit *>())
        target = field;
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &release);
}

// Qt's keyboard field carries the name of what takes the keys.
void nameKeyboardField(QObject *focus)
{
    QString name;
    if (focus)
        if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(focus))
            name = iface->text(QAccessible::Name);
    const val inputs = val::global("document").call<val>("querySelectorAll", std::string("input"));
    const int count = inputs["length"].as<int>();
    for (int i = 0; i < count; ++i) {
        val input = inputs.call<val>("item", i);
        if (!input["data-qinputcontext"].isUndefined())
            setAttribute(input, "aria-label", utf8(name));
    }
}

// Accessibility on, and the windows already shown mirrored; from then on
// every window as it shows, and every change as Qt raises it.
void Mirror::start()
{
    QAccessible::installUpdateHandler(onAccessibilityEvent);
    // On without asking: a reader in the browser cannot switch it on, as
    // it does on a desktop. Qt sends widgets' events only while it is on.
    if (QPlatformIntegration *platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility *accessibility = platform->accessibility())
            accessibility->setActive(true);
    for (QWidget *window : QApplication::topLevelWidgets())
        if (window->isVisible())
            if (QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(window))
                addWindow(window, iface);
    quelmira_drop_stale_rows();
    connect(qApp, &QGuiApplication::focusObjectChanged, this, nameKeyboardField);
    nameKeyboardField(QGuiApplication::focusObject());
}

void onAccessibilityEvent(QAccessibleEvent *event)
{
    if (mirror)
        mirror->handle(event);
}

} // namespace

// A reader's arrow or page key on a mirrored spin button: up, down, page
// up, page down.
extern "C" EMSCRIPTEN_KEEPALIVE void quelmira_acesso_step(int index, int which)
{
    static const int keys[] = {Qt::Key_Up, Qt::Key_Down, Qt::Key_PageUp, Qt::Key_PageDown};
    if (mirror && which >= 0 && which < int(std::size(keys)))
        mirror->step(index, keys[which]);
}

// A reader's click (or a script's) on a mirrored button.
extern "C" EMSCRIPTEN_KEEPALIVE void quelmira_acesso_press(int index)
{
    if (mirror)
        mirror->press(index);
}

void Page::MirrorAccessibility(QApplication *app)
{
    if (!quelmira_prepare_page())
        return;

    mirror = new Mirror(app);
}

void Page::StartMirror()
{
    if (mirror)
        mirror->start();
}
