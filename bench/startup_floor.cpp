// The least any Qt Widgets program showing our frame picture must pay: a
// borderless 750 x 570 window that decodes the picture from a resource with
// the same decoder and paints it, and nothing else.
//
// With --text it also holds the least text a window with an input needs: one
// text field and one label in the form's font (Arial bold, 15 px). That is
// not a goal, only a reference: what text alone adds to the bare window.

#include "firstpaint.h"
#include "jpeg.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <cstdio>

namespace {

class Picture : public QWidget
{
public:
    explicit Picture(bool withText)
        : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    {
        QFile file(QStringLiteral(":/floor/frame.jpg"));
        if (file.open(QIODevice::ReadOnly))
            m_image = Jpeg::Decode(file.readAll());
        setAttribute(Qt::WA_OpaquePaintEvent);
        resize(750, 570);
        if (withText) {
            QFont font(QStringLiteral("Arial"));
            font.setBold(true);
            font.setPixelSize(15);
            auto *input = new QLineEdit(QStringLiteral("140"), this);
            input->setFont(font);
            input->setGeometry(108, 345, 47, 21);
            auto *label = new QLabel(QStringLiteral("131,0"), this);
            label->setFont(font);
            label->setGeometry(140, 420, 41, 17);
        }
    }

    bool valid() const { return m_image.size() == QSize(750, 570); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    markStage("application");
    Picture window(app.arguments().contains(QStringLiteral("--text")));
    markStage("window");
    if (!window.valid()) {
        std::fputs("bench_startup_floor: the frame picture did not decode\n", stderr);
        return 1;
    }
    QuitAfterFirstPaint quit(&window);
    window.show();
    return app.exec();
}
