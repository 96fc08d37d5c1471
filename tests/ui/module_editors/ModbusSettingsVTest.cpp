/*
 * Exercises the Modbus settings page against a scripted module. SetUp connects the module, makes
 * the local-config read return other local settings plus slave id 1 and baud rate 19200, and makes
 * the write succeed. open shows the page and waits for that read. save types both fields, clicks
 * save and, unless a field error appears, waits for either done or saveFailed. Tests count
 * "lconfig.set" calls to tell a blocked save from a sent one, and also check field text, notices
 * and layout direction.
 */
#include <QLineEdit>

#include "ModuleEditorsFixture.h"
#include "editors/module/ModbusSettingsV.h"
#include "models/LocalSettingsEdit.h"
#include "wids/Glyph.h"

using namespace module_editors_test;

namespace {

class ModbusSettingsVTest : public ModuleEditorsFixture {
protected:
    void SetUp() override {
        ModuleEditorsFixture::SetUp();
        connectModule();
        // The ssid and password are here so that the request test can show they are not carried
        // into the write.
        module->script.handlers["lconfig.get"] = [](const Json&) {
            return Json{{"ssid", "Home"}, {"password", "secret12"}, {"msi", 1}, {"msb", 19200}};
        };
        module->script.handlers["lconfig.set"] = [](const Json&) { return Json::object(); };
    }
    ModbusSettingsV* open() {
        auto* page = show(new ModbusSettingsV(vm(1)));
        QSignalSpy read(page, &ModbusSettingsV::readFinished);
        // hasForm is checked first because the read may finish before the spy exists; in that case
        // the spy would never fire and the wait would fail.
        EXPECT_TRUE(page->hasForm() || read.wait(3000));
        return page;
    }
    // Saves with the typed values; true when the page asked to be closed.
    bool save(ModbusSettingsV* page, const QString& msi, const QString& msb) {
        page->slaveIdField()->setText(msi);
        page->baudRateField()->setText(msb);
        QSignalSpy done(page, &ModbusSettingsV::done);
        QSignalSpy failed(page, &ModbusSettingsV::saveFailed);
        page->saveButton()->click();
        // Field errors are checked right after the click: a rejected save sends nothing, so
        // waiting for done or saveFailed would only run into the cap.
        if (!page->errorOf(QStringLiteral("msi")).isEmpty() ||
            !page->errorOf(QStringLiteral("msb")).isEmpty())
            return false;
        // A save that passed the checks ends one way or the other; the cap only guards a hang.
        EXPECT_TRUE(waitUntil([&] { return !done.isEmpty() || !failed.isEmpty(); }, 20000));
        return !done.isEmpty();
    }
};

TEST_F(ModbusSettingsVTest, FieldRules) {
    struct Case {
        const char* msi;
        const char* msb;
        const char* field;
        const char* message;  // nullptr: passes
    };
    const Case cases[] = {
        {"1", "9599", "msb", "Baud rate must be at least 9600"},
        {"1", "9600", "msb", nullptr},
        {"1", "115200", "msb", nullptr},
        {"1", "", "msb", "Enter baud rate"},
        {"1", "96OO", "msb", "Baud rate must be numeric"},
        // 0 is the broadcast address and no slave answers above 247.
        {"0", "9600", "msi", "Slave ID must be between 1 and 247"},
        {"247", "9600", "msi", nullptr},
        {"248", "9600", "msi", "Slave ID must be between 1 and 247"},
        {"-1", "9600", "msi", "Slave ID must be between 1 and 247"},
        {"۲۴۷", "۹۶۰۰", "msi", nullptr},
        {"١٢", "9600", "msi", nullptr},
        {"12a", "9600", "msi", "Slave ID must be numeric"},
        {"", "9600", "msi", "Enter slave ID"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.msi) + " / " + c.msb);
        auto* page = open();
        // The count is taken before each case because every case adds to the same module's running
        // total.
        const int before = module->rpcCount("lconfig.set");
        const bool closed = save(page, QString::fromUtf8(c.msi), QString::fromUtf8(c.msb));
        // A message means the named field must show exactly that text and no write may go out; a
        // passing case must close the page after exactly one write.
        if (c.message) {
            EXPECT_EQ(page->errorOf(QString::fromLatin1(c.field)), QString::fromLatin1(c.message));
            EXPECT_EQ(module->rpcCount("lconfig.set"), before);
        } else {
            EXPECT_TRUE(closed);
            EXPECT_EQ(module->rpcCount("lconfig.set"), before + 1);
        }
        delete page;
    }
}

