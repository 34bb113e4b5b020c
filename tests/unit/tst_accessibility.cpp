// What a screen reader gets from the main window: every estimate label is
// static text named by what it measures and its length ("Altura dos olhos:
// 131,0 cm"), with its number and unit as value; the stature inputs are
// focused spin boxes whose text reads whole; the hot spots, the view buttons
// and the pictures are named by what they are for, and the painted frame is
// kept from readers; the names and values follow the stature and the
// decimal separator, and the events a reader needs are raised. The
// application object installs all of it.

#include "princfrm.h"
#include "ui_princfrm.h"

#include "tadvspinedit.h"
#include "tapplication.h"
#include "tlabel.h"
#include "tpdjrotolabel.h"

#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>
#include <private/qguiapplication_p.h>

namespace {

QAccessibleInterface *iface(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QString name(QObject *object)
{
    QAccessibleInterface *i = iface(object);
    return i ? i->text(QAccessible::Name) : QStringLiteral("<no interface>");
}

QString value(QObject *object)
{
    QAccessibleInterface *i = iface(object);
    return i ? i->text(QAccessible::Value) : QStringLiteral("<no interface>");
}

// The accessibility events raised while it lives, as a reader's bridge gets
// them: type, object, and whether the object has a value interface.
struct EventLog
{
    struct Entry
    {
        QAccessible::Event type;
        QObject *object;
        bool hasValue;
        QVariant value;
    };
    static QList<Entry> &entries()
    {
        static QList<Entry> list;
        return list;
    }
    static void record(QAccessibleEvent *event)
    {
        QAccessibleInterface *i = event->accessibleInterface();
        QVariant v;
        if (event->type() == QAccessible::ValueChanged)
            v = static_cast<QAccessibleValueChangeEvent *>(event)->value();
        entries().append({event->type(), event->object(), i && i->valueInterface(), v});
    }
    // As when a reader starts: Qt raises events only while it is active.
    EventLog()
    {
        entries().clear();
        QAccessible::installUpdateHandler(record);
        platform()->setActive(true);
    }
    ~EventLog()
    {
        platform()->setActive(false);
        QAccessible::installUpdateHandler(nullptr);
    }
    static QPlatformAccessibility *platform()
    {
        return QGuiApplicationPrivate::platformIntegration()->accessibility();
    }
    int count(QAccessible::Event type, QObject *object) const
    {
        int n = 0;
        for (const Entry &e : entries())
            n += e.type == type && e.object == object;
        return n;
    }
};

// As the system announces a change of the regional settings.
void setLocale(const QLocale &locale)
{
    QLocale::setDefault(locale);
    QEvent changed(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &changed);
}

} // namespace

class TestAccessibility : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void labelsSayWhatTheyMeasure_data();
    void labelsSayWhatTheyMeasure();
    void everyLabelHasItsOwnName();
    void labelValuesFollowTheStature_data();
    void labelValuesFollowTheStature();
    void statureInputs_data();
    void statureInputs();
    void statureSetThroughTheReader();
    void statureChangesAreAnnounced();
    void readerTextEdits_data();
    void readerTextEdits();
    void everythingShownIsNamed();
    void controls_data();
    void controls();
    void pressingFromTheReader_data();
    void pressingFromTheReader();

private:
    TQuelmiraBox *box = nullptr;
};

void TestAccessibility::init()
{
    setLocale(QLocale::c());
    box = new TQuelmiraBox;
    box->showCentred();
    QVERIFY(QTest::qWaitForWindowActive(box));
}

void TestAccessibility::cleanup()
{
    delete box;
    box = nullptr;
}

void TestAccessibility::labelsSayWhatTheyMeasure_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::newRow("La1 eyes") << "RotoLabel1" << "Altura dos olhos";
    QTest::newRow("La6 fingertips") << "RotoLabel6" << "Altura da ponta dos dedos";
    QTest::newRow("La10 head to crotch") << "RotoLabel10" << "Do topo da cabeça à virilha";
    QTest::newRow("La11 head, level caption") << "RotoLabel11" << "Altura da cabeça";
    QTest::newRow("Ve1 half shoulders, short box") << "RotoLabelVe1" << "Meia largura dos ombros";
    QTest::newRow("Ve10 feet") << "RotoLabelVe10" << "Comprimento dos pés";
    QTest::newRow("V2 seated, hidden panel") << "PDJLabel2" << "Do assento ao topo da cabeça";
    QTest::newRow("H3 seated shoulders") << "PDJLabelH3" << "Largura dos ombros, assentado";
    QTest::newRow("H7 buttocks to knee") << "PDJLabelH7" << "Das nádegas à frente do joelho";
}

