// What a screen reader gets from the main window: every estimate label is
// static text named by what it measures, with its number and unit as value;
// the stature inputs, their text fields, the hot spots and the view buttons
// are named by what they are for; the names and values follow the stature
// and the decimal separator. The application object installs all of it.

#include "princfrm.h"
#include "ui_princfrm.h"

#include "tadvspinedit.h"
#include "tapplication.h"
#include "tpdjrotolabel.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAccessibleValueInterface>
#include <QLineEdit>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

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
    QCOMPARE(i->text(QAccessible::Name), name);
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
    // The name stays what the label measures.
    QCOMPARE(name(eyes), QStringLiteral("Altura dos olhos"));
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
    // The text field takes the focus and is what a reader announces, often
    // before it has asked anything about the input around it.
    QCOMPARE(name(spin->editor()), QStringLiteral("Estatura (cm)"));
    QCOMPARE(iface(spin->editor())->role(), QAccessible::EditableText);

    QAccessibleInterface *i = iface(spin);
    QVERIFY(i);
    QCOMPARE(i->role(), QAccessible::SpinBox);
    QCOMPARE(i->text(QAccessible::Name), QStringLiteral("Estatura (cm)"));
    QCOMPARE(i->text(QAccessible::Value), QStringLiteral("140"));

    // A change made in the other input shows here too.
    TAdvSpinEdit *other = spin == box->ui->AdvSpinEdit1 ? box->ui->AdvSpinEdit2 : box->ui->AdvSpinEdit1;
    other->setValue(182);
    QCOMPARE(i->text(QAccessible::Value), QStringLiteral("182"));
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
