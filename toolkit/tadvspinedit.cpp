#include "tadvspinedit.h"

#include "parsevalue.h"
#include "spinkeys.h"
#include "spinlineedit.h"
#include "tcontrol.h"

#include <QAccessible>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTimer>

#include <limits>

namespace {

// In pixels. Both layoutEditor and buttonColumn subtract it from the inner rectangle, so the
// editor ends exactly where the buttons begin.
const int ButtonColumnWidth = 15;
// A press waits for the delay, then steps at the interval, and the release adds one step more.
// Holding for 650 ms steps at about 400, 500 and 600 ms and again on release: four steps.
const int RepeatDelayMs = 400;
const int RepeatIntervalMs = 100;

// One count for the whole process, shared by all the spin edits; beepCount() reads it.
int beeps = 0;

} // namespace

struct TAdvSpinEdit::Private
{
    enum Button { NoButton, UpButton, DownButton };

    TAdvSpinEdit *q = nullptr;
    SpinLineEdit *editor = nullptr;
    // The text last reported through OnChange, or the starting text before any report.
    QString lastText;
    // Set while the program itself writes the text; any other change is
    // the user's own edit.
    bool writing = false;
    // Set while OnChange reports the user's own edit, nested runs included.
    bool userEditing = false;

    // Both bounds are inclusive. Where they cross, the minimum wins, because step() and setValue()
    // both apply it last.
    int minValue = 0;
    int maxValue = 100;
    int increment = 1;
    int incrementPage = 10;
    TSpinType spinType = sptNormal;
    TSpinDirection direction = spVertical;
    bool incrementSmart = false;
    bool returnIsTab = false;
    bool autoSelect = true;
    // Switching this off stops typing only; arrow keys and buttons still step. ReadOnly stops
    // both, since step() tests it.
    bool editorEnabled = true;
    bool readOnly = false;
    int maxLength = 0;
    QColor color = Qt::white;
    bool flat = false;
    bool spinFlat = false;
    bool transparent = false;
    QString labelCaption;
    int precision = 0;
    double floatValue = 0.0;
    double minFloatValue = 0.0;
    double maxFloatValue = 100.0;
    double incrementFloat = 0.1;
    double incrementFloatPage = 1.0;
    int hexValue = 0;

    // The arrow button held with the left mouse button, and whether the
    // pointer is over it now.
    Button held = NoButton;
    // The timer keeps running while the pointer is off the held button; this flag alone decides
    // whether a tick steps, so stepping resumes when the pointer comes back.
    bool overHeld = false;
    QTimer repeatTimer;

    // Matches what paintEvent draws: one line when flat, two nested edges otherwise. A change to
    // either needs the other changed too.
    int frameWidth() const { return flat ? 1 : 2; }
    QRect innerRect() const
    {
        const int f = frameWidth();
        return q->rect().adjusted(f, f, -f, -f);
    }
    QRect buttonColumn() const
    {
        const QRect inner = innerRect();
        // QRect::right() is the last pixel inside, hence the + 1. In an unflat widget 80 pixels
        // wide the inner part spans x 2 to 77, the buttons 63 to 77 and the editor 2 to 62.
        return QRect(inner.right() - ButtonColumnWidth + 1, inner.top(), ButtonColumnWidth, inner.height());
    }
    // Up lies above Down, or to the right of it when horizontal. The second half takes the odd
    // pixel, so the two always fill the column without a gap: a width of 15 gives Down 7 and Up 8,
    // a height of 19 gives Up 9 and Down 10.
    QRect buttonRect(Button b) const
    {
        const QRect col = buttonColumn();
        if (direction == spHorizontal) {
            const int half = col.width() / 2;
            return b == DownButton ? QRect(col.left(), col.top(), half, col.height())
                                   : QRect(col.left() + half, col.top(), col.width() - half, col.height());
        }
        const int half = col.height() / 2;
        return b == UpButton ? QRect(col.left(), col.top(), col.width(), half)
                             : QRect(col.left(), col.top() + half, col.width(), col.height() - half);
    }
    Button buttonAt(const QPoint &pos) const
    {
        if (buttonRect(UpButton).contains(pos))
            return UpButton;
        if (buttonRect(DownButton).contains(pos))
            return DownButton;
        return NoButton;
    }

