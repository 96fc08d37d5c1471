/*
 * Tests the account-side rules for local actor assertions: module id normalisation and device-list
 * notice parsing, the LocalActorAccessPolicy that decides per module whether an assertion may be
 * requested or used, and LocalActorTokenStore's parsing and persistence of issued tokens. The
 * policy tests pin a fake clock in SetUp, so back-off deadlines depend only on explicit advances.
 * The store test reuses LocalAuthFixture's fresh secure store and checks that records follow both
 * the signed-in user and the account's module list.
 */
#include "LocalAuthFixture.h"
#include "link/LocalActorAccessPolicy.h"
#include "link/LocalActorTokenStore.h"
#include "platform/Clock.h"
#include "utils/Json.h"

namespace {

using namespace std::chrono_literals;

// The account form trims, strips the leading prefix in any case and uppercases the rest. A prefix
// that is not at the start stays and is uppercased with everything else. Empty input gives an
// empty string, not nullopt.
TEST(AccountModuleIds, AccountFormAndDeviceListNotices) {
    const std::pair<QString, QString> ids[] = {
        {" tavik-ab12 ", "AB12"}, {"TAVIK-ab12", "AB12"},       {"Tavik-Ab12", "AB12"},
        {"ab12", "AB12"},         {"x-tavik-ab", "X-TAVIK-AB"}, {"", ""},
    };
    for (const auto& [in, out] : ids) EXPECT_EQ(normalizeAccountModuleId(in), out) << in.toStdString();

    struct Notice {
        Json value;
        std::optional<QString> action, mid;
    };
    // Only objects whose action trims and lowercases to "added" or "removed" and whose mid still
    // has content after normalisation give a change. A renamed action, a prefix-only mid, a
    // missing mid or an array all give nullopt.
    const Notice notices[] = {
        {{{"action", " ADDED "}, {"mid", "tavik-ab"}}, "added", "AB"},
        {{{"action", "removed"}, {"mid", "CD"}}, "removed", "CD"},
        {{{"action", "renamed"}, {"mid", "CD"}}, std::nullopt, std::nullopt},
        {{{"action", "added"}, {"mid", " tavik- "}}, std::nullopt, std::nullopt},
        {{{"action", "added"}}, std::nullopt, std::nullopt},
        {Json::array({"added", "CD"}), std::nullopt, std::nullopt},
    };
    for (const auto& n : notices) {
        const auto change = parseAccountDeviceListChange(n.value);
        ASSERT_EQ(change.has_value(), n.action.has_value()) << n.value.dump();
        if (!change) continue;
        EXPECT_EQ(change->action, *n.action);
        EXPECT_EQ(change->mid, *n.mid);
    }

    // Membership is checked on normalised ids, so a listed module in any form is sessionRefreshing
    // and an unlisted one is notInCurrentAccount.
    EXPECT_EQ(classifyRemoteAccountAccess("tavik-ab", {"cd", " AB "}),
              RemoteAccountAccessState::sessionRefreshing);
    EXPECT_EQ(classifyRemoteAccountAccess("ab", {"cd"}), RemoteAccountAccessState::notInCurrentAccount);

    // The gate admits at most one open dialog per normalised id. A second tryEnter in another form
    // fails, other modules enter independently, and leave accepts any form of the id.
    RemoteAccountAccessDialogGate gate;
    EXPECT_TRUE(gate.tryEnter("tavik-ab"));
    EXPECT_FALSE(gate.tryEnter("AB"));
    EXPECT_TRUE(gate.tryEnter("CD"));
    gate.leave(" ab");
    EXPECT_TRUE(gate.tryEnter("AB"));
}

class ActorPolicyTest : public ::testing::Test {
protected:
    // A fixed instant makes nextAllowedMs and the back-off windows predictable; they move only
    // with advanceMs.
    void SetUp() override { Clock::setFake(QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC)); }
    void TearDown() override { Clock::useSystem(); }
    LocalActorAccessPolicy policy;
};

