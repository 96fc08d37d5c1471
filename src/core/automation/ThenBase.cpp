#include "automation/ThenBase.h"

#include <QCoreApplication>

#include "automation/AutomationModuleView.h"
#include "automation/KindTable.h"
#include "automation/LenientMap.h"
#include "automation/ScheduleM.h"
#include "utils/BidiText.h"
#include "utils/Json.h"

namespace {

constexpr KindRow<ThenType::Code> kThenTypes[] = {
    {ThenType::NA, "NA"},
    {ThenType::SWITCH, "SWITCH"},
    {ThenType::NOTIFY, "NOTIFY"},
    {ThenType::SMS, "SMS"},
    {ThenType::CALL, "CALL"},
    {ThenType::CLOUD_SMS, "CLOUD_SMS"},
    {ThenType::SCHED, "SCHED"},
    {ThenType::SCENE, "SCENE"},
    {ThenType::SECURITY_STATE, "SECURITY_STATE"},
    {ThenType::IR_SEND, "IR_SEND"},
    {ThenType::DELAY, "DELAY"},
};

Json orNull(const std::optional<int64_t>& v) { return v ? Json(*v) : Json(nullptr); }
Json orNull(const std::optional<QString>& v) { return v ? Json(json::toStd(*v)) : Json(nullptr); }

QString debug(const std::optional<int64_t>& v) { return v ? QString::number(*v) : QStringLiteral("null"); }
QString debug(const std::optional<QString>& v) { return v ? *v : QStringLiteral("null"); }

Json startMap(ThenType type) {
    Json m = Json::object();
    m["t"] = type.code();
    return m;
}

// A phone number as the texts show it: trimmed, "-" when there is none.
QString phoneText(const std::optional<QString>& ph) {
    const QString p = ph ? ph->trimmed() : QString();
    return p.isEmpty() ? QStringLiteral("-") : BidiText::ltr(p);
}

QString autoMessage() { return QCoreApplication::translate("ThenBase", "Auto message"); }

}  // namespace

// ---- ThenType

ThenType ThenType::fromIndex(int64_t code) { return kindFromIndex(kThenTypes, code); }

const char* ThenType::name() const { return kindName(kThenTypes, _code); }

QString ThenType::toString() const {
    return QStringLiteral("ThenType.%1(%2)").arg(QLatin1String(name())).arg(_code);
}

// ---- ThenBase

std::unique_ptr<ThenBase> ThenBase::fromMap(const Json& map) {
    const ThenType type = ThenType::fromIndex(lenient::intOf(map, {"t", "type"}).value_or(0));
    const auto del = lenient::intOf(map, {"del", "delay"});
    const auto message = [&] { return lenient::textOf(map, {"message"}); };
    const auto phone = [&] { return lenient::textOf(map, {"ph", "phone"}); };
    const auto dyn = [&] { return lenient::intOf(map, {"dyn"}) == 1; };
    switch (type.code()) {
        case ThenType::SWITCH: {
            auto r = std::make_unique<ThenSwitch>();
            r->i = lenient::intOf(map, {"i", "id"});
            r->s = lenient::intOf(map, {"s", "state"});
            r->dur = lenient::intOf(map, {"dur", "duration"});
            r->del = del;
            return r;
        }
        case ThenType::NOTIFY: {
            auto r = std::make_unique<ThenNotify>();
            r->message = message();
            r->dyn = dyn();
            return r;
        }
        case ThenType::SMS: {
            auto r = std::make_unique<ThenSms>();
            r->ph = phone();
            r->message = message();
            r->dyn = dyn();
            return r;
        }
        case ThenType::CLOUD_SMS: {
            auto r = std::make_unique<ThenCloudSms>();
            r->ph = phone();
            return r;
        }
        case ThenType::CALL: {
            auto r = std::make_unique<ThenCall>();
            r->ph = phone();
            r->dur = lenient::intOf(map, {"dur", "duration"}).value_or(0);
            return r;
        }
        case ThenType::SCHED: {
            auto r = std::make_unique<ThenSched>();
            r->i = lenient::intOf(map, {"i", "id"});
            return r;
        }
        case ThenType::SCENE: {
            auto r = std::make_unique<ThenScene>();
            r->i = lenient::intOf(map, {"i", "id"});
            return r;
        }
        case ThenType::SECURITY_STATE: {
            auto r = std::make_unique<ThenSecurityState>();
            r->s = lenient::intOf(map, {"s", "state"});
            return r;
        }
        case ThenType::IR_SEND: {
            auto r = std::make_unique<ThenIRSend>();
            r->irid = lenient::intOf(map, {"irid", "codeId", "irCodeId"});
            return r;
        }
        case ThenType::DELAY: {
            auto r = std::make_unique<ThenDelay>();
            r->del = del.value_or(0);
            return r;
        }
        default:
            throw JsonTypeError("invalid type = " + type.toString().toStdString());
    }
}

