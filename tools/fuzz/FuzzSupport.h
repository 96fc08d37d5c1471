#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>
#include <cstdint>

// What every fuzz target needs before its first input: an application object with an event loop
// (coroutines and timers of the readers run on it), a data folder of its own below the temporary
// folder (TAVIK_DATA_DIR, removed at exit), and a log that keeps nothing. Call it from
// LLVMFuzzerInitialize.
void startFuzzTarget(int* argc, char*** argv);

// The data folder startFuzzTarget made.
QString fuzzDataDir();

// The input as bytes (shares no memory with libFuzzer's buffer).
QByteArray inputBytes(const uint8_t* data, size_t size);

// Stops the run like a crash when `holds` is false: a broken promise of the code under test.
void expect(bool holds, const char* what);