// Until replaceAccountModules runs, nothing may be used and markTransientFailure returns 0s, the
// "not tracked" answer. Blank list entries are dropped, and the empty result means no module was
// removed.
TEST_F(ActorPolicyTest, NothingIsAllowedUntilTheAccountListIsKnown) {
    EXPECT_FALSE(policy.canUseActorAssertion("AB"));
    EXPECT_EQ(policy.markTransientFailure("AB"), 0s);
    policy.applyDeviceListChange({"added", "AB"});
    EXPECT_FALSE(policy.canUseActorAssertion("AB"));  // a notice alone does not make the list known
    EXPECT_TRUE(policy.replaceAccountModules({"tavik-ab", " ", "cd"}).isEmpty());
    EXPECT_TRUE(policy.canUseActorAssertion("ab"));
    EXPECT_TRUE(policy.canRequestActorAssertion("CD"));
    EXPECT_FALSE(policy.canUseActorAssertion("EF"));
}

// Each failure doubles the delay from 60 s, capped at 1800 s: 60, 120, 240, 480, 960, then 1920
// capped to 1800. While backing off, requesting is barred but a held assertion stays usable.
TEST_F(ActorPolicyTest, TransientFailuresBackOffAndResets) {
    policy.replaceAccountModules({"AB", "CD"});
    const std::chrono::seconds expected[] = {60s, 120s, 240s, 480s, 960s, 1800s, 1800s};
    for (const auto delay : expected) EXPECT_EQ(policy.markTransientFailure("ab"), delay);
    EXPECT_FALSE(policy.canRequestActorAssertion("AB"));
    EXPECT_TRUE(policy.canUseActorAssertion("AB"));
    Clock::advanceMs(1'800'000);
    EXPECT_TRUE(policy.canRequestActorAssertion("AB"));

    // A success resets the failure count, so the next failure starts again at 60 s.
    policy.markRefreshSucceeded("AB");
    EXPECT_EQ(policy.markTransientFailure("AB"), 60s);
    // A notice naming the module resets its back-off.
    policy.applyDeviceListChange({"added", "AB"});
    EXPECT_EQ(policy.nextAllowedMs("AB"), std::nullopt);
    EXPECT_EQ(policy.markTransientFailure("AB"), 60s);
}

// A permission refusal blocks use outright, and failures on a refused module are no longer tracked
// (0s).
TEST_F(ActorPolicyTest, RefusalsLastUntilTheModuleIsNamedAgain) {
    policy.replaceAccountModules({"AB", "CD"});
    policy.markTransientFailure("CD");
    policy.markPermissionDenied("tavik-AB");
    EXPECT_FALSE(policy.canUseActorAssertion("AB"));
    EXPECT_EQ(policy.markTransientFailure("AB"), 0s);

    // A new list keeps refusals of modules still listed and drops everything of the others.
    EXPECT_EQ(policy.replaceAccountModules({"AB"}), QSet<QString>{"CD"});
    EXPECT_FALSE(policy.canUseActorAssertion("AB"));
    EXPECT_EQ(policy.nextAllowedMs("CD"), std::nullopt);
    // A "removed" notice leaves the refusal in place; only an "added" notice naming the module
    // lifts it.
    policy.applyDeviceListChange({"removed", "AB"});
    EXPECT_FALSE(policy.canUseActorAssertion("AB"));
    policy.applyDeviceListChange({"added", "AB"});
    EXPECT_TRUE(policy.canUseActorAssertion("AB"));

    // clear returns the policy to the unknown-list state, so every module is refused again.
    policy.clear();
    EXPECT_FALSE(policy.accountModulesKnown());
    EXPECT_FALSE(policy.canUseActorAssertion("AB"));
}