// ---- ThenSwitch

Json ThenSwitch::toMap() const {
    Json m = startMap(getType());
    m["i"] = orNull(i);
    m["s"] = orNull(s);
    if (dur) m["dur"] = *dur;
    if (del) m["del"] = *del;
    return m;
}

QString ThenSwitch::to_string_for_ui(const AutomationModuleView& module) const {
    QString output;
    if (!i) {
        output = QCoreApplication::translate("ThenSwitch", "Output");
    } else if (const auto item = module.output(*i)) {
        output = item->name && !item->name->isEmpty() ? *item->name : itemNumber(*i);
    } else {
        output = QCoreApplication::translate("ThenSwitch", "Output %1").arg(itemNumber(*i));
    }
    QString text;
    if (s == 2) {
        text = QCoreApplication::translate("ThenSwitch", "Toggle output %1").arg(output);
    } else {
        const QString state = s == 0 ? QCoreApplication::translate("ThenSwitch", "Off")
                                     : QCoreApplication::translate("ThenSwitch", "On");
        text = QCoreApplication::translate("ThenSwitch", "Turn output %1 %2").arg(output, state);
    }
    if (dur) text += QLatin1Char(' ') + QCoreApplication::translate("ThenSwitch", "for %1 seconds").arg(*dur);
    if (del)
        text +=
            QLatin1Char(' ') + QCoreApplication::translate("ThenSwitch", "after %1 seconds delay").arg(*del);
    return text;
}

QString ThenSwitch::toString() const {
    return QStringLiteral("ThenSwitch(id: %1, state: %2, duration: %3, delay: %4)")
        .arg(debug(i), debug(s), debug(dur), debug(del));
}

// ---- ThenNotify

Json ThenNotify::toMap() const {
    Json m = startMap(getType());
    if (dyn)
        m["dyn"] = 1;
    else
        m["message"] = orNull(message);
    return m;
}

QString ThenNotify::to_string_for_ui(const AutomationModuleView&) const {
    return dyn ? autoMessage() : QCoreApplication::translate("ThenNotify", "Send notification");
}

QString ThenNotify::toString() const { return QStringLiteral("ThenNotify(message: %1)").arg(debug(message)); }

// ---- ThenSms

Json ThenSms::toMap() const {
    Json m = startMap(getType());
    m["ph"] = orNull(ph);
    if (dyn)
        m["dyn"] = 1;
    else
        m["message"] = orNull(message);
    return m;
}

QString ThenSms::to_string_for_ui(const AutomationModuleView&) const {
    QString text = QCoreApplication::translate("ThenSms", "Send SMS to %1").arg(phoneText(ph));
    if (dyn) text += QStringLiteral(" (") + autoMessage() + QLatin1Char(')');
    return text;
}

QString ThenSms::toString() const {
    return QStringLiteral("ThenSms(phone: %1, message: %2, dyn: %3)")
        .arg(debug(ph), debug(message), dyn ? QStringLiteral("true") : QStringLiteral("false"));
}

// ---- ThenCloudSms

Json ThenCloudSms::toMap() const {
    Json m = startMap(getType());
    m["ph"] = orNull(ph);
    m["dyn"] = 1;
    return m;
}

QString ThenCloudSms::to_string_for_ui(const AutomationModuleView&) const {
    return QCoreApplication::translate("ThenCloudSms", "Cloud SMS") + QStringLiteral(": ") + phoneText(ph) +
           QStringLiteral(" (") + autoMessage() + QLatin1Char(')');
}