void TestAccessibility::labelsSayWhatTheyMeasure()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    auto *label = box->findChild<TPDJRotoLabel *>(control);
    QVERIFY(label);
    QAccessibleInterface *i = iface(label);
    QVERIFY(i);
    QCOMPARE(i->role(), QAccessible::StaticText);
    QCOMPARE(i->text(QAccessible::Name), name + QStringLiteral(": ") + label->Caption() + QStringLiteral(" cm"));
    QCOMPARE(i->text(QAccessible::Value), label->Caption() + QStringLiteral(" cm"));
    QCOMPARE(i->text(QAccessible::Description), i->text(QAccessible::Value));
    QVERIFY(!i->state().focusable);
}

// A label left without a name would be announced by its number alone.
void TestAccessibility::everyLabelHasItsOwnName()
{
    QSet<QString> names;
    for (TPDJRotoLabel *label : box->EstimateLabels()) {
        const QString n = name(label);
        QVERIFY2(!n.isEmpty() && n != label->Caption(), qPrintable(label->objectName()));
        QVERIFY2(!names.contains(n), qPrintable(label->objectName() + QStringLiteral(": ") + n));
        names.insert(n);
    }
    QCOMPARE(names.size(), int(Dfisicos::NumEstimativas));
}

void TestAccessibility::labelValuesFollowTheStature_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("pattern");
    QTest::newRow("point") << "en_US" << R"(^\d{2,3}\.\d cm$)";
    QTest::newRow("comma") << "pt_BR" << R"(^\d{2,3},\d cm$)";
}

void TestAccessibility::labelValuesFollowTheStature()
{
    QFETCH(QString, locale);
    QFETCH(QString, pattern);
    setLocale(QLocale(locale));

    TPDJRotoLabel *eyes = box->ui->RotoLabel1;
    TPDJRotoLabel *seatedHead = box->ui->PDJLabel2;
    const QString eyesBefore = value(eyes);
    const QString seatedBefore = value(seatedHead);

    box->ui->AdvSpinEdit1->setValue(175);
    const QRegularExpression shape(pattern);
    for (TPDJRotoLabel *label : {eyes, seatedHead}) {
        const QString v = value(label);
        QVERIFY2(shape.match(v).hasMatch(), qPrintable(v));
        QCOMPARE(v, label->Caption() + QStringLiteral(" cm"));
    }
    QVERIFY(value(eyes) != eyesBefore);
    QVERIFY(value(seatedHead) != seatedBefore);
    // The name says what the label measures, and how long it is now.
    QCOMPARE(name(eyes), QStringLiteral("Altura dos olhos: ") + value(eyes));
}

void TestAccessibility::statureInputs_data()
{
    QTest::addColumn<QString>("control");
    QTest::newRow("standing") << "AdvSpinEdit1";
    QTest::newRow("seated") << "AdvSpinEdit2";
}

void TestAccessibility::statureInputs()
{
    QFETCH(QString, control);
    auto *spin = box->findChild<TAdvSpinEdit *>(control);
    QVERIFY(spin);
    QAccessibleInterface *i = iface(spin);
    QVERIFY(i);
    QCOMPARE(i->role(), QAccessible::SpinBox);
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Estatura (cm)"));
    QCOMPARE(i->text(QAccessible::Value), QStringLiteral("140"));
    // The number is the spin box's own text, whole, in one run: a reader
    // never meets the field inside as a second "140".
    QAccessibleTextInterface *t = i->textInterface();
    QVERIFY(t);
    QCOMPARE(t->characterCount(), 3);
    QCOMPARE(t->text(0, t->characterCount()), QStringLiteral("140"));
    int start = -1, end = -1;
    t->attributes(1, &start, &end);
    QCOMPARE(start, 0);
    QCOMPARE(end, 3);
    QCOMPARE(i->childCount(), 0);
    QVERIFY(i->editableTextInterface());

    // A change made in the other input shows here too.
    TAdvSpinEdit *other = spin == box->ui->AdvSpinEdit1 ? box->ui->AdvSpinEdit2 : box->ui->AdvSpinEdit1;
    other->setValue(182);
    QCOMPARE(i->text(QAccessible::Value), QStringLiteral("182"));
    QCOMPARE(t->text(0, t->characterCount()), QStringLiteral("182"));
    QAccessibleValueInterface *v = i->valueInterface();
    QVERIFY(v);
    QCOMPARE(v->currentValue().toInt(), 182);
    QCOMPARE(v->minimumValue().toInt(), 140);
    QCOMPARE(v->maximumValue().toInt(), 210);
    QCOMPARE(v->minimumStepSize().toInt(), 1);
    QCOMPARE(name(spin->editor()), QStringLiteral("Estatura (cm)"));
}

