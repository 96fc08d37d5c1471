#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "registry/Registry.h"
#include "testkit/ChildRole.h"
#include "testkit/WatchedChild.h"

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

// A service built from another (a road from its hub) may still reach it while it is destroyed:
// teardown at the registry's end runs newest first, whatever the types' order, replaced registrations
// included.
std::vector<std::string>* g_order = nullptr;

struct Zeta {  // registered first, sorts last by name
    ~Zeta() { g_order->push_back("zeta"); }
};
struct Alpha {
    explicit Alpha(Registry& r) : registry(r) {}
    ~Alpha() { g_order->push_back(registry.has<Zeta>() ? "alpha saw zeta" : "alpha without zeta"); }
    Registry& registry;
};
struct Mid {
    explicit Mid(std::string n) : name(std::move(n)) {}
    ~Mid() { g_order->push_back(name); }
    std::string name;
};

TEST(Registry, ShutdownDestroysNewestFirst) {
    std::vector<std::string> order;
    g_order = &order;
    {
        Registry r;
        r.add(std::make_unique<Zeta>());
        r.add(std::make_unique<Mid>("first mid"));
        r.add(std::make_unique<Alpha>(r));
        r.add(std::make_unique<Mid>("second mid"));  // replaces the lookup target, the first stays alive
        EXPECT_EQ(r.get<Mid>().name, "second mid");
    }
    // The entry of Zeta is already out of the table while Alpha goes, so a late lookup finds nothing
    // instead of an object being destroyed; nothing was destroyed twice by the destructor.
    EXPECT_EQ(order, (std::vector<std::string>{"second mid", "alpha without zeta", "first mid", "zeta"}));
    g_order = nullptr;
}

// Shutdown hooks run newest first while every entry can still be looked up; destruction follows.
struct Closing {
    explicit Closing(std::string n, Registry& r) : name(std::move(n)), registry(r) {}
    ~Closing() { g_order->push_back("destroy " + name); }
    void onShutdown() { g_order->push_back("close " + name + (registry.has<Zeta>() ? " with zeta" : "")); }
    std::string name;
    Registry& registry;
};

TEST(Registry, ShutdownHooksRunFirstNewestFirstWithEveryEntryInPlace) {
    std::vector<std::string> order;
    g_order = &order;
    {
        Registry r;
        r.add(std::make_unique<Zeta>());
        r.add(std::make_unique<Closing>("a", r));
        r.add(std::make_unique<Closing>("b", r), QStringLiteral("tagged"));
    }
    EXPECT_EQ(order, (std::vector<std::string>{"close b with zeta", "close a with zeta", "destroy b",
                                               "destroy a", "zeta"}));
    g_order = nullptr;
}

// The process-wide registry is not among the statics that exit() destroys: an exit from inside the
// event loop (Qt's, when the display goes away) runs no closing hook and destroys no service, since
// what they use may already be gone. Played by a child process, which exits with a service registered.
namespace {

struct TellsItsEnd {
    ~TellsItsEnd() { tellParent("destroyed"); }
    void onShutdown() { tellParent("closed"); }
};

const ChildRole exitsRole("registry-at-exit", [](const QString&) -> int {
    Registry::I().add(std::make_unique<TellsItsEnd>());
    tellParent("registered");
    std::exit(0);
});

TEST(Registry, TheProcessWideRegistryRunsNothingAtExit) {
    WatchedChild child;
    startChildRole(child.process, "registry-at-exit", QString());
    ASSERT_TRUE(child.waitForEnd()) << child.told();
    EXPECT_TRUE(child.endedNormallyWith(0)) << child.told();
    EXPECT_TRUE(child.hasLine("registered", QProcess::StandardOutput)) << child.told();
    EXPECT_FALSE(child.hasLine("closed", QProcess::StandardOutput)) << child.told();
    EXPECT_FALSE(child.hasLine("destroyed", QProcess::StandardOutput)) << child.told();
}

}  // namespace