    void layoutEditor()
    {
        const QRect inner = innerRect();
        // A widget narrower than its frame and buttons would give a negative width, so the editor
        // shrinks to zero instead.
        editor->setGeometry(inner.left(), inner.top(), qMax(0, inner.width() - ButtonColumnWidth), inner.height());
    }

    // Has to run after any change of colour, transparency, ReadOnly or EditorEnabled, since the
    // editor keeps its own copy of what these settle.
    void updateEditorLook()
    {
        QPalette pal = editor->palette();
        pal.setColor(QPalette::Base, transparent ? QColor(Qt::transparent) : color);
        editor->setPalette(pal);
        editor->setAttribute(Qt::WA_NoSystemBackground, transparent);
        editor->setReadOnly(readOnly || !editorEnabled);
        q->update();
    }

    void textChanged()
    {
        // Qt reports an edit that leaves the text as it was (a character
        // typed over the same one); that is no change.
        const QString now = editor->text();
        if (now == lastText)
            return;
        lastText = now;
        // A reader hears the value whenever the text reads as a number.
        int value = 0;
        if (QAccessible::isActive() && ParseValue(now, &value)) {
            QAccessibleValueChangeEvent event(q, value);
            QAccessible::updateAccessibility(&event);
        }
        const bool wasUserEditing = userEditing;
        userEditing = userEditing || !writing;
        emit q->OnChange();
        userEditing = wasUserEditing;
    }

    // Replaces the text as the program, not as the user.
    void write(const QString &text)
    {
        // setText() emits textChanged before it returns, so the flag covers the whole report. The
        // old value is restored, rather than false, so that a write nested in another does not end
        // the outer one early.
        const bool wasWriting = writing;
        writing = true;
        editor->setText(text);
        writing = wasWriting;
    }

    // One step from the value read now; the caret and selection are put back
    // afterwards, whatever the change handlers did to the text meanwhile.
    void step(qint64 delta)
    {
        if (readOnly)
            return;
        QPointer<QLineEdit> guard(editor);
        // Taken before setValue(), because replacing the text moves the caret and drops the
        // selection.
        const int cursor = editor->cursorPosition();
        const int selStart = editor->selectionStart();
        const int selLength = editor->selectionLength();

        // Computed in 64 bits so that a value near the int limits cannot overflow before it is
        // clamped. With a maximum of 100, a step of 10 from 95 makes 105 and then 100. Text that
        // does not parse counts as the minimum, so with the defaults Up on an empty field gives 1.
        qint64 target = q->Value() + delta;
        target = qMin<qint64>(target, maxValue);
        target = qMax<qint64>(target, minValue);
        q->setValue(int(target));

        if (!guard)
            return;
        const int size = int(editor->text().size());
        if (selStart >= 0 && selLength > 0) {
            // Both ends are cut to the new length: "100" fully selected and stepped down to "99"
            // leaves 0 to 2 selected.
            const int start = qMin(selStart, size);
            const int end = qMin(selStart + selLength, size);
            // A caret at the start means the selection was made backwards. A negative length
            // selects from the end back, which leaves the caret on the same side as before.
            if (cursor == selStart)
                editor->setSelection(end, start - end);
            else
                editor->setSelection(start, end - start);
        } else {
            editor->setCursorPosition(qMin(cursor, size));
        }
    }

    void stepKey(int key)
    {
        switch (key) {
        case Qt::Key_Up: step(increment); break;
        // Widened before the minus sign, as the lowest int has no positive counterpart in 32 bits.
        case Qt::Key_Down: step(-qint64(increment)); break;
        case Qt::Key_PageUp: step(incrementPage); break;
        case Qt::Key_PageDown: step(-qint64(incrementPage)); break;
        default: break;
        }
    }

    // Goes through the key path, so a button always moves by Increment, never by IncrementPage.
    void stepButton(Button b)
    {
        if (b == UpButton)
            stepKey(Qt::Key_Up);
        else if (b == DownButton)
            stepKey(Qt::Key_Down);
    }

    // Leaving the input clamps a number that lies outside the range; a text
    // that does not parse reads as MinValue and so stays as typed.
    void leave()
    {
        // Typing 150 with a maximum of 100 turns into 100 here. The range test matters: an
        // unconditional setValue() would also rewrite "007" as "7" and replace unreadable text
        // with the minimum.
        const int v = q->Value();
        if (v < minValue || v > maxValue)
            q->setValue(v);
    }