// expiryOf accepts exp as a number or as a trimmed numeric string and truncates fractions
// (1700000100.9 gives 1700000100). A non-numeric or missing exp gives nullopt.
TEST(ActorTokens, ExpiryRenewalAndContext) {
    const int64_t now = 1'700'000'000;
    const auto token = [](Json exp) {
        return Json{{"a", "app"}, {"p", "windows"}, {"ar", "role"}, {"exp", std::move(exp)}, {"sig", "S"}};
    };
    EXPECT_EQ(LocalActorTokenStore::expiryOf(token(" 1700000100 ")), 1'700'000'100);
    EXPECT_EQ(LocalActorTokenStore::expiryOf(token(1'700'000'100.9)), 1'700'000'100);
    EXPECT_EQ(LocalActorTokenStore::expiryOf(token("soon")), std::nullopt);
    EXPECT_EQ(LocalActorTokenStore::expiryOf(Json{{"a", "app"}}), std::nullopt);

    // Fresh means expiring more than 86 400 s after now: exp at exactly now + 86 400 is already
    // stale. Changing "p" to "android" also makes an otherwise fresh token not fresh.
    EXPECT_TRUE(LocalActorTokenStore::isFresh(token(now + 86'401), now));
    EXPECT_FALSE(LocalActorTokenStore::isFresh(token(now + 86'400), now));
    EXPECT_FALSE(LocalActorTokenStore::isFresh(token("x"), now));
    Json other = token(now + 90'000);
    other["p"] = "android";
    EXPECT_FALSE(LocalActorTokenStore::isFresh(other, now));

    // Only "a" and "p" come back unless the token is asked for (true), unexpired and signed; exp
    // equal to now counts as expired. A full record comes back with a string exp turned into a
    // number.
    const Json base = {{"a", "app"}, {"p", "windows"}};
    EXPECT_EQ(LocalActorTokenStore::actorContext(token(now + 5), false, now), base);
    EXPECT_EQ(LocalActorTokenStore::actorContext(token(now), true, now), base);
    EXPECT_EQ(LocalActorTokenStore::actorContext(std::nullopt, true, now), base);
    Json noSig = token(now + 5);
    noSig["sig"] = nullptr;
    EXPECT_EQ(LocalActorTokenStore::actorContext(noSig, true, now), base);
    EXPECT_EQ(LocalActorTokenStore::actorContext(token(std::to_string(now + 5)), true, now),
              (Json{{"a", "app"}, {"p", "windows"}, {"ar", "role"}, {"exp", now + 5}, {"sig", "S"}}));

    // A token counts as issued only if it has a non-null sig, whatever its exp; a non-object is
    // rejected.
    EXPECT_TRUE(LocalActorTokenStore::isIssuedToken(token(now)));
    EXPECT_FALSE(LocalActorTokenStore::isIssuedToken(noSig));
    EXPECT_FALSE(LocalActorTokenStore::isIssuedToken(Json::array()));
}

using ActorTokenStoreTest = LocalAuthFixture;

// storageKey trims the user id, refuses a blank one and keeps the module id as given: " u1 " with
// "AB" gives "local_actor:u1:AB".
TEST_F(ActorTokenStoreTest, TokensLiveInTheSecureStoreAndFollowTheAccount) {
    EXPECT_EQ(LocalActorTokenStore::storageKey("  ", "AB"), std::nullopt);
    const QString ab = *LocalActorTokenStore::storageKey(" u1 ", "AB");
    EXPECT_EQ(ab, "local_actor:u1:AB");
    const QString capital = *LocalActorTokenStore::storageKey("u1", "TAVIK-CD");
    const QString otherUser = *LocalActorTokenStore::storageKey("u2", "EF");
    const Json record = {{"a", "app"}, {"p", "windows"}, {"ar", "r"}, {"exp", 5}, {"sig", "s"}};

    LocalActorTokenStore store;
    runTask(store.write(ab, record));
    runTask(store.write(capital, record));
    runTask(store.write(otherUser, record));
    EXPECT_EQ(json::parse(*runTask(getSecureStorage().read(ab))), record);

    // A new store (the next run) reads them back.
    LocalActorTokenStore next;
    // A new store starts with an empty cache until load reads the secure store.
    EXPECT_EQ(next.cached(ab), std::nullopt);
    runTask(next.load());
    EXPECT_EQ(next.cached(capital), record);

    // removeOutsideAccount waits for a known list. It then deletes, from the cache and the secure
    // store, this user's records whose normalised module id is unlisted. Other users' records
    // stay.
    LocalActorAccessPolicy policy;
    runTask(next.removeOutsideAccount("u1", policy));  // list not known yet: nothing removed
    EXPECT_TRUE(next.cached(capital).has_value());
    policy.replaceAccountModules({"cd"});
    runTask(next.removeOutsideAccount("u1", policy));
    EXPECT_EQ(next.cached(ab), std::nullopt);
    EXPECT_EQ(runTask(getSecureStorage().read(ab)), std::nullopt);
    EXPECT_TRUE(next.cached(capital).has_value());  // "TAVIK-CD" is the account's "CD"
    EXPECT_TRUE(next.cached(otherUser).has_value());

    // removeAll deletes every record under the "local_actor:" key prefix, whichever user it
    // belongs to.
    runTask(next.removeAll());
    EXPECT_EQ(next.cached(capital), std::nullopt);
    const auto left = runTask(getSecureStorage().readAll());
    for (auto it = left.cbegin(); it != left.cend(); ++it) EXPECT_FALSE(it.key().startsWith("local_actor:"));
}

}  // namespace
