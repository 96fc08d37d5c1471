// Every number editor sends what the user changed and each value the user left alone exactly as the
// module stored it: an integer stays an integer and a real keeps the decimals the field does not show.
#include <QAbstractButton>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "ModuleEditorsFixture.h"
#include "editors/ModuleDinsEV.h"
#include "editors/module/ModbusSettingsV.h"
#include "editors/module/TarnoSettingsV.h"
#include "editors/module/VirtualSensorSettingsV.h"
#include "wids/AppCard.h"
#include "wids/FormFields.h"
#include "wids/Glyph.h"

using namespace module_editors_test;

namespace {

const Json kTank = Json::parse(R"({"i":3,"n":"Tank","t":4,"cd":{"imx":10,"imn":0,"omx":100,"omn":0},
    "values":[{"n":"level","v":3,"t":4,"lo":0.125,"hi":100}],"lut":{"x":[1,2.5],"y":[10,20]},
    "tarno":{"t":2,"max":1.8375,"min":0.125,"vol":1000,"ts":12,"te":0.5}})");
const Json kVirtual = Json::parse(R"({"i":7,"n":"Rig","p":50,"s":1,"cl":6,"cr":6,"pe":0,
    "values":[{"n":"a","v":3,"t":50,"m":1,"lo":0.125,"hi":100,"d":1,"p":60,"j":0.0625}]})");

class StoredValuesTest : public ModuleEditorsFixture {
protected:
    void SetUp() override {
        ModuleEditorsFixture::SetUp();
        connectModule();
        for (const char* m : {"sensors.upsert", "sensors.test_set", "lconfig.set"})
            module->script.handlers[m] = [](const Json&) { return Json::object(); };
        module->script.handlers["lconfig.get"] = [](const Json&) {
            return Json{{"msi", 250}, {"msb", 19200}};
        };
        storeSensors();
    }
    // The sensors as the module stored them (a save of the virtual sensor writes its own copy).
    void storeSensors() { putData("sensors", Json{{"_c", 1}, {"items", Json::array({kTank, kVirtual})}}); }

    // Replaces a field's text as a user does: select all, then type (an empty text clears it).
    void retype(QLineEdit* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Backspace);
        typeText(field, text);
    }

    Json saveTank(const char* field, const QString& text) {
        auto* page = show(new TarnoSettingsV(vm(1), 3));
        EXPECT_TRUE(waitUntil([&] { return page->isReady(); }));
        QCoreApplication::processEvents();
        retype(page->findChild<QLineEdit*>(QString::fromLatin1(field)), text);
        QSignalSpy done(page, &TarnoSettingsV::done);
        page->findChild<QPushButton*>(QStringLiteral("tarno-save"))->click();
        EXPECT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 20000));
        delete page;
        return lastParams("sensors.upsert");
    }

    Json runVirtual(const char* field, const QString& text, const char* button, const std::string& method) {
        storeSensors();
        auto* page = show(new VirtualSensorSettingsV(vm(1), 7));
        EXPECT_TRUE(waitUntil([&] { return !page->isLoading(); }, 5000));
        QCoreApplication::processEvents();
        retype(page->findChild<QLineEdit*>(QString::fromLatin1(field)), text);
        QSignalSpy finished(page, &VirtualSensorSettingsV::actionFinished);
        page->findChildren<QAbstractButton*>(QString::fromLatin1(button)).value(0)->click();
        EXPECT_TRUE(waitUntil([&] { return !finished.isEmpty(); }, 5000));
        delete page;
        return lastParams(method);
    }

    Json saveModbus(QLineEdit* (ModbusSettingsV::*field)() const, const QString& text) {
        auto* page = show(new ModbusSettingsV(vm(1)));
        QSignalSpy read(page, &ModbusSettingsV::readFinished);
        EXPECT_TRUE(page->hasForm() || read.wait(3000));
        retype((page->*field)(), text);
        QSignalSpy done(page, &ModbusSettingsV::done);
        page->saveButton()->click();
        EXPECT_TRUE(waitUntil([&] { return !done.isEmpty(); }, 20000));
        delete page;
        return lastParams("lconfig.set");
    }

    // The input editor's record as its save action receives it.
    DinM1 saveInputName(const DinM1& input, const QString& name) {
        std::optional<DinM1> saved;
        auto* page = show(new ModuleDinsEV(input, true, {}, [&saved](DinM1 edited) -> QCoro::Task<void> {
            saved = std::move(edited);
            co_return;
        }));
        retype(page->nameField()->lineEdit(), name);
        page->saveButton()->click();
        EXPECT_TRUE(waitUntil([&] { return saved.has_value(); }, 5000));
        delete page;
        return saved.value_or(DinM1{});
    }
};

