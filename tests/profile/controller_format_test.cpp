// The 24-bit velocity word, the byte count, the memory estimate and the
// limits a profile must keep to be encoded.
#include "profile/controller_format.h"

#include <gtest/gtest.h>

#include <bit>
#include <limits>

namespace tolmar::profile {
namespace {

// Compared by bit pattern, not by decimal value, since a unit off by one bit would shift the large
// words below. The unit is about 0.0034925, so 1000 / unit is about 286331, which is 0x045E7B.
TEST(VelocityEncoding, TheUnitIsTheFloatWithBitPattern3B64E1C1) {
    EXPECT_EQ(std::bit_cast<uint32_t>(velocity_unit()), 0x3B64E1C1u);
}

// The division is cut toward zero, not rounded: 0.0034 is about 0.97 of a unit and still gives
// magnitude 0. The sign is kept even then, so -0.0034 becomes 0x400000, while -0.0 becomes plain 0
// because it doesn't compare below zero.
TEST(VelocityEncoding, MagnitudeInBits0To21AndTheSignInBit22) {
    const struct {
        float velocity;
        uint32_t word;
    } cases[] = {
        {1000.0f, 0x045E7B},    {-1000.0f, 0x445E7B},
        {1.0f, 0x00011E},       {-0.001f, 0x400000},
        {-0.0034f, 0x400000},   {0.0f, 0x000000},
        {-0.0f, 0x000000},      {14648.43f, 0x3FFFFD},
        {-14648.43f, 0x7FFFFD}, {std::numeric_limits<float>::denorm_min(), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.velocity);
        EXPECT_EQ(encode_velocity(c.velocity), c.word);
    }
}

TEST(VelocityEncoding, MagnitudesBeyond3FFFFFAreNotEncodable) {
    // 14648.43 is about 4194301.5 units and fits under 4194303 (0x3FFFFF). 14648.44 is about
    // 4194304.6, which would need bit 22, the sign's place.
    EXPECT_TRUE(velocity_encodable(14648.43f));
    EXPECT_TRUE(velocity_encodable(-14648.43f));
    EXPECT_FALSE(velocity_encodable(14648.44f));
    EXPECT_FALSE(velocity_encodable(-14648.44f));
    EXPECT_FALSE(velocity_encodable(std::numeric_limits<float>::infinity()));
    EXPECT_FALSE(velocity_encodable(std::numeric_limits<float>::quiet_NaN()));
    // Held at the largest magnitude, never into the end-of-profile bit.
    EXPECT_EQ(encode_velocity(1e30f), kLargestMagnitude);
    EXPECT_EQ(encode_velocity(-1e30f), kLargestMagnitude | kVelocitySignBit);
}

// The fraction of a sample counts too: 2930 less the extra byte is 2929, no multiple of three, so
// the cut to an integer comes after the multiplication by three.
TEST(ByteCount, IsThreeBytesASampleAndOneMore) {
    EXPECT_EQ(profile_byte_count(1.0f), 2930);  // 0B72
    EXPECT_EQ(profile_byte_count(0.64f), 1875);
    EXPECT_EQ(profile_byte_count(22.0f), 64454);
    EXPECT_EQ(profile_byte_count(22.36f), 65508);
    EXPECT_EQ(profile_byte_count(0.01f), 30);
}

TEST(ByteCount, IsKeptIn16Bits) {
    // The count wraps to 2, which looks like a tiny valid profile, so a caller has to run
    // check_total_time first.
    EXPECT_EQ(profile_byte_count(22.37f), 65538 - 65536);
    // A plain cast of NaN or 1e30 to an integer is undefined in C++, so a definite 0 is pinned
    // here.
    EXPECT_EQ(profile_byte_count(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(profile_byte_count(1e30f), 0);
}

// Scales straight with time, with no extra byte added: half a second is half of 2930.
TEST(MemoryNeeded, Is2930BytesASecond) {
    EXPECT_EQ(profile_memory_needed(1.0f), 2930.0);
    EXPECT_EQ(int(profile_memory_needed(0.5f)), 1465);
}

TEST(TotalTime, MustBeAboveZeroAndKeepTheCountIn16Bits) {
    EXPECT_EQ(check_total_time(1.0f), ProfileFault::None);
    // The longest and shortest sides of the limit: 22.36 gives 65508 bytes, 22.37 would give 65538
    // and pass 65535.
    EXPECT_EQ(check_total_time(22.36f), ProfileFault::None);
    EXPECT_EQ(check_total_time(22.37f), ProfileFault::TotalTimeTooLong);
    EXPECT_EQ(check_total_time(0.0f), ProfileFault::TotalTimeNotPositive);
    EXPECT_EQ(check_total_time(-1.0f), ProfileFault::TotalTimeNotPositive);
    EXPECT_EQ(check_total_time(std::numeric_limits<float>::quiet_NaN()), ProfileFault::NotANumber);
    // Infinity is reported as no number rather than as too long, so the finite test comes before
    // the range tests.
    EXPECT_EQ(check_total_time(std::numeric_limits<float>::infinity()), ProfileFault::NotANumber);
}

TEST(Parameters, TheDefaultsAreAccepted) {
    EXPECT_EQ(check_parameters(ProfileParameters{}), ProfileFault::None);
}

// Where a change breaks two rules, the order of the tests decides the fault: a maximum of -5 also
// leaves 0 outside the range, yet the empty range is reported.
TEST(Parameters, EachRuleRefusesWithItsOwnFault) {
    const struct {
        const char* what;
        void (*change)(ProfileParameters&);
        ProfileFault fault;
    } cases[] = {
        {"total 0", [](ProfileParameters& p) { p.total_time = 0; },
         ProfileFault::TotalTimeNotPositive},
        {"total 22.37", [](ProfileParameters& p) { p.total_time = 22.37f; },
         ProfileFault::TotalTimeTooLong},
        {"max equal to min", [](ProfileParameters& p) { p.max_velocity = p.min_velocity; },
         ProfileFault::VelocityRangeEmpty},
        {"max below min", [](ProfileParameters& p) { p.max_velocity = -5; },
         ProfileFault::VelocityRangeEmpty},
        {"a range below 0",
         [](ProfileParameters& p) {
             p.min_velocity = -1000;
             p.max_velocity = -500;
         },
         ProfileFault::VelocityRangeWithoutZero},
        {"a range above 0",
         [](ProfileParameters& p) {
             p.min_velocity = 100;
             p.max_velocity = 500;
         },
         ProfileFault::VelocityRangeWithoutZero},
        {"a range ending at 0",
         [](ProfileParameters& p) {
             // Zero may be an end of the range, it needn't lie strictly inside.
             p.min_velocity = -1000;
             p.max_velocity = 0;
         },
         ProfileFault::None},
        {"max beyond the encoding", [](ProfileParameters& p) { p.max_velocity = 14648.44f; },
         ProfileFault::VelocityTooLarge},
        {"min beyond the encoding", [](ProfileParameters& p) { p.min_velocity = -14648.44f; },
         ProfileFault::VelocityTooLarge},
        {"both at the encoding's edge",
         [](ProfileParameters& p) {
             p.min_velocity = -14648.43f;
             p.max_velocity = 14648.43f;
         },
         ProfileFault::None},
        {"a deceleration that is no number",
         [](ProfileParameters& p) { p.max_deceleration = std::numeric_limits<float>::quiet_NaN(); },
         ProfileFault::NotANumber},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Fresh defaults for each case, so the fault can come only from that case's change.
        ProfileParameters parameters;
        c.change(parameters);
        EXPECT_EQ(check_parameters(parameters), c.fault);
    }
}

}  // namespace
}  // namespace tolmar::profile
