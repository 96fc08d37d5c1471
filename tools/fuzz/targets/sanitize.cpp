// A text as the log and the support uploads redact it: every kept log line passes LogA::sanitize and
// every support text support::sanitizeText, whatever a module, the backend or a user wrote into it.
// Each call comes back with its output within a bounded amount of work per character, counted in the
// redaction's own steps: a pattern whose work grows faster than its text stops the run at any length,
// not only when it is long enough to strike the time-out.
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "support/SupportSanitizer.h"
#include "utils/LogA.h"
#include "utils/Redaction.h"

namespace {

constexpr quint64 kStepsPerChar = 32;
// What a call may take besides: a code's description and the placeholders of a short text.
constexpr quint64 kStepsAtLeast = 64;

void check(QString (*sanitize)(const QString&), const QString& text) {
    const quint64 before = redaction::steps();
    const QString out = sanitize(text);
    const quint64 work = redaction::steps() - before;
    expect(work <= kStepsPerChar * static_cast<quint64>(text.size()) + kStepsAtLeast,
           "work within a bound per character");
    expect(text.isEmpty() || !out.isEmpty(), "an output for every text");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    startFuzzTarget(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(inputBytes(data, size));
    check([](const QString& t) { return LogA::sanitize(t); }, text);
    check([](const QString& t) { return support::sanitizeText(t); }, text);
    return 0;
}