    void releaseHeld()
    {
        // Forgets which button was held, so a caller that still needs it has to copy it first, as
        // mouseReleaseEvent does.
        held = NoButton;
        overHeld = false;
        repeatTimer.stop();
        q->update(buttonColumn());
    }

    void repeat()
    {
        // Restarted before the step: if a change handler hides or disables the input,
        // releaseHeld() stops this timer, and a start after the step would undo that. It also
        // keeps the handler's running time from being added to the interval.
        repeatTimer.start(RepeatIntervalMs);
        if (held != NoButton && overHeld)
            stepButton(held);
    }
};

TAdvSpinEdit::TAdvSpinEdit(QWidget *parent)
    : QWidget(parent)
    , d(new Private)
{
    d->q = this;
    d->editor = new SpinLineEdit(this);
    d->editor->setFrame(false);
    d->editor->setText(QStringLiteral("0"));
    d->lastText = d->editor->text();
    // MaxLength 0 means no limit; a line edit's own default is 32767.
    d->editor->setMaxLength(std::numeric_limits<int>::max());

    SpinLineEdit *editor = d->editor;
    editor->onStepKey = [this](int key) { d->stepKey(key); };
    editor->onRefused = [] {
        ++beeps;
        QApplication::beep();
    };
    editor->onLeave = [this] { d->leave(); };
    editor->autoSelect = [this] { return d->autoSelect; };
    editor->returnIsTab = [this] { return d->returnIsTab; };
    connect(d->editor, &QLineEdit::textChanged, this, [this] { d->textChanged(); });

    d->repeatTimer.setTimerType(Qt::PreciseTimer);
    d->repeatTimer.setSingleShot(true);
    connect(&d->repeatTimer, &QTimer::timeout, this, [this] { d->repeat(); });

    // The editor holds the focus and passes keys, input and focus changes on
    // to the field, as QAbstractSpinBox does: a reader then finds the focus
    // on a spin button with its value, not on a bare text inside it.
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    d->editor->setFocusProxy(this);
    d->updateEditorLook();
    d->layoutEditor();
}

TAdvSpinEdit::~TAdvSpinEdit()
{
    // The editor outlives this body (QWidget deletes children later) and
    // still gets a focus-out then: it must not reach the owner any more.
    SpinLineEdit *editor = d->editor;
    editor->onStepKey = nullptr;
    editor->onRefused = nullptr;
    editor->onLeave = nullptr;
    editor->autoSelect = nullptr;
    editor->returnIsTab = nullptr;
    disconnect(d->editor, nullptr, this, nullptr);
    // Comes after the hooks are cleared, since they all reach through d except the beep. The
    // repeat timer is a member and ends with it.
    delete d;
    d = nullptr;
}

bool TAdvSpinEdit::AcceptsText(const QString &text)
{
    return SpinKeys::acceptedText(text);
}

int TAdvSpinEdit::beepCount()
{
    return beeps;
}

// Not clamped: while the user is still typing, a readable number outside the range is returned as
// it stands. Only text that does not parse falls back to the minimum.
int TAdvSpinEdit::Value() const
{
    int v = 0;
    return ParseValue(d->editor->text(), &v) ? v : d->minValue;
}

void TAdvSpinEdit::setValue(int n)
{
    if (n > d->maxValue)
        n = d->maxValue;
    if (n < d->minValue)
        n = d->minValue;
    const QString text = QString::number(n);
    // Compares text, not numbers: "007" is rewritten as "7" although the value is the same, while
    // identical text returns without an OnChange.
    if (text == d->editor->text())
        return;
    d->write(text);
}

// True only while OnChange reports a change the user made to the text. Steps by key or button are
// written by the program and give false.
bool TAdvSpinEdit::UserEditing() const
{
    return d->userEditing;
}

int TAdvSpinEdit::MinValue() const { return d->minValue; }
// The range alone never rewrites the text: Loaded() settles it once every
// setting has arrived.
void TAdvSpinEdit::setMinValue(int v) { d->minValue = v; }
int TAdvSpinEdit::MaxValue() const { return d->maxValue; }
void TAdvSpinEdit::setMaxValue(int v) { d->maxValue = v; }
int TAdvSpinEdit::Increment() const { return d->increment; }
void TAdvSpinEdit::setIncrement(int v) { d->increment = v; }
int TAdvSpinEdit::IncrementPage() const { return d->incrementPage; }
void TAdvSpinEdit::setIncrementPage(int v) { d->incrementPage = v; }

