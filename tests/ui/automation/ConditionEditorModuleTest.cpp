// The condition editor's code lists end to end: a fake module behind a proved local socket answers
// "rf.codes_get_all" and "ir.codes_get_all" through the program's command path, and the cards show
// what it sent.
#include <QComboBox>

#include "account/DemoModeService.h"
#include "automation/ConditionModuleFixtures.h"
#include "automation/ConditionWidgets.h"
#include "automation/IFT_ifV.h"
#include "link/LinkRoadsFixture.h"
#include "shell/AppNotice.h"

using namespace conditionfixtures;

namespace {

// Runs the editor against a FakeModule reached through LinkRoadsFixture's hub, so the code lists
// travel the program's command path instead of an injected source.
class ConditionEditorModuleTest : public LinkRoadsFixture {
protected:
    void SetUp() override {
        LinkRoadsFixture::SetUp();
        auto& r = Registry::I();
        registerCommands(r);
        demo = &r.get<DemoModeService>();
        runTask(demo->init());
        // Of these three RF entries the cards show only "Gate" and "Door". The entry with rh 1 is
        // left out, and the entry with no n is shown by its dev name.
        module.script.handlers["rf.codes_get_all"] = [](const Json&) {
            return J(
                R"([{"c":8723456,"rid":7,"n":"Gate"},{"c":1234,"n":"Hidden","rh":1},{"c":99,"dev":"Door"}])");
        };
        // The second IR entry has a hash but no id, and the list shows only "TV", so an entry
        // without an id is not offered.
        module.script.handlers["ir.codes_get_all"] = [](const Json&) {
            return J(R"([{"id":4,"hash":77,"n":"TV"},{"hash":5,"n":"No id"}])");
        };
    }
    void TearDown() override {
        delete page;
        LinkRoadsFixture::TearDown();
    }

    // localProved picks a connected or disconnected local_status. That status is what decides
    // whether the RF card may ask the module at all.
    ModuleVM view(bool localProved) const {
        ModuleVM m;
        m.mid = module.script.mid;
        m.ip = module.address();
        m.local_status = localProved ? WSReconnectStatus::connected : WSReconnectStatus::disconnected;
        m.network = NetworkConnection_t::Local_Remote;
        m.config_flags = ConfigFlags(ConfigFlags::kRfCodeLibrary | ConfigFlags::kIrReceive);
        return m;
    }
    // page is a QPointer, so TearDown's delete does nothing when the page is already gone.
    void open(const char* groupJson, ModuleVM m) {
        page = new IFT_ifV(group(groupJson), std::make_shared<const ModuleVM>(std::move(m)));
        page->resize(480, 900);
        page->show();
    }
    template <class W>
    W* in(const char* cardName, const char* name) {
        auto* c = page->findChild<ConditionSectionCard*>(QString::fromLatin1(cardName));
        return c ? c->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    static QStringList items(QComboBox* box) {
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    }

    FakeModule module{QStringLiteral("A1B2C3")};
    DemoModeService* demo = nullptr;
    QPointer<IFT_ifV> page;
};

TEST_F(ConditionEditorModuleTest, CardsShowTheModulesCodes) {
    addModule(module.script.mid, module.address());
    ASSERT_TRUE(waitUntil([&] { return hub->isLocalConnected(module.script.mid); }));
    // The module answers the code lists when the test says: the cards show them loading meanwhile.
    module.hold = [](const Json& request) {
        const std::string method = request.value("method", std::string());
        return method == "rf.codes_get_all" || method == "ir.codes_get_all";
    };
    open(R"([{"t":60,"rid":7},{"t":61,"irh":77}])", view(true));

    EXPECT_TRUE(in<QWidget>("rfCard", "loadingLine")->isVisible());
    page->loadRfCodes();  // Refresh while the list loads: ignored
    ASSERT_TRUE(waitUntil([&] { return module.heldCount() >= 1; }));
    module.hold = nullptr;
    module.releaseHeld();
    auto* rf = in<QComboBox>("rfCard", "rfBox");
    auto* ir = in<QComboBox>("irCard", "irBox");
    ASSERT_TRUE(waitUntil([&] { return rf->isVisible() && ir->isVisible(); }));
    // "Gate" is current because it carries the loaded rid 7.
    EXPECT_EQ(items(rf), (QStringList{"Gate", "Door"}));
    EXPECT_EQ(rf->currentText(), QStringLiteral("Gate"));
    EXPECT_EQ(items(ir), (QStringList{"TV"}));
    EXPECT_EQ(ir->currentText(), QStringLiteral("TV"));  // found by its hash
    // Each list was requested once, so the Refresh made while loading sent nothing.
    EXPECT_EQ(module.rpcCount("rf.codes_get_all"), 1);
    EXPECT_EQ(module.rpcCount("ir.codes_get_all"), 1);
    // The code value of "Gate" must not appear in the log.
    EXPECT_FALSE(logged(QStringLiteral("8723456")));

    page->onDone();
    ASSERT_TRUE(*page->result());
    // The IR entry gains irid 4, taken from "TV", which was matched by its hash 77.
    EXPECT_EQ(T(written(**page->result())), N(R"([{"t":60,"rid":7},{"t":61,"irh":77,"irid":4}])"));
}

TEST_F(ConditionEditorModuleTest, OfflineWithoutALocalRoad) {
    AppNotice::setMessenger(nullptr);
    demo->setAppMode(AppMode::offline);
    open(R"([{"t":60,"rid":7},{"t":61,"irh":77}])", view(false));
    auto* rfError = in<ElidedLine>("rfCard", "");
    auto* irError = in<ElidedLine>("irCard", "");
    ASSERT_TRUE(rfError && irError);
    ASSERT_TRUE(waitUntil([&] { return irError->isVisible(); }));
    EXPECT_EQ(irError->text(), QStringLiteral("Remote disabled in offline mode"));
    // The RF card offers its current choice; its error shows only with an empty list.
    EXPECT_FALSE(rfError->isVisible());
    // The error is kept in the page state even though it is hidden.
    EXPECT_EQ(page->state().rfError, QStringLiteral("Local connection required"));
    // The box offers only the loaded rid 7, shown as "RF 7".
    EXPECT_EQ(items(in<QComboBox>("rfCard", "rfBox")), (QStringList{"RF 7"}));
    // Offline mode with no proved local socket means no request at all reaches the module.
    EXPECT_EQ(module.rpcRequests().size(), 0u);
}

}  // namespace