QString ThenCloudSms::toString() const { return QStringLiteral("ThenCloudSms(phone: %1)").arg(debug(ph)); }

// ---- ThenCall

Json ThenCall::toMap() const {
    Json m = startMap(getType());
    m["ph"] = orNull(ph);
    m["dur"] = dur;
    return m;
}

QString ThenCall::to_string_for_ui(const AutomationModuleView&) const {
    const QString mode = dur < 1 ? QCoreApplication::translate("ThenCall", "Keep connected")
                                 : QCoreApplication::translate("ThenCall", "Missed call alert");
    return QCoreApplication::translate("ThenCall", "Call %1").arg(phoneText(ph)) + QStringLiteral(" (") +
           mode + QLatin1Char(')');
}

QString ThenCall::toString() const {
    return QStringLiteral("ThenCall(phone: %1, duration: %2)").arg(debug(ph)).arg(dur);
}

// ---- ThenSched

Json ThenSched::toMap() const {
    Json m = startMap(getType());
    m["i"] = orNull(i);
    return m;
}

QString ThenSched::to_string_for_ui(const AutomationModuleView& module) const {
    QString name;
    if (const ScheduleM* sched = i ? module.schedule(*i) : nullptr)
        name = sched->name_for_ui();
    else
        name = i ? QCoreApplication::translate("ThenSched", "Schedule %1").arg(itemNumber(*i))
                 : QStringLiteral("?");
    return QCoreApplication::translate("ThenSched", "Run schedule %1").arg(name);
}

QString ThenSched::toString() const { return QStringLiteral("ThenSched(id: %1)").arg(debug(i)); }

// ---- ThenScene

Json ThenScene::toMap() const {
    Json m = startMap(getType());
    m["i"] = orNull(i);
    return m;
}

QString ThenScene::to_string_for_ui(const AutomationModuleView& module) const {
    QString name;
    const auto scene = i ? module.scene(*i) : std::nullopt;
    if (scene && scene->name)
        name = *scene->name;
    else
        name = i ? QCoreApplication::translate("ThenScene", "Scenario %1").arg(itemNumber(*i))
                 : QStringLiteral("?");
    return QCoreApplication::translate("ThenScene", "Run scenario %1").arg(name);
}

QString ThenScene::toString() const { return QStringLiteral("ThenScene(id: %1)").arg(debug(i)); }

// ---- ThenSecurityState

Json ThenSecurityState::toMap() const {
    Json m = startMap(getType());
    m["s"] = orNull(s);
    return m;
}

QString ThenSecurityState::to_string_for_ui(const AutomationModuleView& module) const {
    const auto label = s ? module.securityModeLabel(*s) : std::nullopt;
    return QCoreApplication::translate("ThenSecurityState", "Security") + QStringLiteral(": ") +
           label.value_or(QStringLiteral("?"));
}

QString ThenSecurityState::toString() const {
    return QStringLiteral("ThenSecurityState(state: %1)").arg(debug(s));
}

// ---- ThenIRSend

Json ThenIRSend::toMap() const {
    Json m = startMap(getType());
    m["irid"] = orNull(irid);
    return m;
}

QString ThenIRSend::to_string_for_ui(const AutomationModuleView&) const {
    QString code;
    if (label && !label->trimmed().isEmpty())
        code = *label;
    else
        code = QLatin1Char('#') + (irid ? QString::number(*irid) : QStringLiteral("?"));
    return QCoreApplication::translate("ThenIRSend", "Send IR code %1").arg(code);
}

QString ThenIRSend::toString() const { return QStringLiteral("ThenIRSend(irid: %1)").arg(debug(irid)); }

// ---- ThenDelay

Json ThenDelay::toMap() const {
    Json m = startMap(getType());
    m["del"] = del;
    return m;
}

QString ThenDelay::to_string_for_ui(const AutomationModuleView&) const {
    return QCoreApplication::translate("ThenDelay", "Wait for %1 seconds").arg(del);
}

QString ThenDelay::toString() const { return QStringLiteral("ThenDelay(seconds: %1)").arg(del); }