QString TAdvSpinEdit::Text() const
{
    return d->editor->text();
}

// Neither filtered nor clamped: the program may set text that typing would refuse, and Value()
// then deals with it.
void TAdvSpinEdit::setText(const QString &text)
{
    d->write(text);
}

TAdvSpinEdit::TSpinType TAdvSpinEdit::SpinType() const { return d->spinType; }
void TAdvSpinEdit::setSpinType(TSpinType t) { d->spinType = t; }

TAdvSpinEdit::TSpinDirection TAdvSpinEdit::Direction() const { return d->direction; }

void TAdvSpinEdit::setDirection(TSpinDirection dir)
{
    d->direction = dir;
    // The buttons are rearranged inside the same column, so a repaint is enough and the editor
    // keeps its place.
    update();
}

bool TAdvSpinEdit::IncrementSmart() const { return d->incrementSmart; }
void TAdvSpinEdit::setIncrementSmart(bool on) { d->incrementSmart = on; }
bool TAdvSpinEdit::ReturnIsTab() const { return d->returnIsTab; }
void TAdvSpinEdit::setReturnIsTab(bool on) { d->returnIsTab = on; }
bool TAdvSpinEdit::AutoSelect() const { return d->autoSelect; }
void TAdvSpinEdit::setAutoSelect(bool on) { d->autoSelect = on; }
bool TAdvSpinEdit::EditorEnabled() const { return d->editorEnabled; }

void TAdvSpinEdit::setEditorEnabled(bool on)
{
    d->editorEnabled = on;
    d->updateEditorLook();
}

bool TAdvSpinEdit::ReadOnly() const { return d->readOnly; }

void TAdvSpinEdit::setReadOnly(bool on)
{
    d->readOnly = on;
    d->updateEditorLook();
}

int TAdvSpinEdit::MaxLength() const { return d->maxLength; }

void TAdvSpinEdit::setMaxLength(int n)
{
    // A negative length is taken as 0, meaning no limit. A limit shorter than the present text
    // cuts it.
    d->maxLength = qMax(0, n);
    d->editor->setMaxLength(d->maxLength > 0 ? d->maxLength : std::numeric_limits<int>::max());
}

QColor TAdvSpinEdit::Color() const { return d->color; }

void TAdvSpinEdit::setColor(const QColor &c)
{
    d->color = c;
    d->updateEditorLook();
}

int TAdvSpinEdit::FontPixelSize() const
{
    // Qt gives -1 here while the font's size is set in points.
    return font().pixelSize();
}

void TAdvSpinEdit::setFontPixelSize(int px)
{
    SetFontPixelSize(this, px);
}

bool TAdvSpinEdit::Flat() const { return d->flat; }

void TAdvSpinEdit::setFlat(bool on)
{
    d->flat = on;
    // The frame width depends on Flat, so the editor has to be placed again, not just repainted.
    d->layoutEditor();
    update();
}

bool TAdvSpinEdit::SpinFlat() const { return d->spinFlat; }

void TAdvSpinEdit::setSpinFlat(bool on)
{
    d->spinFlat = on;
    update();
}

bool TAdvSpinEdit::Transparent() const { return d->transparent; }

void TAdvSpinEdit::setTransparent(bool on)
{
    d->transparent = on;
    d->updateEditorLook();
}

QString TAdvSpinEdit::LabelCaption() const { return d->labelCaption; }
void TAdvSpinEdit::setLabelCaption(const QString &s) { d->labelCaption = s; }
int TAdvSpinEdit::Precision() const { return d->precision; }
void TAdvSpinEdit::setPrecision(int p) { d->precision = p; }
double TAdvSpinEdit::FloatValue() const { return d->floatValue; }
void TAdvSpinEdit::setFloatValue(double v) { d->floatValue = v; }
double TAdvSpinEdit::MinFloatValue() const { return d->minFloatValue; }
void TAdvSpinEdit::setMinFloatValue(double v) { d->minFloatValue = v; }
double TAdvSpinEdit::MaxFloatValue() const { return d->maxFloatValue; }
void TAdvSpinEdit::setMaxFloatValue(double v) { d->maxFloatValue = v; }
double TAdvSpinEdit::IncrementFloat() const { return d->incrementFloat; }
void TAdvSpinEdit::setIncrementFloat(double v) { d->incrementFloat = v; }
double TAdvSpinEdit::IncrementFloatPage() const { return d->incrementFloatPage; }
void TAdvSpinEdit::setIncrementFloatPage(double v) { d->incrementFloatPage = v; }
int TAdvSpinEdit::HexValue() const { return d->hexValue; }
void TAdvSpinEdit::setHexValue(int v) { d->hexValue = v; }

