#include "princfrm.h"
#include "ui_princfrm.h"

#include <QApplication>
#include <QScreen>
#include <QWindow>

namespace {

// The window's design client size, at which the whole frame shows.
const int DesignWidth = 750;

// Roll-up: a window wider than RollUpAbove rolls up to its left strip (close
// and minimise boxes, grip), one narrower than UnrollBelow unrolls; widths
// between, which only the close animation makes, leave the glyph idle.
const int RollUpAbove = 639;
const int UnrollBelow = 35;
const int RolledUpWidth = 29;

// Close animation: each tick takes this much off the width and the height;
// the tick that finds the width at ClosedWidth or less closes the window.
const int ShrinkWidthStep = 125;
const int ShrinkHeightStep = 75;
const int ClosedWidth = 10;

// Whether the window system, not the program, places top-level windows.
bool WindowPlacedByCompositor()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

} // namespace

TQuelmiraBox *QuelmiraBox = nullptr;
int MovX = 0;
int MovY = 0;

const QString TituloEmPe = QStringLiteral(
    "Estimativas de comprimentos de partes do corpo EM PÉ em função da estatura");
const QString TituloAssentado = QStringLiteral(
    "Estimativas de comprimentos de partes do corpo ASSENTADO em função da estatura");

TQuelmiraBox::TQuelmiraBox(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
    , ui(new Ui::TQuelmiraBox)
{
    Q_INIT_RESOURCE(quelmira);
    Q_INIT_RESOURCE(quelmira2x);
    if (!QuelmiraBox)
        QuelmiraBox = this;

    ui->setupUi(this);
    BindEvents();

    m_labels = {
        ui->RotoLabel1, ui->RotoLabel2, ui->RotoLabel3, ui->RotoLabel4, ui->RotoLabel5,
        ui->RotoLabel6, ui->RotoLabel7, ui->RotoLabel8, ui->RotoLabel9, ui->RotoLabel10,
        ui->RotoLabel11,
        ui->RotoLabelVe1, ui->RotoLabelVe2, ui->RotoLabelVe3, ui->RotoLabelVe4, ui->RotoLabelVe5,
        ui->RotoLabelVe6, ui->RotoLabelVe7, ui->RotoLabelVe8, ui->RotoLabelVe9, ui->RotoLabelVe10,
        ui->PDJLabel1, ui->PDJLabel2, ui->PDJLabel3, ui->PDJLabel4, ui->PDJLabel5,
        ui->PDJLabelH1, ui->PDJLabelH2, ui->PDJLabelH3, ui->PDJLabelH4, ui->PDJLabelH5,
        ui->PDJLabelH6, ui->PDJLabelH7, ui->PDJLabelH8, ui->PDJLabelH9,
    };

    // The construction completes: each input settles on its value with its
    // final range, standing first. This runs the first refresh, for 140.
    ui->AdvSpinEdit1->Loaded();
    ui->AdvSpinEdit2->Loaded();

    // The first tab stop holds the focus that the first activation gives,
    // so that a view switch before that activation leaves it as one after.
    ui->AdvSpinEdit1->setFocus(Qt::OtherFocusReason);
}

TQuelmiraBox::~TQuelmiraBox()
{
    if (QuelmiraBox == this)
        QuelmiraBox = nullptr;
    delete ui;
}

QPoint TQuelmiraBox::CentredPlace(const QSize &window, const QRect &area)
{
    QRect r(QPoint(0, 0), window);
    r.moveCenter(area.center());
    // On a screen too small the close and roll-up glyphs and the grip strip,
    // down the left edge from the top, must stay on it.
    return QPoint(qMax(r.left(), area.left()), qMax(r.top(), area.top()));
}

void TQuelmiraBox::showCentred()
{
    QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (screen)
        move(CentredPlace(size(), screen->availableGeometry()));
    // Not show(): Qt 6.8 in a web page shows a plain top-level window full screen.
    showNormal();
#ifdef Q_OS_WASM
    // In a web page Qt keeps a new window where it made it, at the page's
    // corner, and the page may change size at any time (a tablet turned):
    // the window is placed once shown, and again each time, by the same rule
    // as its first place (the whole design width, also when rolled up).
    if (screen) {
        const auto place = [this, screen] {
            const QPoint at = CentredPlace(QSize(DesignWidth, height()), screen->availableGeometry());
            move(at);
            if (QWindow *window = windowHandle())
                window->setPosition(at);
        };
        place();
        connect(screen, &QScreen::availableGeometryChanged, this, place);
    }
#endif
}

bool TQuelmiraBox::event(QEvent *event)
{
    if (event->type() == QEvent::Resize)
        KeepAskedSize(event->spontaneous());
    // Qt gives the focus back to where it was held on activation.
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && !m_activated) {
        m_activated = true;
        FormActivate();
    }
    return result;
}

// Only the program sizes this window. A window manager confirms each size
// it asks for late, and Qt takes an old confirmation for the current size:
// the next closing step would then start from it. Until the size last asked
// for is confirmed, an older one is asked away again.
void TQuelmiraBox::KeepAskedSize(bool fromWindowSystem)
{
    if (!fromWindowSystem) {
        m_askedSize = size();
        return;
    }
    if (!m_askedSize.isValid())
        return;
    // A pixel off is a scaled screen's rounding, not an old size.
    const QSize off = size() - m_askedSize;
    if (qAbs(off.width()) > 1 || qAbs(off.height()) > 1)
        resize(m_askedSize);
    else
        m_askedSize = QSize();
}

