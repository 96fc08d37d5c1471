#include <gtest/gtest.h>

#include <memory>

#include "registry/Registry.h"

namespace {

struct Hooked {
    int hookCalls = 0;
    void onRegistered() { ++hookCalls; }
};
struct IFace {
    virtual ~IFace() = default;
    virtual int v() const = 0;
};
struct Impl final : IFace {
    int v() const override { return 7; }
};

TEST(Registry, RegistersLooksUpAndRunsHook) {
    Registry r;
    auto* h = r.add(std::make_unique<Hooked>());
    EXPECT_EQ(h->hookCalls, 1);
    EXPECT_EQ(&r.get<Hooked>(), h);
    EXPECT_TRUE(r.has<Hooked>());
    EXPECT_FALSE(r.has<Hooked>("other"));
    EXPECT_THROW(r.get<int>(), NotRegisteredError);

    r.add<IFace>(std::make_unique<Impl>());
    EXPECT_EQ(r.get<IFace>().v(), 7);

    r.addValue(QString("1.4.0+37"), "version", true);
    EXPECT_EQ(r.get<QString>("version"), "1.4.0+37");
    EXPECT_TRUE(r.isPermanent<QString>("version"));
    EXPECT_FALSE(r.isPermanent<Hooked>());
    r.clearForTests();
    EXPECT_FALSE(r.has<Hooked>());
}

}  // namespace