// Settles the text after the range is known. Unlike leaving the input, this also normalises: with
// a range of 10 to 50 the starting "0" becomes "10", and text that does not parse becomes the
// minimum.
void TAdvSpinEdit::Loaded()
{
    setValue(Value());
}

// Text set directly on the returned editor bypasses write(), so OnChange reports it as the user's
// own edit.
QLineEdit *TAdvSpinEdit::editor() const
{
    return d->editor;
}

namespace {

void drawEdge(QPainter &p, const QRect &r, const QColor &topLeft, const QColor &bottomRight)
{
    p.setPen(topLeft);
    p.drawLine(r.topLeft(), r.topRight());
    p.drawLine(r.topLeft(), r.bottomLeft());
    // Drawn second, so this colour takes the bottom left and top right corners, which both pairs
    // of lines share.
    p.setPen(bottomRight);
    p.drawLine(r.bottomLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomRight());
}

// A small filled triangle centred in r, pointing up, down, left or right.
void drawArrow(QPainter &p, const QRect &r, Qt::ArrowType type, const QColor &color)
{
    const QPoint c = r.center();
    QPolygon tri;
    switch (type) {
    case Qt::UpArrow: tri << QPoint(c.x() - 3, c.y() + 1) << QPoint(c.x() + 3, c.y() + 1) << QPoint(c.x(), c.y() - 2); break;
    case Qt::DownArrow: tri << QPoint(c.x() - 3, c.y() - 1) << QPoint(c.x() + 3, c.y() - 1) << QPoint(c.x(), c.y() + 2); break;
    case Qt::LeftArrow: tri << QPoint(c.x() + 1, c.y() - 3) << QPoint(c.x() + 1, c.y() + 3) << QPoint(c.x() - 2, c.y()); break;
    default: tri << QPoint(c.x() - 1, c.y() - 3) << QPoint(c.x() - 1, c.y() + 3) << QPoint(c.x() + 2, c.y()); break;
    }
    p.setPen(color);
    p.setBrush(color);
    p.drawPolygon(tri);
}

} // namespace

bool TAdvSpinEdit::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        if (d->editor->event(event))
            return true;
        break;
    case QEvent::InputMethod:
        return d->editor->event(event);
    default:
        break;
    }
    return QWidget::event(event);
}

void TAdvSpinEdit::keyPressEvent(QKeyEvent *event)
{
    d->editor->event(event);
}

void TAdvSpinEdit::keyReleaseEvent(QKeyEvent *event)
{
    d->editor->event(event);
}

void TAdvSpinEdit::focusInEvent(QFocusEvent *event)
{
    d->editor->event(event);
    QWidget::focusInEvent(event);
}

void TAdvSpinEdit::focusOutEvent(QFocusEvent *event)
{
    d->editor->event(event);
    QWidget::focusOutEvent(event);
}

void TAdvSpinEdit::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu key reaches the focused editor: the field's own menu, at the
    // caret. A click on the arrows opens no menu, as before.
    if (event->reason() != QContextMenuEvent::Keyboard) {
        QWidget::contextMenuEvent(event);
        return;
    }
    QContextMenuEvent forwarded(event->reason(), d->editor->mapFromGlobal(event->globalPos()),
                                event->globalPos(), event->modifiers());
    d->editor->event(&forwarded);
    event->setAccepted(forwarded.isAccepted());
}

QVariant TAdvSpinEdit::inputMethodQuery(Qt::InputMethodQuery query) const
{
    QVariant value = d->editor->inputMethodQuery(query);
    // The field answers in its own coordinates; the input method asks the
    // focused editor, whose origin lies a frame's width further out.
    const QPoint offset = d->editor->pos();
    switch (query) {
    case Qt::ImCursorRectangle:
    case Qt::ImAnchorRectangle:
    case Qt::ImInputItemClipRectangle:
        return value.toRectF().translated(offset);
    case Qt::ImEnabled:
        return value.toBool() && isEnabled();
    default:
        return value;
    }
}

