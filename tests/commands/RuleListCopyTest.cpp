#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "api/SessionBound.h"
#include "commands/ModuleWriteQueue.h"
#include "commands/RuleListCopy.h"
#include "registry/Registry.h"
#include "testkit/GlobalState.h"
#include "utils/Json.h"

namespace {

// Rules as a module or this program may hold them: the current form, the legacy form, keys out of
// order, numbers as text, and an item no rule can be read from.
Json someRules() {
    return Json::parse(R"([
        {"i":3,"ifs":[[{"t":1,"i":0,"i2":null,"v":1.0}],[{"t":50,"st":3600,"et":7200,"dw":127}]],
         "thens":[{"t":1,"i":2,"s":1},{"t":20,"del":60},{"t":1,"i":2,"s":0}],"e":1,"rp":300},
        {"id":4,"ifs":[[{"t":30,"id":1,"id2":0,"v":2.0},{"t":2,"id":4}]],"thens":[{"t":1,"id":1},{"t":2}]},
        {"rp":0,"e":0,"n":"Night {\"x\"}","thens":[],"ifs":[],"i":1},
        {"id":"7","ifs":[],"repeatPeriod":"60"},
        {"i":8,"ifs":[],"e":true},
        "not a rule"
    ])");
}

Json collectionOf(const Json& items) {
    return Json{{"t", "ifts"}, {"mid", "M1"}, {"_c", 1}, {"items", items}};
}

class RuleListCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        resetGlobalState();
        queue = Registry::I().add(std::make_unique<ModuleWriteQueue>());
    }
    void TearDown() override { resetGlobalState(); }

    ModuleWriteQueue* queue = nullptr;
    const QString mid = QStringLiteral("M1");
};

// The list a write sends is already in the legacy form, so its form is its own text; a module that
// echoes it with its keys in another order holds the same list.
TEST_F(RuleListCopyTest, ASentListIsItsOwnLegacyFormAndAnEchoInAnotherKeyOrderHasItsForm) {
    const Json legacy = rulecopy::legacyList(someRules());
    ASSERT_EQ(legacy.size(), someRules().size());
    EXPECT_EQ(legacy.back(), Json("not a rule"));  // goes back as it came
    EXPECT_EQ(rulecopy::legacyList(legacy), legacy);
    EXPECT_EQ(rulecopy::form(collectionOf(legacy)), rulecopy::formOfLegacy(legacy));
    EXPECT_EQ(rulecopy::form(collectionOf(someRules())), rulecopy::formOfLegacy(legacy));

    // The readable rules echoed with their keys reversed; the unreadable ones go as they came.
    Json echoed = Json::array();
    for (const Json& item : legacy) {
        if (!item.is_object() || item.value("e", Json()).is_boolean()) {
            echoed.push_back(item);
            continue;
        }
        Json reversed = Json::object();
        std::vector<std::string> keys;
        for (const auto& [k, v] : item.items()) keys.push_back(k);
        for (auto k = keys.rbegin(); k != keys.rend(); ++k) reversed[*k] = item[*k];
        echoed.push_back(reversed);
    }
    ASSERT_NE(echoed, legacy);
    EXPECT_EQ(rulecopy::form(collectionOf(echoed)).toStdString(),
              rulecopy::formOfLegacy(legacy).toStdString());
    Json changed = legacy;
    changed[1]["e"] = 1;
    EXPECT_NE(rulecopy::form(collectionOf(changed)), rulecopy::formOfLegacy(legacy));
}

// A held list whose items are the ones the last own write sent takes that write's legacy items and
// form as they are; any other list is converted.
TEST_F(RuleListCopyTest, AHeldListOfTheLastSentItemsIsNotConvertedAgain) {
    const Json legacy = rulecopy::legacyList(someRules());
    // A form no conversion makes: only the write's own copy can give it.
    queue->wrote(mid, ModuleWriteQueue::Kind::p0Rules, QStringLiteral("start"),
                 {collectionOf(legacy), "sent"}, SessionBound());
    const rulecopy::Held same = rulecopy::held(QStringLiteral("tavik-m1"), collectionOf(legacy));
    EXPECT_EQ(same.form, "sent");
    EXPECT_EQ(same.legacy, legacy);

    const rulecopy::Held other = rulecopy::held(mid, collectionOf(someRules()));
    EXPECT_EQ(other.form, rulecopy::formOfLegacy(legacy));
    EXPECT_EQ(other.legacy, legacy);

    EXPECT_EQ(rulecopy::shownForm(mid, collectionOf(legacy)), QStringLiteral("sent"));
    EXPECT_EQ(rulecopy::shownForm(mid, collectionOf(someRules())), rulecopy::formOfLegacy(legacy));
    // A module the queue does not follow has nothing to tell.
    EXPECT_EQ(rulecopy::shownForm(QStringLiteral("M2"), collectionOf(legacy)), std::nullopt);
}

}  // namespace