// Setting the value through the reader runs the same refresh as typing.
void TestAccessibility::statureSetThroughTheReader()
{
    QAccessibleValueInterface *v = iface(box->ui->AdvSpinEdit2)->valueInterface();
    QVERIFY(v);
    const QString eyesBefore = value(box->ui->RotoLabel1);
    v->setCurrentValue(250);
    QCOMPARE(box->ui->AdvSpinEdit1->Text(), QStringLiteral("210"));
    QCOMPARE(box->ui->AdvSpinEdit2->Text(), QStringLiteral("210"));
    QVERIFY(value(box->ui->RotoLabel1) != eyesBefore);
}

// The window opens with the focus on the standing input, and a reader is
// told of the spin box itself. Each change of the stature, by key or by a
// write, reaches it as a value change of the focused spin box, and each
// label's new length as a change of its name; no value change is raised
// where there is no value to read (a reader's bridge drops it, loudly).
void TestAccessibility::statureChangesAreAnnounced()
{
    TAdvSpinEdit *spin = box->ui->AdvSpinEdit1;
    QTRY_COMPARE(QApplication::focusWidget(), spin);
    QVERIFY(iface(spin)->state().focused);

    EventLog log;
    QTest::keyClick(spin, Qt::Key_Up);
    QCOMPARE(spin->Text(), QStringLiteral("141"));
    QTest::keyClick(spin, Qt::Key_PageUp);
    QCOMPARE(spin->Text(), QStringLiteral("151"));
    // Typed: "1" and "17" are numbers too, each heard as it is typed.
    QTest::keyClick(spin, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(spin, QStringLiteral("175"));
    QCOMPARE(spin->Text(), QStringLiteral("175"));

    QList<int> heard;
    for (const EventLog::Entry &e : EventLog::entries()) {
        if (e.type != QAccessible::ValueChanged)
            continue;
        QVERIFY2(e.hasValue, e.object ? e.object->metaObject()->className() : "no object");
        if (e.object == spin)
            heard.append(e.value.toInt());
    }
    QCOMPARE(heard, (QList<int>{141, 151, 1, 17, 175}));
    QVERIFY(log.count(QAccessible::NameChanged, box->ui->RotoLabel1) >= 4);
    QVERIFY(log.count(QAccessible::NameChanged, box->ui->PDJLabelH7) >= 4);
    QCOMPARE(name(box->ui->RotoLabel1), QStringLiteral("Altura dos olhos: ") + box->ui->RotoLabel1->Caption()
                 + QStringLiteral(" cm"));
}

// A reader's own edits of the text follow the typing rules: refused
// characters change nothing, and an accepted edit refreshes the lengths.
void TestAccessibility::readerTextEdits_data()
{
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<QString>("text");
    QTest::newRow("digits") << "175" << "175";
    QTest::newRow("letters refused") << "abc" << "140";
    QTest::newRow("date separator refused") << "1/2" << "140";
}

void TestAccessibility::readerTextEdits()
{
    QFETCH(QString, replacement);
    QFETCH(QString, text);
    TAdvSpinEdit *spin = box->ui->AdvSpinEdit2;
    QAccessibleEditableTextInterface *e = iface(spin)->editableTextInterface();
    QVERIFY(e);
    const QString eyes = box->ui->RotoLabel1->Caption();
    e->replaceText(0, 3, replacement);
    QCOMPARE(spin->Text(), text);
    QCOMPARE(box->ui->AdvSpinEdit1->Text(), text);
    QCOMPARE(box->ui->RotoLabel1->Caption() != eyes, text != QLatin1String("140"));
}

// Whatever a reader can meet in the window has a name, and the painted frame
// behind everything is not there to meet.
void TestAccessibility::everythingShownIsNamed()
{
    QAccessibleInterface *window = iface(box);
    QVERIFY(window);
    QList<QAccessibleInterface *> todo{window};
    QSet<QObject *> met;
    while (!todo.isEmpty()) {
        QAccessibleInterface *i = todo.takeLast();
        met.insert(i->object());
        const QAccessible::Role r = i->role();
        // The hint line is empty until the pointer asks for a hint.
        auto *line = qobject_cast<TLabel *>(i->object());
        const bool showsNothing = line && line->Caption().isEmpty();
        if ((r == QAccessible::StaticText || r == QAccessible::Graphic || r == QAccessible::Button
             || r == QAccessible::SpinBox) && !showsNothing)
            QVERIFY2(!i->text(QAccessible::Name).isEmpty(), qPrintable(i->object()->objectName()));
        for (int c = 0; c < i->childCount(); ++c) {
            QAccessibleInterface *child = i->child(c);
            QVERIFY(child);
            QCOMPARE(i->indexOfChild(child), c);
            todo.append(child);
        }
    }
    QVERIFY(!met.contains(box->ui->Imageback));
    QVERIFY(met.contains(box->ui->InfoImage));
    QVERIFY(met.contains(box->ui->AdvSpinEdit2));
    QVERIFY(!met.contains(box->ui->AdvSpinEdit1->editor()));
    // Pointing at the frame finds what lies there, not the frame.
    const QPoint corner = box->mapToGlobal(QPoint(3, 3));
    QAccessibleInterface *at = window->childAt(corner.x(), corner.y());
    QVERIFY(!at || at->object() != box->ui->Imageback);
}

void TestAccessibility::controls_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    QTest::newRow("close glyph") << "ImagemSair" << "Fechar" << int(QAccessible::Button);
    QTest::newRow("roll-up glyph") << "ImagemMin" << "Enrolar" << int(QAccessible::Button);
    QTest::newRow("grip") << "ImagemMov" << "Mover" << int(QAccessible::Button);
    QTest::newRow("credits glyph") << "ImagemInfo" << "Créditos" << int(QAccessible::Button);
    QTest::newRow("help glyph") << "ImagemHelp" << "Ajuda" << int(QAccessible::Button);
    QTest::newRow("standing view button") << "Panel1" << "Em Pé" << int(QAccessible::Button);
    QTest::newRow("seated view button") << "Panel2" << "Assentado" << int(QAccessible::Button);
    QTest::newRow("standing figure") << "ImageEmPe" << "Figura em pé" << int(QAccessible::Graphic);
    QTest::newRow("credits banner, read as it reads")
        << "InfoImage"
        << "Quelmira. Estimativas de comprimentos de partes do corpo a partir da estatura. Proporções "
           "segmentares da estatura segundo Drillis e Contini (1966). Valores médios para adultos; não "
           "substituem a medição da pessoa."
        << int(QAccessible::Graphic);
    QTest::newRow("standing panel") << "PanelEmPe" << "" << int(QAccessible::Pane);
    QTest::newRow("title line") << "LabelTitulo" << TituloEmPe << int(QAccessible::StaticText);
}

