#pragma once

#include <cstddef>

// Room on the heap for a burst of small blocks that is known to come (the records of a large database
// file, the widgets and models of the first screens). Where the C library lets the heap grow by that
// much at once, the room is asked for in one step and marked for huge pages: faulting it in 4 KiB
// pages costs more than the work that fills it. Elsewhere this does nothing.
//
// While a room is held the heap grows in steps of its size and keeps that much free at its top;
// release() (or the destructor) puts back the step that was in use before, and the room the burst did
// not take is given back as the heap shrinks.
class HeapRoom {
public:
    HeapRoom() = default;
    HeapRoom(const HeapRoom&) = delete;
    HeapRoom& operator=(const HeapRoom&) = delete;
    ~HeapRoom() { release(); }

    void reserve(size_t bytes);
    void release();
    bool held() const { return _padded; }

private:
    bool _padded = false;
    size_t _before = 0;  // the step of growth in use when the room was taken
};