TEST_F(StoredValuesTest, OneFieldEditedTheRestGoesBackAsStored) {
    struct Case {
        const char* editor;
        std::function<Json()> run;  // edits one field and saves; what went out
        Json sent;                  // what must have gone out (compared as written)
    };
    Json tankVol = kTank;
    tankVol["tarno"]["vol"] = 750;
    Json tankMin = kTank;
    tankMin["tarno"]["min"] = 0.2;
    Json tankEmptyAtZero = kTank;
    tankEmptyAtZero["tarno"]["max"] = 0.0;
    Json virtualHigh = kVirtual;
    virtualHigh["values"][0]["hi"] = 90.5;
    const Case cases[] = {
        {"water level: volume", [&] { return saveTank("tarno_vol", QStringLiteral("750")); }, tankVol},
        {"water level: full distance, in Persian digits",
         [&] { return saveTank("tarno_min", QStringLiteral("۰٫۲")); }, tankMin},
        {"water level: cleared volume keeps it", [&] { return saveTank("tarno_vol", QString()); }, kTank},
        {"water level: unreadable distance keeps it",
         [&] { return saveTank("tarno_max", QStringLiteral("x")); }, kTank},
        {"water level: distance 0", [&] { return saveTank("tarno_max", QStringLiteral("0")); },
         tankEmptyAtZero},
        {"virtual sensor: high",
         [&] { return runVirtual("value-hi", QStringLiteral("90.5"), "vs-save", "sensors.upsert"); },
         virtualHigh},
        {"virtual sensor runtime: value",
         [&] { return runVirtual("value-v", QStringLiteral("4"), "value-apply", "sensors.test_set"); },
         Json::parse(R"({"i":7,"i2":0,"n":"a","t":50,"v":4,"m":1,"lo":0.125,"hi":100,"d":1,"p":60,"j":0.0625,
                         "s":1,"cl":6,"cr":6,"pe":0})")},
        // A slave id the module holds outside the range the field takes goes back untouched.
        {"modbus: baud rate",
         [&] { return saveModbus(&ModbusSettingsV::baudRateField, QStringLiteral("9600")); },
         Json{{"msi", 250}, {"msb", 9600}}},
        {"modbus: slave id", [&] { return saveModbus(&ModbusSettingsV::slaveIdField, QStringLiteral("12")); },
         Json{{"msi", 12}, {"msb", 19200}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.editor);
        // Each case in an account session of its own: the module answers the same settings after
        // every case, which are no older copy of what an earlier case sent.
        newAccountSession();
        EXPECT_EQ(c.run().dump(), c.sent.dump());
    }
}

// The input editor keeps a stored inching time the field would refuse as typed (a negative one)
// when the user changed only the name.
TEST_F(StoredValuesTest, InputEditorKeepsAnUntouchedInchingTime) {
    DinM1 input;
    input.id = 0;
    input.name = QStringLiteral("Door");
    input.inching_time_s = -5;
    const DinM1 saved = saveInputName(input, QStringLiteral("Gate"));
    EXPECT_EQ(saved.name, QStringLiteral("Gate"));
    EXPECT_EQ(saved.inching_time_s, -5);
}

}  // namespace
