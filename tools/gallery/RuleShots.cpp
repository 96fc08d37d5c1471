// The condition editor: every card on with choices, a new group, the RF card loading, failing,
// empty and listing, the IR card with the hash line, and the Save error notice.
#include <QAbstractButton>
#include <QCoroTimer>
#include <chrono>

#include "Gallery.h"
#include "automation/IFT_ifV.h"
#include "rules/RuleCodeLists.h"
#include "utils/Json.h"

namespace {

// Code lists as a module might answer them, or a load that does not end while the picture is taken.
class ShotCodes final : public RuleCodeSource {
public:
    enum class Mode { list, empty, error, loading };
    explicit ShotCodes(Mode mode) : _mode(mode) {}

    QCoro::Task<CodeListReply<RFCodeM>> fetchRfCodes(ModuleVmPtr) override {
        co_await wait();
        CodeListReply<RFCodeM> r;
        if (_mode == Mode::error) {
            r.error = QStringLiteral("404");
        } else {
            r.codes = std::vector<RFCodeM>{};
            if (_mode == Mode::list)
                for (const char* c :
                     {R"({"c":8812,"rid":7,"n":"Front gate remote"})",
                      R"({"c":5521,"n":"Garage door sensor with a very long name that is cut"})",
                      R"({"c":991,"dev":"Window"})"})
                    r.codes->push_back(RFCodeM::fromMap(Json::parse(c)));
        }
        co_return r;
    }

    QCoro::Task<CodeListReply<IRCodeM>> fetchIrCodes(ModuleVmPtr) override {
        co_await wait();
        CodeListReply<IRCodeM> r;
        if (_mode == Mode::error) {
            r.error = QStringLiteral("Remote disabled in offline mode");
        } else {
            r.codes = std::vector<IRCodeM>{};
            if (_mode == Mode::list)
                for (const char* c :
                     {R"({"id":4,"hash":77,"n":"TV power"})", R"({"id":5,"hash":4660,"p":"NEC"})"})
                    r.codes->push_back(IRCodeM::fromMap(Json::parse(c)));
        }
        co_return r;
    }

private:
    QCoro::Task<void> wait() {
        if (_mode == Mode::loading) co_await QCoro::sleepFor(std::chrono::hours(1));
    }
    Mode _mode;
};

ShotCodes* codes(ShotCodes::Mode mode) {
    static ShotCodes list(ShotCodes::Mode::list), empty(ShotCodes::Mode::empty),
        error(ShotCodes::Mode::error), loading(ShotCodes::Mode::loading);
    switch (mode) {
        case ShotCodes::Mode::list:
            return &list;
        case ShotCodes::Mode::empty:
            return &empty;
        case ShotCodes::Mode::error:
            return &error;
        case ShotCodes::Mode::loading:
            return &loading;
    }
    return &list;
}

SensorValue value(const SensorType_t& type, double v) {
    SensorValue s;
    s.type = type;
    s.value = v;
    return s;
}

// A module with inputs, outputs, two sensors, schedules, security, RF library and IR receive.
ModuleVmPtr module() {
    auto m = std::make_shared<ModuleVM>();
    m->mid = QStringLiteral("A1B2C3");
    m->name = QStringLiteral("Garden");
    for (int64_t id : {0, 1, 5}) {
        ModuleDIn d;
        d.id = id;
        m->dins.push_back(d);
    }
    m->douts = std::vector<ModuleDOut>{};
    for (int64_t id : {0, 1}) {
        ModuleDOut d;
        d.id = id;
        m->douts->push_back(d);
    }
    SensorVM1 climate;
    climate.id = 3;
    climate.name = QStringLiteral("Greenhouse");
    climate.values = {value(SensorType_t::Temperature, 21.5), value(SensorType_t::Humidity, 48)};
    SensorVM1 tank;
    tank.id = 4;
    tank.values = {value(SensorType_t::WaterLevel_percent, 70)};
    m->sensors_v1 = std::vector<SensorVM1>{climate, tank};
    m->sched_enabled = 1;
    m->config_flags =
        ConfigFlags(ConfigFlags::kSecuritySystem | ConfigFlags::kRfCodeLibrary | ConfigFlags::kIrReceive);
    m->v = QStringLiteral("4.41+124");
    m->local_status = WSReconnectStatus::connected;
    m->ip = QStringLiteral("192.168.1.40");
    return m;
}

// Only the Internet, RF and IR cards.
ModuleVmPtr remoteModule() {
    auto m = std::make_shared<ModuleVM>(*module());
    m->dins.clear();
    m->douts.reset();
    m->sensors_v1.reset();
    m->sched_enabled = 0;
    m->config_flags = ConfigFlags(ConfigFlags::kRfCodeLibrary | ConfigFlags::kIrReceive);
    return m;
}

// Only the Internet and time range cards.
ModuleVmPtr clockModule() {
    auto m = std::make_shared<ModuleVM>(*remoteModule());
    m->config_flags = ConfigFlags(0);
    m->sched_enabled = 1;
    return m;
}

std::vector<IfPtr> group(const char* list) {
    std::vector<IfPtr> out;
    for (const Json& c : Json::parse(list)) out.push_back(IfBase::fromMap(c));
    return out;
}

const char* const kEveryCard = R"([
    {"t":1,"i":1,"v":1,"to":5},{"t":2,"i":0,"v":0},
    {"t":30,"i":3,"i2":0,"v":24.5,"c":1,"to":60},{"t":30,"i":4,"i2":0,"v":20,"c":-1},
    {"t":40,"i":0,"v":0,"to":30},
    {"t":50,"st":28800,"et":64800,"dw":3,"inv":1},
    {"t":70,"i":0,"i2":0,"v":2,"to":30},{"t":71,"i":0,"i2":0,"v":8},
    {"t":60,"rid":7},{"t":61,"irh":77,"irid":4}])";

