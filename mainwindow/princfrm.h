#pragma once
// The main window. Its layout (princfrm.ui) holds every control, setting,
// picture and event binding; this class holds only the handlers. The
// bindings are generated from the layout into BindEvents(), which runs each
// handler through TEvent so that its failure shows in the error box.
//
// How the parts fit: the two stature inputs (TAdvSpinEdit) raise OnChange on
// every change of their text; AdvSpinEdit1Change / AdvSpinEdit2Change store
// the value in Dfisicos::Estatura, copy it into the other input (which runs
// the other handler, nested, when its text changes; the input the user is
// typing in is never written back), recompute the 35 estimates and write
// their texts into the 35 rotated labels. The hot spots
// of the painted frame drive the window itself: close animation (Timer1),
// roll-up, drag and the credits banner. Panel1/Panel2 switch the views.

#include <QWidget>

#include <array>

#include "dfisicos.h"

namespace Ui {
class TQuelmiraBox;
}
class TPDJRotoLabel;
class TAdvSpinEdit;

class TQuelmiraBox : public QWidget
{
    Q_OBJECT

public:
    explicit TQuelmiraBox(QWidget *parent = nullptr);
    ~TQuelmiraBox() override;

    // Shows the window centred on its screen, without panels and taskbars.
    void showCentred();
    // Where a window of that size is centred on the area, its top-left corner
    // kept inside the area.
    static QPoint CentredPlace(const QSize &window, const QRect &area);

    // The estimate labels in code order (La1..La11, Ve1..Ve10, V1..V5, H1..H9).
    const std::array<TPDJRotoLabel *, Dfisicos::NumEstimativas> &EstimateLabels() const { return m_labels; }
    // How many refreshes (estimates computed and captions written) have run.
    int RefreshCount() const { return m_refreshCount; }
    // Whether FormActivate has run.
    bool Activated() const { return m_activated; }

    Ui::TQuelmiraBox *ui;

public slots:
    void AdvSpinEdit1Change();
    void AdvSpinEdit2Change();
    void FormActivate();

    void Panel1Click();
    void Panel2Click();
    void ImageEmPeMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);

    void ImagemSairClick();
    void Timer1Timer();
    void ImagemMinClick();
    void ImagemMovMouseDown(Qt::MouseButton Button, Qt::KeyboardModifiers Shift, int X, int Y);
    void ImagemMovMouseMove(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Shift, int X, int Y);
    void ImagemInfoClick();

protected:
    bool event(QEvent *event) override;

private:
    void BindEvents();
    void KeepAskedSize(bool fromWindowSystem);
    void SetClientSize(int width, int height);
    void StatureChanged(TAdvSpinEdit *self, TAdvSpinEdit *other);

    std::array<TPDJRotoLabel *, Dfisicos::NumEstimativas> m_labels{};
    int m_refreshCount = 0;
    bool m_activated = false;
    // The size last asked for, until the window system confirms it.
    QSize m_askedSize;
};

// The one main window of the program.
extern TQuelmiraBox *QuelmiraBox;

// The drag's press point on the grip strip, in the strip's coordinates.
extern int MovX;
extern int MovY;

extern const QString TituloEmPe;
extern const QString TituloAssentado;
