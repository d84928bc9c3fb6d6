// The contact ledger's flat pair index against a standard map, through runs of additions and
// removals that wrap around the table, collide in it and make it grow.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

#include "platform/physics/ContactLedger.h"

using engine::physics::PairIndex;

namespace {

uint64_t Key(uint32_t low, uint32_t high) {
    return (uint64_t(low) << 32) | high;
}

// Every key of the model is found with its number, and a few absent ones are not.
void ExpectSameAs(PairIndex& index, const std::unordered_map<uint64_t, uint32_t>& model,
                  uint32_t serials, const char* when) {
    ASSERT_EQ(index.size(), model.size()) << when;
    for (uint32_t a = 0; a < serials; ++a) {
        for (uint32_t b = a + 1; b < serials; ++b) {
            auto it = model.find(Key(a, b));
            uint32_t* found = index.Find(Key(a, b));
            if (it == model.end()) {
                EXPECT_EQ(found, nullptr) << when << ": " << a << "-" << b;
            } else {
                ASSERT_NE(found, nullptr) << when << ": " << a << "-" << b;
                EXPECT_EQ(*found, it->second) << when << ": " << a << "-" << b;
            }
        }
    }
}

}  // namespace

TEST(PairIndex, AgreesWithAMapThroughChurn) {
    struct Case {
        const char* name;
        uint32_t serials;  // keys are pairs of serials below this
        int rounds;
        int erasePercent;
    };
    const Case cases[] = {
        {"a few pairs, mostly kept", 6, 200, 20},
        {"many pairs, half retired each time", 40, 3000, 50},
        {"many pairs, most retired", 40, 3000, 80},
    };
    for (const Case& c : cases) {
        std::mt19937 rng(7);
        PairIndex index;
        std::unordered_map<uint64_t, uint32_t> model;
        uint32_t next = 0;
        for (int round = 0; round < c.rounds; ++round) {
            uint32_t a = rng() % c.serials, b = rng() % c.serials;
            if (a == b) continue;
            if (a > b) std::swap(a, b);
            uint64_t key = Key(a, b);
            if (static_cast<int>(rng() % 100) < c.erasePercent) {
                index.Erase(key);
                model.erase(key);
                continue;
            }
            auto [value, made] = index.TryEmplace(key, next);
            auto [it, modelMade] = model.try_emplace(key, next);
            ASSERT_EQ(made, modelMade) << c.name << " round " << round;
            ASSERT_EQ(*value, it->second) << c.name << " round " << round;
            if (made) ++next;
            // Numbers change in place, as the ledger does when it moves a pair.
            if (round % 7 == 0) *value = it->second = next++;
        }
        ExpectSameAs(index, model, c.serials, c.name);
        for (auto& [key, value] : model) index.Erase(key);
        model.clear();
        ExpectSameAs(index, model, c.serials, c.name);
        EXPECT_TRUE(index.TryEmplace(Key(1, 2), 5).second) << c.name << ": usable once emptied";
    }
}

TEST(PairIndex, AnEmptyIndexFindsAndErasesNothing) {
    PairIndex index;
    EXPECT_EQ(index.Find(Key(1, 2)), nullptr);
    index.Erase(Key(1, 2));
    EXPECT_EQ(index.size(), 0u);
}