void shot(const QString& name, QSize size, const char* list, ShotCodes::Mode mode,
          ModuleVmPtr (*of)() = module, std::function<void(QWidget*)> after = {}) {
    Gallery::add({name, size, [list, mode, of] { return new IFT_ifV(group(list), of(), codes(mode)); },
                  std::move(after)});
}

GalleryRegistrar ruleShots([] {
    shot(QStringLiteral("rules-conditions-every-card"), {480, 2300}, kEveryCard, ShotCodes::Mode::list);
    shot(QStringLiteral("rules-conditions-time-range"), {360, 640},
         R"([{"t":50,"st":30000,"et":86400,"dw":85}])", ShotCodes::Mode::list, clockModule);
    shot(QStringLiteral("rules-conditions-new"), {480, 1500}, "[]", ShotCodes::Mode::list);
    shot(QStringLiteral("rules-conditions-rf-loading"), {480, 900}, R"([{"t":60,"code":0},{"t":61}])",
         ShotCodes::Mode::loading, remoteModule);
    shot(QStringLiteral("rules-conditions-rf-error"), {480, 900}, R"([{"t":60},{"t":61}])",
         ShotCodes::Mode::error, remoteModule);
    shot(QStringLiteral("rules-conditions-rf-empty"), {480, 900}, R"([{"t":60},{"t":61}])",
         ShotCodes::Mode::empty, remoteModule);
    shot(QStringLiteral("rules-conditions-ir-hash"), {480, 900},
         R"([{"t":60,"code":8812},{"t":61,"irh":4661}])", ShotCodes::Mode::list, remoteModule);
    shot(QStringLiteral("rules-conditions-save-error"), {480, 800}, R"([{"t":60}])", ShotCodes::Mode::list,
         remoteModule, [](QWidget* window) {
             if (auto* page = window->findChild<IFT_ifV*>()) page->saveButton()->click();
         });
});

}  // namespace
