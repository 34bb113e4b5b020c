#pragma once
// Whole-number spin editor: a one-line text field with an up/down button
// column at its right end. Its value is never stored: every read of Value
// parses the current text again.

#include <QColor>
#include <QWidget>

class QLineEdit;

class TAdvSpinEdit : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int Value READ Value WRITE setValue)
    Q_PROPERTY(int MinValue READ MinValue WRITE setMinValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE setMaxValue)
    Q_PROPERTY(int Increment READ Increment WRITE setIncrement)
    Q_PROPERTY(int IncrementPage READ IncrementPage WRITE setIncrementPage)
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(TSpinType SpinType READ SpinType WRITE setSpinType)
    Q_PROPERTY(TSpinDirection Direction READ Direction WRITE setDirection)
    Q_PROPERTY(bool IncrementSmart READ IncrementSmart WRITE setIncrementSmart)
    Q_PROPERTY(bool ReturnIsTab READ ReturnIsTab WRITE setReturnIsTab)
    Q_PROPERTY(bool AutoSelect READ AutoSelect WRITE setAutoSelect)
    Q_PROPERTY(bool EditorEnabled READ EditorEnabled WRITE setEditorEnabled)
    Q_PROPERTY(bool ReadOnly READ ReadOnly WRITE setReadOnly)
    Q_PROPERTY(int MaxLength READ MaxLength WRITE setMaxLength)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(int FontPixelSize READ FontPixelSize WRITE setFontPixelSize)
    Q_PROPERTY(bool Flat READ Flat WRITE setFlat)
    Q_PROPERTY(bool SpinFlat READ SpinFlat WRITE setSpinFlat)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(QString LabelCaption READ LabelCaption WRITE setLabelCaption)
    // Settings of the float, date and hexadecimal modes; kept, unused in whole-number mode.
    Q_PROPERTY(int Precision READ Precision WRITE setPrecision)
    Q_PROPERTY(double FloatValue READ FloatValue WRITE setFloatValue)
    Q_PROPERTY(double MinFloatValue READ MinFloatValue WRITE setMinFloatValue)
    Q_PROPERTY(double MaxFloatValue READ MaxFloatValue WRITE setMaxFloatValue)
    Q_PROPERTY(double IncrementFloat READ IncrementFloat WRITE setIncrementFloat)
    Q_PROPERTY(double IncrementFloatPage READ IncrementFloatPage WRITE setIncrementFloatPage)
    Q_PROPERTY(int HexValue READ HexValue WRITE setHexValue)

public:
    enum TSpinType { sptNormal, sptFloat, sptDate, sptTime, sptHex };
    Q_ENUM(TSpinType)
    enum TSpinDirection { spVertical, spHorizontal };
    Q_ENUM(TSpinDirection)

    explicit TAdvSpinEdit(QWidget *parent = nullptr);
    ~TAdvSpinEdit() override;

    int Value() const;
    void setValue(int n);
    int MinValue() const;
    void setMinValue(int v);
    int MaxValue() const;
    void setMaxValue(int v);
    int Increment() const;
    void setIncrement(int v);
    int IncrementPage() const;
    void setIncrementPage(int v);
    QString Text() const;
    void setText(const QString &text);

    // True while OnChange reports an edit by the user (typing, deleting,
    // cutting, pasting, undoing), including any handler run nested in it;
    // false for a change made by a write of Value or Text.
    bool UserEditing() const;

    TSpinType SpinType() const;
    void setSpinType(TSpinType t);
    TSpinDirection Direction() const;
    void setDirection(TSpinDirection d);
    bool IncrementSmart() const;
    void setIncrementSmart(bool on);
    bool ReturnIsTab() const;
    void setReturnIsTab(bool on);
    bool AutoSelect() const;
    void setAutoSelect(bool on);
    bool EditorEnabled() const;
    void setEditorEnabled(bool on);
    bool ReadOnly() const;
    void setReadOnly(bool on);
    int MaxLength() const;
    void setMaxLength(int n);
    QColor Color() const;
    void setColor(const QColor &c);
    int FontPixelSize() const;
    void setFontPixelSize(int px);
    bool Flat() const;
    void setFlat(bool on);
    bool SpinFlat() const;
    void setSpinFlat(bool on);
    bool Transparent() const;
    void setTransparent(bool on);
    QString LabelCaption() const;
    void setLabelCaption(const QString &s);
    int Precision() const;
    void setPrecision(int p);
    double FloatValue() const;
    void setFloatValue(double v);
    double MinFloatValue() const;
    void setMinFloatValue(double v);
    double MaxFloatValue() const;
    void setMaxFloatValue(double v);
    double IncrementFloat() const;
    void setIncrementFloat(double v);
    double IncrementFloatPage() const;
    void setIncrementFloatPage(double v);
    int HexValue() const;
    void setHexValue(int v);

    // Completes construction once the layout has given every setting:
    // reads Value from the text and writes it back with the final range.
    void Loaded();

    // The text field inside, for tests and for the accessible interface.
    // The editor itself holds the keyboard focus, as a spin box does: the
    // field hands its focus on to it and is given its keys.
    QLineEdit *editor() const;

    // Whether every character of text may be typed into an editor now.
    static bool AcceptsText(const QString &text);

    // How many refused keys have beeped in this process, for tests.
    static int beepCount();

signals:
    void OnChange();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    struct Private;
    Private *d;
};
