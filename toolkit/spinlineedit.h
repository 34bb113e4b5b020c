#pragma once
// The spin editor's text field: filters typed characters, turns arrow and
// page keys into steps, and tells its owner when the focus leaves. The
// owner sets the hooks and clears them before the field outlives it.

#include <QLineEdit>

#include <functional>

class SpinLineEdit : public QLineEdit
{
public:
    explicit SpinLineEdit(QWidget *parent);

    std::function<void(int key)> onStepKey;
    std::function<void()> onRefused;
    std::function<void()> onLeave;
    std::function<bool()> autoSelect;
    std::function<bool()> returnIsTab;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void refuse();
};
