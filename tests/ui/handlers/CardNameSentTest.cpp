// A card name typed into the name-and-icon dialog reaches the module at most 16 UTF-16 units long,
// cut back to the last whole character: the classic page's rename sends it in "config.dout_set".
#include <QLineEdit>

#include "../controllers/CtlFixture.h"
#include "dialogs/EditIconDialog.h"
#include "utils/Async.h"
#include "utils/Json.h"

namespace {

// Each case takes the first relay's name through the real dialog and checks the name sent. Worked
// cuts: a 2-unit emoji after 15 letters would make 17 units, so it goes. A combining accent on the
// 16th letter makes 17 units, so the accented letter goes whole. One 11-unit family fits, but two
// would be 22. "Gate " is 5 units and each flag 4, so two flags make 13 and a third would make 17.
class CardNameSentTest : public CtlFixture {
public:
    // M1 as a protocol-0 module with two relays.
    void protocol0() {
        // Drops M1's stored data documents and writes a config with two relays, then rebuilds the
        // list so findByMid sees the new config.
        auto& db = Registry::I().get<IDb>();
        runTask(db.deleteDocs(QStringLiteral("datas"), FilterData{{"mid", "M1"}}));
        runTask(db.setData(QStringLiteral("configs"),
                           Json{{"mid", "M1"},
                                {"type", 20},
                                {"nodeName", "Garden"},
                                {"rc", 2},
                                {"relays", {{{"n", "Old"}, {"ic", 3}}, {{"n", "Other"}}}}},
                           QStringLiteral("M1")));
        putState(Json::object());
        runTask(list->rebuild());
    }
    // The "data" of the last "config.dout_set" frame the module received.
    std::optional<Json> lastDoutSet() const {
        // Every frame the module has received is scanned, including earlier cases' frames, so the
        // last config.dout_set wins; nullopt if none was sent.
        std::optional<Json> frame;
        for (const QString& text : module->wsReceived()) {
            const Json j = json::parse(text);
            if (j.value("method", std::string()) == "config.dout_set") frame = j["params"]["data"];
        }
        return frame;
    }
};

TEST_F(CardNameSentTest, SentNamesHoldAtMostSixteenUnitsOfWholeCharacters) {
    protocol0();
    struct Case {
        const char* name;
        QString typed;
        QString sent;
    };
    const QString family = QString::fromUtf8("👨‍👩‍👧‍👦");  // eleven units
    QString sixteenFamilies;
    for (int i = 0; i < 16; ++i) sixteenFamilies += family;
    const Case cases[] = {
        {"16 ASCII", QStringLiteral("ABCDEFGHIJKLMNOP"), QStringLiteral("ABCDEFGHIJKLMNOP")},
        {"15 ASCII and an emoji", QString::fromUtf8("ABCDEFGHIJKLMNO🌱"), QStringLiteral("ABCDEFGHIJKLMNO")},
        {"a combining mark at the bound", QString::fromUtf8("abcdefghijklmnoe\u0301"),
         QStringLiteral("abcdefghijklmno")},
        {"sixteen families", sixteenFamilies, family},
        {"flags", QString::fromUtf8("Gate 🇮🇷🇩🇪🇫🇷"), QString::fromUtf8("Gate 🇮🇷🇩🇪")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModuleVmPtr m = list->findByMid(QStringLiteral("M1"));
        ASSERT_TRUE(m);
        ASSERT_EQ(m->api_version, 0);
        // The frame count before the tap lets the wait below stop on the first new frame.
        const int framesBefore = static_cast<int>(module->wsReceived().size());
        // A long tap on output 0 opens the name-and-icon dialog for relay "Old".
        spawn(Handlers::onSubmoduleOutputLongTap(m, 0));
        auto* dialog = waitTop<EditIconDialog>();
        ASSERT_TRUE(dialog);
        dialog->nameField()->setText(c.typed);
        click(dialog->confirmButton());
        ASSERT_TRUE(waitUntil([&] { return static_cast<int>(module->wsReceived().size()) > framesBefore; }));
        const std::optional<Json> data = lastDoutSet();
        ASSERT_TRUE(data);
        const QString sent = json::toQString(data->value("n", std::string()));
        EXPECT_EQ(sent, c.sent);
        // Checks the 16-unit bound even if the expected text were wrong; isEmpty is asserted first
        // because back() needs a character, and a trailing high surrogate would be half a pair.
        EXPECT_LE(sent.size(), 16);
        ASSERT_FALSE(sent.isEmpty());
        EXPECT_FALSE(sent.back().isHighSurrogate());
        // The dialog must be gone before the next case, or waitTop could find this one.
        ASSERT_TRUE(waitUntil([&] { return OverlayDialog::top() == nullptr; }));
    }
}

}  // namespace
