#pragma once

// The rules screen of a protocol-0 module over the program's wiring (SchedScreensFixture): the fake
// module M1 stored as a protocol-0 module, its rules' screens registered, and the three rules the
// tables start from.

#include <string>

#include "../schedules/SchedScreensFixture.h"
#include "automation/IFTTHomeV.h"
#include "automation/IFT_ifV.h"
#include "automation/IftCard.h"

// Rules A (1, on), B (2, on) and C (3, off) as the module gave them.
inline const char* const kProtocol0Rules[] = {
    R"({"id":1,"n":"A","e":1,"ifs":[],"thens":[{"t":20,"del":5}]})",
    R"({"id":2,"n":"B","e":1,"ifs":[],"thens":[{"t":20,"del":6}]})",
    R"({"id":3,"n":"C","e":0,"ifs":[],"thens":[{"t":20,"del":7}]})",
};

class Protocol0RulesFixture : public SchedScreensFixture {
protected:
    void SetUp() override {
        SchedScreensFixture::SetUp();
        registerRuleScreens(*screens);
        connectModule();
        putProtocol0();
    }
    void TearDown() override {
        screen = nullptr;
        SchedScreensFixture::TearDown();
    }

    // The starting rules, as the module gave them.
    static Json startingRules() {
        Json items = Json::array();
        for (const char* r : kProtocol0Rules) items.push_back(Json::parse(r));
        return items;
    }
    // The rules page opened afresh on M1, alone on the page stack.
    void openRules() {
        while (nav->depth() > 1) nav->pop();
        screen = new IFTTHomeV(list->findByMid(QStringLiteral("M1")));
        nav->push(screen);
    }
    IftCard* card(int64_t id) const {
        for (IftCard* c : screen->cards())
            if (c->rule().i == id) return c;
        return nullptr;
    }

    IFTTHomeV* screen = nullptr;
};
