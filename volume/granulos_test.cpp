/*
 * Drives the granule table through its allocating and freeing functions, then reads `granulos` and
 * `glivres` directly to see what they left. Each test of the fixture starts with every granule
 * free, so the granule numbers it expects follow from its own calls alone. Chains are checked by
 * walking their links, and refusals by comparing the whole table with a copy taken before. When a
 * test ends, the free entries are counted again and must agree with `glivres`.
 */
#include "volume/granulos.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zuno {
namespace {

// The chain at `g`, granule by granule.
std::vector<int> cadeia(int16_t g) {
    // `g` must be a granule in use: from a free one the walk would follow GRAN_LIVRE, -1, out of
    // the table.
    std::vector<int> r{g};
    while (granulos[g] != GRAN_FIM) r.push_back(g = granulos[g]);
    return r;
}

int contalivres() {
    int n = 0;
    for (int16_t g : granulos) n += g == GRAN_LIVRE;
    return n;
}

class Granulos : public testing::Test {
protected:
    void SetUp() override { iniciagranulos(); }
    // Recounting from the table itself catches a `glivres` that drifted even when the test's own
    // checks never looked at it.
    void TearDown() override { EXPECT_EQ(contalivres(), glivres); }
};

TEST_F(Granulos, HolesFillFirstInRisingOrder) {
    EXPECT_EQ(inseregran(1024), 0);
    EXPECT_EQ(cadeia(0), (std::vector<int>{0, 1}));
    EXPECT_EQ(inseregran(512), 2);
    EXPECT_EQ(granulos[2], GRAN_FIM);
    deletagran(0);
    EXPECT_EQ(glivres, 255);
    // 1500 bytes need 3 granules: 0 and 1 were just freed, 2 is still in use, so the third is 3.
    // With granule 2 that leaves 256 - 4 = 252.
    EXPECT_EQ(inseregran(1500), 0);
    EXPECT_EQ(cadeia(0), (std::vector<int>{0, 1, 3}));
    EXPECT_EQ(glivres, 252);
}

// The one rounding rule, and the chain inseregran takes by it when the disk holds that many.
TEST_F(Granulos, RoundsUpToWholeGranules) {
    struct caso {
        int32_t bytes;
        int32_t granulos;
    };
    // 131072 is 256 * 512, the whole disk. INT32_MAX is 4194303 granules and 511 bytes over, hence
    // 4194304; adding 511 before dividing would overflow.
    const caso casos[] = {
        {1, 1},        {511, 1}, {512, 1}, {513, 2},       {1025, 3},           {131072, 256},
        {131073, 257}, {0, 0},   {-1, 0},  {INT32_MIN, 0}, {INT32_MAX, 4194304}};
    for (const caso& c : casos) {
        SCOPED_TRACE(c.bytes);
        EXPECT_EQ(contagran(c.bytes), c.granulos);
        // Counts of 0 or above 256 cannot be allocated, so only the rounding is checked for them.
        if (c.granulos < 1 || c.granulos > NUM_GRAN) continue;
        iniciagranulos();
        ASSERT_EQ(inseregran(c.bytes), 0);
        EXPECT_EQ(cadeia(0).size(), static_cast<std::size_t>(c.granulos));
        EXPECT_EQ(glivres, NUM_GRAN - c.granulos);
    }
}

TEST_F(Granulos, RefusalChangesNothing) {
    ASSERT_EQ(inseregran(100 * 512), 0);
    int16_t antes[NUM_GRAN];
    std::copy(granulos, granulos + NUM_GRAN, antes);
    // With 100 granules taken 156 are free: the first size needs 157, the second 257, more than
    // the whole disk has.
    for (int32_t bytes : {156 * 512 + 1, 131073, 2147483647, 0, -1}) {
        SCOPED_TRACE(bytes);
        EXPECT_EQ(inseregran(bytes), -1);
        EXPECT_EQ(glivres, 156);
        EXPECT_TRUE(std::equal(granulos, granulos + NUM_GRAN, antes));
    }
}

TEST_F(Granulos, ExactFitEmptiesTheDisk) {
    ASSERT_EQ(inseregran(512), 0);
    // Takes granules 1 to 255, so the scan must reach the last entry of the table and stop there.
    EXPECT_EQ(inseregran(255 * 512), 1);
    EXPECT_EQ(glivres, 0);
    EXPECT_EQ(cadeia(1).back(), 255);
    EXPECT_EQ(inseregran(1), -1);
    deletagran(1);
    EXPECT_EQ(glivres, 255);
    EXPECT_EQ(granulos[0], GRAN_FIM);
}

TEST_F(Granulos, FreeingGivesBackOnlyTheChain) {
    ASSERT_EQ(inseregran(512), 0);
    ASSERT_EQ(inseregran(3 * 512), 1);
    ASSERT_EQ(inseregran(512), 4);
    deletagran(1);
    EXPECT_EQ(glivres, 254);
    EXPECT_EQ(granulos[0], GRAN_FIM);
    EXPECT_EQ(granulos[4], GRAN_FIM);
    for (int g = 1; g <= 3; ++g) EXPECT_EQ(granulos[g], GRAN_LIVRE);
    // Interleaving: a new chain weaves through the hole and past the used granule 4.
    EXPECT_EQ(inseregran(4 * 512), 1);
    // Granules 1 to 3 fill the hole, 4 is passed over, and the link goes from 3 straight to 5.
    EXPECT_EQ(cadeia(1), (std::vector<int>{1, 2, 3, 5}));
}

// A loader's chains, on a disk whose granules 0 to 2 are taken: a list is taken in its own
// order, or refused whole, with what it marked before the fault free again.
TEST_F(Granulos, TakesAGivenChainOrNothing) {
    struct caso {
        const char* oque;
        std::vector<int16_t> lista;
        bool tomada;
    };
    // Refusals with a good granule before the bad one test the undoing: {7, 8, 7} marks 7 and 8,
    // finds 7 no longer free, and must free both.
    const caso casos[] = {
        {"rising", {3, 4, 9}, true},
        {"in any order", {9, 3, 200, 4}, true},
        {"one granule", {255}, true},
        {"every free one", {}, true},  // filled below: 3 to 255
        {"none", {}, false},
        {"a used one last", {5, 6, 1}, false},
        {"a used one first", {0}, false},
        {"one named twice", {7, 8, 7}, false},
        {"past the table", {7, NUM_GRAN}, false},
        {"below it", {7, -1}, false},
        {"the end mark", {GRAN_FIM}, false},
    };
    for (const caso& c : casos) {
        SCOPED_TRACE(c.oque);
        iniciagranulos();
        ASSERT_EQ(inseregran(3 * 512), 0);
        std::vector<int16_t> lista = c.lista;
        // An empty list stands for all 253 free granules only in a row that expects success; the
        // "none" row stays empty and is passed with n = 0.
        if (c.tomada && lista.empty())
            for (int16_t g = 3; g < NUM_GRAN; ++g) lista.push_back(g);
        int16_t antes[NUM_GRAN];
        std::copy(granulos, granulos + NUM_GRAN, antes);

        int16_t r = tomacadeia(lista.data(), static_cast<int>(lista.size()));
        if (!c.tomada) {
            EXPECT_EQ(r, -1);
            EXPECT_EQ(glivres, NUM_GRAN - 3);
            EXPECT_TRUE(std::equal(granulos, granulos + NUM_GRAN, antes));
            continue;
        }
        ASSERT_EQ(r, lista[0]);
        EXPECT_EQ(cadeia(r), std::vector<int>(lista.begin(), lista.end()));
        EXPECT_EQ(glivres, NUM_GRAN - 3 - static_cast<int>(lista.size()));
        EXPECT_EQ(cadeia(0), (std::vector<int>{0, 1, 2}));
    }
}

}  // namespace
}  // namespace zuno