// The write carries exactly the two keys, nothing of the other local settings.
TEST_F(ModbusSettingsVTest, RequestCarriesOnlySlaveIdAndBaudRate) {
    auto* page = open();
    EXPECT_EQ(page->slaveIdField()->text(), QStringLiteral("1"));
    EXPECT_EQ(page->baudRateField()->text(), QStringLiteral("19200"));
    ASSERT_TRUE(save(page, QStringLiteral("1"), QStringLiteral("9600")));
    // The program reads the settings back after the write.
    const Json sent = module->lastRpc("lconfig.set");
    EXPECT_EQ(sent["method"], "lconfig.set");
    // The typed text goes out as numbers, 1 and 9600, not as strings.
    EXPECT_EQ(sent["params"], (Json{{"msi", 1}, {"msb", 9600}}));
    EXPECT_TRUE(shown().contains(QStringLiteral("Success")));
}

TEST_F(ModbusSettingsVTest, AbsentSlaveIdOpensEmptyAndAsksForIt) {
    // This read has no "msi", so the slave id field must open empty rather than filled with a
    // default.
    module->script.handlers["lconfig.get"] = [](const Json&) { return Json{{"msb", 9600}}; };
    auto* page = open();
    EXPECT_TRUE(page->slaveIdField()->text().isEmpty());
    page->saveButton()->click();
    EXPECT_EQ(page->errorOf(QStringLiteral("msi")), QStringLiteral("Enter slave ID"));
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);
}

// A failed read leaves the spinner; saving then does nothing.
TEST_F(ModbusSettingsVTest, FailedReadKeepsTheSpinner) {
    // Status 500 makes the read fail. It is reset before _onDone so that a write, if the page
    // tried one, would be answered and counted.
    module->script.rpcStatus = 500;
    auto* page = show(new ModbusSettingsV(vm(1)));
    QSignalSpy read(page, &ModbusSettingsV::readFinished);
    ASSERT_TRUE(read.wait(5000));
    EXPECT_FALSE(page->hasForm());
    EXPECT_TRUE(shown().contains(QStringLiteral("Connection error")));
    module->script.rpcStatus.reset();
    runTask(page->_onDone());
    EXPECT_EQ(module->rpcCount("lconfig.set"), 0);
}

// An error answer to the write is a failure: the page stays with what was typed.
TEST_F(ModbusSettingsVTest, ErrorAnswerKeepsThePage) {
    module->script.handlers["lconfig.set"] = [](const Json&) { return Json{{"error", "busy"}}; };
    auto* page = open();
    // Both values differ from the ones read (1 and 19200), so the field check below proves the
    // typed text was kept.
    EXPECT_FALSE(save(page, QStringLiteral("5"), QStringLiteral("38400")));
    EXPECT_TRUE(shown().contains(QStringLiteral("Connection error")));
    EXPECT_FALSE(shown().contains(QStringLiteral("Success")));
    EXPECT_EQ(page->slaveIdField()->text(), QStringLiteral("5"));
    // The saving state must be cleared after the failure so the user can save again.
    EXPECT_FALSE(page->isSaving());
}

TEST_F(ModbusSettingsVTest, LaidOutLeftToRightInPersian) {
    // Persian is applied before open, so the page is built under it; the page and the slave id
    // field must still be left-to-right.
    applyLanguage(QStringLiteral("fa"));
    auto* page = open();
    EXPECT_EQ(page->layoutDirection(), Qt::LeftToRight);
    EXPECT_EQ(page->slaveIdField()->layoutDirection(), Qt::LeftToRight);
}

}  // namespace