void TAdvSpinEdit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRect r = rect();
    // When transparent, nothing is filled, and whatever lies behind the widget shows through.
    if (!d->transparent)
        p.fillRect(r, d->color);

    // Sunken three-dimensional border, or a single line when flat.
    if (d->flat) {
        drawEdge(p, r, Qt::darkGray, Qt::darkGray);
    } else {
        drawEdge(p, r, QColor(128, 128, 128), Qt::white);
        drawEdge(p, r.adjusted(1, 1, -1, -1), QColor(64, 64, 64), QColor(212, 208, 200));
    }

    const QColor face = palette().color(QPalette::Button);
    const QColor glyph = isEnabled() ? QColor(Qt::black) : QColor(Qt::gray);
    const bool vertical = d->direction == spVertical;
    for (Private::Button b : {Private::UpButton, Private::DownButton}) {
        const QRect br = d->buttonRect(b);
        // In a very small widget the frame leaves no room for the buttons.
        if (br.width() <= 0 || br.height() <= 0)
            continue;
        p.fillRect(br, face);
        // The button looks pressed only while the pointer is over it: the edge colours swap and
        // the arrow moves one pixel down and right.
        const bool down = d->held == b && d->overHeld;
        if (!d->spinFlat) {
            if (down)
                drawEdge(p, br, Qt::darkGray, Qt::white);
            else
                drawEdge(p, br, Qt::white, Qt::darkGray);
        }
        const Qt::ArrowType arrow = vertical ? (b == Private::UpButton ? Qt::UpArrow : Qt::DownArrow)
                                             : (b == Private::UpButton ? Qt::RightArrow : Qt::LeftArrow);
        drawArrow(p, down ? br.translated(1, 1) : br, arrow, glyph);
    }
}

void TAdvSpinEdit::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    d->layoutEditor();
}

void TAdvSpinEdit::mousePressEvent(QMouseEvent *event)
{
    const Private::Button b = d->buttonAt(event->position().toPoint());
    if (event->button() != Qt::LeftButton || b == Private::NoButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    d->held = b;
    d->overHeld = true;
    update(d->buttonColumn());
    setFocus(Qt::MouseFocusReason);
    d->repeatTimer.start(RepeatDelayMs);
}

void TAdvSpinEdit::mouseMoveEvent(QMouseEvent *event)
{
    if (d->held == Private::NoButton) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const bool over = d->buttonRect(d->held).contains(event->position().toPoint());
    // Repaints only when the pointer crosses the button's border, not on each move.
    if (over != d->overHeld) {
        d->overHeld = over;
        update(d->buttonColumn());
    }
}

void TAdvSpinEdit::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || d->held == Private::NoButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Copied because releaseHeld() clears it. The release comes before the step, so change
    // handlers run with the timer stopped and no button held.
    const Private::Button b = d->held;
    const bool over = d->buttonRect(b).contains(event->position().toPoint());
    d->releaseHeld();
    if (over)
        d->stepButton(b);
}

void TAdvSpinEdit::hideEvent(QHideEvent *event)
{
    // A hidden input gets no release: stop repeating now.
    if (d->held != Private::NoButton)
        d->releaseHeld();

    // Hiding the input (or a panel holding it) while it has the focus takes
    // the focus away to the window, which counts as leaving. Qt would move it
    // to the next field, or leave it on the hidden editor when there is none.
    // A spontaneous hide comes from the window system minimising the window:
    // the input keeps the focus for the restore.
    QWidget *win = window();
    if (!event->spontaneous() && win != this && win->isVisible() && win->focusWidget() == this) {
        const bool focused = hasFocus();
        win->setFocus(Qt::OtherFocusReason);
        if (!focused)
            d->leave();
    }
    QWidget::hideEvent(event);
}

void TAdvSpinEdit::changeEvent(QEvent *event)
{
    // A disabled widget no longer gets the mouse release, so the repeat has to end here.
    if (event->type() == QEvent::EnabledChange && !isEnabled() && d->held != Private::NoButton)
        d->releaseHeld();
    QWidget::changeEvent(event);
}