void TestAccessibility::controls()
{
    QFETCH(QString, control);
    QFETCH(QString, name);
    QFETCH(int, role);
    QWidget *w = box->findChild<QWidget *>(control);
    QVERIFY(w);
    QAccessibleInterface *i = iface(w);
    QVERIFY(i);
    QCOMPARE(int(i->role()), role);
    QCOMPARE(i->text(QAccessible::Name), name);
    const bool button = role == QAccessible::Button;
    QCOMPARE(i->actionInterface() && i->actionInterface()->actionNames().contains(
                                          QAccessibleActionInterface::pressAction()),
             button);
}

void TestAccessibility::pressingFromTheReader_data()
{
    QTest::addColumn<QString>("control");
    QTest::addColumn<bool>("banner");
    QTest::addColumn<bool>("standing");
    QTest::addColumn<bool>("seated");
    QTest::newRow("credits") << "ImagemInfo" << true << false << false;
    QTest::newRow("seated view") << "Panel2" << false << false << true;
    QTest::newRow("standing view") << "Panel1" << false << true << false;
    QTest::newRow("help does nothing") << "ImagemHelp" << false << true << false;
}

void TestAccessibility::pressingFromTheReader()
{
    QFETCH(QString, control);
    QFETCH(bool, banner);
    QFETCH(bool, standing);
    QFETCH(bool, seated);
    if (control == QLatin1String("Panel1"))
        box->Panel2Click();
    QAccessibleInterface *i = iface(box->findChild<QWidget *>(control));
    QVERIFY(i && i->actionInterface());
    i->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(box->ui->InfoImage->isVisible(), banner);
    QCOMPARE(box->ui->PanelEmPe->isVisible(), standing);
    QCOMPARE(box->ui->PanelSentado->isVisible(), seated);
}

int main(int argc, char *argv[])
{
    TApplication app(argc, argv);
    TestAccessibility test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_accessibility.moc"
