#include "page_web_access.h"

#include <QAccessible>
#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QTimer>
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

namespace {

// What each mirrored control becomes in the page.
enum class Kind {
    Container, // a window or a panel: a plain box around its children
    Button,    // <button>: a click on it presses the control
    Spin,      // role=spinbutton with the number, its range and its text
    Length,    // role=meter: named by what it measures, valued by the length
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

// The number a length's text shows ("131,0 cm" gives 131.0), whatever the
// decimal separator: the reader's number, beside the text itself.
std::string numberIn(const QString &text)
{
    std::string out;
    bool point = false;
    for (const QChar c : text) {
        if (c.isDigit() || (c == u'-' && out.empty()))
            out += char(c.unicode());
        else if (!point && !out.empty() && (c == u',' || c == u'.' || c == u'\u066b')) {
            out += '.';
            point = true;
        } else if (!out.empty())
            break;
    }
    return out.empty() || out == "-" ? std::string("0") : out;
}

struct Node
{
    QPointer<QObject> object;
    Kind kind = Kind::Container;
    int parent = -1; // index, or -1 for a window
    val element = val::undefined();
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
            if (it != m_index.constEnd())
                sync(*it);
        }
        return false;
    }

private:
    void add(QAccessibleInterface *iface, int parent);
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
    const Kind kind = kindOf(iface);
    val document = val::global("document");
    val element = document.call<val>("createElement", std::string(kind == Kind::Button ? "button" : "div"));
    const int index = int(m_nodes.size());
    switch (kind) {
    case Kind::Button:
        element.call<void>("setAttribute", std::string("type"), std::string("button"));
        element.call<void>("setAttribute", std::string("data-no"), std::to_string(index));
        break;
    case Kind::Spin:
        element.call<void>("setAttribute", std::string("role"), std::string("spinbutton"));
        // A reader's user steps it with the arrow and page keys where the
        // reader has put the focus, on the element, not on the canvas.
        element.call<void>("setAttribute", std::string("tabindex"), std::string("0"));
        element.call<void>("setAttribute", std::string("data-no"), std::to_string(index));
        break;
    case Kind::Length:
        element.call<void>("setAttribute", std::string("role"), std::string("meter"));
        break;
    case Kind::Picture:
        element.call<void>("setAttribute", std::string("role"), std::string("img"));
        break;
    case Kind::Container:
    case Kind::Text:
        break;
    }
    (parent < 0 ? m_root : m_nodes[parent].element).call<void>("appendChild", element);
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

void Mirror::sync(int index)
{
    Node &node = m_nodes[index];
    if (!node.object)
        return;
    QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(node.object);
    if (!iface)
        return;
    const QString name = iface->text(QAccessible::Name);
    const QString value = iface->text(QAccessible::Value);
    val element = node.element;

    // The hidden view and whatever has nothing to say are left out of the tree.
    bool hidden = iface->state().invisible;
    if (((node.kind == Kind::Text || node.kind == Kind::Picture) && name.isEmpty())
        || (node.kind == Kind::Length && value.isEmpty()))
        hidden = true;
    if (hidden != node.hidden || node.fresh) {
        element.set("hidden", hidden);
        node.hidden = hidden;
    }

    // Over the control's place on the window, so that exploring by touch
    // finds it; the parent's box is the origin. Parents come first.
    const QRect global = iface->rect();
    QRect box = global;
    if (node.parent >= 0)
        box.translate(-m_nodes[node.parent].box.topLeft());
    if (global != node.box || node.fresh) {
        val style = element["style"];
        style.set("left", std::to_string(box.x()) + "px");
        style.set("top", std::to_string(box.y()) + "px");
        style.set("width", std::to_string(box.width()) + "px");
        style.set("height", std::to_string(box.height()) + "px");
    }

    if (name != node.name || value != node.value || node.fresh) {
        switch (node.kind) {
        case Kind::Button:
        case Kind::Text:
            element.set("textContent", utf8(name));
            break;
        case Kind::Picture:
            element.call<void>("setAttribute", std::string("aria-label"), utf8(name));
            break;
        case Kind::Length: {
            const std::string number = numberIn(value);
            const bool negative = number[0] == '-';
            element.call<void>("setAttribute", std::string("aria-label"), utf8(name));
            element.call<void>("setAttribute", std::string("aria-valuenow"), number);
            element.call<void>("setAttribute", std::string("aria-valuemin"), negative ? number : std::string("0"));
            element.call<void>("setAttribute", std::string("aria-valuemax"), negative ? std::string("0") : number);
            element.call<void>("setAttribute", std::string("aria-valuetext"), utf8(value));
            break;
        }
        case Kind::Spin: {
            element.call<void>("setAttribute", std::string("aria-label"), utf8(name));
            if (QAccessibleValueInterface *v = iface->valueInterface()) {
                element.call<void>("setAttribute", std::string("aria-valuenow"), utf8(v->currentValue().toString()));
                element.call<void>("setAttribute", std::string("aria-valuemin"), utf8(v->minimumValue().toString()));
                element.call<void>("setAttribute", std::string("aria-valuemax"), utf8(v->maximumValue().toString()));
            }
            // The text as typed, which may not be a number yet.
            element.call<void>("setAttribute", std::string("aria-valuetext"), utf8(value));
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

// The page's element, its look, and the one listener for every button.
// Qt 6.8 adds a hidden English "Enable Screen Reader" button of its own:
// with our mirror in place its elements would never be updated, so it
// stays out of sight and out of the readers' tree.
EM_JS(void, preparePage, (), {
    var raiz = document.getElementById("acesso");
    if (!raiz) {
        raiz = document.createElement("div");
        raiz.id = "acesso";
        document.body.appendChild(raiz);
    }
    var estilo = document.createElement("style");
    estilo.textContent =
        "#acesso { position: absolute; left: 0; top: 0; width: 0; height: 0; overflow: visible; }" +
        "#acesso * { position: absolute; box-sizing: border-box; margin: 0; padding: 0; border: 0;" +
        " background: transparent; color: transparent; font: 12px/1 sans-serif; overflow: hidden;" +
        " white-space: nowrap; }" +
        "#acesso, #acesso * { pointer-events: none; }" +
        "#acesso :focus-visible { outline: 2px solid #f3c623; }";
    document.head.appendChild(estilo);
    raiz.addEventListener("click", function (evento) {
        var alvo = evento.target.closest ? evento.target.closest("[data-no]") : null;
        if (!alvo || !raiz.contains(alvo))
            return;
        evento.preventDefault();
        evento.stopPropagation();
        _quelmira_acesso_press(Number(alvo.getAttribute("data-no")));
    });
    var passos = { ArrowUp: 0, ArrowDown: 1, PageUp: 2, PageDown: 3 };
    raiz.addEventListener("keydown", function (evento) {
        var alvo = evento.target.closest ? evento.target.closest('[role="spinbutton"][data-no]') : null;
        if (!alvo || !raiz.contains(alvo) || !(evento.key in passos) || evento.ctrlKey || evento.altKey || evento.metaKey)
            return;
        evento.preventDefault();
        evento.stopPropagation();
        _quelmira_acesso_step(Number(alvo.getAttribute("data-no")), passos[evento.key]);
    });
    // Qt 6.8 keeps its windows in a shadow root of the screen's element,
    // where neither the page's selectors nor its observer reach: each
    // shadow root found is watched too.
    var vigiadas = [];
    var esconde = function (no) {
        if ((no.nodeType !== 1 && no.nodeType !== 11) || raiz.contains(no))
            return;
        var todos = no.querySelectorAll("*");
        var lista = no.nodeType === 1 ? [no] : [];
        for (var i = 0; i < todos.length; ++i)
            lista.push(todos[i]);
        lista.forEach(function (e) {
            if (e.tagName === "BUTTON" && e.textContent.trim() === "Enable Screen Reader") {
                e.style.display = "none";
                e.setAttribute("aria-hidden", "true");
                e.tabIndex = -1;
            }
            if (e.shadowRoot)
                vigia(e.shadowRoot);
        });
    };
    var vigia = function (alvo) {
        if (vigiadas.indexOf(alvo) >= 0)
            return;
        vigiadas.push(alvo);
        new MutationObserver(function (mudancas) {
            mudancas.forEach(function (m) { m.addedNodes.forEach(esconde); });
        }).observe(alvo, { childList: true, subtree: true });
        esconde(alvo);
    };
    vigia(document.body);
});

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
}

// The mirror is built once the first window's first frame is on the page,
// not on its way: a reader cannot read the page before it shows anyway.
// The paint event comes in the frame's callback, and a zero timer runs
// after it, once the frame has been put on the canvas.
class AfterFirstFrame : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()) {
            qApp->removeEventFilter(this);
            QTimer::singleShot(0, mirror, &Mirror::start);
            deleteLater();
        }
        return false;
    }
};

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
    preparePage();

    mirror = new Mirror(app);
    app->installEventFilter(new AfterFirstFrame(app));
}