// The window is told that each size the program asks for is its only one:
// tiling window managers then float it at that size instead of stretching it
// or cutting it off in a tile. On the way the range only widens to take in
// the new size, never showing a minimum above the maximum, and narrows once
// the window has it: a window manager would otherwise apply a zero width
// (the last closing step) as one pixel before Qt unmaps the window.
void TQuelmiraBox::SetClientSize(int width, int height)
{
    const QSize asked(width, height);
    if (size().isEmpty()) {
        // Qt has unmapped the window (no width) and maps it again at the
        // new size: a tiling window manager decides then whether it floats,
        // so the size must be the only one before that.
        setMinimumSize(minimumSize().boundedTo(asked));
        setMaximumSize(asked);
        setMinimumSize(asked); // this maps it
        return;
    }
    setMinimumSize(minimumSize().boundedTo(asked));
    setMaximumSize(maximumSize().expandedTo(asked));
    resize(asked);
    setFixedSize(asked);
}

// ---- Stature and estimates ----

void TQuelmiraBox::AdvSpinEdit1Change()
{
    StatureChanged(ui->AdvSpinEdit1, ui->AdvSpinEdit2);
}

void TQuelmiraBox::AdvSpinEdit2Change()
{
    StatureChanged(ui->AdvSpinEdit2, ui->AdvSpinEdit1);
}

void TQuelmiraBox::StatureChanged(TAdvSpinEdit *self, TAdvSpinEdit *other)
{
    Dfisicos::Estatura = self->Value();
    // May run the other input's handler, nested, before it returns. The
    // input the user is typing in keeps the text as typed: a clamped number
    // written back would turn "1" into "140" under the next digits.
    if (!other->UserEditing())
        other->setValue(self->Value());

    // Estatura is read afresh: a nested run may have stored a clamped value.
    Dfisicos::CalculaEstimativas();
    // A label given the caption it already shows leaves it, unrepainted.
    for (int i = 0; i < Dfisicos::NumEstimativas; ++i)
        m_labels[i]->setCaption(Dfisicos::TextoEstimativa(*Dfisicos::Proporcoes[i].Estimativa));
    ++m_refreshCount;
}

void TQuelmiraBox::FormActivate()
{
    const QColor frameTone(50, 128, 151);
    ui->Panel1->setColor(frameTone);
    ui->Panel2->setColor(frameTone);
    ui->AdvSpinEdit1->setValue(Dfisicos::Estatura);
}

// ---- Views ----

void TQuelmiraBox::Panel1Click()
{
    ui->PanelEmPe->show();
    ui->PanelSentado->hide();
    ui->LabelTitulo->setCaption(TituloEmPe);
}

void TQuelmiraBox::Panel2Click()
{
    ui->PanelEmPe->hide();
    ui->PanelSentado->show();
    ui->LabelTitulo->setCaption(TituloAssentado);
}

void TQuelmiraBox::ImageEmPeMouseMove(Qt::MouseButtons, Qt::KeyboardModifiers, int, int)
{
    ui->HintLabel->setCaption(QString());
}

// ---- Window chrome ----

void TQuelmiraBox::ImagemSairClick()
{
    ui->Timer1->setEnabled(true);
}

void TQuelmiraBox::Timer1Timer()
{
    TQuelmiraBox *w = QuelmiraBox;
    w->SetClientSize(qMax(0, w->width() - ShrinkWidthStep), w->height());
    w->SetClientSize(w->width(), qMax(0, w->height() - ShrinkHeightStep));
    if (w->width() <= ClosedWidth) {
        w->SetClientSize(ClosedWidth, w->height());
        w->close();
    }
}

void TQuelmiraBox::ImagemMinClick()
{
    TQuelmiraBox *w = QuelmiraBox;
    const int width = w->width();
    if (width > RollUpAbove)
        w->SetClientSize(RolledUpWidth, w->height());
    else if (width < UnrollBelow)
        w->SetClientSize(DesignWidth, w->height());
}

void TQuelmiraBox::ImagemMovMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers, int X, int Y)
{
    MovX = X;
    MovY = Y;
    // A Wayland client cannot place its own window. The compositor moves it
    // from here until the release; asked at the press, it keeps the press
    // point under the pointer. If it refuses, nothing moves.
    if (Button == Qt::LeftButton && WindowPlacedByCompositor()) {
        if (QWindow *handle = QuelmiraBox->windowHandle())
            handle->startSystemMove();
    }
}

void TQuelmiraBox::ImagemMovMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers, int X, int Y)
{
    if (!(Buttons & Qt::LeftButton))
        return;
    if (WindowPlacedByCompositor())
        return;
    TQuelmiraBox *w = QuelmiraBox;
    const int dx = X - MovX;
    const int dy = Y - MovY;
    w->move(w->x() + dx, w->y());
    w->move(w->x(), w->y() + dy);
}

void TQuelmiraBox::ImagemInfoClick()
{
    if (!ui->InfoImage->isHidden()) {
        ui->InfoImage->hide();
        ui->PanelEmPe->show();
        ui->PanelSentado->hide();
    } else {
        ui->InfoImage->show();
        ui->PanelEmPe->hide();
        ui->PanelSentado->hide();
    }
}
